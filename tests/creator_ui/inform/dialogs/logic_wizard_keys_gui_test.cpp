// The quest, puzzle, variable and single-form logic wizards shown modally
// under the window manager with real key presses: the first field has the
// focus, Enter in a single-line field ends the form with OK, Escape and the
// close box with Cancel; and the puzzle wizard's ending message is reached
// by Tab only once the keyboard has chosen a win or a loss.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include <gtk/gtk.h>
#include <wx/uiaction.h>

#include "creator_ui/inform/dialogs/logic_wizard.h"
#include "creator_ui/inform/dialogs/puzzle_wizard.h"
#include "creator_ui/inform/dialogs/quest_wizard.h"
#include "creator_ui/inform/dialogs/variable_wizard.h"
#include "dialogs/expect_dialog.h"
#include "support/event_loop.h"
#include "support/focus.h"

namespace quill::creator_ui::dialogs {
namespace {

using testing_support::holds_focus;

// A wizard, its first field, and a single-line field in which Enter is pressed.
struct Made {
    wxDialog* dialog;
    wxWindow* first;
    wxWindow* text_field;
};

struct WizardCase {
    const char* what;
    std::function<Made()> make;
    friend void PrintTo(const WizardCase& c, std::ostream* os) { *os << c.what; }
};

Made quest() {
    auto* d = new QuestWizardDialog(nullptr, {"brass key"});
    return {d, d->name, d->completes};
}
Made puzzle() {
    auto* d = new PuzzleWizardDialog(nullptr, {"oak door"}, {"brass key"}, {"Mara"});
    return {d, d->kind, d->subject};
}
Made variable() {
    auto* d = new VariableWizardDialog(nullptr);
    return {d, d->name, d->initial};
}
Made logic() {
    auto* d = new LogicWizardDialog(nullptr, {"Health"}, {"Hall"}, {"lamp"}, {"Mara"});
    return {d, d->event_type, d->custom_event};
}

enum class Ending { Enter, Escape, CloseBox };

// Shows the wizard, waits for its queued first focus, then ends it as
// ending says; gives the modal result and whether the first focus landed.
std::pair<int, bool> run(const Made& made, Ending ending) {
    bool focused = false;
    wxDialog* dialog = made.dialog;
    testing_support::when_ready(
        [&] { return dialog->IsModal() && dialog->IsActive() && holds_focus(made.first); },
        [&] {
            focused = holds_focus(made.first);
            switch (ending) {
                case Ending::Enter:
                    made.text_field->SetFocus();
                    testing_support::when_ready([&] { return holds_focus(made.text_field); },
                                                [] { wxUIActionSimulator().Char(WXK_RETURN); });
                    break;
                case Ending::Escape:
                    wxUIActionSimulator().Char(WXK_ESCAPE);
                    break;
                case Ending::CloseBox:
                    // What the window manager's close box sends.
                    gtk_window_close(GTK_WINDOW(dialog->GetHandle()));
                    break;
            }
        });
    const int answer = dialog->ShowModal();
    return {answer, focused};
}

class LogicWizardKeys : public ::testing::TestWithParam<WizardCase> {};

TEST_P(LogicWizardKeys, FirstFocusThenEnterIsOkAndEscapeAndTheCloseBoxCancel) {
    const struct {
        Ending ending;
        int answer;
        const char* what;
    } endings[] = {{Ending::Enter, wxID_OK, "Enter"},
                   {Ending::Escape, wxID_CANCEL, "Escape"},
                   {Ending::CloseBox, wxID_CANCEL, "close box"}};
    for (const auto& e : endings) {
        SCOPED_TRACE(e.what);
        const Made made = GetParam().make();
        const auto [answer, focused] = run(made, e.ending);
        EXPECT_TRUE(focused) << "the first focus";
        EXPECT_EQ(answer, e.answer);
        made.dialog->Destroy();
        testing_support::pump_once();
    }
}

INSTANTIATE_TEST_SUITE_P(Wizards, LogicWizardKeys,
                         ::testing::Values(WizardCase{"quest", quest}, WizardCase{"puzzle", puzzle},
                                           WizardCase{"variable", variable}, WizardCase{"logic", logic}),
                         [](const auto& info) { return std::string(info.param.what); });

// Each step: a key pressed in the outcome choice, the outcome it leaves, and
// then where Tab from the choice lands.
TEST(PuzzleWizardKeys, TabReachesTheEndingMessageOnlyAfterAWinOrALossIsChosen) {
    PuzzleWizardDialog dialog(nullptr, {}, {}, {});
    struct Step {
        int key;
        int outcome;
        bool reaches_ending;
    };
    const Step steps[] = {{WXK_DOWN, 1, true}, {WXK_UP, 0, false}, {WXK_END, 2, true}};
    struct Seen {
        int outcome = -1;
        bool enabled = false;
        bool reached = false;
    };
    std::vector<Seen> seen(std::size(steps));
    std::size_t at = 0;
    std::function<void()> next;
    next = [&] {
        if (at == std::size(steps)) {
            wxUIActionSimulator().Char(WXK_ESCAPE);
            return;
        }
        dialog.outcome->SetFocus();
        testing_support::when_ready([&] { return holds_focus(dialog.outcome); }, [&] {
            const Step step = steps[at];
            wxUIActionSimulator().Char(step.key);
            testing_support::when_ready([&, step] { return dialog.outcome->GetSelection() == step.outcome; }, [&] {
                seen[at].outcome = dialog.outcome->GetSelection();
                seen[at].enabled = dialog.ending_message->IsEnabled();
                wxUIActionSimulator().Char(WXK_TAB);
                testing_support::when_ready([&] { return !holds_focus(dialog.outcome); }, [&] {
                    seen[at].reached = holds_focus(dialog.ending_message);
                    ++at;
                    next();
                });
            });
        });
    };
    testing_support::when_ready([&] { return dialog.IsModal() && dialog.IsActive() && holds_focus(dialog.kind); },
                                [&] { next(); });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].outcome, steps[i].outcome) << "chosen by the key";
        EXPECT_EQ(seen[i].enabled, steps[i].reaches_ending);
        EXPECT_EQ(seen[i].reached, steps[i].reaches_ending) << "where Tab went";
    }
}

}  // namespace
}  // namespace quill::creator_ui::dialogs
