#include "gui/focus_utils.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/debug.h>
#include <wx/evtloop.h>
#include <wx/event.h>
#include <wx/thread.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "platform/process.h"

namespace quill::gui {
namespace {

// While focus is placed, a failed toolkit assertion on the GUI thread is
// noted instead of shown: a focus that cannot be placed is not worth an
// assertion box in front of the user. Other threads' assertions go on to the
// handler that was there before.
class AssertionCatcher {
public:
    AssertionCatcher() : _outer_failed(s_failed) {
        s_failed = false;
        wxAssertHandler_t previous = wxSetAssertHandler(&on_assert);
        _restore = previous;
        if (previous != &on_assert) s_forward = previous;
    }
    ~AssertionCatcher() {
        wxSetAssertHandler(_restore);
        s_failed = _outer_failed;
    }
    AssertionCatcher(const AssertionCatcher&) = delete;
    AssertionCatcher& operator=(const AssertionCatcher&) = delete;

    bool failed() const { return s_failed; }

private:
    static void on_assert(const wxString& file, int line, const wxString& func, const wxString& cond,
                          const wxString& msg) {
        if (wxThread::IsMain()) {
            s_failed = true;
            return;
        }
        if (s_forward) s_forward(file, line, func, cond, msg);
    }

    static inline bool s_failed = false;
    static inline wxAssertHandler_t s_forward = nullptr;
    bool _outer_failed;
    wxAssertHandler_t _restore = nullptr;
};

// A closed top-level window waits for idle time to be deleted, and until then
// the toolkit does not count it, or its controls, as being deleted.
bool going_away(wxWindow* control) {
    if (control->IsBeingDeleted()) return true;
    wxWindow* top = wxGetTopLevelParent(control);
    return top && wxTheApp && wxTheApp->IsScheduledForDestruction(top);
}

// Fires once and then hands itself to the application for deletion: a timer
// cannot be deleted from inside its own notification.
class OneShotCall : public wxTimer {
public:
    OneShotCall(wxWindow* owner, std::function<void()> work) : _owner(owner), _work(std::move(work)) {}

    void Notify() override {
        run(_owner.get(), _work);
        if (wxTheApp) wxTheApp->ScheduleForDestruction(this);
    }

    // The deferred call has no caller to report to; an error would only end
    // the program from inside the event loop.
    static void run(wxWindow* owner, const std::function<void()>& work) {
        try {
            if (!owner || going_away(owner)) return;
            AssertionCatcher catcher;
            work();
        } catch (...) {
        }
    }

private:
    wxWeakRef<wxWindow> _owner;
    std::function<void()> _work;
};

// The show handler's state. The handler bound to the window holds the only
// strong reference, so the state goes when the handler is unbound or the
// window is destroyed, shown or not.
struct FirstShow;

struct FirstShowHandler {
    std::shared_ptr<FirstShow> state;
    void operator()(wxShowEvent& event) const;
};

struct FirstShow {
    wxWeakRef<wxWindow> window;
    wxWeakRef<wxWindow> control;
    bool done = false;
    // The toolkit matches a functor for unbinding by the address of the one
    // first bound, so that one stays here, holding no reference itself.
    FirstShowHandler key;
};

void FirstShowHandler::operator()(wxShowEvent& event) const {
    event.Skip();
    // Unbinding destroys this handler; the local reference keeps the state.
    std::shared_ptr<FirstShow> keep = state;
    if (keep->done) return;
    keep->done = true;
    try {
        if (event.IsShown()) safe_focus(keep->control.get(), 1);
    } catch (...) {
    }
    if (wxWindow* window = keep->window.get()) {
        AssertionCatcher catcher;
        window->Unbind(wxEVT_SHOW, keep->key);
    }
}

}  // namespace

bool focus_now(wxWindow* control) {
    if (!control) return false;
    AssertionCatcher catcher;
    if (going_away(control) || !control->IsEnabled() || !control->IsShownOnScreen() || !control->GetHandle())
        return false;
    if (catcher.failed()) return false;
    control->SetFocus();
    return !catcher.failed();
}

void call_later(wxWindow* owner, int delay, std::function<void()> work) {
    if (!owner || !work || !wxTheApp) return;
    if (delay > 0) {
        auto* timer = new OneShotCall(owner, std::move(work));
        timer->StartOnce(delay);
        return;
    }
    wxWeakRef<wxWindow> target(owner);
    wxTheApp->CallAfter([target, work = std::move(work)] { OneShotCall::run(target.get(), work); });
}

void safe_focus(wxWindow* control, int delay) {
    call_later(control, delay, [control] { focus_now(control); });
}

void focus_when_shown(wxWindow* window, wxWindow* control) {
    if (!window) return;
    auto state = std::make_shared<FirstShow>();
    state->window = window;
    state->control = control;
    state->key.state = state;
    window->Bind(wxEVT_SHOW, state->key);
    state->key.state.reset();
}

void focus_list_once_active(wxWindow* list, wxWindow* meanwhile) {
    auto* top = list ? dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(list)) : nullptr;
    if (!top || top->IsActive() || !meanwhile) {
        safe_focus(list);
        return;
    }
    {
        // Taken by the toolkit before the window shows, in place of the
        // first control, which the window would give the focus to itself.
        AssertionCatcher catcher;
        meanwhile->SetFocus();
    }
    auto taken = std::make_shared<bool>(false);
    const wxWeakRef<wxWindow> weak(list);
    const auto take = [weak, taken] {
        if (*taken || !weak) return;
        *taken = true;
        focus_now(weak.get());
    };
    // At once, in the same turn as the activation, so that the screen
    // reader, however late it reads the window, finds the list focused.
    top->Bind(wxEVT_ACTIVATE, [take](wxActivateEvent& event) {
        event.Skip();
        if (event.GetActive()) take();
    });
    call_later(list, 2000, take);
}

