// The Add commands in the real window, with the real wizards answered by
// real key presses.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <wx/msgdlg.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "creator_ui/inform/dialogs/object_wizard.h"
#include "creator_ui/inform/dialogs/room_wizard.h"
#include "creator_ui/inform/creator_services.h"
#include "creator_window_fixture.h"
#include "dialogs/modal_script.h"

namespace quill::creator_ui {
namespace {

using namespace testing_fixture;
using testing_support::when_ready;

const std::string CELLAR = "\"Cellar\"\n\nThe Cellar is a room.\n";

// Each test starts with the Cellar source open, the window active and the focus in the editor, so
// simulated keys land in a known control. A wizard's answer is registered with when_ready before
// the shortcut that opens it is sent.
class CreatorAddCommands : public CreatorWindowTest {
protected:
    void SetUp() override {
        CreatorWindowTest::SetUp();
        open_inform("Cellar", CELLAR);
        window->toggle_source_view(nullptr, true);
        window->Raise();
        ASSERT_TRUE(pump_until([&] { return window->IsActive(); })) << "keys reach the active window only";
        // A modifier still down from an earlier simulated shortcut would turn the next typed
        // letter into another shortcut.
        for (int modifier : {WXK_SHIFT, WXK_CONTROL, WXK_ALT}) keys.KeyUp(modifier);
        pump_for(std::chrono::milliseconds(200));
        window->editor->SetFocus();
        ASSERT_TRUE(pump_until([&] { return wxWindow::FindFocus() == window->editor; }));
    }

    // The wizard of type T that holds the focus, or null.
    template <typename T>
    static T* focused_wizard() {
        // FindFocus can be null. The cast is null for another kind of window, so the main window
        // or a message box is not taken for the wizard.
        wxWindow* focus = wxWindow::FindFocus();
        return focus ? dynamic_cast<T*>(wxGetTopLevelParent(focus)) : nullptr;
    }

    // Once the wizard has the focus in its first field: `fill`, then the keys.
    template <typename T>
    void answer_with_keys(std::function<void(T&)> fill, std::string typed, int last_key) {
        // This only registers the answer; the caller sends the opening shortcut afterwards. The
        // action therefore holds copies of fill, typed and last_key, which must outlive this call.
        when_ready([] { return focused_wizard<T>() != nullptr; },
                   [this, fill, typed, last_key] {
                       T* wizard = focused_wizard<T>();
                       // The focus is looked up afresh here, since the condition passes nothing
                       // on. Without a wizard no key is sent, because it would go to whatever else
                       // has the focus.
                       if (!wizard) {
                           ADD_FAILURE() << "the wizard never had the focus";
                           return;
                       }
                       seen_wizard = true;
                       // Other fields are set directly, before the typing, so the keys go to the
                       // field that already has the focus.
                       if (fill) fill(*wizard);
                       keys.Text(typed.c_str());
                       keys.Char(last_key);
                   });
    }

    bool explorer_focused() const {
        wxWindow* focus = wxWindow::FindFocus();
        // The data view may give the focus to an inner window of its own, so a direct child counts
        // as the explorer too.
        return focus && (focus == window->structure || focus->GetParent() == window->structure);
    }

