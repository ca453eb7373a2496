/*
 * Tests the check behind a dialog's OK button: a refusal shows one error box and leaves the dialog
 * open, a pass ends it with wxID_OK, and Cancel bypasses the check. ShowModal blocks, so each test
 * first arms when_ready steps that press buttons inside the modal loop and store what they see in
 * locals, which are compared after the loop has ended. BoxCatcher records the message boxes, so
 * the steps go on without anyone closing one.
 */
#include "gui/dialog_kit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "creator_ui/gamebook/advanced_dialogs.h"
#include "creator_ui/gamebook/variable_dialog.h"
#include "dialogs/expect_dialog.h"
#include "support/message_boxes.h"
#include "support/owner_frame.h"
#include "util/errors.h"

namespace quill::creator_ui::gamebook {
namespace {

using testing_support::when_ready;

using testing_support::BoxCatcher;

using GamebookCheckOnOk = testing_support::OwnerFrameTest;

// The steps are nested because each can be armed only after the one before: press OK, wait for the
// box, note the state, mend the dice field, press OK again.
TEST_F(GamebookCheckOnOk, EnterOnARefusedOkKeepsTheDialogOpenUntilTheFieldIsMended) {
    const GamebookProject project{.root = "/tmp/book"};
    ConditionDialog dialog(owner, project);
    gui::check_on_ok(&dialog, "Could not add condition", [&] { (void)dialog.value_result(); });
    dialog.kind->SetSelection(4);
    // Blanks alone count as no expression. The other two fields are filled to show that a refusal
    // leaves them as they were.
    dialog.dice->SetValue("   ");
    dialog.dice_target->SetValue("11");
    dialog.value->SetValue("typed but unused");
    auto* ok = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK));
    ASSERT_NE(ok, nullptr);

