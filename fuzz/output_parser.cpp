// The terminal output parser, fed the input decoded as the Frotz and TADS
// readers decode it, one character at a time.
#include "adapters/output_parser.h"
#include "fuzz_support.h"
#include "util/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quill::text::Utf8Decoder decoder;
    quill::TerminalOutputParser parser;
    std::u32string characters = decoder.feed(quill_fuzz::as_text(data, size));
    characters += decoder.flush();
    for (char32_t character : characters) (void)parser.feed(character);
    (void)parser.flush();
    return 0;
}
