/*
 * Drives the shared condition and effect lists through their dialogs on GTK. ListHost is a minimal
 * dialog carrying both lists; each entry of a command table gets a fresh one, runs its command
 * while modal hooks answer the dialogs it opens, and is then judged by list rows, stored records,
 * selections, error box and focus. Focus moves only after a delay, so the checks pump the event
 * loop instead of looking once. Two shorter tests cover commands without a selected row and the
 * removal of a last entry.
 */
#include "creator_ui/gamebook/logic_lists.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include <gtk/gtk.h>

#include "creator_ui/gamebook/advanced_dialogs.h"
#include "creator_ui/gamebook/dialog_logic.h"
#include "dialogs/expect_dialog.h"
#include "platform/accessibility.h"
#include "support/event_loop.h"
#include "support/owner_frame.h"

namespace quill::creator_ui::gamebook {
namespace {

using testing_support::ExpectDialog;
using testing_support::pump_until;

// The smallest host: the two lists in the passage dialog's wording, and a
// button that holds the focus before a command.
class ListHost : public wxDialog, public LogicListHost {
public:
    // The dialog base is built before LogicListHost, as the order of bases in the class says, so
    // this already refers to a constructed window when it is passed on.
    ListHost(wxWindow* parent, const GamebookProject& project, std::vector<GamebookCondition> conditions,
             std::vector<GamebookEffect> effects)
        : wxDialog(parent, wxID_ANY, "Logic lists"),
          LogicListHost(this, project, std::move(conditions), std::move(effects)) {
        auto* layout = new wxBoxSizer(wxVERTICAL);
        condition_list = new wxListBox(this, wxID_ANY);
        platform::set_accessible_name(condition_list, "Passage conditions");
        effect_list = new wxListBox(this, wxID_ANY);
        platform::set_accessible_name(effect_list, "Passage entry effects");
        elsewhere = new wxButton(this, wxID_ANY, "Elsewhere");
        platform::set_accessible_name(elsewhere, "Elsewhere");
        for (wxWindow* w : std::initializer_list<wxWindow*>{condition_list, effect_list, elsewhere})
            layout->Add(w, 0, wxEXPAND | wxALL, 4);
        SetSizerAndFit(layout);
        // The lists must exist before they are filled. By now both bases are complete, so virtual
        // calls reach the overrides below, which they could not do from inside the LogicListHost
        // constructor.
        _refresh_logic();
    }

    std::string _condition_text(const GamebookCondition& c) const override {
        // The project is needed to turn a stored passage id into a title: p-cave shows as
        // "Visited: Cave".
        return condition_row(project, c, LogicHost::passage);
    }
    std::string _effect_text(const GamebookEffect& e) const override { return effect_row(e, LogicHost::passage); }

