/*
 * Checks the text entry and viewer dialogs on real windows. Some checks only construct a dialog
 * and read its widgets, while others run its modal loop. ShowModal holds the test until the dialog
 * ends, so the typing is queued beforehand and runs from inside the loop once its condition holds.
 * The text_entry call is checked through wxTEST_DIALOG instead, where a callback fills the field
 * and returns the id the dialog is to end with.
 */
#include "dialogs/text_dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "dialogs/expect_dialog.h"
#include "support/event_loop.h"
#include "support/owner_frame.h"

namespace quill {
namespace {

using testing_support::ExpectDialog;
using testing_support::pump_once;
using testing_support::pump_until;

class TextDialogs : public testing_support::OwnerFrameTest {
protected:
    // Runs `act` inside the dialog's modal loop once its field has the focus.
    static void when_focused(wxDialog& dialog, wxWindow* field, std::function<void()> act) {
        // Focus alone is not enough: simulated keys go to the active window, so typing before the
        // dialog is active would land elsewhere. The dialog is held by reference and must outlive
        // the wait.
        testing_support::when_ready(
            [&dialog, field] { return dialog.IsShownOnScreen() && dialog.IsActive() && wxWindow::FindFocus() == field; }, act);
    }
};

TEST_F(TextDialogs, TheEntryNamesItsPartsAndStartsAfterTheInitialText) {
    NamedTextEntryDialog dialog(owner, "Enter the alias or pattern.", "Alias", "go north");
    EXPECT_EQ(dialog.GetTitle(), "Alias");
    EXPECT_EQ(dialog.GetName(), "Alias");
    wxWindow* panel = dialog.text->GetParent();
    EXPECT_EQ(panel->GetName(), "Alias contents");
    // The label has to be the panel's first child. The cast gives null for any other kind of
    // window, and the assertion below stops the test before it is used.
    auto* label = dynamic_cast<wxStaticText*>(panel->GetChildren().front());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetLabel(), "Enter the alias or pattern.");
    EXPECT_EQ(label->GetName(), "Enter the alias or pattern.");
    EXPECT_EQ(dialog.text->GetName(), "Enter the alias or pattern.");
    EXPECT_EQ(dialog.text->GetValue(), "go north");
    // With the caret after "go north", typing extends the initial text instead of going in front
    // of it.
    EXPECT_EQ(dialog.text->GetInsertionPoint(), dialog.text->GetLastPosition());
    EXPECT_FALSE(dialog.text->IsMultiLine());

    NamedTextEntryDialog several(owner, "Enter the commands.", "Commands for alias", "n\ne", true);
    EXPECT_TRUE(several.text->IsMultiLine());
    EXPECT_EQ(several.GetSize(), wxSize(620, 360));
}

TEST_F(TextDialogs, TheEntryTellsAnEmptyAnswerFromACancelledOne) {
    auto accept = [](NamedTextEntryDialog&) { return wxID_OK; };
    auto cancel = [](NamedTextEntryDialog& d) {
        // Text is left in the field on purpose, so that the missing answer can only come from the
        // cancel and not from an empty field.
        d.text->ChangeValue("typed anyway");
        return wxID_CANCEL;
    };
    auto spaced = [](NamedTextEntryDialog& d) {
        d.text->ChangeValue("  lamp  ");
        return wxID_OK;
    };
    // Starts out empty, so the first comparison holds only if text_entry really returned a string,
    // even one of no length.
    std::optional<std::string> answer;
    wxTEST_DIALOG(answer = text_entry(owner, "Search", "Search"), ExpectDialog<NamedTextEntryDialog>(accept));
    EXPECT_EQ(answer, std::string()) << "OK on an empty field is an empty text, not nothing";
    wxTEST_DIALOG(answer = text_entry(owner, "Search", "Search"), ExpectDialog<NamedTextEntryDialog>(cancel));
    EXPECT_EQ(answer, std::nullopt);
    wxTEST_DIALOG(answer = text_entry(owner, "Search", "Search"), ExpectDialog<NamedTextEntryDialog>(spaced));
    EXPECT_EQ(answer, std::string("  lamp  ")) << "not trimmed";
}

TEST_F(TextDialogs, EnterAcceptsOneLineButStaysInSeveral) {
    wxUIActionSimulator keys;
    {
        NamedTextEntryDialog dialog(owner, "Search", "Search");
        // Nothing here ends the dialog but the Return key, so ShowModal coming back with wxID_OK
        // shows that Enter accepted the line.
        when_focused(dialog, dialog.text, [&] {
            keys.Text("lamp");
            keys.Char(WXK_RETURN);
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        EXPECT_EQ(dialog.text->GetValue(), "lamp");
    }
    {
        NamedTextEntryDialog dialog(owner, "Commands", "Commands", "", true);
        bool open_after_enter = false;
        when_focused(dialog, dialog.text, [&] {
            keys.Text("n");
            keys.Char(WXK_RETURN);
            keys.Text("e");
            // The keys are handled after this action returns, hence a second wait. Its condition
            // shows that Return became a line break; had it closed the dialog instead,
            // open_after_enter would stay false.
            testing_support::when_ready([&] { return dialog.text->GetValue() == "n\ne"; }, [&] {
                open_after_enter = dialog.IsModal();
                dialog.EndModal(wxID_OK);
            });
        });
        // The result is not compared, because the action above ends the dialog itself with
        // wxID_OK.
        dialog.ShowModal();
        EXPECT_TRUE(open_after_enter);
        EXPECT_EQ(dialog.text->GetValue(), "n\ne");
    }
}

TEST_F(TextDialogs, TheViewerShowsItsTextReadOnlyFromTheStart) {
    TextViewerDialog dialog(owner, "Keystroke help", "Enter: Send command\nEscape: Interrupt speech");
    EXPECT_EQ(dialog.GetTitle(), "Keystroke help");
    EXPECT_EQ(dialog.GetName(), "Keystroke help");
    EXPECT_EQ(dialog.viewer->GetName(), "Keystroke help");
    EXPECT_EQ(dialog.viewer->GetParent(), &dialog) << "no panel between";
    EXPECT_EQ(dialog.viewer->GetValue(), "Enter: Send command\nEscape: Interrupt speech");
    EXPECT_FALSE(dialog.viewer->IsEditable());
    EXPECT_TRUE(dialog.viewer->IsMultiLine());
    EXPECT_EQ(dialog.GetSize(), wxSize(800, 600));

    bool focused = false;
    // No caret stands at -1, so the check for 0 below fails if the action never ran.
    long caret = -1;
    // Focus and caret are copied out while the viewer is still open, before EndModal closes it.
    testing_support::when_ready([&] { return wxWindow::FindFocus() == dialog.viewer; }, [&] {
        focused = wxWindow::FindFocus() == dialog.viewer;
        caret = dialog.viewer->GetInsertionPoint();
        dialog.EndModal(wxID_OK);
    });
    dialog.ShowModal();
    EXPECT_TRUE(focused) << "the text has the focus once the viewer is shown";
    EXPECT_EQ(caret, 0);
}

}  // namespace
}  // namespace quill