    BoxCatcher boxes;
    wxUIActionSimulator keys;
    bool kept_open = false;
    std::string dice_after, target_after, value_after;
    // The argument is copied into the callback, which runs long after this lambda has returned;
    // the key simulator is taken by reference because it outlives ShowModal.
    auto enter_on_ok = [&](std::function<void()> then) {
        when_ready(
            [&] {
                // A simulated key goes to whatever window has the focus, so the focus is requested
                // again at each poll until OK really holds it.
                if (wxWindow::FindFocus() != ok) ok->SetFocus();
                return dialog.IsActive() && wxWindow::FindFocus() == ok;
            },
                   [&keys, then] {
                       keys.Char(WXK_RETURN);
                       then();
                   });
    };
    when_ready([&] { return dialog.IsActive(); }, [&] {
        enter_on_ok([&] {
            when_ready([&] { return !boxes.shown.empty(); }, [&] {
                // Read before the field is mended; after the loop these values could no longer be
                // told from the later ones.
                kept_open = dialog.IsModal() && dialog.IsShown();
                dice_after = dialog.dice->GetValue().utf8_string();
                target_after = dialog.dice_target->GetValue().utf8_string();
                value_after = dialog.value->GetValue().utf8_string();
                dialog.dice->SetValue("2d6");
                enter_on_ok([&] {
                    // Ends the loop should the second Enter have been refused
                    // too; the dialog may be gone by the time this is asked.
                    wxWeakRef<wxDialog> open(&dialog);
                    when_ready([open] { return !open || !open->IsModal(); },
                               [open] {
                                   if (open && open->IsModal()) open->EndModal(wxID_ABORT);
                               });
                });
            });
        });
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    // Two presses of OK but one box, so the second press was accepted without a word.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Could not add condition");
    EXPECT_EQ(boxes.shown[0].message, "Enter a dice expression such as 1d6.");
    EXPECT_TRUE(boxes.shown[0].style & wxICON_ERROR);
    EXPECT_EQ(boxes.shown[0].parent, &dialog);
    EXPECT_TRUE(boxes.shown[0].parent_open);
    EXPECT_TRUE(kept_open);
    EXPECT_EQ(dice_after, "   ");
    EXPECT_EQ(target_after, "11");
    EXPECT_EQ(value_after, "typed but unused");
    // The target typed as "11" comes back as the number 11, and the text in the unused value field
    // has no part in the result.
    EXPECT_EQ(dialog.value_result(), (GamebookCondition{.kind = "dice", .dice = "2d6", .target = 11}));
}

// No check is attached here: the dialog brings its own. A start of 0 under a minimum of 5 is
// refused, and a start of 5, equal to the minimum, is accepted.
TEST_F(GamebookCheckOnOk, TheVariableDialogRefusesAStartOutsideItsOwnLimitsAtItsField) {
    VariableDialog dialog(owner);
    dialog.name->SetValue("courage");
    dialog.initial->SetValue("0");
    dialog.minimum->SetValue("5");
    BoxCatcher boxes;
    bool kept_open = false;
    wxWindow* focus_after = nullptr;
    // Sends the button event directly instead of a key press. The handlers have finished when this
    // returns, so the caller can ask at once whether the dialog is still modal.
    const auto click_ok = [&dialog] {
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        click.SetEventObject(dialog.FindWindow(wxID_OK));
        dialog.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(click);
    };
    when_ready([&] { return dialog.IsActive(); }, [&] {
        click_ok();
        kept_open = dialog.IsModal();
        // The focus may arrive only after the box has been dealt with, so it is awaited before the
        // field is corrected.
        when_ready([&] { return wxWindow::FindFocus() == dialog.initial; }, [&] {
            focus_after = wxWindow::FindFocus();
            dialog.initial->SetValue("5");
            click_ok();
            // Ends the loop should the second OK have been refused too.
            wxWeakRef<wxDialog> open(&dialog);
            when_ready([open] { return !open || !open->IsModal(); }, [open] {
                if (open && open->IsModal()) open->EndModal(wxID_ABORT);
            });
        });
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK) << "accepted once the start lies within the limits";
    EXPECT_TRUE(kept_open);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].message, "The starting value cannot be less than the minimum (5).");
    EXPECT_EQ(focus_after, dialog.initial) << "the focus on the field the sentence names";
    EXPECT_EQ(dialog.value(), (GamebookVariable{.name = "courage", .initial = 5, .minimum = 5}));
}

TEST_F(GamebookCheckOnOk, RunsTheOpenersCheckAndLetsCancelThrough) {
    // With one variable in the book the editor has something to preselect, so value_result passes
    // and the refusal in the first case comes from the opener's own exception.
    const GamebookProject project{.root = "/tmp/book", .variables = {{.name = "gold"}}};
    const struct {
        const char* what;
        int button;
        bool refuse;
        // wxID_NONE stands for a dialog that was still open after the click, because the step
        // below then ends it with that value.
        int result;
        std::size_t boxes;
    } cases[] = {
        {"a check that refuses", wxID_OK, true, wxID_NONE, 1},
        {"a check that passes", wxID_OK, false, wxID_OK, 0},
        {"cancel runs no check", wxID_CANCEL, true, wxID_CANCEL, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EffectDialog dialog(owner, project);
        int checks = 0;
        gui::check_on_ok(&dialog, "Could not add variable", [&] {
            // Counted before anything can throw, so a refused check counts too and a check run
            // twice for one click would show as 2.
            ++checks;
            (void)dialog.value_result();
            if (c.refuse) throw ValueError("A variable named gold already exists.");
        });
        BoxCatcher boxes;
        int result = wxID_NONE;
        when_ready([&] { return dialog.IsActive(); }, [&] {
            wxCommandEvent click(wxEVT_BUTTON, c.button);
            wxWindow* button = dialog.FindWindow(c.button);
            click.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(click);
            // Ends the loop after a refusal; when the click has already ended the dialog, its own
            // result is left alone.
            if (dialog.IsModal()) dialog.EndModal(wxID_NONE);
        });
        result = dialog.ShowModal();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(boxes.shown.size(), c.boxes);
        EXPECT_EQ(checks, c.button == wxID_OK ? 1 : 0);
        if (c.boxes) {
            EXPECT_EQ(boxes.shown[0].title, "Could not add variable");
            EXPECT_EQ(boxes.shown[0].message, "A variable named gold already exists.");
        }
    }
}

}  // namespace
}  // namespace quill::creator_ui::gamebook
