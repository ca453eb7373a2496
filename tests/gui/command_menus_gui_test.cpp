// A window's menus from its command table, and popups that open named for
// what they act on, with their first item highlighted, so that Enter runs it
// at once.
#include "gui/command_menus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/uiaction.h>

#include "dialogs/expect_dialog.h"
#include "platform/accessibility.h"
#include "platform/popup_menus.h"
#include "support/event_loop.h"

namespace quill::gui {
namespace {

using testing_support::pump_until;
using Row = CommandRow<std::string_view>;

// Gives each test a frame holding a list with the one row "Hall", not selected. The frame stays
// hidden unless a test shows it, which only the popup test needs.
class CommandMenus : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "Commands", wxDefaultPosition, wxSize(400, 300));
        // The frame owns the list, as it owns the other controls the tests create in it, so
        // nothing here is deleted by hand.
        list = new wxListBox(frame, wxID_ANY);
        list->Append("Hall");
    }
    void TearDown() override {
        // Destroying a top-level window only schedules its deletion; the pump gives the event loop
        // a turn to carry it out before the next test.
        frame->Destroy();
        testing_support::pump_once();
    }
    wxFrame* frame = nullptr;
    wxListBox* list = nullptr;
};

TEST_F(CommandMenus, TheMenuBarHoldsEachRowWithAMenuInTableOrderAndRunsItsId) {
    // Two rows are special: the second has a menu but no id or label and becomes a separator, and
    // the last has no menu and so gets no item in the bar.
    static const std::vector<Row> table = {
        {.id = "save", .menu = "&File", .label = "Save", .accelerator = "Ctrl+S", .stock = StockItem::SAVE},
        {.menu = "&File"},
        {.id = "close", .menu = "&File", .label = "Close"},
        {.id = "source", .menu = "&View", .label = "Source", .check = true},
        {.id = "hidden", .label = "Popup only"},
    };
    std::vector<std::string_view> ran;
    // The result runs parallel to the table, with null for the separator and for the row without a
    // menu. That is why items[2] below is "close", the table's third row.
    const std::vector<wxMenuItem*> items =
        set_menu_bar(frame, table, [&ran](std::string_view id) { ran.push_back(id); });
    wxMenuBar* bar = frame->GetMenuBar();
    // Five rows make two menus: rows with the same menu text share one, in the order in which the
    // texts first appear.
    ASSERT_EQ(bar->GetMenuCount(), 2u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    EXPECT_EQ(bar->GetMenuLabel(1), "&View");
    wxMenu* file = bar->GetMenu(0);
    ASSERT_EQ(file->GetMenuItemCount(), 3u);
    // The tab is the toolkit's own divider between an item's text and its accelerator.
    EXPECT_EQ(file->FindItemByPosition(0)->GetItemLabel(), "Save\tCtrl+S");
    EXPECT_EQ(file->FindItemByPosition(0)->GetId(), wxID_SAVE);
    EXPECT_TRUE(file->FindItemByPosition(0)->GetHelp().empty()) << "no help string, the stock item's neither";
    EXPECT_TRUE(file->FindItemByPosition(1)->IsSeparator());
    EXPECT_TRUE(bar->GetMenu(1)->FindItemByPosition(0)->IsCheckable());
    ASSERT_EQ(items.size(), table.size());
    EXPECT_EQ(items[1], nullptr);
    EXPECT_EQ(items[4], nullptr);

    // The event is sent by hand with the id the item was given, so this checks the way back from
    // the toolkit's number to the table's id without opening the menu.
    wxCommandEvent chosen(wxEVT_MENU, items[2]->GetId());
    frame->ProcessWindowEvent(chosen);
    EXPECT_EQ(ran, std::vector<std::string_view>{"close"});
}

TEST_F(CommandMenus, APopupOpensNamedWithItsFirstItemHighlightedAndEnterRunsIt) {
    frame->Show();
    ASSERT_TRUE(pump_until([&] { return frame->IsShownOnScreen(); }));
    list->SetFocus();
    wxMenu menu;
    menu.Append(wxID_EDIT, "Edit passage...");
    menu.Append(wxID_DELETE, "Delete passage...");
    list->SetSelection(0);
    std::string highlighted, named;
    // Queued first because show_popup returns only when the menu has closed. The wait itself needs
    // a highlighted item, and both names are read while the menu is open, before Return closes it.
    testing_support::when_ready([&] { return !platform::highlighted_item_label(menu).empty(); }, [&] {
        highlighted = platform::highlighted_item_label(menu);
        named = platform::popup_name(menu);
        wxUIActionSimulator().Char(WXK_RETURN);
    });
    EXPECT_EQ(show_popup(list, menu, wxPoint(10, 10)), wxID_EDIT);
    EXPECT_EQ(highlighted, "Edit passage...");
    EXPECT_EQ(named, "Hall") << "named for the row it acts on";

    // The entries' popup answers the place of the chosen entry, the first
    // again; separators hold places too.
    const auto opened = std::chrono::steady_clock::now();
    // Here popup_menu builds the menu itself, so there is no menu object to ask about a highlight;
    // half a second is allowed for it to open instead.
    testing_support::when_ready(
        [opened] { return std::chrono::steady_clock::now() - opened > std::chrono::milliseconds(500); },
        [] { wxUIActionSimulator().Char(WXK_RETURN); });
    // "Add" is at place 0, the separator at 1 and "Delete" at 2, so Enter on the first item
    // answers 0.
    EXPECT_EQ(popup_menu(list, {{"Add"}, {}, {"Delete", wxID_DELETE}}, wxPoint(10, 10)), std::optional<std::size_t>(0));
}

TEST_F(CommandMenus, APopupIsNamedForTheSelectedRowElseForItsList) {
    platform::set_accessible_name(list, "Passage list");
    EXPECT_EQ(popup_name_for(list), "Passage list");
    list->SetSelection(0);
    EXPECT_EQ(popup_name_for(list), "Hall");
    auto* tree = new wxDataViewTreeCtrl(frame, wxID_ANY);
    platform::set_accessible_name(tree, "Project explorer");
    // An invalid item stands for the root, so "Rooms" is at the top level and the row selected
    // later lies one level below it.
    const wxDataViewItem rooms = tree->AppendContainer(wxDataViewItem(), "Rooms");
    const wxDataViewItem hall = tree->AppendItem(rooms, "Starting Room");
    EXPECT_EQ(popup_name_for(tree), "Project explorer");
    tree->Select(hall);
    EXPECT_EQ(popup_name_for(tree), "Starting Room");

    // A view over a model of its own: its selected row's first column.
    auto* view = new wxDataViewCtrl(frame, wxID_ANY);
    platform::set_accessible_name(view, "Rules");
    // The pointer takes over the store's first reference and the view adds its own on association,
    // so the store lives on with the view after this pointer goes.
    wxObjectDataPtr<wxDataViewListStore> rows(new wxDataViewListStore);
    rows->AppendColumn("string");
    // A row carries one value for each store column, here just one; the view's "Rule" column shows
    // store column 0.
    wxVector<wxVariant> row;
    row.push_back(wxVariant("Give the key"));
    rows->AppendItem(row);
    view->AssociateModel(rows.get());
    view->AppendTextColumn("Rule", 0);
    EXPECT_EQ(popup_name_for(view), "Rules");
    view->Select(rows->GetItem(0));
    EXPECT_EQ(popup_name_for(view), "Give the key");
}

}  // namespace
}  // namespace quill::gui
