#include "services/speech.h"

#include "util/text.h"

namespace quill {

SpeechService::SpeechService() : SpeechService([] { return platform::open_speech_output(); }) {}

SpeechService::SpeechService(Factory factory) : _factory(std::move(factory)) {}

platform::SpeechOutput* SpeechService::speaker() {
    if (!_resolved) {
        _resolved = true;
        if (_factory) _speaker = _factory();
        _factory = nullptr;
    }
    return _speaker.get();
}

bool SpeechService::available() { return speaker() != nullptr; }

void SpeechService::speak(std::string_view text, bool interrupt) {
    if (!enabled) return;
    auto* out = speaker();
    if (!out || text.empty()) return;
    out->speak(text::sanitize_utf8(text), interrupt);
}

void SpeechService::stop() {
    auto* out = speaker();
    if (!out) return;
    try {
        out->speak(std::string(), true);
    } catch (const std::exception&) {
        // Silencing is best effort; a failing service must not stop the caller.
    }
}

}  // namespace quill
