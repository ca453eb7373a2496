// The explorer's item menu, the edit forms, the world map and renaming in
// the real window, driven by real key presses.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include <wx/msgdlg.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "creator_ui/inform/dialogs/object_wizard.h"
#include "creator_ui/inform/dialogs/puzzle_wizard.h"
#include "creator_ui/inform/dialogs/quest_wizard.h"
#include "creator_ui/inform/dialogs/rename_item_dialog.h"
#include "creator_ui/inform/dialogs/room_wizard.h"
#include "creator_ui/inform/dialogs/world_browser_dialog.h"
#include "creator_ui/inform/creator_services.h"
#include "gui/announcer.h"
#include "platform/screen_reader.h"
#include "creator_window_fixture.h"

namespace quill::creator_ui {
namespace {

using namespace testing_fixture;
using testing_support::when_ready;

const std::string TWO_ROOMS =
    "\"Cellar\"\n\nThe Cellar is a room.\nThe description of the Cellar is \"Damp.\".\n\n"
    "The Hall is a room.\nThe Hall is north of the Cellar.\n";

class CreatorItemCommands : public CreatorWindowTest {
protected:
    void SetUp() override {
        CreatorWindowTest::SetUp();
        open_inform("Cellar", TWO_ROOMS);
        window->Raise();
        ASSERT_TRUE(pump_until([&] { return window->IsActive(); })) << "keys reach the active window only";
        for (int modifier : {WXK_SHIFT, WXK_CONTROL, WXK_ALT}) keys.KeyUp(modifier);
        pump_for(std::chrono::milliseconds(300));
        const wxDataViewItem room = node_labelled("Cellar");
        ASSERT_TRUE(room.IsOk());
        window->structure->Select(room);
        window->structure->SetFocus();
        ASSERT_TRUE(pump_until([&] { return explorer_has_focus(); }));
    }

    template <typename T>
    static T* focused_dialog() {
        wxWindow* focus = wxWindow::FindFocus();
        return focus ? dynamic_cast<T*>(wxGetTopLevelParent(focus)) : nullptr;
    }

    std::string text() const { return window->editor->GetValue().utf8_string(); }

    std::string selected_label() const {
        const wxDataViewItem item = window->structure->GetSelection();
        return item.IsOk() ? window->structure->GetItemText(item).utf8_string() : std::string("nothing");
    }
    // The explorer holds the focus on the row whose label begins so.
    bool focused_on(const std::string& label) {
        return pump_until([&] { return explorer_has_focus() && selected_label().rfind(label, 0) == 0; },
                          std::chrono::seconds(5));
    }

    // Fills the wizard the key opens and presses Enter in it, then waits for the status.
    template <typename Wizard>
    bool add_by_keys(int key, const std::function<void(Wizard&)>& fill, const std::string& told) {
        bool filled = false;
        when_ready([] { return focused_dialog<Wizard>() != nullptr; }, [&] {
            auto* wizard = focused_dialog<Wizard>();
            if (!wizard) return ADD_FAILURE() << "no wizard for " << told;
            fill(*wizard);
            filled = true;
            keys.Char(WXK_RETURN);
        });
        keys.Char(key, wxMOD_CONTROL | wxMOD_SHIFT);
        return pump_until([&] { return filled && status() == told; });
    }

