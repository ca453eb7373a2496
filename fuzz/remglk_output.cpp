// The Glulx interpreter's standard output: framed into stanzas and each
// update handled as the reader does. The input arrives in pieces cut at
// every byte 0x01, so that line ends split across reads are tried too.
#include <memory>
#include <optional>

#include "adapters/glulx.h"
#include "fuzz_support.h"
#include "util/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string_view> pieces = quill_fuzz::split(quill_fuzz::as_text(data, size), "\x01");
    std::size_t next = 0;
    auto next_piece = [&]() -> std::optional<std::string> {
        if (next == pieces.size()) return std::nullopt;
        return std::string(pieces[next++]);
    };
    std::size_t delivered = 0;
    quill::RemGlkOutputCallbacks callbacks;
    callbacks.on_output = [&](const std::string& text) { delivered += text.size(); };
    callbacks.on_status = [&](const std::string& text) { delivered += text.size(); };
    callbacks.on_input_mode = [&](const quill::InputMode& mode) { delivered += mode.size(); };
    callbacks.on_hyperlinks = [&](const std::vector<quill::HyperlinkChoice>& choices) { delivered += choices.size(); };
    try {
        quill::read_remglk_output(next_piece, callbacks, std::make_shared<quill_fuzz::KeepingSoundManager>());
    } catch (const quill::Error&) {
        // An update the reader refuses ends the game with its message.
    }
    return 0;
}
