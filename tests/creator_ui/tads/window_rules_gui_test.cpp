// The TADS workspace window's deletion, its explorer context menu and the
// rule commands through the real dialogs, by real key presses and clicks
// under the window manager.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <wx/msgdlg.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "creator_ui/tads/dialogs.h"
#include "creator_ui/tads/storage.h"
#include "creator_ui/tads/window.h"
#include "dialogs/expect_dialog.h"
#include "support/atk_names.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"

namespace quill::creator_ui::tads {
namespace {

using testing_support::pump_until;
using testing_support::when_ready;
// The limit for waits on the window manager, a question or a menu, which can be slow to appear on
// a busy machine.
constexpr auto LONG_WAIT = std::chrono::seconds(15);

// The pop-up menu on screen: its entries as a screen reader names them,
// the entry under the keyboard and where its window is.
struct ShownMenu {
    // Separators are left out, so an expected list holds only the entries that can be chosen.
    std::vector<std::string> entries;
    // Empty while no entry is highlighted.
    std::string selected;
    // In screen coordinates, so it can be compared with selected_row_on_screen().
    wxPoint origin;
};

// GTK puts a pop-up menu in a toplevel window of its own, with the menu as that window's child, so
// the search goes through the toplevels. The result is empty when no menu is mapped; with several
// open, the last one in GTK's list is returned.
std::optional<ShownMenu> shown_menu() {
    std::optional<ShownMenu> found;
    GList* tops = gtk_window_list_toplevels();
    for (GList* top = tops; top; top = top->next) {
        auto* window = GTK_WIDGET(top->data);
        // GTK can keep a menu's window after the menu closes, so the mapped test is what lets
        // callers read an empty result as "closed". The GTK_IS_BIN test has to come before
        // gtk_bin_get_child below.
        if (!gtk_widget_get_mapped(window) || !GTK_IS_BIN(window)) continue;
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
        if (!child || !GTK_IS_MENU(child)) continue;
        ShownMenu menu;
        GList* items = gtk_container_get_children(GTK_CONTAINER(child));
        for (GList* item = items; item; item = item->next) {
            // A separator is a menu item to GTK as well, hence the second test.
            if (!GTK_IS_MENU_ITEM(item->data) || GTK_IS_SEPARATOR_MENU_ITEM(item->data)) continue;
            menu.entries.push_back(testing_support::atk_name(GTK_WIDGET(item->data)));
        }
        // The list belongs to the caller but the widgets in it do not, so the list alone is freed;
        // the same goes for the toplevels.
        g_list_free(items);
        // Null until the keyboard or the pointer has reached an entry.
        if (GtkWidget* selected = gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(child)))
            menu.selected = testing_support::atk_name(selected);
        gdk_window_get_origin(gtk_widget_get_window(window), &menu.origin.x, &menu.origin.y);
        found = menu;
    }
    g_list_free(tops);
    return found;
}

// The native message box that has the keyboard, or null.
GtkWidget* active_message_box() {
    // A box that is on screen but not yet active does not count: an Enter simulated at that moment
    // would go to another window.
    GtkWidget* found = nullptr;
    GList* tops = gtk_window_list_toplevels();
    for (GList* top = tops; top; top = top->next)
        if (GTK_IS_MESSAGE_DIALOG(top->data) && gtk_window_is_active(GTK_WINDOW(top->data)))
            found = GTK_WIDGET(top->data);
    g_list_free(tops);
    return found;
}

// A test calls open() before the other helpers, as they use the window without a null check.
class TadsWindowRules : public ::testing::Test {
protected:
    void SetUp() override { parent = new wxFrame(nullptr, wxID_ANY, "Creator"); }
    // The window is null here when a test never opened one or it is already destroyed. It goes
    // before its parent.
    void TearDown() override {
        if (window) window->Destroy();
        parent->Destroy();
        // wxWidgets deletes destroyed frames later, from the event loop, so the loop runs for a
        // full 50 ms; the condition never holds.
        pump_until([] { return false; }, std::chrono::milliseconds(50));
    }

