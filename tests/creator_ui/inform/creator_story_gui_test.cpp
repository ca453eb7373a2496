// The starter story after a new Inform project and the story events
// browser, in the real window by real key presses.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "creator_ui/inform/dialogs/event_browser_dialog.h"
#include "creator_ui/inform/dialogs/managed_logic_dialog.h"
#include "creator_ui/hub/new_project.h"
#include "creator_ui/inform/dialogs/story_wizard.h"
#include "creator_ui/inform/logic_blocks.h"
#include "creator_ui/inform/story_templates.h"
#include "creator_window_fixture.h"

namespace quill::creator_ui {
namespace {

using namespace testing_fixture;
using Clock = std::chrono::steady_clock;
using testing_support::when_ready;

// What one message box said, together with its style flags, so that a test can check which button
// was the default.
struct ShownBox {
    std::string title;
    std::string message;
    long style = 0;
};

// Sees every message box as it opens and lets it be shown for real.
class QuestionWatch : public wxModalDialogHook {
public:
    // The hook works from construction to destruction, so a test that declares one as a local
    // records just the dialogs opened after that point.
    QuestionWatch() { Register(); }
    ~QuestionWatch() override { Unregister(); }
    std::vector<ShownBox> shown;
    // The title of every dialog shown modally, in order.
    std::vector<std::string> opened;

protected:
    // wxWidgets calls this before a modal dialog appears. Titles go into `opened` for all dialogs,
    // while `shown` gets message boxes alone.
    int Enter(wxDialog* dialog) override {
        opened.push_back(dialog->GetTitle().utf8_string());
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
            shown.push_back({box->GetTitle().utf8_string(), box->GetMessage().utf8_string(),
                             box->GetMessageDialogStyle()});
        // wxID_NONE tells wxWidgets to go on and show the dialog. Another value would be taken as
        // the dialog's result, and the simulated keys would have nothing to answer.
        return wxID_NONE;
    }
    // Exit is pure virtual in wxModalDialogHook, so it needs a body although nothing is recorded
    // when a dialog closes.
    void Exit(wxDialog*) override {}
};

// The dialog of type T that holds the focus, or null.
template <typename T>
T* focused_dialog() {
    // FindFocus gives null while no window of this program has the focus. Waiting for a non-null
    // result here therefore also waits until the dialog can receive keys.
    wxWindow* focus = wxWindow::FindFocus();
    return focus ? dynamic_cast<T*>(wxGetTopLevelParent(focus)) : nullptr;
}

// Adds simulated keys to the window fixture. The tests queue their reactions with when_ready first
// and press the opening key last, because a modal dialog runs its own event loop and the reactions
// have to run inside it.
class CreatorStoryKeys : public CreatorWindowTest {
protected:
    void SetUp() override {
        CreatorWindowTest::SetUp();
        window->Raise();
        ASSERT_TRUE(pump_until([&] { return window->IsActive(); })) << "keys reach the active window only";
        // A modifier still held down would turn a plain Enter or Tab into a different key
        // combination.
        for (int modifier : {WXK_SHIFT, WXK_CONTROL, WXK_ALT}) keys.KeyUp(modifier);
        pump_for(std::chrono::milliseconds(200));
    }

