/*
 * Checks ListDialog, the modal list chooser, and the menu function that runs it. Checks that only
 * read state build the dialog without showing it, so they see what the constructor set up. Tests
 * that need keys or a returned index go through choose, which queues an action with when_ready and
 * then blocks in ShowModal until the action ends the loop. The queueing has to come first, because
 * nothing after ShowModal runs until the dialog closes.
 */
#include "dialogs/list_chooser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "dialogs/expect_dialog.h"
#include "support/event_loop.h"
#include "support/owner_frame.h"

namespace quill {
namespace {

using testing_support::ExpectDialog;
using testing_support::pump_once;
using testing_support::pump_until;

class ListChooser : public testing_support::OwnerFrameTest {
protected:
    // Shows the chooser modally and, once its loop runs, does `act` on it.
    std::optional<int> choose(const std::vector<std::string>& items, const std::optional<std::string>& value,
                              std::function<void(ListDialog&)> act) {
        ListDialog dialog(owner, "Choose a game", items, value);
        // Acting before the list has the focus would be lost on it.
        testing_support::when_ready(
            [&dialog] {
                // The focus is compared with the control's main window, since that inner window,
                // not idlist itself, can be what holds it.
                return dialog.IsShownOnScreen() && dialog.IsActive() &&
                       wxWindow::FindFocus() == dialog.idlist->GetMainWindow();
            },
            [&dialog, act] { act(dialog); });
        // Any ending other than wxID_OK becomes nullopt. The value is read after the loop has
        // ended, while the dialog is still alive on this stack frame.
        if (dialog.ShowModal() != wxID_OK) return std::nullopt;
        return dialog.get_value();
    }
};

TEST_F(ListChooser, PreselectsTheLastItemEqualToTheValueElseTheFirst) {
    struct Case {
        std::vector<std::string> items;
        std::optional<std::string> value;
        std::optional<int> selected;
    };
    // The value is matched against whole item texts: "twin" stands at 1 and 4, so row 4 is picked.
    // A missing or unknown value falls back to row 0, and an empty list has no row to fall back
    // to.
    const Case cases[] = {
        {{"Anchorhead", "Bronze", "Curses"}, std::nullopt, 0},
        {{"Anchorhead", "Bronze", "Curses"}, "Nothing like it", 0},
        {{"Anchorhead", "Bronze", "Curses"}, "Curses", 2},
        {{"a", "twin", "b", "c", "twin"}, "twin", 4},
        {{}, "twin", std::nullopt},
    };
    for (const Case& c : cases) {
        ListDialog dialog(owner, "Choose a game", c.items, c.value);
        EXPECT_EQ(dialog.idlist->GetItemCount(), static_cast<int>(c.items.size()));
        EXPECT_EQ(dialog.get_value(), c.selected);
        if (c.selected) {
            EXPECT_EQ(dialog.idlist->GetSelectedRow(), *c.selected);
            // The selection and the current item are separate states in a wxDataViewCtrl. Both
            // must be on the row, as the chooser can fall back on the current one when nothing is
            // selected.
            EXPECT_EQ(dialog.idlist->ItemToRow(dialog.idlist->GetCurrentItem()), *c.selected);
            EXPECT_EQ(dialog.idlist->GetTextValue(*c.selected, 0).utf8_string(), c.items[*c.selected]);
        } else {
            EXPECT_EQ(dialog.idlist->GetSelectedItemsCount(), 0);
        }
    }
}

TEST_F(ListChooser, NamesEveryPartAfterItsTitle) {
    ListDialog dialog(owner, "Recent games", {"Lantern"}, std::nullopt);
    EXPECT_EQ(dialog.GetTitle(), "Recent games");
    EXPECT_EQ(dialog.GetName(), "Recent games");
    EXPECT_EQ(dialog.idlist->GetParent()->GetName(), "Recent games contents");
    EXPECT_EQ(dialog.idlist->GetName(), "Recent games");
    ASSERT_EQ(dialog.idlist->GetColumnCount(), 1u);
    EXPECT_EQ(dialog.idlist->GetColumn(0)->GetTitle(), "Recent games");
    EXPECT_EQ(dialog.open_button->GetLabel(), "Open selected");
    EXPECT_EQ(dialog.open_button->GetName(), "Open selected item");
    EXPECT_EQ(dialog.open_button->GetId(), wxID_OK);
    EXPECT_EQ(dialog.GetDefaultItem(), dialog.open_button);
    auto* cancel = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_CANCEL));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->GetName(), "Cancel selection");
    // Children are kept in creation order, so front() also requires the instructions to be created
    // before the list.
    auto* instructions = dynamic_cast<wxStaticText*>(dialog.idlist->GetParent()->GetChildren().front());
    ASSERT_NE(instructions, nullptr);
    EXPECT_EQ(instructions->GetLabel(), "Select an item, then choose Open selected.");
    EXPECT_EQ(instructions->GetName(), "Selection instructions");
    EXPECT_GE(dialog.GetSize().x, 600);
    EXPECT_GE(dialog.GetSize().y, 340);
    EXPECT_GE(dialog.GetMinSize().x, 600);
}