    // A stored project of two rooms, an exit between them and a rule of each kind.
    TadsCreatorWindow* open() {
        TadsProject project = create_tads_project(temp.path(), "Harbour");
        // A copy, because the push_back below may move the rooms and leave a reference dangling.
        const std::string first = project.rooms.front().identifier;
        // The exits run both ways and the rope and the sailor are at the pier, so deleting the
        // pier has an exit, an object and a character to take along.
        project.rooms.push_back({.identifier = "pier", .name = "Pier", .exits = {{"south", first}}});
        project.rooms.front().exits = {{"north", "pier"}};
        project.objects = {{.identifier = "rope", .name = "rope", .location = "pier"}};
        project.actors = {{.identifier = "sailor", .name = "sailor", .location = "pier"}};
        project.variables = {{.identifier = "tied", .name = "Tied"}};
        // Stored as false so that the later edit can show the dialog turning it to true.
        project.events = {{.identifier = "tide", .name = "Tide", .turns = 4, .message = "The tide turns.",
                           .once_only = false}};
        project.verbs = {{.identifier = "knot", .name = "Knot", .command = "knot"}};
        // Saved before the project is moved into the window; the tests later read the same folder
        // back.
        save_tads_project(project);
        window = new TadsCreatorWindow(parent, std::move(project), temp.path(), temp.path());
        // The probe logs command names in the order they are reached, which tells the keyboard's
        // way to the menu from the mouse's.
        window->_command_probe = [this](std::string_view name) { reached.emplace_back(name); };
        return window;
    }
    // The focus may be on the tree or on a direct child of it; both count as the tree having the
    // keyboard.
    bool tree_has_focus() const {
        wxWindow* focus = wxWindow::FindFocus();
        return focus && (focus == window->tree || focus->GetParent() == window->tree);
    }
    // Simulated keys go to whichever window is active, so focus inside the window is not enough.
    bool ready() const { return window->IsActive() && tree_has_focus(); }
    // The condition never holds, so the event loop runs for the whole 300 ms. It is for effects
    // that offer nothing to wait for, such as drawing.
    void settle() { pump_until([] { return false; }, std::chrono::milliseconds(300)); }
    // Selects the item and gives the tree the keyboard, the pointer far away.
    void on_row(const TadsItemData& data) {
        window->refresh(data);
        window->tree->SetFocus();
        ASSERT_TRUE(pump_until([&] { return tree_has_focus(); }));
        // Parked in the far corner, the pointer cannot highlight a menu entry, and a menu opened
        // at the pointer would fail the position checks.
        wxUIActionSimulator().MouseMove(1270, 1010);
        settle();
    }
    // The selected row's rectangle on the screen.
    wxRect selected_row_on_screen() const {
        // The rectangle comes in the tree's own coordinates; moving its corner to the screen is
        // enough, as the size stays the same.
        wxRect row = window->tree->GetItemRect(window->tree->GetSelection());
        row.SetPosition(window->tree->ClientToScreen(row.GetPosition()));
        return row;
    }

