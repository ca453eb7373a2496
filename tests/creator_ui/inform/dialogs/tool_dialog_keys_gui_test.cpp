// The keyboard road through the creator's small answer dialogs, shown
// modally under the window manager with real key presses: where the focus
// lands first, and how Enter, Escape and the close box end each.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <gtk/gtk.h>
#include <wx/uiaction.h>

#include "creator_ui/inform/dialogs/mode_dialog.h"
#include "creator_ui/hub/new_project.h"
#include "creator_ui/inform/dialogs/rename_item_dialog.h"
#include "dialogs/expect_dialog.h"
#include "support/event_loop.h"
#include "support/focus.h"

namespace quill::creator_ui::dialogs {
namespace {

using testing_support::holds_focus;

// A dialog, the control its first focus belongs to, and a text field in
// which Enter is pressed (none for the mode dialog).
struct Made {
    wxDialog* dialog;
    wxWindow* first;
    wxWindow* text_field;
};

struct DialogCase {
    const char* what;
    std::function<Made()> make;
    friend void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.what; }
};

Made new_project() {
    auto* d = new NewProjectDialog(nullptr, "/tmp");
    return {d, d->name, d->author};
}
Made mode() {
    auto* d = new AuthoringModeDialog(nullptr, "Intermediate");
    return {d, d->mode, nullptr};
}
Made rename_empty() {
    auto* d = new RenameItemDialog(nullptr, {"Cellar", "Kitchen"});
    return {d, d->old_name, d->new_name};
}
Made rename_selected() {
    auto* d = new RenameItemDialog(nullptr, {"Cellar", "Kitchen"}, "Kitchen");
    return {d, d->old_name, d->old_name};
}

enum class Ending { Enter, Escape, CloseBox };

// Shows the dialog modally, waits for its queued first focus, then ends it
// as ending says; gives the modal result and whether the first focus landed.
std::pair<int, bool> run(const Made& made, Ending ending) {
    bool focused = false;
    wxDialog* dialog = made.dialog;
    testing_support::when_ready([&] { return dialog->IsModal() && dialog->IsActive() && holds_focus(made.first); },
                                [&] {
                                    focused = holds_focus(made.first);
                                    wxUIActionSimulator keys;
                                    switch (ending) {
                                        case Ending::Enter:
                                            made.text_field->SetFocus();
                                            testing_support::when_ready([&] { return holds_focus(made.text_field); },
                                                                        [&] { wxUIActionSimulator().Char(WXK_RETURN); });
                                            break;
                                        case Ending::Escape:
                                            keys.Char(WXK_ESCAPE);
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

class ToolDialogKeys : public ::testing::TestWithParam<DialogCase> {};

TEST_P(ToolDialogKeys, FirstFocusThenEnterEscapeAndTheCloseBox) {
    const struct {
        Ending ending;
        int answer;
        const char* what;
    } endings[] = {{Ending::Enter, wxID_OK, "Enter"},
                   {Ending::Escape, wxID_CANCEL, "Escape"},
                   {Ending::CloseBox, wxID_CANCEL, "close box"}};
    for (const auto& e : endings) {
        Made made = GetParam().make();
        if (e.ending == Ending::Enter && !made.text_field) {
            made.dialog->Destroy();
            continue;
        }
        SCOPED_TRACE(e.what);
        const auto [answer, focused] = run(made, e.ending);
        EXPECT_TRUE(focused) << "the first focus";
        EXPECT_EQ(answer, e.answer);
        made.dialog->Destroy();
        testing_support::pump_once();
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ToolDialogKeys,
                         ::testing::Values(DialogCase{"new_project", new_project}, DialogCase{"mode", mode},
                                           DialogCase{"rename_empty", rename_empty},
                                           DialogCase{"rename_selected", rename_selected}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace quill::creator_ui::dialogs
