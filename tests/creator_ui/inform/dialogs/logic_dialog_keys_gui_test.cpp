// The keyboard road through the story logic editor and its two nested
// dialogs, shown modally under the window manager with real key presses:
// where the focus lands first, what Enter does in each kind of field, and
// that Escape in a nested dialog returns to the editor with nothing changed.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/uiaction.h>

#include "creator_ui/inform/dialogs/action_dialog.h"
#include "creator_ui/inform/dialogs/condition_dialog.h"
#include "creator_ui/inform/dialogs/managed_logic_dialog.h"
#include "dialogs/expect_dialog.h"
#include "support/event_loop.h"
#include "support/focus.h"

namespace quill::creator_ui::dialogs {
namespace {

using testing_support::holds_focus;

using testing_support::when_ready;

// One condition and two actions give the nested dialogs rows to edit: row 0 of the condition list
// and row 1, "End story", of the action list. An editor left by Escape must still answer exactly
// this rule, so a change here has to keep both rows.
const ManagedLogicRule LAMP = {.name = "Lamp runs low",
                               .event_type = "Every turn",
                               .conditions = {{"Lamp power", "is less than", "5"}},
                               .actions = {{"Say message", "", "a"}, {"End story", "", "b"}}};

// Gives a parentless editor on the heap, filled from LAMP. It belongs to the caller, who ends it
// with Destroy() once ShowModal() has returned.
ManagedLogicDialog* editor() {
    return new ManagedLogicDialog(nullptr, {"Lamp power"}, {"Cellar"}, {"brass lamp"}, {"Mara"}, {"Storm"}, LAMP);
}

// A simulated key goes to whatever window has the keyboard at that moment. So the dialog must be
// running modally, be the active window and have its focus settled before a key is pressed, or the
// key would land elsewhere.
bool ready(wxDialog* dialog, wxWindow* focus) { return dialog->IsModal() && dialog->IsActive() && holds_focus(focus); }

// Searches depth first, testing root itself before its children, and gives the first window with
// that name, or null when none has it.
wxWindow* named(wxWindow* root, const std::string& name) {
    if (root->GetName() == wxString::FromUTF8(name)) return root;
    for (wxWindow* child : root->GetChildren())
        if (wxWindow* found = named(child, name)) return found;
    return nullptr;
}

// A dialog, where its first focus belongs, and the field Enter is pressed in.
struct Made {
    wxDialog* dialog;
    wxWindow* first;
    wxWindow* enter_in;
};

// make is a function and not a finished dialog because the test needs two fresh ones for each
// case, one to end with Enter and one with Escape. The what text names the case in failure
// messages and in the name of the test.
struct DialogCase {
    const char* what;
    std::function<Made()> make;
    friend void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.what; }
};

Made editor_name() {
    auto* d = editor();
    return {d, d->name, d->name};
}
// Enter is pressed in a field other than the one focused first, so this case shows that the OK
// answer does not depend on still being in the first field.
Made editor_heading() {
    auto* d = editor();
    return {d, d->name, d->custom};
}
Made editor_subject() {
    auto* d = editor();
    return {d, d->name, d->subject};
}
Made condition_left() {
    auto* d = new ConditionDialog(nullptr, {"Lamp power", "Cellar"});
    return {d, d->left, d->left};
}
// Opened on an existing condition, the dialog must still put its first focus on left, not on the
// value that is already filled in.
Made condition_right() {
    auto* d = new ConditionDialog(nullptr, {"Lamp power"}, RuleCondition{"Lamp power", "equals", "3"}, true);
    return {d, d->left, d->right};
}
Made action_target() {
    auto* d = new ActionDialog(nullptr, {"Lamp power"}, {"Cellar"}, {}, {});
    return {d, d->kind, d->target};
}

class LogicDialogKeys : public ::testing::TestWithParam<DialogCase> {};

TEST_P(LogicDialogKeys, FirstFocusThenEnterInASingleLineFieldPressesOk) {
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Enter");
        const Made made = GetParam().make();
        bool focused = false;
        // The wait is queued before ShowModal(), which blocks in its own event loop and runs the
        // lambdas from there. They capture locals by reference, which holds because those locals
        // outlive the ShowModal() call.
        when_ready([&] { return ready(made.dialog, made.first); },
                   [&] {
                       // Recorded before any key is sent, since after the key the dialog may be
                       // gone from the screen. It stays false if this step is not reached.
                       focused = holds_focus(made.first);
                       if (escape) {
                           wxUIActionSimulator().Char(WXK_ESCAPE);
                           return;
                       }
                       // A focus change may take effect later than the call, so Enter waits for
                       // its own check that the field has the focus. Pressed at once, it could go
                       // to the field focused before.
                       made.enter_in->SetFocus();
                       when_ready([&] { return holds_focus(made.enter_in); },
                                  [] { wxUIActionSimulator().Char(WXK_RETURN); });
                   });
        EXPECT_EQ(made.dialog->ShowModal(), escape ? wxID_CANCEL : wxID_OK);
        EXPECT_TRUE(focused) << "the first focus";
        // Destroy() on a top-level window defers the deletion to the event loop, hence the pump
        // after it, before the next round opens another dialog.
        made.dialog->Destroy();
        testing_support::pump_once();
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, LogicDialogKeys,
                         ::testing::Values(DialogCase{"editor_name", editor_name},
                                           DialogCase{"editor_heading", editor_heading},
                                           DialogCase{"editor_subject", editor_subject},
                                           DialogCase{"condition_left", condition_left},
                                           DialogCase{"condition_right", condition_right},
                                           DialogCase{"action_target", action_target}),
                         [](const auto& info) { return std::string(info.param.what); });

// The value is a multi-line field, so here Enter must add a line and leave the dialog open, the
// opposite of the single-line fields above.
TEST(LogicDialogKeysValue, EnterInTheValueMakesANewLineAndOkTakesIt) {
    ActionDialog dialog(nullptr, {}, {}, {}, {});
    bool still_open = false;
    when_ready([&] { return ready(&dialog, dialog.kind); },
               [&] {
                   dialog.value->SetFocus();
                   when_ready([&] { return holds_focus(dialog.value); },
                              [&] {
                                  wxUIActionSimulator keys;
                                  keys.Text("one");
                                  keys.Char(WXK_RETURN);
                                  keys.Text("two");
                                  // Simulated keys arrive through the event loop, so the text is
                                  // waited for. Reaching "one\ntwo" shows both that Enter made a
                                  // line break and that the keys after it still went into the
                                  // field.
                                  when_ready([&] { return dialog.value->GetValue() == "one\ntwo"; },
                                             [&] {
                                                 still_open = dialog.IsModal();
                                                 // Enter cannot press OK from this field, so the
                                                 // button's event is made by hand and given to the
                                                 // button's handler.
                                                 wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                                                 dialog.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
                                             });
                              });
               });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_TRUE(still_open) << "Enter did not end the dialog";
    EXPECT_EQ(dialog.values(), (RuleAction{"Say message", "", "one\ntwo"}));
}

// Presses the named button of the editor by keys: focus on it, then space.
void press_by_keys(ManagedLogicDialog* dialog, const std::string& button, std::function<void()> then) {
    wxWindow* target = named(dialog, button);
    // ASSERT_NE leaves this helper only, not the test that called it. With no button found,
    // nothing is pressed and then is not run.
    ASSERT_NE(target, nullptr) << button;
    target->SetFocus();
    // target and then are captured by value because this function returns before the wait is over,
    // and its own parameters are gone by then.
    when_ready([target] { return holds_focus(target); },
               [then] {
                   wxUIActionSimulator().Char(' ');
                   then();
               });
}

TEST(LogicDialogKeysNested, EscapeInANestedDialogReturnsToTheEditorUnchanged) {
    const struct {
        const char* what;
        const char* button;
        int row;  // selected before, and after
    } cases[] = {
        {"add condition", "Add condition", wxNOT_FOUND},
        {"edit condition", "Edit condition", 0},
        {"add consequence", "Add consequence", wxNOT_FOUND},
        {"edit consequence", "Edit consequence", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ManagedLogicDialog* dialog = editor();
        // Picks the list by the button's label: "Edit condition" contains "condition" and uses
        // condition_list, while "Edit consequence" does not and uses action_list.
        const bool on_conditions = std::string(c.button).find("condition") != std::string::npos;
        wxListBox* list = on_conditions ? dialog->condition_list : dialog->action_list;
        if (c.row != wxNOT_FOUND) list->SetSelection(c.row);
        bool nested_focused = false, back = false;
        wxDialog* nested = nullptr;
        // The editor creates the nested dialog itself, so the test has no pointer to it and finds
        // it from the window that has the focus. Each call also stores what it found in nested.
        const auto nested_ready = [&] {
            nested = dynamic_cast<wxDialog*>(wxGetTopLevelParent(wxWindow::FindFocus()));
            // Not there yet: the focus is in no dialog at all, or still in the editor.
            if (!nested || nested == dialog) return false;
            auto* condition = dynamic_cast<ConditionDialog*>(nested);
            auto* action = dynamic_cast<ActionDialog*>(nested);
            wxWindow* first = condition ? static_cast<wxWindow*>(condition->left)
                              : action  ? static_cast<wxWindow*>(action->kind)
                                        : nullptr;
            // Beyond the focus being on the first field, the kind must fit the button: a condition
            // button that opened an ActionDialog would not count as ready.
            return first && ready(nested, first) && on_conditions == (condition != nullptr);
        };
        // GetSelection() answers wxNOT_FOUND, which is -1, or a row from 0 up. Starting at -2
        // keeps a step that was not reached from passing as "nothing selected".
        int row_after = -2;
        when_ready([&] { return ready(dialog, dialog->name); },
                   [&] {
                       press_by_keys(dialog, c.button, [&] {
                           when_ready(nested_ready, [&] {
                                   nested_focused = nested_ready();
                                   wxUIActionSimulator().Char(WXK_ESCAPE);
                                   // The focus goes back to the button pressed.
                                   wxWindow* pressed = named(dialog, c.button);
                                   // pressed is a local of the enclosing lambda, which has
                                   // returned by the time this wait ends, so it is copied. The
                                   // rest are locals of the test and live until ShowModal() is
                                   // over.
                                   when_ready([&, pressed] { return ready(dialog, pressed); },
                                              [&, pressed] {
                                                  back = ready(dialog, pressed);
                                                  row_after = list->GetSelection();
                                                  // Escape again ends the editor itself.
                                                  wxUIActionSimulator().Char(WXK_ESCAPE);
                                              });
                           });
                       });
                   });
        // This is the answer to the second Escape. The first one must end the nested dialog alone,
        // or the steps that set back and row_after would not be reached.
        EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
        EXPECT_TRUE(nested_focused) << "the nested dialog opened with its first focus";
        EXPECT_TRUE(back) << "the editor is active again";
        EXPECT_EQ(row_after, c.row) << "the selection stays";
        EXPECT_EQ(dialog->values(), LAMP);
        dialog->Destroy();
        testing_support::pump_once();
    }
}

}  // namespace
}  // namespace quill::creator_ui::dialogs