    testing_support::TempDir temp;
    wxFrame* parent = nullptr;
    // Turns null by itself when the window is destroyed, which TearDown relies on.
    wxWeakRef<TadsCreatorWindow> window;
    // Cleared before each gesture, so that a comparison covers that gesture alone.
    std::vector<std::string> reached;
};

TEST_F(TadsWindowRules, DeleteAsksWithNoAsTheDefaultAndYesRemovesTheRoomAndWhatGoesWithIt) {
    open();
    ASSERT_TRUE(pump_until([&] { return ready(); }, LONG_WAIT));
    const std::string first = window->project.rooms.front().identifier;
    // Enter on the question answers its default, No; then Yes is chosen.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "Enter");
        on_row(TadsItemData("room", "pier"));
        reached.clear();
        std::string caption, question;
        bool answered = false;
        // Arranged before the key is pressed: the question runs its own event loop, and something
        // has to be waiting there to answer it.
        when_ready([] { return active_message_box() != nullptr; },
                   [&, yes] {
                       if (GtkWidget* box = active_message_box()) {
                           caption = gtk_window_get_title(GTK_WINDOW(box));
                           gchar* text = nullptr;
                           // GObject hands out a newly allocated copy of the string, freed below.
                           g_object_get(box, "text", &text, nullptr);
                           question = text ? text : "";
                           g_free(text);
                           if (yes) {
                               // Yes is sent as a response, while the other pass presses a real
                               // Enter, since that pass is the one that proves which button is the
                               // default.
                               gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_YES);
                           } else {
                               wxUIActionSimulator().Char(WXK_RETURN);
                           }
                           answered = true;
                       }
                   },
                   LONG_WAIT);
        wxUIActionSimulator().Char(WXK_DELETE);
        // This says that an answer was sent, not that the command has finished, so settle()
        // follows before anything is checked.
        ASSERT_TRUE(pump_until([&] { return answered; }, LONG_WAIT));
        settle();
        EXPECT_EQ(caption, "Delete room");
        EXPECT_EQ(question,
                  "Delete room 'Pier'?\n\nThis also removes:\n- the north exit of 'Starting Room' to 'Pier'\n"
                  "- object 'rope'\n- character 'sailor'\n\nA deletion cannot be undone.");
        // A key press handled twice would show up here as two entries.
        EXPECT_EQ(reached, std::vector<std::string>{"delete_selected"});
        if (!yes) {
            EXPECT_EQ(window->project.rooms.size(), 2u);
            continue;
        }
        ASSERT_TRUE(pump_until([&] { return window->project.rooms.size() == 1; }, LONG_WAIT));
        EXPECT_TRUE(window->project.objects.empty()) << "the rope went with its room";
        // The edit's save is written in the background: waited for first.
        window->workspace.wait_for_saves();
        EXPECT_EQ(open_tads_project(window->project.root).rooms, window->project.rooms);
        EXPECT_EQ(window->status->GetLabel().utf8_string(),
                  "Deleted room 'Pier'. Also removed: the north exit of 'Starting Room' to 'Pier', object 'rope', "
                  "character 'sailor'.");
        // The room before it, as none follows.
        EXPECT_EQ(window->selected_data(), TadsItemData("room", first));
        // Once the box has closed, the keyboard must be back in the tree.
        EXPECT_TRUE(pump_until([&] { return tree_has_focus(); }));
    }
}

