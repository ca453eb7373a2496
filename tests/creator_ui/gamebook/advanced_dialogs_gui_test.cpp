/*
 * Drives the condition and effect editors of a gamebook as real wxWidgets dialogs on GTK. The
 * EDITORS table feeds the tests of layout and first focus, while the others build the dialogs
 * directly over small projects and work their public controls. A control set from code sends no wx
 * event, so a test that depends on the dialog reacting to a new kind goes through choose_kind, and
 * one that just reads value_result sets the list quietly. ShowModal blocks, so whatever has to
 * happen while a dialog is open is handed to when_ready beforehand.
 */
#include "creator_ui/gamebook/advanced_dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/button.h>
#include <wx/panel.h>

#include <atk/atk.h>
#include <gtk/gtk.h>

#include "dialogs/expect_dialog.h"
#include "gui/dialog_kit.h"
#include "support/atk_names.h"
#include "support/owner_frame.h"
#include "support/refusal.h"

namespace quill::creator_ui::gamebook {
namespace {
using testing_support::atk_name;
using testing_support::focusable_names;

using testing_support::refusal;
using testing_support::when_ready;

GamebookProject sample_project() {
    GamebookProject p{.root = "/tmp/book", .title = "Sample"};
    // The two names differ in case alone, so a lookup that ignored case would stop at position 0
    // when asked for "Gold", which sits at position 1.
    p.variables = {{.name = "gold"}, {.name = "Gold"}};
    // The tests store "key", at position 1, so that a stored item found by name can be told from a
    // list that merely shows its first entry, "lamp".
    p.items = {{.name = "lamp"}, {.name = "key"}};
    p.passages = {{.id = "p-hall", .title = "Hall"}, {.id = "p-cave", .title = "Cave"}};
    return p;
}

// One expected child of a dialog's panel. The name is the wx window name; a label and the control
// after it may share one, so kind and order tell them apart.
struct Row {
    const char* kind;  // "label", "choice", "text", "button"
    const char* name;
};

// What one editor must look like. The minimum is compared exactly with the dialog's minimum size
// but is just a lower bound for its actual size, and the rows follow the order in which the panel
// holds its children.
struct EditorCase {
    const char* title;
    const char* panel;
    wxSize minimum;
    // Returns a dialog the caller owns; both loops over the table put it in a unique_ptr, so each
    // dialog is gone before the next one is built.
    std::function<wxDialog*(wxWindow*, const GamebookProject&)> make;
    std::vector<Row> rows;
};

// Count and order of the rows are both compared, so a control added to or moved within either
// editor needs the same change here.
const EditorCase EDITORS[] = {
    {"Condition",
     "Condition details",
     wxSize(650, 720),
     [](wxWindow* parent, const GamebookProject& p) { return new ConditionDialog(parent, p); },
     {{"label", "Condition type"},
      {"choice", "Condition type"},
      {"label", "Variable"},
      {"choice", "Condition variable"},
      {"label", "Comparison"},
      {"choice", "Condition comparison"},
      {"label", "Comparison value"},
      {"text", "Condition comparison value"},
      {"label", "Item"},
      {"choice", "Required item"},
      {"label", "Passage"},
      {"choice", "Visited-state passage"},
      {"label", "Dice expression, for example 1d6 or 2d8+1"},
      {"text", "Dice expression"},
      {"label", "Dice target number"},
      {"text", "Dice target number"},
      {"label", "Condition help"},
      // The button row puts Cancel first, as GTK places it.
      {"button", "Cancel"},
      {"button", "OK"}}},
    {"Effect",
     "Effect details",
     wxSize(600, 520),
     [](wxWindow* parent, const GamebookProject& p) { return new EffectDialog(parent, p); },
     {{"label", "Effect type"},
      {"choice", "Effect type"},
      {"label", "Variable"},
      {"choice", "Variable to change"},
      {"label", "Operation"},
      {"choice", "Variable operation"},
      {"label", "Value"},
      {"text", "Effect value"},
      {"label", "Inventory item"},
      {"choice", "Inventory item"},
      {"label", "Effect help"},
      {"button", "Cancel"},
      {"button", "OK"}}},
};

// The casts are tried in turn and a derived class counts as its base, so a wxComboBox, which on
// GTK derives from wxChoice, would be a "choice". No row uses "other", so a control of another
// class fails with that word in the message.
const char* kind_of(wxWindow* w) {
    if (dynamic_cast<wxStaticText*>(w)) return "label";
    if (dynamic_cast<wxChoice*>(w)) return "choice";
    if (dynamic_cast<wxTextCtrl*>(w)) return "text";
    if (dynamic_cast<wxButton*>(w)) return "button";
    return "other";
}

using GamebookEditorWindows = testing_support::OwnerFrameTest;

// Reads each dialog without showing it: wx has already created the GTK widgets when the
// constructor returns, so their ATK names can be asked for at once.
TEST_F(GamebookEditorWindows, AreTitledSizedAndNameEveryControlOverAtk) {
    const GamebookProject project = sample_project();
    for (const EditorCase& c : EDITORS) {
        SCOPED_TRACE(c.title);
        std::unique_ptr<wxDialog> dialog(c.make(owner, project));
        EXPECT_EQ(dialog->GetTitle().utf8_string(), c.title);
        EXPECT_EQ(dialog->GetName().utf8_string(), c.title);
        EXPECT_EQ(atk_name(static_cast<GtkWidget*>(dialog->GetHandle())), c.title);
        EXPECT_EQ(dialog->GetMinSize(), c.minimum);
        EXPECT_GE(dialog->GetSize().GetWidth(), c.minimum.GetWidth());
        EXPECT_GE(dialog->GetSize().GetHeight(), c.minimum.GetHeight());

        // The count is asserted before front() is called, which must not be done on an empty list.
        ASSERT_EQ(dialog->GetChildren().size(), 1u);
        auto* panel = dynamic_cast<wxPanel*>(dialog->GetChildren().front());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetName().utf8_string(), c.panel);
        const wxWindowList& children = panel->GetChildren();
        // Stops here on a mismatch, because the loop below indexes c.rows by position without a
        // bounds check.
        ASSERT_EQ(children.size(), c.rows.size());
        std::size_t i = 0;
        for (wxWindow* child : children) {
            const Row& row = c.rows[i++];
            SCOPED_TRACE(row.name);
            // EXPECT_STREQ compares the characters; EXPECT_EQ on two const char* would compare the
            // addresses.
            EXPECT_STREQ(kind_of(child), row.kind);
            EXPECT_EQ(child->GetName().utf8_string(), row.name);
            if (std::string(row.kind) == "label") {
                // A label is heard as the text it shows.
            EXPECT_EQ(atk_name(static_cast<GtkWidget*>(child->GetHandle())), child->GetLabel().utf8_string());
                continue;
            }
            // A screen reader speaks the widget that holds the focus, which may be an inner part
            // of the control, so each focusable part has to carry the name. The list must not be
            // empty, or the loop over it would pass without checking anything.
            std::vector<std::string> names;
            focusable_names(static_cast<GtkWidget*>(child->GetHandle()), names);
            ASSERT_FALSE(names.empty());
            for (const std::string& name : names) EXPECT_EQ(name, row.name);
        }
        // Enter in a field presses the default button, so this has to be OK although Cancel stands
        // first in the row.
        EXPECT_EQ(dialog->GetDefaultItem(), dialog->FindWindow(wxID_OK));
    }
}

TEST_F(GamebookEditorWindows, OpenWithTheFocusOnTheKindList) {
    const GamebookProject project = sample_project();
    for (const EditorCase& c : EDITORS) {
        SCOPED_TRACE(c.title);
        std::unique_ptr<wxDialog> dialog(c.make(owner, project));
        wxWindow* kind = nullptr;
        // The kind list is the first wxChoice in both tables, so the search keeps the first match
        // and passes over the later lists.
        for (wxWindow* child : dialog->GetChildren().front()->GetChildren())
            if (!kind && dynamic_cast<wxChoice*>(child)) kind = child;
        ASSERT_NE(kind, nullptr);
        bool focused = false;
        // Armed before ShowModal, since that call returns only when the dialog ends; both
        // functions run inside its event loop.
        when_ready([&] { return dialog->IsActive() && wxWindow::FindFocus() == kind; },
                   [&] {
                       // Stays false unless this step runs, so a dialog that closed by some other
                       // way cannot pass the test.
                       focused = wxWindow::FindFocus() == kind;
                       dialog->EndModal(wxID_CANCEL);
                   });
        EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
        EXPECT_TRUE(focused);
    }
}

// Goes through three openings: a stored variable comparison, a stored item condition, and no
// record over a book without variables, items or passages.
TEST_F(GamebookEditorWindows, ConditionShowsTheStoredRecordAndReadsOnlyTheChosenKind) {
    const GamebookProject project = sample_project();
    const GamebookProject empty{.root = "/tmp/empty"};
    {
        // Capital Gold is the second variable: letter case is not ignored.
        ConditionDialog dialog(owner, project,
                               GamebookCondition{.variable = "Gold", .operator_ = "less than", .value = 0.00001});
        EXPECT_EQ(dialog.kind->GetSelection(), 0);
        EXPECT_EQ(dialog.variable->GetSelection(), 1);
        EXPECT_EQ(dialog.operator_->GetStringSelection(), "less than");
        // The number is shown as text and parsed again by value_result, so the form matters: it
        // has to come back as a floating-point value, not as a string.
        EXPECT_EQ(dialog.value->GetValue(), "1.0e-05");
        const GamebookCondition got = dialog.value_result();
        EXPECT_EQ(got.variable, "Gold");
        EXPECT_TRUE(got.value.is_number_float()) << "the number stays a number";
    }
    {
        ConditionDialog dialog(owner, project, GamebookCondition{.kind = "has_item", .item = "key"});
        EXPECT_EQ(dialog.kind->GetStringSelection(), "Require item");
        EXPECT_EQ(dialog.item->GetStringSelection(), "key");
        // The fields this kind does not use show the record's own defaults, here a dice target of
        // 0. A dialog opened without a record starts at 4 instead, as the last block shows.
        EXPECT_EQ(dialog.value->GetValue(), "0");
        EXPECT_EQ(dialog.dice->GetValue(), "1d6");
        EXPECT_EQ(dialog.dice_target->GetValue(), "0");
        dialog.kind->SetSelection(4);
        // The item list still holds "key", yet the whole-record comparison finds no item in the
        // result: only what the dice kind reads is copied.
        EXPECT_EQ(dialog.value_result(), (GamebookCondition{.kind = "dice", .dice = "1d6", .target = 0}));
    }
    {
        ConditionDialog dialog(owner, empty);
        EXPECT_EQ(dialog.kind->GetSelection(), 0);
        // With nothing to list there is no first entry to preselect, and this missing selection is
        // what leads to the refusals below.
        for (wxChoice* list : {dialog.variable, dialog.item, dialog.passage})
            EXPECT_EQ(list->GetSelection(), wxNOT_FOUND);
        EXPECT_EQ(dialog.dice->GetValue(), "1d6");
        EXPECT_EQ(dialog.dice_target->GetValue(), "4");
        EXPECT_EQ(refusal([&] { dialog.value_result(); }), "Create or choose a variable.");
        dialog.kind->SetSelection(3);
        EXPECT_EQ(refusal([&] { dialog.value_result(); }), "Choose a passage.");
        // A dice condition needs nothing from the project, so it is accepted even in an empty
        // book, with the starting values 1d6 and 4.
        dialog.kind->SetSelection(4);
        EXPECT_EQ(dialog.value_result(), (GamebookCondition{.kind = "dice", .dice = "1d6", .target = 4}));
    }
}

// Covers a stored variable change, a stored item removal and an empty book; in the first, the kind
// is then switched to see which fields the result takes over.
TEST_F(GamebookEditorWindows, EffectShowsTheStoredRecordAndReadsOnlyTheChosenKind) {
    const GamebookProject project = sample_project();
    {
        EffectDialog dialog(owner, project, GamebookEffect{.operation = "decrease", .variable = "Gold", .value = 2});
        EXPECT_EQ(dialog.kind->GetStringSelection(), "Change variable");
        EXPECT_EQ(dialog.variable->GetSelection(), 1);
        // The record stores "decrease" and the list shows "Decrease"; reading turns the shown word
        // back into the stored one, as "set" does below.
        EXPECT_EQ(dialog.operation->GetStringSelection(), "Decrease");
        EXPECT_EQ(dialog.value->GetValue(), "2");
        // Typed text becomes a typed value: " Yes ", in spite of its blanks and capital, is stored
        // as the boolean true and not as a string.
        dialog.value->SetValue(" Yes ");
        dialog.operation->SetSelection(0);
        EXPECT_EQ(dialog.value_result(), (GamebookEffect{.operation = "set", .variable = "Gold", .value = true}));
        // For an item effect the operation repeats the kind, and the item is "lamp", the first
        // entry, because the stored record named none.
        dialog.kind->SetSelection(1);
        EXPECT_EQ(dialog.value_result(),
                  (GamebookEffect{.operation = "give_item", .kind = "give_item", .item = "lamp"}));
    }
    {
        EffectDialog dialog(owner, project,
                            GamebookEffect{.operation = "remove_item", .kind = "remove_item", .item = "key"});
        EXPECT_EQ(dialog.kind->GetStringSelection(), "Remove inventory item");
        EXPECT_EQ(dialog.item->GetStringSelection(), "key");
        // "remove_item" is no operation on a variable, so that list falls back to "Set" and
        // remains usable if the kind is changed.
        EXPECT_EQ(dialog.operation->GetStringSelection(), "Set");
        EXPECT_EQ(dialog.value->GetValue(), "0");
    }
    {
        EffectDialog dialog(owner, GamebookProject{.root = "/tmp/empty"});
        EXPECT_EQ(refusal([&] { dialog.value_result(); }), "Create or choose a variable.");
        // The refusal's focus goes to the field it is about, by its label.
        EXPECT_EQ(gui::field_named_in(&dialog, "Create or choose a variable."), dialog.variable);
        dialog.kind->SetSelection(2);
        EXPECT_EQ(refusal([&] { dialog.value_result(); }), "Create or choose an inventory item.");
        // The match rests on the wording: the sentence contains "inventory item", which is also
        // the label. Rewording either one can leave the focus without a field to go to.
        EXPECT_EQ(gui::field_named_in(&dialog, "Create or choose an inventory item."), dialog.item);
    }
}

// The kind is chosen as the user chooses it: only the fields it reads stay
// enabled (and so reachable by Tab); what the others hold is kept.
void choose_kind(wxChoice* kind, int position) {
    // SetSelection moves the list but sends no wxEVT_CHOICE, so the event is built by hand.
    // ProcessEvent runs the handlers before it returns, so callers can look at the fields straight
    // away.
    kind->SetSelection(position);
    wxCommandEvent chosen(wxEVT_CHOICE, kind->GetId());
    chosen.SetEventObject(kind);
    chosen.SetInt(position);
    kind->GetEventHandler()->ProcessEvent(chosen);
}

// Keeps the order of the fields passed in, so the expected names have to be written in that same
// order.
std::vector<std::string> enabled_names(const std::vector<wxWindow*>& fields) {
    std::vector<std::string> names;
    for (wxWindow* field : fields)
        if (field->IsEnabled()) names.push_back(field->GetName().utf8_string());
    return names;
}

TEST_F(GamebookEditorWindows, OnlyTheFieldsTheChosenKindReadsAreEnabled) {
    const GamebookProject project = sample_project();
    using Names = std::vector<std::string>;
    {
        ConditionDialog dialog(owner, project);
        // Typed before any change of kind, to be read again after the field has been disabled and
        // enabled by the cases below.
        dialog.value->SetValue("kept");
        const std::vector<wxWindow*> fields{dialog.variable, dialog.operator_, dialog.value, dialog.item,
                                            dialog.passage,  dialog.dice,      dialog.dice_target};
        // No event has been sent so far, so the constructor itself must have set the fields for
        // the first kind.
        EXPECT_EQ(enabled_names(fields),
                  (Names{"Condition variable", "Condition comparison", "Condition comparison value"}))
            << "as opened";
        // The cases run on one dialog, one after another. Positions 2 and 3 both read the passage,
        // and the closing 0 shows that the fields disabled on the way are enabled again.
        const std::vector<std::pair<int, Names>> cases = {
            {1, {"Required item"}},
            {2, {"Visited-state passage"}},
            {3, {"Visited-state passage"}},
            {4, {"Condition comparison", "Dice expression", "Dice target number"}},
            {0, {"Condition variable", "Condition comparison", "Condition comparison value"}},
        };
        for (const auto& [position, names] : cases) {
            SCOPED_TRACE(position);
            choose_kind(dialog.kind, position);
            EXPECT_EQ(enabled_names(fields), names);
        }
        EXPECT_EQ(dialog.value->GetValue(), "kept");
    }
    {
        EffectDialog dialog(owner, project, GamebookEffect{.operation = "give_item", .kind = "give_item", .item = "key"});
        const std::vector<wxWindow*> fields{dialog.variable, dialog.operation, dialog.value, dialog.item};
        EXPECT_EQ(enabled_names(fields), Names{"Inventory item"}) << "a stored gift as opened";
        choose_kind(dialog.kind, 0);
        EXPECT_EQ(enabled_names(fields), (Names{"Variable to change", "Variable operation", "Effect value"}));
        choose_kind(dialog.kind, 2);
        EXPECT_EQ(enabled_names(fields), Names{"Inventory item"});
    }
}

// The comparison list serves both variable and dice conditions. It follows the kind only while it
// is untouched: a pick by the user or a stored record fixes it.
TEST_F(GamebookEditorWindows, ANewDiceConditionStartsAtLeastItsTargetUnlessTheComparisonWasChosen) {
    const GamebookProject project = sample_project();
    // The event is what marks the comparison as the user's own; SetStringSelection alone would
    // leave the dialog believing that nobody had touched it.
    const auto choose_comparison = [](ConditionDialog& dialog, const wxString& word) {
        dialog.operator_->SetStringSelection(word);
        wxCommandEvent chosen(wxEVT_CHOICE, dialog.operator_->GetId());
        chosen.SetEventObject(dialog.operator_);
        chosen.SetInt(dialog.operator_->GetSelection());
        dialog.operator_->GetEventHandler()->ProcessEvent(chosen);
    };
    {
        ConditionDialog dialog(owner, project);
        EXPECT_EQ(dialog.operator_->GetStringSelection(), "equals") << "a variable comparison as opened";
        choose_kind(dialog.kind, 4);
        EXPECT_EQ(dialog.operator_->GetStringSelection(), "greater than or equal");
        // With 2d6 and 7 the row reads "greater than or equal 7", so the adjusted comparison
        // reaches the record and is not merely shown.
        dialog.dice->SetValue("2d6");
        dialog.dice_target->SetValue("7");
        EXPECT_EQ(condition_row(project, dialog.value_result(), LogicHost::choice),
                  "Dice: 2d6 greater than or equal 7");
        choose_kind(dialog.kind, 0);
        EXPECT_EQ(dialog.operator_->GetStringSelection(), "equals") << "back to a variable comparison";
    }
    {
        // The author's own comparison is kept through every change of kind.
        ConditionDialog dialog(owner, project);
        choose_comparison(dialog, "less than");
        choose_kind(dialog.kind, 4);
        EXPECT_EQ(dialog.operator_->GetStringSelection(), "less than");
    }
    {
        // A stored condition keeps its stored comparison.
        ConditionDialog dialog(owner, project, GamebookCondition{.variable = "gold"});
        choose_kind(dialog.kind, 4);
        EXPECT_EQ(dialog.operator_->GetStringSelection(), "equals");
    }
}

}  // namespace
}  // namespace quill::creator_ui::gamebook
