#pragma once
// How a window tells a result to a user who cannot see it change: through
// the window's notification object where a screen reader runs, which speaks
// it, and otherwise through the program's own speech, which the player
// installs, so that no one hears it twice. Everything here runs on the GUI
// thread.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/screen_reader.h"

class wxWindow;

namespace quill::gui {

// The program's own speech for what is announced while no screen reader
// runs; it follows the user's speech setting itself.
using AnnouncementSpeech = std::function<void(const std::string& text)>;

// Installs `speak` as the speech of every announcer for as long as this
// lives; the speech installed before comes back after. Without one, what is
// announced where no screen reader runs is only shown.
class SpokenAnnouncements {
public:
    explicit SpokenAnnouncements(AnnouncementSpeech speak);
    SpokenAnnouncements(const SpokenAnnouncements&) = delete;
    SpokenAnnouncements& operator=(const SpokenAnnouncements&) = delete;
    ~SpokenAnnouncements();

private:
    AnnouncementSpeech _previous;
};

// A screen reader cuts its speech off to read where the focus has gone: a
// result given while the dialog that made it closes would be cut off as the
// focus comes back. So a result given while its window is not the active one
// waits until the window is active again and the focus has settled there (at
// most about a second), and goes out then, with any given meanwhile, in order.
class Announcer {
public:
    // The notification object is a child of `parent`.
    explicit Announcer(wxWindow* parent);
    ~Announcer();

    // Tells `text`, the same text again too; the empty text tells nothing.
    void announce(const std::string& text);

    // Runs then once every text given so far has gone out and, where a
    // screen reader speaks them, has had the time to be heard: what then
    // does (a window brought to the front) would make the screen reader cut
    // it off. At once when nothing was told lately; never once the announcer
    // is gone.
    void once_told(std::function<void()> then);

    // Before work that holds the GUI thread and answers the screen reader
    // only now and then while it runs (a build): what waits for its window
    // goes out now, once one of the program's windows is active again (the
    // focus back from a chooser just closed) and the focus has settled there,
    // or after about a second all the same, and the screen reader is answered
    // at once for the time it takes to be heard. Left to the work, it would be
    // heard only once the work had ended. Returns at once when nothing waits.
    void tell_before_blocking();

private:
    struct Waiting;
    void _wait(int waited);
    void _tell_waiting();
    bool _window_active() const;

    wxWindow* _parent;
    platform::ScreenReaderNotice _notice;
    std::shared_ptr<Waiting> _waiting;
    // When the screen reader was last handed a text.
    std::chrono::steady_clock::time_point _last_shown{};
};

}  // namespace quill::gui