TEST_F(TadsWindowRules, ShiftF10AndTheMenuKeyOpenTheMenuAtTheSelectedRow) {
    open();
    ASSERT_TRUE(pump_until([&] { return ready(); }, LONG_WAIT));
    // Twelve entries to add records, then the five for a selected room.
    const std::vector<std::string> room_entries{
        "Add room...",          "Add object...",          "Add character...",
        "Add conversation topic...", "Add door...",        "Add timed event...",
        "Add boolean variable...", "Add custom verb...",   "Add first-class interaction...",
        "Add give interaction...", "Add win/loss condition...", "Add connection...",
        "Edit",                 "Duplicate",              "Set as starting room",
        "Show references",      "Delete"};
    struct Key {
        const char* what;
        int code;
        int modifiers;
    };
    for (const Key key : {Key{"Shift+F10", WXK_F10, wxMOD_SHIFT}, Key{"the Menu key", WXK_MENU, wxMOD_NONE}}) {
        SCOPED_TRACE(key.what);
        on_row(TadsItemData("room", "pier"));
        // Measured before the menu opens, while the row is drawn in its final place.
        const wxRect row = selected_row_on_screen();
        reached.clear();
        std::optional<ShownMenu> seen;
        std::string chosen;
        // Up from the top wraps to "Delete"; three steps up is the start room.
        when_ready([] { return shown_menu().has_value(); },
                   [&] {
                       seen = shown_menu();
                       if (!seen) return;
                       for (int i = 0; i < 3; ++i) wxUIActionSimulator().Char(WXK_UP);
                       // The key presses are handled later by the event loop, so Enter waits until
                       // the highlight has arrived; pressed too early it would run another entry.
                       when_ready([&] { return shown_menu() && shown_menu()->selected == "Set as starting room"; },
                                  [&] {
                                      if (auto now = shown_menu()) chosen = now->selected;
                                      // With no highlighted name read, Escape closes the menu
                                      // without running a command.
                                      wxUIActionSimulator().Char(chosen.empty() ? WXK_ESCAPE : WXK_RETURN);
                                  },
                                  LONG_WAIT);
                   },
                   LONG_WAIT);
        wxUIActionSimulator().Char(key.code, key.modifiers);
        // Two waits of 15 seconds are nested above, so the limit is their sum, 30. A closed menu
        // alone would also be true before it opened, hence the test of seen.
        ASSERT_TRUE(pump_until([&] { return seen.has_value() && !shown_menu(); }, LONG_WAIT + LONG_WAIT));
        EXPECT_EQ(seen->entries, room_entries);
        EXPECT_EQ(chosen, "Set as starting room");
        // At the row, not at the pointer in the far corner.
        EXPECT_GE(seen->origin.y, row.GetTop());
        // The menu may start up to one row height below the row: a row at 100 that is 20 high ends
        // at 119, so origins from 100 to 139 pass.
        EXPECT_LE(seen->origin.y, row.GetBottom() + row.GetHeight());
        EXPECT_GE(seen->origin.x, row.GetLeft());
        EXPECT_LE(seen->origin.x, row.GetRight());
        EXPECT_EQ(reached, (std::vector<std::string>{"_keyboard_context_menu", "set_start_room"}));
        EXPECT_EQ(window->project.start_room, "pier");
        // The edit's save is written in the background: waited for first.
        window->workspace.wait_for_saves();
        EXPECT_EQ(open_tads_project(window->project.root).start_room, "pier");
        EXPECT_EQ(window->status->GetLabel().utf8_string(), "Starting room updated.");
        EXPECT_TRUE(pump_until([&] { return tree_has_focus(); }));
        // Put back in memory only, so that the second key has a change to make; otherwise its
        // check would hold without any command.
        window->project.start_room = window->project.rooms.front().identifier;
    }
}

TEST_F(TadsWindowRules, ARightClickSelectsTheRowItOpensOn) {
    open();
    ASSERT_TRUE(pump_until([&] { return ready(); }, LONG_WAIT));
    on_row(TadsItemData("room", "pier"));
    // The variable's row is selected just to measure it. The pier is selected again afterwards, so
    // the click has to move the selection itself.
    window->refresh(TadsItemData("variable", "tied"));
    settle();  // the rows are placed once the rebuilt tree is drawn
    const wxRect row = selected_row_on_screen();
    window->refresh(TadsItemData("room", "pier"));
    reached.clear();
    std::optional<ShownMenu> seen;
    int menus = 0;
    when_ready([] { return shown_menu().has_value(); },
               [&] {
                   seen = shown_menu();
                   ++menus;
                   // Escape chooses nothing, so the log should hold the opening of the menu alone.
                   wxUIActionSimulator().Char(WXK_ESCAPE);
               },
               LONG_WAIT);
    wxUIActionSimulator sim;
    // A point well inside the row: with left 30, width 300, top 100 and height 20 it is (130,
    // 110).
    sim.MouseMove(row.GetLeft() + row.GetWidth() / 3, row.GetTop() + row.GetHeight() / 2);
    settle();
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(pump_until([&] { return seen.has_value() && !shown_menu(); }, LONG_WAIT));
    settle();
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(reached, std::vector<std::string>{"_context_menu"});
    EXPECT_EQ(window->selected_data(), TadsItemData("variable", "tied"));
    ASSERT_FALSE(seen->entries.empty());
    // The entries for the selected record come last. A variable has four, without the starting
    // room entry that a room gets.
    EXPECT_EQ(std::vector<std::string>(seen->entries.end() - 4, seen->entries.end()),
              (std::vector<std::string>{"Edit", "Duplicate", "Show references", "Delete"}));
}