    wxUIActionSimulator keys;
};

// The screen reader reads the line the jump went to only from a focused
// editor; the explorer taking the focus back would leave it unread.
TEST_F(CreatorItemCommands, AnActivatedConnectionPutsTheFocusInTheEditorAtItsLineAndLeavesItThere) {
    bool seen = false;
    // The list takes the focus once the window is active.
    when_ready([] {
                   auto* map = focused_dialog<dialogs::WorldBrowserDialog>();
                   return map && wxWindow::FindFocus() == map->connections;
               },
               [&] {
                   auto* map = focused_dialog<dialogs::WorldBrowserDialog>();
                   if (!map) return ADD_FAILURE() << "the world map never had the focus";
                   seen = true;
                   map->connections->SetSelection(0);
                   keys.Char(WXK_RETURN);
               });
    keys.Char('M', wxMOD_CONTROL);
    ASSERT_TRUE(pump_until([&] { return seen && status().rfind("World map reviewed", 0) == 0; }));
    EXPECT_EQ(status(), "World map reviewed: 2 rooms and 1 connection.");
    // Line 7, as discovery counts it: the caret at its first character.
    const long line_seven = static_cast<long>(text().find("The Hall is north"));
    EXPECT_EQ(window->editor->GetInsertionPoint(), line_seven);
    EXPECT_TRUE(pump_until([&] { return wxWindow::FindFocus() == window->editor; }));
    // Long after the dialog has gone and any focus return would have come.
    pump_for(std::chrono::milliseconds(600));
    EXPECT_EQ(wxWindow::FindFocus(), window->editor);
    EXPECT_EQ(window->editor->GetInsertionPoint(), line_seven);
}

TEST_F(CreatorItemCommands, ARoomEditedUnchangedReadsTheSameAndIsAnnounced) {
    bool seen = false;
    when_ready([] { return focused_dialog<dialogs::RoomWizardDialog>() != nullptr; },
               [&] {
                   auto* form = focused_dialog<dialogs::RoomWizardDialog>();
                   if (!form) return ADD_FAILURE() << "the edit form never had the focus";
                   seen = true;
                   EXPECT_EQ(form->GetTitle().utf8_string(), "Edit room");
                   EXPECT_EQ(form->values().description, "Damp.");
                   EXPECT_EQ(form->values().direction, "");
                   keys.Char(WXK_RETURN);
               });
    run_creator_command(*window, "Could not edit item", &CreatorCommands::edit_selected_structure_item);
    EXPECT_TRUE(seen);
    EXPECT_EQ(status(), "Updated room: Cellar.");
    // The declaration keeps its meaning; every other line stays.
    EXPECT_EQ(text(),
              "\"Cellar\"\n\nCellar is a room.\nThe description of Cellar is \"Damp.\".\n\n"
              "The Hall is a room.\nThe Hall is north of the Cellar.\n");
    EXPECT_TRUE(window->dirty);
    EXPECT_TRUE(pump_until([&] { return explorer_has_focus(); }));
}

TEST_F(CreatorItemCommands, RenamingTheSelectedRoomAsksWithYesTheDefaultAndRenames) {
    bool named = false;
    bool asked = false;
    when_ready([] { return focused_dialog<dialogs::RenameItemDialog>() != nullptr; },
               [&] {
                   auto* rename = focused_dialog<dialogs::RenameItemDialog>();
                   if (!rename) return ADD_FAILURE() << "the rename dialog never had the focus";
                   EXPECT_EQ(rename->old_name->GetValue().utf8_string(), "Cellar");
                   rename->new_name->SetFocus();
                   named = true;
                   keys.Text("Vault");
                   keys.Char(WXK_RETURN);
                   // Enter again, on the question, takes its default: Yes.
                   when_ready([&] { return !focused_dialog<dialogs::RenameItemDialog>() && !window->IsActive(); },
                              [&] {
                                  asked = true;
                                  keys.Char(WXK_RETURN);
                              });
               });
    keys.Char('N', wxMOD_CONTROL | wxMOD_SHIFT);
    ASSERT_TRUE(pump_until([&] { return named && status().rfind("Renamed", 0) == 0; }, std::chrono::seconds(8)))
        << status();
    EXPECT_TRUE(asked);
    EXPECT_EQ(status(), "Renamed 3 source references from Cellar to Vault.");
    EXPECT_EQ(text(),
              "\"Cellar\"\n\nThe Vault is a room.\nThe description of the Vault is \"Damp.\".\n\n"
              "The Hall is a room.\nThe Hall is north of the Vault.\n");
}

TEST_F(CreatorItemCommands, ShiftF10OpensTheItemMenuWhoseRenameOpensTheRenameDialog) {
    bool opened = false;
    window->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        opened = true;
        event.Skip();
    });
    // The menu first closed by Escape: nothing runs, the explorer has the focus again.
    when_ready([&] { return opened; }, [&] { keys.Char(WXK_ESCAPE); });
    keys.Char(WXK_F10, wxMOD_SHIFT);
    ASSERT_TRUE(pump_until([&] { return opened; })) << "Shift+F10 opened no menu";
    pump_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(pump_until([&] { return explorer_has_focus(); }));
    EXPECT_EQ(text(), TWO_ROOMS);

