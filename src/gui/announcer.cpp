#include "gui/announcer.h"

#include <optional>
#include <utility>
#include <vector>

#include <wx/toplevel.h>
#include <wx/window.h>

#include "gui/focus_utils.h"

namespace quill::gui {
namespace {

AnnouncementSpeech& installed_speech() {
    static AnnouncementSpeech speech;
    return speech;
}

// How often a waiting result looks whether its window is active again, and
// how long it waits at most: a window that stays behind another (a dialog
// still open over it) tells its result all the same.
constexpr int LOOK_EVERY_MS = 50;
constexpr int WAIT_AT_MOST_MS = 1000;
// After the window is active again: its own return of the focus (some
// windows put it back after a short delay) and the screen reader's reading
// of it come first.
constexpr int SETTLE_MS = 200;
// About how long a screen reader takes to read a result of a few words.
constexpr std::chrono::milliseconds HEARD_WITHIN{2500};

}  // namespace

SpokenAnnouncements::SpokenAnnouncements(AnnouncementSpeech speak)
    : _previous(std::exchange(installed_speech(), std::move(speak))) {}

SpokenAnnouncements::~SpokenAnnouncements() { installed_speech() = std::move(_previous); }

struct Announcer::Waiting {
    std::vector<std::string> texts;
    std::vector<std::function<void()>> then;
};

Announcer::Announcer(wxWindow* parent) : _parent(parent), _notice(parent) {}

Announcer::~Announcer() = default;

void Announcer::announce(const std::string& text) {
    if (text.empty()) return;
    // Asked each time: a screen reader may be started or stopped at any time.
    if (!platform::screen_reader_running()) {
        if (const AnnouncementSpeech& speak = installed_speech()) speak(text);
        return;
    }
    if (_waiting) {
        _waiting->texts.push_back(text);
        return;
    }
    if (_window_active()) {
        _notice.show(text);
        _last_shown = std::chrono::steady_clock::now();
        return;
    }
    _waiting = std::make_shared<Waiting>();
    _waiting->texts.push_back(text);
    _wait(0);
}

bool Announcer::_window_active() const {
    auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(_parent));
    return top && top->IsActive();
}

// The calls hold the waiting texts weakly: an announcer gone meanwhile takes
// them with it, and the calls do nothing.
void Announcer::_wait(int waited) {
    std::weak_ptr<Waiting> waiting = _waiting;
    call_later(_parent, LOOK_EVERY_MS, [this, waiting, waited] {
        if (waiting.expired()) return;
        if (!_window_active() && waited + LOOK_EVERY_MS < WAIT_AT_MOST_MS) {
            _wait(waited + LOOK_EVERY_MS);
            return;
        }
        call_later(_parent, SETTLE_MS, [this, waiting] {
            if (!waiting.expired()) _tell_waiting();
        });
    });
}

void Announcer::_tell_waiting() {
    const std::shared_ptr<Waiting> waiting = std::exchange(_waiting, nullptr);
    for (const std::string& text : waiting->texts) _notice.show(text);
    _last_shown = std::chrono::steady_clock::now();
    for (std::function<void()>& then : waiting->then) once_told(std::move(then));
}

namespace {

// Whether the focus is in one of the program's windows again: a window the
// user returns to from one that has closed, or a dialog still open over it.
bool program_window_active() {
    for (wxWindow* window : wxTopLevelWindows) {
        auto* top = dynamic_cast<wxTopLevelWindow*>(window);
        if (top && top->IsShown() && top->IsActive()) return true;
    }
    return false;
}

}  // namespace

void Announcer::tell_before_blocking() {
    if (!_waiting) return;
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> active_since;
    answer_until(
        [&active_since] {
            if (!program_window_active()) {
                active_since.reset();
                return false;
            }
            if (!active_since) active_since = Clock::now();
            return Clock::now() - *active_since >= std::chrono::milliseconds(SETTLE_MS);
        },
        std::chrono::milliseconds(WAIT_AT_MOST_MS + SETTLE_MS));
    // Unless the announcer's own wait has told them meanwhile.
    if (_waiting) _tell_waiting();
    // The screen reader reads them once it has read what came before them (a
    // chooser just closed leaves much), asking the program all the while:
    // answered only now and then during the work, it would get to them only
    // once the work had ended. Answered at once for the time a result takes
    // to be heard.
    answer_until([] { return false; }, HEARD_WITHIN);
}

void Announcer::once_told(std::function<void()> then) {
    if (!then) return;
    if (_waiting) {
        _waiting->then.push_back(std::move(then));
        return;
    }
    const auto since = std::chrono::steady_clock::now() - _last_shown;
    if (since >= HEARD_WITHIN) {
        then();
        return;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(HEARD_WITHIN - since);
    call_later(_parent, static_cast<int>(left.count()) + 1, std::move(then));
}

}  // namespace quill::gui