TEST_F(TadsWindowRules, RuleEditsThroughTheRealDialogs) {
    open();
    ASSERT_TRUE(pump_until([&] { return ready(); }, LONG_WAIT));
    // The event's file says once only false; the dialog always says true.
    window->refresh(TadsItemData("event", "tide"));
    // wxTEST_DIALOG runs the call and hands its modal dialogs to the expectations in order; a
    // missing or an extra dialog fails the test.
    wxTEST_DIALOG(window->edit_selected(), testing_support::ExpectDialog<TadsEventDialog>([](TadsEventDialog& d) {
                      // Only the name is typed, so the comparison below also shows that the dialog
                      // was filled from the record and gave the other values back.
                      d.name->SetValue("High tide");
                      return wxID_OK;
                  }));
    // The edit's save is written in the background: waited for first.
    window->workspace.wait_for_saves();
    const TadsProject stored = open_tads_project(window->project.root);
    ASSERT_EQ(stored.events.size(), 1u);
    EXPECT_EQ(stored.events[0], (TadsEvent{.identifier = "tide", .name = "High tide", .turns = 4,
                                           .message = "The tide turns.", .once_only = true}));
    EXPECT_EQ(window->selected_data(), TadsItemData("event", "tide"));

    window->refresh(TadsItemData("verb", "knot"));
    wxTEST_DIALOG(window->edit_selected(), testing_support::ExpectDialog<TadsVerbDialog>([](TadsVerbDialog& d) {
                      // Typed in capitals and stored in lower case; the identifier does not follow
                      // the new command.
                      d.command->SetValue("TIE UP");
                      return wxID_OK;
                  }));
    // The edit's save is written in the background: waited for first.
    window->workspace.wait_for_saves();
    ASSERT_EQ(open_tads_project(window->project.root).verbs.size(), 1u);
    EXPECT_EQ(open_tads_project(window->project.root).verbs[0].command, "tie up");
    EXPECT_EQ(window->project.verbs[0].identifier, "knot");

    // A variable without a name: the refusal under its title, nothing added.
    std::string caption, text;
    long style = 0;
    // Two dialogs in a row: the variable dialog is accepted while its name is empty, and the
    // message box with the refusal follows.
    wxTEST_DIALOG(window->add_variable(),
                  testing_support::ExpectDialog<TadsVariableDialog>([](TadsVariableDialog&) { return wxID_OK; }),
                  testing_support::ExpectDialog<wxMessageDialog>([&](wxMessageDialog& box) {
                      caption = box.GetCaption().utf8_string();
                      text = box.GetMessage().utf8_string();
                      style = box.GetMessageDialogStyle();
                      return wxID_OK;
                  }));
    EXPECT_EQ(caption, "Check your entries");
    EXPECT_EQ(text, "Enter a variable name.");
    EXPECT_TRUE(style & wxICON_ERROR);
    EXPECT_EQ(window->project.variables.size(), 1u);

    // A deletion asks with No as the default button, a variable's too.
    window->refresh(TadsItemData("variable", "tied"));
    // Answered with No, so the variable must still be there at the end.
    wxTEST_DIALOG(window->delete_selected(), testing_support::ExpectDialog<wxMessageDialog>([&](wxMessageDialog& box) {
                      style = box.GetMessageDialogStyle();
                      text = box.GetMessage().utf8_string();
                      return wxID_NO;
                  }));
    EXPECT_EQ(text, "Delete variable 'Tied'?\n\nA deletion cannot be undone.");
    EXPECT_TRUE(style & wxYES_NO);
    EXPECT_TRUE(style & wxNO_DEFAULT);
    EXPECT_TRUE(style & wxICON_QUESTION);
    EXPECT_EQ(window->project.variables.size(), 1u);
}

}  // namespace
}  // namespace quill::creator_ui::tads
