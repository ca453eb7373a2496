#pragma once
// The player's speech told to a running screen reader, which speaks it in
// its own voice, in place of a second voice beside it. GUI thread only.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen_reader.h"

class wxWindow;

namespace quill::gui {

class ScreenReaderSpeech {
public:
    // The notification objects are children of `parent`.
    explicit ScreenReaderSpeech(wxWindow* parent);
    ScreenReaderSpeech(const ScreenReaderSpeech&) = delete;
    ScreenReaderSpeech& operator=(const ScreenReaderSpeech&) = delete;
    ~ScreenReaderSpeech();

    // Tells `text` to the screen reader and returns true where one runs;
    // returns false, telling nothing, where none does. The screen reader
    // reads a notification some time after it was shown and reads only the
    // latest of those shown meanwhile, so the lines of one reply, which come
    // at once, go out together a moment after the last. With `interrupt`,
    // the lines still waiting are dropped for this one; what the screen
    // reader is already saying, it cuts off itself for the next text.
    bool speak(const std::string& text, bool interrupt);

private:
    bool _running();
    void _tell();

    wxWindow* _parent;
    platform::ScreenReaderNotice _notice;
    std::vector<std::string> _waiting;
    std::shared_ptr<int> _generation;
    std::optional<std::chrono::steady_clock::time_point> _asked;
    bool _screen_reader = false;
};

}  // namespace quill::gui