    wxButton* elsewhere = nullptr;
};

std::vector<std::string> rows_of(wxListBox* list) {
    std::vector<std::string> rows;
    for (unsigned i = 0; i < list->GetCount(); ++i) rows.push_back(list->GetString(i).utf8_string());
    return rows;
}

// The row a screen reader reads when the list gets the focus: the tree's
// cursor, which a selection made by the program need not move.
int cursor_row(wxListBox* list) {
    GtkWidget* tree = gtk_bin_get_child(GTK_BIN(list->GetHandle()));
    // The -2 differs from wxNOT_FOUND, which is -1, so a widget of another shape cannot pass for a
    // list without a cursor.
    if (!GTK_IS_TREE_VIEW(tree)) return -2;
    GtkTreePath* path = nullptr;
    // GTK hands over a newly made path, or null when no row has the cursor, and the caller frees
    // it after reading the row index.
    gtk_tree_view_get_cursor(GTK_TREE_VIEW(tree), &path, nullptr);
    const int row = path ? gtk_tree_path_get_indices(path)[0] : wxNOT_FOUND;
    if (path) gtk_tree_path_free(path);
    return row;
}

// Counts every modal dialog that would open, and keeps it shut.
class NoDialogs : public wxModalDialogHook {
public:
    // The hook acts on the whole program, so it is tied to the lifetime of this object.
    NoDialogs() { Register(); }
    ~NoDialogs() override { Unregister(); }
    int opened = 0;

protected:
    // A result other than wxID_NONE keeps the dialog from opening and becomes what ShowModal
    // returns, so the caller sees a cancelled dialog.
    int Enter(wxDialog*) override {
        ++opened;
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

struct ShownBox {
    std::string title, message;
    long style = 0;
    wxWindow* parent = nullptr;
};

// The details are copied out while the hook runs, as the box itself does not outlast the command.
// The callback keeps a reference, so shown must outlive the wxTEST_DIALOG call.
ExpectDialog<wxMessageDialog> expect_box(ShownBox& shown) {
    return ExpectDialog<wxMessageDialog>([&shown](wxMessageDialog& box) {
        shown = {box.GetTitle().utf8_string(), box.GetMessage().utf8_string(), box.GetMessageDialogStyle(),
                 box.GetParent()};
        return wxID_OK;
    });
}

GamebookProject sample_project() {
    GamebookProject p{.root = "/tmp/book", .title = "Sample"};
    p.variables = {{.name = "gold"}, {.name = "lit", .kind = "boolean"}};
    // The order matters: the commands pick items by index, so 0 is lamp and 1 is key.
    p.items = {{.name = "lamp"}, {.name = "key"}};
    p.passages = {{.id = "p-hall", .title = "Hall"}, {.id = "p-cave", .title = "Cave"}};
    return p;
}

const std::vector<GamebookCondition> CONDITIONS = {
    {.variable = "gold", .operator_ = "greater than", .value = 5},
    {.kind = "has_item", .item = "lamp"},
    {.kind = "visited", .passage = "p-cave"},
};
const std::vector<GamebookEffect> EFFECTS = {
    {.operation = "increase", .variable = "gold", .value = 1},
    {.operation = "give_item", .kind = "give_item", .item = "key"},
};
// Row i is the text of entry i above. These lists also serve as the unchanged state that results
// are compared with, so they must be edited together with CONDITIONS and EFFECTS.
const std::vector<std::string> CONDITION_ROWS = {"gold greater than 5", "Has item: lamp", "Visited: Cave"};
const std::vector<std::string> EFFECT_ROWS = {"Increase gold 1", "Give item: key"};

struct Command {
    const char* what;
    std::function<void(ListHost&)> act;
    std::vector<std::string> condition_rows;
    std::vector<std::string> effect_rows;
    int condition_selected;  // afterwards
    int effect_selected;
    // Afterwards, once the delay has passed: 0 the conditions, 1 the effects, -1 unchanged (a dialog left
    // without a change gives it back to what had it, the button that opened the dialog).
    int focus;
    std::string box_title{};  // an error box over the host, when a result is refused
    std::string box_message{};
};

using GamebookLogicLists = testing_support::OwnerFrameTest;

TEST_F(GamebookLogicLists, EachCommandChangesItsListAndSelectsOnlyTheRowItAddedOrEdited) {
    const GamebookProject project = sample_project();
    // The two refused commands capture this by reference, so it is declared before the table and
    // emptied on each round.
    ShownBox box;
    const std::vector<Command> commands = {
        {"add a condition",
         [](ListHost& h) {
             wxTEST_DIALOG(h.add_condition(), ExpectDialog<ConditionDialog>([](ConditionDialog& d) {
                               EXPECT_EQ(d.kind->GetSelection(), 0) << "a new condition";
                               d.kind->SetSelection(4);
                               // SetSelection sends no event, so a wxEVT_CHOICE is made and handed
                               // over as if the user had picked the entry. That lets the dialog
                               // react to the new kind. The comparison and the 4 in the expected
                               // row are not entered here, so they come from the dialog.
                               wxCommandEvent chosen(wxEVT_CHOICE, d.kind->GetId());
                               chosen.SetEventObject(d.kind);
                               chosen.SetInt(4);
                               d.kind->GetEventHandler()->ProcessEvent(chosen);
                               d.dice->SetValue("2d6");
                               return wxID_OK;
                           }));
         },
         {"gold greater than 5", "Has item: lamp", "Visited: Cave", "Dice 2d6 greater than or equal 4"},
         EFFECT_ROWS,
         3,
         wxNOT_FOUND,
         0},
        {"add an effect",
         [](ListHost& h) {
             wxTEST_DIALOG(h.add_effect(), ExpectDialog<EffectDialog>([](EffectDialog& d) {
                               d.kind->SetSelection(2);
                               d.item->SetSelection(0);
                               return wxID_OK;
                           }));
         },
         CONDITION_ROWS,
         {"Increase gold 1", "Give item: key", "Remove item: lamp"},
         wxNOT_FOUND,
         2,
         1},
        {"edit the selected condition",
         [](ListHost& h) {
             wxTEST_DIALOG(h.edit_condition(), ExpectDialog<ConditionDialog>([](ConditionDialog& d) {
                               EXPECT_EQ(d.kind->GetStringSelection(), "Require item") << "the entry shown";
                               d.item->SetSelection(1);
                               return wxID_OK;
                           }));
         },
         {"gold greater than 5", "Has item: key", "Visited: Cave"},
         EFFECT_ROWS,
         1,
         wxNOT_FOUND,
         0},
        {"edit the selected effect",
         [](ListHost& h) {
             wxTEST_DIALOG(h.edit_effect(), ExpectDialog<EffectDialog>([](EffectDialog& d) {
                               EXPECT_EQ(d.operation->GetStringSelection(), "Increase") << "the entry shown";
                               // Operation 2 is Decrease, and 1.50 is stored as a number, so the
                               // row shows 1.5.
                               d.operation->SetSelection(2);
                               d.value->SetValue("1.50");
                               return wxID_OK;
                           }));
         },
         CONDITION_ROWS,
         {"Decrease gold 1.5", "Give item: key"},
         wxNOT_FOUND,
         0,
         1},
        {"delete the selected condition", [](ListHost& h) { h.delete_condition(); },
         {"gold greater than 5", "Visited: Cave"}, EFFECT_ROWS, wxNOT_FOUND, wxNOT_FOUND, -1},
        {"delete the selected effect", [](ListHost& h) { h.delete_effect(); }, CONDITION_ROWS, {"Give item: key"},
         wxNOT_FOUND, wxNOT_FOUND, -1},
        {"cancel an addition",
         [](ListHost& h) {
             wxTEST_DIALOG(h.add_condition(),
                           ExpectDialog<ConditionDialog>([](ConditionDialog&) { return wxID_CANCEL; }));
         },
         CONDITION_ROWS, EFFECT_ROWS, 1, 0, -1},
        {"cancel an edit",
         [](ListHost& h) {
             wxTEST_DIALOG(h.edit_effect(), ExpectDialog<EffectDialog>([](EffectDialog&) { return wxID_CANCEL; }));
         },
         CONDITION_ROWS, EFFECT_ROWS, 1, 0, -1},
        {"a refused addition",
         [&box](ListHost& h) {
             wxTEST_DIALOG(h.add_condition(), ExpectDialog<ConditionDialog>([](ConditionDialog& d) {
                               // A dice expression of blanks counts as none, so OK leads to the
                               // error box, which is the second dialog expected here.
                               d.kind->SetSelection(4);
                               d.dice->SetValue("  ");
                               return wxID_OK;
                           }),
                           expect_box(box));
         },
         CONDITION_ROWS, EFFECT_ROWS, 1, 0, -1, "Could not add condition", "Enter a dice expression such as 1d6."},
        {"a refused edit",
         [&box](ListHost& h) {
             wxTEST_DIALOG(h.edit_effect(), ExpectDialog<EffectDialog>([](EffectDialog& d) {
                               d.kind->SetSelection(1);
                               d.item->SetSelection(wxNOT_FOUND);
                               return wxID_OK;
                           }),
                           expect_box(box));
         },
         CONDITION_ROWS, EFFECT_ROWS, 1, 0, -1, "Could not edit effect", "Create or choose an inventory item."},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.what);
        box = {};
        auto* host = new ListHost(owner, project, CONDITIONS, EFFECTS);
        host->Show();
        ASSERT_TRUE(pump_until([&] { return host->IsShownOnScreen(); }));
        // Row 1 of the conditions and row 0 of the effects are what the edit and delete commands
        // act on, and what must still be selected after a cancel or a refusal.
        host->condition_list->SetSelection(1);
        host->effect_list->SetSelection(0);
        host->elsewhere->SetFocus();
        ASSERT_TRUE(pump_until([&] { return wxWindow::FindFocus() == host->elsewhere; }));

        c.act(*host);

        EXPECT_EQ(rows_of(host->condition_list), c.condition_rows);
        EXPECT_EQ(rows_of(host->effect_list), c.effect_rows);
        // A size mismatch ends the test here, as the loops below index the expected rows by the
        // stored entries.
        ASSERT_EQ(host->conditions.size(), c.condition_rows.size());
        ASSERT_EQ(host->effects.size(), c.effect_rows.size());
        for (std::size_t i = 0; i < host->conditions.size(); ++i)
            EXPECT_EQ(host->_condition_text(host->conditions[i]), c.condition_rows[i]) << "row " << i;
        for (std::size_t i = 0; i < host->effects.size(); ++i)
            EXPECT_EQ(host->_effect_text(host->effects[i]), c.effect_rows[i]) << "row " << i;
        // A change to one list clears the selection of the other as well: after an added effect,
        // condition row 1 is no longer selected. Deleting leaves neither list with a selection.
        EXPECT_EQ(host->condition_list->GetSelection(), c.condition_selected);
        EXPECT_EQ(host->effect_list->GetSelection(), c.effect_selected);
        EXPECT_EQ(box.title, c.box_title);
        EXPECT_EQ(box.message, c.box_message);
        if (!c.box_title.empty()) {
            EXPECT_EQ(box.parent, host) << "shown over the host";
            EXPECT_TRUE(box.style & wxICON_ERROR);
        }

        EXPECT_EQ(wxWindow::FindFocus(), host->elsewhere) << "the focus moves only after a delay";
        if (c.focus < 0) {
            // The predicate never holds, so this runs the event loop for the full 200 ms and gives
            // a late focus move time to show up.
            pump_until([] { return false; }, std::chrono::milliseconds(200));
            EXPECT_EQ(wxWindow::FindFocus(), host->elsewhere);
        } else {
            auto* list = c.focus == 0 ? host->condition_list : host->effect_list;
            EXPECT_TRUE(pump_until([&] { return wxWindow::FindFocus() == list; }));
            // A row the command added or replaced is where the focus lands.
            const bool changed = rows_of(list) != (c.focus == 0 ? CONDITION_ROWS : EFFECT_ROWS);
            if (changed && list->GetSelection() != wxNOT_FOUND)
                EXPECT_EQ(cursor_row(list), list->GetSelection()) << "the focus on the row";
        }
        // Destroy defers the deletion of a top-level window, so the loop gets a turn to carry it
        // out before the next host is built.
        host->Destroy();
        testing_support::pump_once();
    }
}

TEST_F(GamebookLogicLists, EditAndDeleteWithoutASelectedRowDoNothing) {
    const GamebookProject project = sample_project();
    for (bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "empty lists" : "nothing selected");
        // A new host has rows but no selection, so the second round tests the missing selection
        // apart from the empty list.
        ListHost host(owner, project, empty ? std::vector<GamebookCondition>{} : CONDITIONS,
                      empty ? std::vector<GamebookEffect>{} : EFFECTS);
        NoDialogs dialogs;
        host.edit_condition();
        host.edit_effect();
        host.delete_condition();
        host.delete_effect();
        // The hook would have counted and cancelled a dialog, leaving the rows as they were, so
        // the rows alone could not show that one had been asked for.
        EXPECT_EQ(dialogs.opened, 0);
        EXPECT_EQ(rows_of(host.condition_list), empty ? std::vector<std::string>{} : CONDITION_ROWS);
        EXPECT_EQ(rows_of(host.effect_list), empty ? std::vector<std::string>{} : EFFECT_ROWS);
    }
}

TEST_F(GamebookLogicLists, DeletingTheOnlyEntryLeavesAnEmptyList) {
    const GamebookProject project = sample_project();
    ListHost host(owner, project, {CONDITIONS[0]}, {});
    host.condition_list->SetSelection(0);
    // Removing row 0 of 1 leaves no row to fall back on, and the stored vector and the visible
    // list must both end up empty.
    host.delete_condition();
    EXPECT_TRUE(host.conditions.empty());
    EXPECT_EQ(host.condition_list->GetCount(), 0u);
}

}  // namespace
}  // namespace quill::creator_ui::gamebook