    // Then, the first entry highlighted as the menu opens, Down to "Rename..." and Enter.
    opened = false;
    bool renamed = false;
    std::string title;
    when_ready([&] { return opened; },
               [&] {
                   when_ready([] { return focused_dialog<wxDialog>() != nullptr; },
                              [&] {
                                  auto* shown = focused_dialog<wxDialog>();
                                  renamed = dynamic_cast<dialogs::RenameItemDialog*>(shown) != nullptr;
                                  title = shown ? shown->GetTitle().utf8_string() : "no dialog";
                                  keys.Char(WXK_ESCAPE);
                              });
                   keys.Char(WXK_DOWN);
                   keys.Char(WXK_RETURN);
               });
    keys.Char(WXK_F10, wxMOD_SHIFT);
    ASSERT_TRUE(pump_until([&] { return !title.empty(); }, std::chrono::seconds(8))) << "the menu opened no dialog";
    EXPECT_TRUE(renamed) << title;
    EXPECT_TRUE(pump_until([&] { return explorer_has_focus() && !focused_dialog<dialogs::RenameItemDialog>(); }));
    EXPECT_EQ(text(), TWO_ROOMS);
}

TEST_F(CreatorItemCommands, ARightClickOnTheRoomOpensOneMenu) {
    int opened = 0;
    window->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        ++opened;
        event.Skip();
    });
    const auto dismiss = [&] { when_ready([&] { return opened > 0; }, [&] { keys.Char(WXK_ESCAPE); }); };
    dismiss();
    const wxRect row = window->structure->GetItemRect(window->structure->GetSelection());
    ASSERT_FALSE(row.IsEmpty());
    keys.MouseMove(window->structure->ClientToScreen(wxPoint(row.GetLeft() + 20, row.GetTop() + row.GetHeight() / 2)));
    pump_for(std::chrono::milliseconds(200));
    keys.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(pump_until([&] { return opened > 0; })) << "a right click opened no menu";
    // A second menu right after the first would be a second binding answering the same click.
    pump_for(std::chrono::milliseconds(800));
    if (opened > 1) keys.Char(WXK_ESCAPE);
    pump_for(std::chrono::milliseconds(300));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(text(), TWO_ROOMS);
}

// What the user just made, renamed or deleted next to is where the focus
// comes back in the explorer: its row selected, and heard as the focused row.
TEST_F(CreatorItemCommands, AfterAddRenameAndDeleteTheExplorerFocusesTheItemMadeRenamedOrNext) {
    // A room added with the source hidden: the focus comes back to the explorer, on it.
    ASSERT_TRUE(add_by_keys<dialogs::RoomWizardDialog>(
        'R', [](dialogs::RoomWizardDialog& wizard) { wizard.name->SetValue("Attic"); }, "Added room: Attic."))
        << status();
    EXPECT_TRUE(focused_on("Attic")) << selected_label();

    // An object added by its wizard.
    ASSERT_TRUE(add_by_keys<dialogs::ObjectWizardDialog>(
        'O',
        [](dialogs::ObjectWizardDialog& wizard) {
            wizard.name->SetValue("brass lamp");
            wizard.location->SetValue("Hall");
        },
        "Added object: brass lamp."))
        << status();
    EXPECT_TRUE(focused_on("brass lamp, thing")) << selected_label();
    // Long after: the explorer's later refresh keeps it there.
    pump_for(std::chrono::milliseconds(700));
    EXPECT_EQ(selected_label(), "brass lamp, thing");

    // The first room renamed.
    window->structure->Select(node_labelled("Cellar"));
    when_ready([] { return focused_dialog<dialogs::RenameItemDialog>() != nullptr; },
               [&] {
                   auto* rename = focused_dialog<dialogs::RenameItemDialog>();
                   if (!rename) return ADD_FAILURE() << "no rename dialog";
                   rename->new_name->SetValue("Vault");
                   keys.Char(WXK_RETURN);
                   when_ready([&] { return !focused_dialog<dialogs::RenameItemDialog>() && !window->IsActive(); },
                              [&] { keys.Char(WXK_RETURN); });
               });
    keys.Char('N', wxMOD_CONTROL | wxMOD_SHIFT);
    ASSERT_TRUE(pump_until([&] { return status().rfind("Renamed", 0) == 0; }, std::chrono::seconds(8))) << status();
    EXPECT_TRUE(focused_on("Vault")) << selected_label();

    // The renamed room deleted: the room after it takes its row.
    ASSERT_EQ(selected_label(), "Vault");
    wxTEST_DIALOG(
        run_creator_command(*window, "Could not delete item", &CreatorCommands::delete_selected_structure_item),
        testing_support::ExpectDialog<wxMessageDialog>([](wxMessageDialog&) { return static_cast<int>(wxID_YES); }));
    ASSERT_EQ(status().rfind("Deleted Vault", 0), 0u) << status();
    EXPECT_TRUE(focused_on("Hall")) << selected_label();
}

