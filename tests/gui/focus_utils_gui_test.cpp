/*
 * Runs the focus helpers against real windows and a real event loop, and judges them by how often
 * a probe button's SetFocus was called and by which window the toolkit then reports as focused.
 * The fixture gives each test the same start, a shown frame with the focus on its first button and
 * the counters at zero. Delayed work is awaited by pumping the loop until a condition holds. To
 * show that something did not happen, the tests arrange another call with a longer delay, wait for
 * that one, and only then read the counters.
 */
#include "gui/focus_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/debug.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "support/event_loop.h"

namespace quill::gui {
namespace {

using testing_support::pump_once;
using testing_support::pump_until;

// A button that counts the focus calls it receives; with assert_on_focus it
// makes the toolkit assert instead.
class Probe : public wxButton {
public:
    Probe(wxWindow* parent, const char* label, bool assert_on_focus = false)
        : wxButton(parent, wxID_ANY, label), _assert(assert_on_focus) {}
    // Counts before anything else, so a call that ends in the assertion is counted too; that
    // branch does not pass the call on, so the focus stays where it was.
    void SetFocus() override {
        ++calls;
        if (_assert) {
            wxFAIL_MSG("focus refused");
            return;
        }
        wxButton::SetFocus();
    }
    int calls = 0;

private:
    bool _assert;
};

// An assert handler is a plain function with no object to count in, so the counter is global and
// SetUp puts it back to zero.
int g_asserts_seen = 0;
void count_assert(const wxString&, int, const wxString&, const wxString&, const wxString&) { ++g_asserts_seen; }

class FocusHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "Focus test");
        panel = new wxPanel(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        first = new Probe(panel, "First");
        second = new Probe(panel, "Second");
        disabled = new Probe(panel, "Disabled");
        disabled->Disable();
        hidden = new Probe(panel, "Hidden");
        hidden->Hide();
        // The probe on this panel is never hidden itself, only its parent is, so a look at the
        // control's own state alone would take it for visible.
        hidden_panel = new wxPanel(panel);
        on_hidden_panel = new Probe(hidden_panel, "On a hidden panel");
        hidden_panel->Hide();
        for (wxWindow* w : std::initializer_list<wxWindow*>{first, second, disabled, hidden, hidden_panel})
            sizer->Add(w);
        panel->SetSizer(sizer);
        frame->Show();
        ASSERT_TRUE(pump_until([&] { return frame->IsShownOnScreen(); }));
        ASSERT_TRUE(focus_now(first));
        ASSERT_TRUE(pump_until([&] { return wxWindow::FindFocus() == first; }));
        // Taking the focus above went through the probe's own SetFocus, so its count is cleared
        // once the focus has landed.
        first->calls = 0;
        g_asserts_seen = 0;
    }
    void TearDown() override {
        frame->Destroy();
        pump_once();
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    wxPanel* hidden_panel = nullptr;
    Probe* first = nullptr;
    Probe* second = nullptr;
    Probe* disabled = nullptr;
    Probe* hidden = nullptr;
    Probe* on_hidden_panel = nullptr;
};

TEST_F(FocusHelpers, FocusNowRefusesControlsThatCannotTakeTheFocus) {
    EXPECT_FALSE(focus_now(nullptr));

    auto* unshown = new wxDialog(frame, wxID_ANY, "Not shown yet");
    auto* in_unshown = new Probe(unshown, "In a dialog not shown yet");
    auto* gone = new Probe(panel, "Destroyed");
    // The weak reference empties itself when the button is deleted, which for a child control
    // happens within Destroy. The table below can then hold a null pointer instead of a dangling
    // one.
    wxWeakRef<wxWindow> gone_ref(gone);
    gone->Destroy();
    ASSERT_FALSE(gone_ref);

    // The helper gets `control`, the counter is read through `probe`; `probe` is null for the
    // destroyed button, which has no counter left to read.
    struct Case {
        const char* what;
        wxWindow* control;
        Probe* probe;
    };
    const Case cases[] = {
        {"disabled", disabled, disabled},
        {"hidden", hidden, hidden},
        {"on a hidden panel", on_hidden_panel, on_hidden_panel},
        {"in a dialog not shown yet", in_unshown, in_unshown},
        {"destroyed", gone_ref.get(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(focus_now(c.control));
        if (c.probe) {
            EXPECT_EQ(c.probe->calls, 0);
        }
        // A focus change may show only once the loop has turned, so the loop gets one turn before
        // the focus is checked to be still on the first button.
        pump_once();
        EXPECT_EQ(wxWindow::FindFocus(), first);
    }
    unshown->Destroy();

    // A dialog closed but waiting for deletion, still on screen as it stays
    // when it is the last window shown. Top-level windows wait for the next
    // idle time to be deleted only while an event loop runs.
    auto* closing = new wxDialog(frame, wxID_ANY, "Closing");
    auto* in_closing = new Probe(closing, "In a closing dialog");
    {
        // This loop is made the active one but never run, so the dialog stays merely scheduled for
        // deletion and both pointers are valid for the checks in this block.
        wxEventLoop loop;
        wxEventLoopActivator running(&loop);
        closing->Destroy();
        ASSERT_TRUE(wxTheApp->IsScheduledForDestruction(closing));
        // Destroy hides a top-level window while another one is shown. Showing it again makes sure
        // that the refusal comes from the pending deletion and not from the dialog being hidden.
        closing->Show();
        EXPECT_FALSE(focus_now(in_closing));
        EXPECT_FALSE(focus_now(closing));
        EXPECT_EQ(in_closing->calls, 0);
    }
    pump_once();

    // A control asked for the focus while it is being destroyed.
    auto* dying = new Probe(panel, "Dying");
    // Empty means that the handler never ran, false that the helper refused; the comparison at the
    // end accepts only the second.
    std::optional<bool> focused_while_dying;
    dying->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& event) {
        // Destroy events also travel up from child windows, so the handler makes sure that this
        // one is about the button itself.
        if (event.GetEventObject() == dying) focused_while_dying = focus_now(dying);
        event.Skip();
    });
    dying->Destroy();
    EXPECT_EQ(focused_while_dying, std::optional<bool>(false));
}

TEST_F(FocusHelpers, FocusNowSwallowsAToolkitAssertion) {
    auto* refusing = new Probe(panel, "Refusing", true);
    panel->GetSizer()->Add(refusing);
    panel->Layout();
    pump_until([&] { return refusing->IsShownOnScreen(); });

    // With the counting handler in place, the helper's own assertion must leave the count at 0 and
    // the one raised after it must bring it to 1. A final 2 would mean that the first one got
    // through, a final 0 that the helper did not put the handler back.
    wxAssertHandler_t previous = wxSetAssertHandler(&count_assert);
    EXPECT_FALSE(focus_now(refusing));
    EXPECT_EQ(refusing->calls, 1);
    // The helper puts back the handler it found.
    wxFAIL_MSG("after the helper");
    wxSetAssertHandler(previous);
    EXPECT_EQ(g_asserts_seen, 1);
}

TEST_F(FocusHelpers, SafeFocusWaitsForTheEventLoopOrItsTimer) {
    for (int delay : {0, -5}) {
        SCOPED_TRACE(delay);
        second->calls = 0;
        // Moves the focus away again, so the second round cannot pass on the focus that the first
        // one left on the button.
        ASSERT_TRUE(focus_now(first));
        safe_focus(second, delay);
        EXPECT_EQ(second->calls, 0);
        ASSERT_TRUE(pump_until([&] { return second->calls == 1; }));
        EXPECT_EQ(wxWindow::FindFocus(), second);
    }

    // The timer cannot fire while only queued calls run.
    second->calls = 0;
    safe_focus(second, 80);
    for (int i = 0; i < 3; ++i) wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(second->calls, 0);
    ASSERT_TRUE(pump_until([&] { return second->calls == 1; }));
    EXPECT_EQ(wxWindow::FindFocus(), second);
}

TEST_F(FocusHelpers, SafeFocusLeavesAControlDestroyedMeanwhileAlone) {
    auto* doomed = new Probe(panel, "Doomed");
    panel->GetSizer()->Add(doomed);
    panel->Layout();
    pump_until([&] { return doomed->IsShownOnScreen(); });
    safe_focus(doomed);
    safe_focus(doomed, 20);
    // Both routes are pending at this point, the queued call and the timer, and both must notice
    // that their control is gone.
    doomed->Destroy();
    // Arranged after both, so by the time it lands both have run.
    second->calls = 0;
    safe_focus(second, 60);
    ASSERT_TRUE(pump_until([&] { return second->calls == 1; }));
    EXPECT_EQ(wxWindow::FindFocus(), second);

    // A dialog closed at once, before its queued focus runs.
    auto* dialog = new wxDialog(frame, wxID_ANY, "Closed at once");
    auto* field = new wxTextCtrl(dialog, wxID_ANY);
    dialog->Show();
    safe_focus(field);
    safe_focus(field, 10);
    // Here the parent is destroyed and the field goes with it, so the pending calls lose a control
    // on which nobody called Destroy. The delay of 40 below outlasts the 10 above.
    dialog->Destroy();
    first->calls = 0;
    safe_focus(first, 40);
    ASSERT_TRUE(pump_until([&] { return first->calls == 1; }));
    EXPECT_EQ(wxWindow::FindFocus(), first);
}

TEST_F(FocusHelpers, CallLaterRunsItsWorkOnlyWhileItsOwnerLives) {
    std::vector<std::string> ran;
    auto* owner = new wxFrame(frame, wxID_ANY, "Owner");
    call_later(owner, 0, [&] { ran.push_back("queued"); });
    call_later(owner, 15, [&] { ran.push_back("timed"); });
    // This work throws before it could record anything, so the wait below is for three entries
    // from four calls. The next one shows that work continues past a failed assertion.
    call_later(owner, 5, [] { throw std::runtime_error("swallowed"); });
    call_later(owner, 5, [&] {
        wxFAIL_MSG("swallowed too");
        ran.push_back("after an assertion");
    });
    ASSERT_TRUE(pump_until([&] { return ran.size() == 3; }));
    // Which comes first of a queued call and a short timer is the loop's affair.
    std::sort(ran.begin(), ran.end());
    EXPECT_EQ(ran, (std::vector<std::string>{"after an assertion", "queued", "timed"}));

    // Closed, destroyed or waiting to be: the work is dropped.
    ran.clear();
    auto* destroyed = new wxFrame(frame, wxID_ANY, "Destroyed");
    call_later(destroyed, 0, [&] { ran.push_back("destroyed, queued"); });
    call_later(destroyed, 10, [&] { ran.push_back("destroyed, timed"); });
    delete destroyed;
    {
        wxEventLoop loop;
        wxEventLoopActivator running(&loop);
        // A forced close cannot be vetoed, and under the active loop it leaves the owner scheduled
        // but alive. Work arranged for it now must be dropped even though the queue is run right
        // afterwards.
        owner->Close(true);
        ASSERT_TRUE(wxTheApp->IsScheduledForDestruction(owner));
        call_later(owner, 0, [&] { ran.push_back("closed"); });
        wxTheApp->ProcessPendingEvents();
    }
    bool later_ran = false;
    call_later(frame, 40, [&] { later_ran = true; });
    ASSERT_TRUE(pump_until([&] { return later_ran; }));
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(ran.empty()) << ran.front();
}

TEST_F(FocusHelpers, SafeFocusAtTheEndOfADialogsConstructionFocusesItsFieldOnceShown) {
    wxDialog dialog(frame, wxID_ANY, "Name");
    auto* field = new wxTextCtrl(&dialog, wxID_ANY);
    new wxButton(&dialog, wxID_OK, "OK", wxPoint(0, 40));
    // No loop of the dialog runs yet, so the call stays queued until ShowModal starts one.
    safe_focus(field);
    wxWindow* focused = nullptr;
    // Queued after the focus call, so it sees its result.
    wxTheApp->CallAfter([&] {
        // The focus has to be read while the dialog is still open, since closing it moves the
        // focus; EndModal then lets ShowModal return.
        focused = wxWindow::FindFocus();
        dialog.EndModal(wxID_OK);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(focused, field);
}

TEST_F(FocusHelpers, FocusWhenShownActsOnTheFirstShowEventOnly) {
    auto* later = new wxFrame(frame, wxID_ANY, "Shown later");
    auto* target = new Probe(later, "Target");
    focus_when_shown(later, target);
    later->Show();
    ASSERT_TRUE(pump_until([&] { return target->calls == 1; }));
    // A new frame holds the focus only once the window manager has made it active.
    EXPECT_TRUE(pump_until([&] { return wxWindow::FindFocus() == target; }));

    // Hiding and showing again sends two more show events. By the time the delayed focus on the
    // second button has landed, a repeated call would have been counted, so the target must still
    // stand at 1.
    later->Hide();
    later->Show();
    second->calls = 0;
    frame->Raise();
    safe_focus(second, 30);
    ASSERT_TRUE(pump_until([&] { return second->calls == 1; }));
    EXPECT_EQ(target->calls, 1);

    // A first event that reports hiding uses the arrangement up.
    auto* shown = new wxFrame(frame, wxID_ANY, "Already shown");
    auto* untouched = new Probe(shown, "Untouched");
    shown->Show();
    pump_until([&] { return shown->IsShownOnScreen(); });
    focus_when_shown(shown, untouched);
    shown->Hide();
    shown->Show();
    second->calls = 0;
    safe_focus(second, 30);
    ASSERT_TRUE(pump_until([&] { return second->calls == 1; }));
    EXPECT_EQ(untouched->calls, 0);

    // A window destroyed before it is ever shown takes the arrangement with it.
    auto* never = new wxFrame(frame, wxID_ANY, "Never shown");
    focus_when_shown(never, new Probe(never, "Never"));
    // No probe is left to read here; the test shows only that destroying the window and turning
    // the loop go through.
    never->Destroy();
    pump_once();
}

}  // namespace
}  // namespace quill::gui
