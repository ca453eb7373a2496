#pragma once
// Speech through the desktop's speech service. When the service cannot be
// reached the program runs mute: no message, no error.
#include <memory>
#include <optional>
#include <string>

namespace quill::platform {

class SpeechOutput {
public:
    virtual ~SpeechOutput() = default;
    // Speaks `text` after every text spoken before it, none cut short;
    // with `interrupt`, speech in progress and every text still waiting are
    // cut off first. Speaking the empty text with `interrupt` silences.
    virtual void speak(const std::string& text, bool interrupt) = 0;
};

// The speech-dispatcher output, or null when the service cannot be reached.
// `address` overrides the service's address (tests point it at nothing);
// without it the user's default is used and the service may be started.
std::shared_ptr<SpeechOutput> open_speech_output(const std::optional<std::string>& address = std::nullopt);

}  // namespace quill::platform