// With the source shown too, a room, a quest and a puzzle just added are
// where the focus comes back: the row is heard, and Return on it goes to its
// source at once, as for every other element.
TEST_F(CreatorItemCommands, ARoomQuestOrPuzzleAddedBesideTheSourceTakesTheFocusAndReturnOpensIt) {
    window->toggle_source_view(nullptr, true);
    ASSERT_TRUE(window->source_visible);
    const auto return_opens = [&](const std::string& name) {
        keys.Char(WXK_RETURN);
        EXPECT_TRUE(pump_until([&] { return status().rfind("Moved to " + name + ", line ", 0) == 0; })) << status();
        EXPECT_TRUE(pump_until([&] { return wxWindow::FindFocus() == window->editor; }));
    };

    ASSERT_TRUE(add_by_keys<dialogs::RoomWizardDialog>(
        'R', [](dialogs::RoomWizardDialog& wizard) { wizard.name->SetValue("Attic"); }, "Added room: Attic."))
        << status();
    EXPECT_TRUE(focused_on("Attic")) << selected_label();
    return_opens("Attic");

    ASSERT_TRUE(add_by_keys<dialogs::QuestWizardDialog>(
        'Q',
        [](dialogs::QuestWizardDialog& wizard) {
            wizard.name->SetValue("Climb up");
            wizard.starts->SetValue("the player is in the Hall");
            wizard.completes->SetValue("the player is in the Attic");
            wizard.message->SetValue("Up at last.");
        },
        "Added quest: Climb up."))
        << status();
    EXPECT_TRUE(focused_on("Climb up")) << selected_label();
    return_opens("Climb up");

    ASSERT_TRUE(add_by_keys<dialogs::PuzzleWizardDialog>(
        'U',
        [](dialogs::PuzzleWizardDialog& wizard) {
            wizard.kind->SetStringSelection("Find object");
            wizard.subject->SetValue("Cellar");
            wizard.message->SetValue("Found.");
        },
        "Added Find object puzzle."))
        << status();
    EXPECT_TRUE(focused_on("Cellar, taking")) << selected_label();
    return_opens("Cellar");
}

// The edit form shows the room's name but does not change it: typing there
// is told why, and the name stays.
TEST_F(CreatorItemCommands, TypingInTheEditFormsFixedNameSaysWhyAndChangesNothing) {
    std::vector<std::string> spoken;
    gui::SpokenAnnouncements speech([&](const std::string& said) { spoken.push_back(said); });
    std::string name_after;
    when_ready([] { return focused_dialog<dialogs::RoomWizardDialog>() != nullptr; },
               [&] {
                   auto* form = focused_dialog<dialogs::RoomWizardDialog>();
                   if (!form) return ADD_FAILURE() << "the edit form never had the focus";
                   form->name->SetFocus();
                   keys.Char('x');
                   keys.Char(WXK_BACK);
                   when_ready([&] { return spoken.size() >= 2 || platform::screen_reader_running(); }, [&, form] {
                       name_after = form->name->GetValue().utf8_string();
                       keys.Char(WXK_ESCAPE);
                   });
               });
    run_creator_command(*window, "Could not edit item", &CreatorCommands::edit_selected_structure_item);
    EXPECT_EQ(name_after, "Cellar");
    if (!platform::screen_reader_running())
        EXPECT_EQ(spoken, (std::vector<std::string>{dialogs::ROOM_NAME_FIXED, dialogs::ROOM_NAME_FIXED}));
    EXPECT_EQ(text(), TWO_ROOMS);
}

}  // namespace
}  // namespace quill::creator_ui