    wxUIActionSimulator keys;
};

// The new project's opening text holds nothing to lose: no question first.
TEST_F(CreatorStoryKeys, ANewInformProjectOpensTheStoryWizardAndEnterReplacesTheOpeningText) {
    // Declared before the first key so that a box appearing at any stage of the chain is recorded.
    QuestionWatch questions;
    bool named = false, wizard_seen = false;
    std::string wizard_title;
    StoryWizardOptions answer;
    when_ready([] { return focused_dialog<dialogs::NewProjectDialog>() != nullptr; }, [&] {
        named = true;
        keys.Text("Lighthouse");
        keys.Char(WXK_RETURN);
        when_ready([] { return focused_dialog<dialogs::StoryWizardDialog>() != nullptr; }, [&] {
            // The dialog is looked up again because the condition and this action run separately,
            // and the focus may have moved between them.
            dialogs::StoryWizardDialog* wizard = focused_dialog<dialogs::StoryWizardDialog>();
            if (!wizard) return;
            wizard_seen = true;
            // Title and options are read before Enter, while the wizard is still open. The options
            // later let the test build the expected source itself.
            wizard_title = wizard->title->GetValue().utf8_string();
            answer = wizard->values();
            keys.Char(WXK_RETURN);
        });
    });
    keys.Char('N', wxMOD_CONTROL);
    // `wizard_seen` is set before Enter takes effect, so the wait also needs `dirty`, which shows
    // that the story has reached the window.
    ASSERT_TRUE(pump_until([&] { return wizard_seen && window->dirty; }, std::chrono::seconds(10)));
    EXPECT_TRUE(named);
    EXPECT_TRUE(wizard_seen);
    EXPECT_EQ(wizard_title, "Lighthouse");
    // The streamed text is evaluated only when the expectation fails, which means `shown` has an
    // element, so front() is valid here.
    EXPECT_TRUE(questions.shown.empty()) << questions.shown.front().message;

    // Generating the story again from the captured options gives an exact comparison without a
    // copy of the template text in the test.
    EXPECT_EQ(window->editor->GetValue().utf8_string(), generate_story(answer));
    EXPECT_EQ(status(), "Story Wizard created the " + answer.template_name + " starter project.");
    EXPECT_EQ(window->project->title, "Lighthouse");
    EXPECT_EQ(title(), "Lighthouse * - Interactive fiction creator");
    // The source is hidden, so the explorer takes the focus the wizard held.
    EXPECT_TRUE(pump_until([&] { return explorer_has_focus(); }));
}

// A story the author wrote is not replaced by a stray Enter: the question's
// default is No.
TEST_F(CreatorStoryKeys, EnterAtTheQuestionBeforeReplacingAWrittenStoryKeepsIt) {
    const std::string written = "\"Cellar\"\n\nThe Cellar is a room.\nThe lamp is a thing in the Cellar.\n";
    // The project is opened before the watch exists, so the folder chooser is not among the
    // dialogs it records.
    open_inform("Cellar", written);
    window->structure->SetFocus();
    ASSERT_TRUE(pump_until([&] { return explorer_has_focus(); }));
    QuestionWatch questions;
    bool answered = false;
    when_ready([] { return focused_dialog<dialogs::StoryWizardDialog>() != nullptr; }, [&] {
        // This Enter accepts the wizard; the one in the inner step answers the question that
        // follows.
        keys.Char(WXK_RETURN);
        // The question is the toolkit's own box, active in place of the window.
        when_ready([&] { return !focused_dialog<dialogs::StoryWizardDialog>() && !window->IsActive(); }, [&] {
            answered = true;
            keys.Char(WXK_RETURN);
        });
    });
    // Taken after the project has loaded and before the command, so the last check can show that
    // refusing left the status text alone.
    const std::string before = status();
    keys.Char('W', wxMOD_CONTROL | wxMOD_SHIFT);
    // `answered` turns true just before the second Enter is sent, so the wait also needs the main
    // window active again, with the box gone.
    ASSERT_TRUE(pump_until([&] { return answered && window->IsActive(); }, std::chrono::seconds(10)));
    // Gives a late replacement time to show up; without the pause the checks below could pass too
    // early.
    pump_for(std::chrono::milliseconds(300));
    // Fatal on a mismatch, because the next lines index the first element.
    ASSERT_EQ(questions.shown.size(), 1u);
    EXPECT_EQ(questions.shown[0].message, "Replace the current source with the Story Wizard result?");
    // Tests the single flag, so the box's other style bits do not matter.
    EXPECT_TRUE(questions.shown[0].style & wxNO_DEFAULT);
    EXPECT_EQ(window->editor->GetValue().utf8_string(), written);
    EXPECT_FALSE(window->dirty);
    EXPECT_EQ(status(), before);
}

// The event that both browser tests start with. Its name and event type form the start of its list
// row, "Lamp warning, Every turn".
const ManagedLogicRule LAMP = {.name = "Lamp warning",
                               .event_type = "Every turn",
                               .actions = {{"Say message", "", "The lamp flickers."}}};

// The events browser open with the focus on its list, where it goes once
// the window is active (a button holds it until then).
bool browser_list_focused() {
    const auto* browser = focused_dialog<dialogs::EventBrowserDialog>();
    return browser && wxWindow::FindFocus() == browser->list;
}

// Follows one round trip: browser, editor, browser again. Each step is queued from within the one
// before it, and results are copied into locals of the test body for checking after the last
// dialog closes.
TEST_F(CreatorStoryKeys, ANewEventFromTheBrowserBringsItBackWithTheFocusInside) {
    const std::string source = append_logic_block("\"Cellar\"\n\nThe Cellar is a room.\n", LAMP);
    open_inform("Cellar", source);
    // The editor has to be visible before it can take the focus, and the source view can start
    // hidden.
    window->toggle_source_view(nullptr, true);
    window->editor->SetFocus();
    ASSERT_TRUE(pump_until([&] { return wxWindow::FindFocus() == window->editor; }));

    QuestionWatch dialogs_shown;
    dialogs::EventBrowserDialog* first = nullptr;
    std::vector<std::string> reopened_rows;
    // Neither a row number nor wxNOT_FOUND, which is -1, so a step that never ran cannot look like
    // a real selection.
    int reopened_selection = -2;
    bool focus_kept = false, closed = false;
    when_ready([] { return browser_list_focused(); }, [&] {
        first = focused_dialog<dialogs::EventBrowserDialog>();
        // Tab leaves the list for the next control, the New event button, and Space presses it.
        keys.Char(WXK_TAB);
        keys.Char(WXK_SPACE);
        when_ready([] { return focused_dialog<dialogs::ManagedLogicDialog>() != nullptr; }, [&] {
            dialogs::ManagedLogicDialog* editor = focused_dialog<dialogs::ManagedLogicDialog>();
            if (!editor) {
                wxWindow* focus = wxWindow::FindFocus();
                ADD_FAILURE() << "New event opened no story logic editor; the focus is on "
                              << (focus ? focus->GetName().utf8_string() : std::string("nothing"));
                // Ends the browser's modal loop on failure, so that control can return to the
                // test's own wait.
                if (first) first->EndModal(wxID_CANCEL);
                return;
            }
            // Enter is sent from a single known field, whatever control the dialog focused at
            // first.
            editor->name->SetFocus();
            editor->name->SetValue("Bell");
            editor->event->SetSelection(7);  // Every turn
            editor->actions = {{"Say message", "", "A bell rings."}};
            keys.Char(WXK_RETURN);
            when_ready(
                [&] {
                    // The first browser has the same title and was counted when it opened, so a
                    // count of two proves that it was opened again.
                    return std::count(dialogs_shown.opened.begin(), dialogs_shown.opened.end(), "Story events") == 2 &&
                           browser_list_focused();
                },
                [&] {
                    auto* browser = focused_dialog<dialogs::EventBrowserDialog>();
                    if (!browser) {
                        wxWindow* focus = wxWindow::FindFocus();
                        std::string tops;
                        for (wxWindow* top : wxTopLevelWindows)
                            if (top->IsShown()) tops += " [" + top->GetLabel().utf8_string() + "]";
                        ADD_FAILURE() << "no browser came back with the focus; the focus is on "
                                      << (focus ? focus->GetName().utf8_string() + " in " +
                                                      wxGetTopLevelParent(focus)->GetLabel().utf8_string()
                                                : std::string("nothing"))
                                      << "; shown:" << tops;
                        // Ends each dialog that is still modal, since the Escape that normally
                        // closes the browser is not sent on this path.
                        for (wxWindow* top : wxTopLevelWindows)
                            if (auto* dialog = dynamic_cast<wxDialog*>(top); dialog && dialog->IsModal())
                                dialog->EndModal(wxID_CANCEL);
                        return;
                    }
                    for (unsigned i = 0; i < browser->list->GetCount(); ++i)
                        reopened_rows.push_back(browser->list->GetString(i).utf8_string());
                    reopened_selection = browser->list->GetSelection();
                    const auto shown = Clock::now();
                    // `shown` and `browser` are captured by value because they are locals of a
                    // callback that has returned by the time these run. The half second leaves
                    // room for a delayed focus change to happen.
                    when_ready([shown] { return Clock::now() - shown >= std::chrono::milliseconds(500); }, [&, browser] {
                        // Compares the pointer as well as the type, so a different browser dialog
                        // would not count.
                        focus_kept = focused_dialog<dialogs::EventBrowserDialog>() == browser;
                        closed = true;
                        keys.Char(WXK_ESCAPE);
                    });
                });
        });
    });
    keys.Char('E', wxMOD_CONTROL);
    ASSERT_TRUE(pump_until([&] { return closed && window->IsActive(); }, std::chrono::seconds(10)));
    EXPECT_EQ(reopened_rows, (std::vector<std::string>{"Lamp warning, Every turn, line 5",
                                                       "Bell, Every turn, line 12"}));
    EXPECT_EQ(reopened_selection, 0);
    EXPECT_TRUE(focus_kept) << "the explorer's focus return took the focus out of the browser";
    // Parses the editor's text again, which proves the event is in the source and not just in the
    // list.
    const std::vector<LogicBlockLocation> blocks = extract_logic_blocks(window->editor->GetValue().utf8_string());
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1].rule.name, "Bell");
    EXPECT_TRUE(window->dirty);
    // Allows time for an unwanted third browser to appear before checking that none has the focus.
    pump_for(std::chrono::milliseconds(300));
    EXPECT_EQ(focused_dialog<dialogs::EventBrowserDialog>(), nullptr);
}

