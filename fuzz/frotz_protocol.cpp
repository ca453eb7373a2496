// The Z-machine interpreter's error stream: each input line as the protocol
// thread reads it (marker, JSON event, error text), into a sound manager
// that only keeps what it was asked.
#include <memory>

#include "adapters/frotz.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto sound = std::make_shared<quill_fuzz::KeepingSoundManager>();
    std::size_t delivered = 0;
    auto count = [&delivered](const std::string& text) { delivered += text.size(); };
    for (std::string_view line : quill_fuzz::split(quill_fuzz::as_text(data, size), "\n")) {
        (void)quill::read_frotz_error_line(line, count, count, sound);
    }
    return 0;
}
