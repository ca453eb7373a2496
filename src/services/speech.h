#pragma once
// The player's one way of speaking. Everything it announces goes through the
// one instance, which follows the user's application speech setting.
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>

#include "platform/speech_output.h"

namespace quill {

class SpeechService {
public:
    using Factory = std::function<std::shared_ptr<platform::SpeechOutput>()>;

    // Speaks through the desktop's speech service, connected on first use or
    // from `connect_in_background`, so that no connection is made before the
    // program has read its command line.
    SpeechService();
    // Speaks through `factory`'s output (null: mute); the factory runs once.
    explicit SpeechService(Factory factory);

    // Runs the factory on a thread of its own, so that a speech server that
    // is slow to start (the client library may start one) does not hold up
    // the caller. The first use waits for it for at most `first_wait`; until
    // the connection is there, texts are not spoken.
    void connect_in_background(std::chrono::milliseconds first_wait = std::chrono::seconds(3));

    // Speaks `text` unless speech is off, the text is empty or no output
    // exists. Bytes that are not UTF-8 become U+FFFD.
    void speak(std::string_view text, bool interrupt = false);
    // Silences speech in progress, whether speech is switched on or not.
    void stop();
    // Whether a speech output could be reached.
    bool available();

    // Where a screen reader runs, its voice and ours would talk over each
    // other: `route` is offered every text first and says whether it took it
    // (a screen reader runs and was told it); otherwise the text is spoken
    // here. The empty route ends that.
    using ScreenReaderRoute = std::function<bool(const std::string& text, bool interrupt)>;
    void route_through_screen_reader(ScreenReaderRoute route);

    bool enabled = true;

private:
    platform::SpeechOutput* speaker();

    Factory _factory;
    bool _resolved = false;
    std::shared_ptr<platform::SpeechOutput> _speaker;
    std::future<std::shared_ptr<platform::SpeechOutput>> _connecting;
    std::chrono::milliseconds _first_wait{0};
    bool _waited = false;
    ScreenReaderRoute _route;
};

}  // namespace quill