// Enter on an event's row edits it, as "Edit story event" does.
TEST_F(CreatorStoryKeys, EnterOnAnEventsRowOpensItInTheEditor) {
    open_inform("Cellar", append_logic_block("\"Cellar\"\n\nThe Cellar is a room.\n", LAMP));
    std::string edited;
    bool closed = false;
    when_ready([] { return browser_list_focused(); }, [&] {
        keys.Char(WXK_RETURN);
        when_ready([] { return focused_dialog<dialogs::ManagedLogicDialog>() != nullptr; }, [&] {
            // If no editor is found `edited` stays empty, and the name check below fails.
            if (auto* editor = focused_dialog<dialogs::ManagedLogicDialog>())
                edited = editor->name->GetValue().utf8_string();
            keys.Char(WXK_ESCAPE);
            // Cancelled, the browser comes back; Escape closes it.
            when_ready([] { return focused_dialog<dialogs::EventBrowserDialog>() != nullptr; }, [&] {
                closed = true;
                keys.Char(WXK_ESCAPE);
            });
        });
    });
    // Pressed last, once the whole chain of reactions is waiting.
    keys.Char('E', wxMOD_CONTROL);
    ASSERT_TRUE(pump_until([&] { return closed && window->IsActive(); }, std::chrono::seconds(10)));
    EXPECT_EQ(edited, "Lamp warning");
    // Opening an event and cancelling must not count as a change.
    EXPECT_FALSE(window->dirty);
}

}  // namespace
}  // namespace quill::creator_ui
