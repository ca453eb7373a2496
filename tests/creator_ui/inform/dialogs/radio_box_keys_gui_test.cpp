// The creator's radio boxes chosen by arrow keys, pressed for real while the
// dialog runs modally: the choice follows the focus and the dialog hears of
// it at once.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/uiaction.h>

#include "creator_ui/inform/dialogs/mode_dialog.h"
#include "creator_ui/hub/new_project.h"
#include "dialogs/expect_dialog.h"
#include "support/focus.h"

namespace quill::creator_ui::dialogs {
namespace {

using testing_support::holds_focus;

// Runs dialog modally; once box holds the focus presses each of keys in turn,
// each of which must move the selection, calling seen() once it has moved
// (or after a long while), then ends the dialog.
void press_in(wxDialog* dialog, wxRadioBox* box, std::vector<int> keys, std::function<void()> seen) {
    auto step = std::make_shared<std::function<void(std::size_t)>>();
    *step = [=](std::size_t at) {
        if (at > 0) seen();
        if (at == keys.size()) {
            dialog->EndModal(wxID_CANCEL);
            return;
        }
        const int before = box->GetSelection();
        wxUIActionSimulator().Char(keys[at]);
        // Generous: a loaded machine may be slow to deliver the key.
        testing_support::when_ready([box, before] { return box->GetSelection() != before; },
                                    [step, at] { (*step)(at + 1); }, std::chrono::seconds(10));
    };
    testing_support::when_ready([=] { return dialog->IsModal() && testing_support::focus_settled_on(dialog, box); },
                                [=] {
                                    EXPECT_TRUE(holds_focus(box)) << "the radio box has the focus";
                                    (*step)(0);
                                },
                                std::chrono::seconds(15));
    dialog->ShowModal();
}

TEST(CreatorRadioBoxKeys, AnArrowKeyChangesTheAuthoringModeAndItsDescription) {
    auto* dialog = new AuthoringModeDialog(nullptr, "Intermediate");
    std::vector<std::string> shown;
    std::vector<int> selected;
    press_in(dialog, dialog->mode, {WXK_DOWN, WXK_UP, WXK_UP, WXK_RIGHT}, [&] {
        selected.push_back(dialog->mode->GetSelection());
        shown.push_back(dialog->description->GetLabel().utf8_string());
    });
    const std::vector<int> expected = {2, 1, 0, 1};
    EXPECT_EQ(selected, expected);
    std::vector<std::string> descriptions;
    for (int at : expected) descriptions.push_back(AuthoringModeDialog::MODES[at].second);
    EXPECT_EQ(shown, descriptions) << "the description follows each key";
    dialog->Destroy();
}

TEST(CreatorRadioBoxKeys, AnArrowKeyChangesTheNewProjectsStoryType) {
    auto* dialog = new NewProjectDialog(nullptr, "/tmp");
    std::vector<std::string> types;
    // The first focus is in the name field; the story type is focused by
    // hand once the dialog's own first focus has come.
    testing_support::when_ready(
        [=] { return dialog->IsModal() && testing_support::focus_settled_on(dialog, dialog->name); },
        [=] { dialog->project_type->SetFocus(); });
    press_in(dialog, dialog->project_type, {WXK_RIGHT, WXK_RIGHT, WXK_LEFT},
             [&] { types.push_back(dialog->values().project_type); });
    EXPECT_EQ(types, (std::vector<std::string>{"tads3", "gamebook", "tads3"}));
    dialog->Destroy();
}

}  // namespace
}  // namespace quill::creator_ui::dialogs