    wxUIActionSimulator keys;
    // Set once the wizard is found, so a test that sees unchanged text can tell a cancelled wizard
    // from one that never opened.
    bool seen_wizard = false;
};

// The new room's row is heard, as every other element's is, though the
// wizard was opened from the source shown beside the explorer.
TEST_F(CreatorAddCommands, ARoomTypedInTheWizardEndsTheSourceAndTheFocusGoesToItsRow) {
    answer_with_keys<dialogs::RoomWizardDialog>(nullptr, "Hall", WXK_RETURN);
    keys.Char('R', wxMOD_CONTROL | wxMOD_SHIFT);
    // CELLAR ends in one line break, so the one before the heading leaves a single blank line
    // between them.
    const std::string expected = CELLAR + "\nSection - Hall\n\nHall is a room.\n";
    EXPECT_TRUE(pump_until([&] { return window->editor->GetValue().utf8_string() == expected; }))
        << window->editor->GetValue().utf8_string();
    EXPECT_TRUE(seen_wizard);
    EXPECT_EQ(status(), "Added room: Hall.");
    EXPECT_TRUE(window->dirty);
    EXPECT_TRUE(pump_until([&] { return explorer_focused(); }));
    const wxDataViewItem selected = window->structure->GetSelection();
    ASSERT_TRUE(selected.IsOk());
    EXPECT_EQ(window->structure->GetItemText(selected).utf8_string(), "Hall");
}

// Each step waits for the one before it through a nested when_ready: OK focused, the name refused,
// the name mended. Findings go into locals, which are checked after the source has changed.
TEST_F(CreatorAddCommands, ARoomWizardRefusedForAnEmptyNameStaysOpenWithWhatWasTypedAndTheFocusOnTheName) {
    testing_support::MessageBoxCatcher boxes;
    bool open_after_refusal = false;
    std::string description_after;
    bool name_focused_after = false;
    // The description written, the name left empty, and Enter on OK.
    dialogs::RoomWizardDialog* wizard = nullptr;
    when_ready([&] {
        wizard = focused_wizard<dialogs::RoomWizardDialog>();
        return wizard && wizard->IsActive() && wxWindow::FindFocus() == wizard->name;
    }, [&] {
        wizard->description->SetValue("Damp and cold.");
        // Enter is sent only after OK is seen to have the focus, so that it presses the button and
        // does not act in the description field.
        wizard->FindWindow(wxID_OK)->SetFocus();
        when_ready([&] { return wxWindow::FindFocus() == wizard->FindWindow(wxID_OK); }, [&] {
            keys.Char(WXK_RETURN);
            when_ready([&] { return !boxes.shown.empty() && wxWindow::FindFocus() == wizard->name; }, [&] {
                // These are copied while the wizard is still open, as its controls cannot be
                // relied on after it closes.
                open_after_refusal = wizard->IsModal();
                description_after = wizard->description->GetValue().utf8_string();
                name_focused_after = wxWindow::FindFocus() == wizard->name;
                // The name mended, Enter in it adds the room.
                keys.Text("Hall");
                // Typed characters arrive as events. Enter waits until the whole name is in the
                // field, or a partial name could be accepted.
                when_ready([&] { return wizard->name->GetValue() == "Hall"; }, [&] { keys.Char(WXK_RETURN); });
            });
        });
    });
    keys.Char('R', wxMOD_CONTROL | wxMOD_SHIFT);
    const std::string expected =
        CELLAR + "\nSection - Hall\n\nHall is a room.\nThe description of Hall is \"Damp and cold.\".\n";
    EXPECT_TRUE(pump_until([&] { return window->editor->GetValue().utf8_string() == expected; }))
        << window->editor->GetValue().utf8_string();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Could not add room");
    EXPECT_EQ(boxes.shown[0].message, "Enter a room name.");
    EXPECT_TRUE(open_after_refusal);
    EXPECT_EQ(description_after, "Damp and cold.");
    EXPECT_TRUE(name_focused_after);
    EXPECT_EQ(status(), "Added room: Hall.");
}

TEST_F(CreatorAddCommands, EscapeInTheRoomWizardChangesNothing) {
    const std::string before = status();
    answer_with_keys<dialogs::RoomWizardDialog>(nullptr, "Hall", WXK_ESCAPE);
    keys.Char('R', wxMOD_CONTROL | wxMOD_SHIFT);
    // The focus is in the editor before the shortcut is handled, so that condition alone would
    // hold at once. seen_wizard makes the wait last until the wizard has been open and has closed.
    EXPECT_TRUE(pump_until([&] { return seen_wizard && wxWindow::FindFocus() == window->editor; }));
    // Gives a late write time to show before the text is checked as unchanged.
    pump_for(std::chrono::milliseconds(200));
    EXPECT_EQ(window->editor->GetValue().utf8_string(), CELLAR);
    EXPECT_FALSE(window->dirty);
    EXPECT_EQ(status(), before);
}

TEST_F(CreatorAddCommands, AnObjectIsAddedAndTheExplorerHasTheFocusShortlyAfter) {
    answer_with_keys<dialogs::ObjectWizardDialog>(
        [](dialogs::ObjectWizardDialog& wizard) { wizard.location->SetValue("Cellar"); }, "lamp", WXK_RETURN);
    keys.Char('O', wxMOD_CONTROL | wxMOD_SHIFT);
    const std::string expected = CELLAR + "\nSection - lamp\n\nThe lamp is a thing in Cellar.\n";
    EXPECT_TRUE(pump_until([&] { return window->editor->GetValue().utf8_string() == expected; }))
        << window->editor->GetValue().utf8_string();
    EXPECT_TRUE(seen_wizard);
    // A fixed pause and not a wait for the focus: the explorer must still have it after later
    // events have run.
    pump_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(explorer_focused());
}

TEST_F(CreatorAddCommands, EnterOnTheDeleteQuestionAnswersNoAndDeletesNothing) {
    const wxDataViewItem room = node_labelled("Cellar");
    ASSERT_TRUE(room.IsOk());
    window->structure->Select(room);
    std::vector<Box> seen;
    long style = 0;
    // The hook answers No in place of the real box and lets its style be read, which the second
    // half depends on: there Enter takes the default button.
    wxTEST_DIALOG(run_creator_command(*window, "Could not delete item", &CreatorCommands::delete_selected_structure_item),
                  ExpectDialog<wxMessageDialog>([&](wxMessageDialog& box) {
                      seen.push_back({box.GetTitle().utf8_string(), box.GetMessage().utf8_string()});
                      style = box.GetMessageDialogStyle();
                      return static_cast<int>(wxID_NO);
                  }));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Delete project item");
    // rfind with position 0 gives 0 only when the message starts with this text, so the rest of
    // the wording is left open.
    EXPECT_EQ(seen[0].message.rfind("Delete room 'Cellar'?\n\n", 0), 0u) << seen[0].message;
    EXPECT_TRUE(style & wxNO_DEFAULT);
    EXPECT_TRUE(style & wxICON_WARNING);

    // The real box, answered by the key a hurried user presses.
    bool pressed = false;
    // Registered first because the command below returns only after the modal question is
    // answered. The main window is no longer active once the box is up.
    when_ready([&] { return !window->IsActive(); },
               [&] {
                   pressed = true;
                   keys.Char(WXK_RETURN);
               });
    run_creator_command(*window, "Could not delete item", &CreatorCommands::delete_selected_structure_item);
    EXPECT_TRUE(pressed);
    pump_for(std::chrono::milliseconds(200));
    EXPECT_EQ(window->editor->GetValue().utf8_string(), CELLAR);
    EXPECT_FALSE(window->dirty);
}

// The Delete key in the explorer asks as the item menu's Delete... does,
// the focus back in the explorer after No.
TEST_F(CreatorAddCommands, TheDeleteKeyInTheExplorerAsksToDeleteTheSelectedItem) {
    const wxDataViewItem room = node_labelled("Cellar");
    ASSERT_TRUE(room.IsOk());
    window->structure->Select(room);
    window->structure->SetFocus();
    ASSERT_TRUE(pump_until([&] { return explorer_focused(); }));
    testing_support::MessageBoxCatcher boxes(wxID_NO);
    keys.Char(WXK_DELETE);
    ASSERT_TRUE(pump_until([&] { return !boxes.shown.empty(); })) << "no question was asked";
    EXPECT_EQ(boxes.shown[0].title, "Delete project item");
    EXPECT_EQ(boxes.shown[0].message.rfind("Delete room 'Cellar'?\n\n", 0), 0u) << boxes.shown[0].message;
    // The pause and the second count show that one key press asks one question.
    pump_for(std::chrono::milliseconds(200));
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(window->editor->GetValue().utf8_string(), CELLAR);
    EXPECT_TRUE(pump_until([&] { return explorer_focused(); }));
}

}  // namespace
}  // namespace quill::creator_ui