TEST_F(ListChooser, ReturnsTheChosenIndexOrNothing) {
    const std::vector<std::string> games = {"Anchorhead", "Bronze", "Curses"};
    EXPECT_EQ(choose(games, "Curses", [](ListDialog& d) { d._accept(); }), 2);
    // The user moves to a row and clears its selection (Ctrl+Space): the
    // focused row still counts.
    wxUIActionSimulator keys;
    // Down moves from row 0 to row 1. The simulated key reaches the dialog only through its event
    // loop, so a second when_ready waits for the row to change before the selection is cleared;
    // clearing at once would act on row 0.
    EXPECT_EQ(choose(games, "Anchorhead",
                     [&](ListDialog& d) {
                         keys.Char(WXK_DOWN);
                         testing_support::when_ready([&d] { return d.idlist->GetSelectedRow() == 1; }, [&d] {
                             d.idlist->UnselectAll();
                             d._accept();
                         });
                     }),
              1);
    // Row 2 is preselected here, yet a cancel must not report it.
    EXPECT_EQ(choose(games, "Curses", [](ListDialog& d) { d.EndModal(wxID_CANCEL); }), std::nullopt);
}

TEST_F(ListChooser, KeysWorkTheChooserAsTheyWouldForAUser) {
    const std::vector<std::string> games = {"Anchorhead", "Bronze", "Curses"};
    wxUIActionSimulator keys;
    // Without a value row 0 starts selected, so one Down gives 1. Enter waits for that, and has to
    // close the dialog with wxID_OK without the test calling _accept.
    EXPECT_EQ(choose(games, std::nullopt,
                     [&](ListDialog& d) {
                         keys.Char(WXK_DOWN);
                         testing_support::when_ready([&d] { return d.idlist->GetSelectedRow() == 1; },
                                                     [&] { keys.Char(WXK_RETURN); });
                     }),
              1)
        << "Enter on a row opens it";
    EXPECT_EQ(choose(games, "Bronze", [&](ListDialog&) { keys.Char(WXK_ESCAPE); }), std::nullopt)
        << "Escape cancels whatever is selected";
}

TEST_F(ListChooser, ALongListHoldsEveryRowAndIsWorkedByKeys) {
    std::vector<std::string> games;
    for (int i = 0; i < 30'000; ++i) games.push_back("Game " + std::to_string(i) + " \u2014 Author " + std::to_string(i % 7));
    // Row 29,000 becomes a copy of row 12, "Game 12 — Author 5", so the value passed below equals
    // two rows.
    games[29'000] = games[12];
    {
        ListDialog dialog(owner, "Choose a game", games, games[12]);
        EXPECT_EQ(dialog.idlist->GetItemCount(), 30'000);
        EXPECT_EQ(dialog.get_value(), 29'000) << "the last equal row is preselected";
        EXPECT_EQ(dialog.idlist->GetTextValue(29'999).utf8_string(), games.back());
        EXPECT_EQ(dialog.idlist->ItemToRow(dialog.idlist->RowToItem(17'345)), 17'345);
    }
    wxUIActionSimulator keys;
    EXPECT_EQ(choose(games, std::nullopt,
                     [&](ListDialog& d) {
                         keys.Char(WXK_END);
                         testing_support::when_ready([&d] { return d.idlist->GetSelectedRow() == 29'999; },
                                                     [&] { keys.Char(WXK_RETURN); });
                     }),
              29'999)
        << "End goes to the last row and Enter opens it";
}

TEST_F(ListChooser, RefusesToAcceptNothing) {
    ListDialog dialog(owner, "Choose a game", {}, std::nullopt);
    std::string refusal;
    auto dismiss = [&](wxMessageDialog& box) {
        refusal = (box.GetTitle() + "|" + box.GetMessage()).utf8_string();
        return wxID_OK;
    };
    bool still_open = false;
    // _accept is called from inside the modal loop, since the test asks whether the dialog is
    // still modal after the refusal. still_open is read before EndModal, which would make it
    // false.
    testing_support::when_ready([&] { return dialog.IsModal(); }, [&] {
        wxTEST_DIALOG(dialog._accept(), ExpectDialog<wxMessageDialog>(dismiss));
        still_open = dialog.IsModal();
        dialog.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(refusal, "Nothing selected|Select an item first.");
    EXPECT_TRUE(still_open);

    auto cancel_it = [](ListDialog&) { return wxID_CANCEL; };
    // Starts at 0, a valid index, so the nullopt checked below can only come from menu.
    std::optional<int> result = 0;
    wxTEST_DIALOG(result = menu(owner, "Choose a game", {}, std::nullopt), ExpectDialog<ListDialog>(cancel_it));
    EXPECT_EQ(result, std::nullopt);
}

}  // namespace
}  // namespace quill