namespace {

// The controls Tab stops at, in the order the window holds them: shown,
// enabled and taking the focus from the keyboard. A panel counts only when
// nothing inside it does: the toolkit may take a panel whose controls sit in
// a static box for one without any.
void collect_tab_stops(wxWindow* window, std::vector<wxWindow*>& stops) {
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel() || !child->IsShown() || !child->IsEnabled()) continue;
        const std::size_t before = stops.size();
        collect_tab_stops(child, stops);
        if (stops.size() == before && child->CanAcceptFocusFromKeyboard()) stops.push_back(child);
    }
}

}  // namespace

void tab_moves_on(wxWindow* control) {
    if (!control) return;
    control->Bind(wxEVT_CHAR_HOOK, [control](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_TAB || event.AltDown() || event.MetaDown()) {
            event.Skip();
            return;
        }
        // Walked here rather than by the toolkit's navigation, which loses
        // its place once a pane beside the list has been hidden and shown.
        std::vector<wxWindow*> stops;
        collect_tab_stops(wxGetTopLevelParent(control), stops);
        const auto at = std::find(stops.begin(), stops.end(), control);
        if (at == stops.end() || stops.size() < 2) return;
        const std::size_t here = static_cast<std::size_t>(at - stops.begin());
        const std::size_t next = event.ShiftDown() ? (here + stops.size() - 1) % stops.size() : (here + 1) % stops.size();
        focus_now(stops[next]);
    });
}

namespace {

// One turn of the toolkit's own events while work holds the GUI thread.
void answer_once() {
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!loop) return;
    // A window closed now would be gone under the work that waits.
    struct KeepWindowsOpen : wxEventFilter {
        KeepWindowsOpen() { wxEvtHandler::AddFilter(this); }
        ~KeepWindowsOpen() override { wxEvtHandler::RemoveFilter(this); }
        int FilterEvent(wxEvent& event) override {
            if (event.GetEventType() != wxEVT_CLOSE_WINDOW) return Event_Skip;
            auto& close = static_cast<wxCloseEvent&>(event);
            if (!close.CanVeto()) return Event_Skip;
            close.Veto();
            return Event_Processed;
        }
    } keep_open;
    loop->YieldFor(wxEVT_CATEGORY_UI);
}

}  // namespace

void keep_answering_while_programs_run() { platform::set_while_waiting(answer_once); }

bool answer_until(const std::function<bool()>& done, std::chrono::milliseconds at_most) {
    const auto end = std::chrono::steady_clock::now() + at_most;
    while (true) {
        answer_once();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        wxMilliSleep(1);
    }
}

}  // namespace quill::gui
