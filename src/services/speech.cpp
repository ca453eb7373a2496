#include "services/speech.h"

#include <thread>

#include "util/text.h"

namespace quill {

SpeechService::SpeechService() : SpeechService([] { return platform::open_speech_output(); }) {}

SpeechService::SpeechService(Factory factory) : _factory(std::move(factory)) {}

void SpeechService::connect_in_background(std::chrono::milliseconds first_wait) {
    if (_resolved || _connecting.valid() || !_factory) return;
    // A detached thread: a connection that never comes must not hold up the
    // program's exit either, as the future of std::async would.
    std::packaged_task<std::shared_ptr<platform::SpeechOutput>()> task(std::move(_factory));
    _factory = nullptr;
    _connecting = task.get_future();
    _first_wait = first_wait;
    std::thread(std::move(task)).detach();
}

platform::SpeechOutput* SpeechService::speaker() {
    if (_resolved) return _speaker.get();
    if (_connecting.valid()) {
        const auto wait = _waited ? std::chrono::milliseconds(0) : _first_wait;
        _waited = true;
        if (_connecting.wait_for(wait) != std::future_status::ready) return nullptr;
        _resolved = true;
        try {
            _speaker = _connecting.get();
        } catch (...) {
            // A connection that fails in any way leaves the program mute.
        }
        return _speaker.get();
    }
    _resolved = true;
    if (_factory) _speaker = _factory();
    _factory = nullptr;
    return _speaker.get();
}

bool SpeechService::available() { return speaker() != nullptr; }

void SpeechService::route_through_screen_reader(ScreenReaderRoute route) { _route = std::move(route); }

void SpeechService::speak(std::string_view text, bool interrupt) {
    if (!enabled || text.empty()) return;
    if (_route && _route(text::sanitize_utf8(text), interrupt)) return;
    auto* out = speaker();
    if (!out) return;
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
