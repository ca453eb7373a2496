/*
 * Drives the story event editor and its two nested dialogs by setting controls and calling handler
 * members directly, then compares list rows and rule values with expected ones. A nested modal
 * dialog is answered by a callback that wxTEST_DIALOG runs instead of a real modal loop; it can
 * note how the dialog opened, fill it in and return the button to simulate. The tests share
 * constant name lists and one sample rule but build their own dialogs, so none depends on
 * another's state. One test carries a finished rule on into story text and back, and the last two
 * open the nested dialogs alone.
 */
#include "creator_ui/inform/dialogs/managed_logic_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/statbox.h>

#include <gtk/gtk.h>

#include "creator_ui/inform/dialogs/action_dialog.h"
#include "creator_ui/inform/dialogs/condition_dialog.h"
#include "creator_ui/inform/logic_editor.h"
#include "dialogs/expect_dialog.h"
#include "support/atk_names.h"
#include "support/refusal.h"

namespace quill::creator_ui::dialogs {
namespace {

using testing_support::ExpectDialog;

const std::vector<std::string> VARIABLES = {"Lamp power", "Score"};
// "Cellar" is also in OBJECTS below. That overlap shows which lists keep duplicates: the subject
// and condition lists offer it twice, the consequence target list once. Dropping it from either
// vector would weaken those checks.
const std::vector<std::string> ROOMS = {"Cellar", "Attic"};
const std::vector<std::string> OBJECTS = {"brass lamp", "Cellar", "oak door"};
const std::vector<std::string> PEOPLE = {"Mara"};
const std::vector<std::string> SCENES = {"Storm"};

// The first and third conditions name no connector, and the third is displayed with "and", so that
// is the default. The second carries "or", which makes a lost connector visible. The first words
// of the three consequences differ, which the reordering test relies on.
const ManagedLogicRule LAMP = {.name = "Lamp runs low",
                               .event_type = "Every turn",
                               .subject = "brass lamp",
                               .custom_event = "After jumping",
                               .conditions = {{"Lamp power", "is less than", "5"},
                                              {"Score", "is at least", "3", "or"},
                                              {"Key found", "is true", ""}},
                               .actions = {{"Say message", "", "a"},
                                           {"Decrease variable", "Lamp power", "1"},
                                           {"Move player to room", "Cellar", ""}}};

// Reads the text as displayed, so a comparison covers the labels and their order, not the working
// vectors behind them. Those are checked separately where it matters.
std::vector<std::string> rows(wxListBox* list) {
    std::vector<std::string> out;
    for (unsigned i = 0; i < list->GetCount(); ++i) out.push_back(list->GetString(i).utf8_string());
    return out;
}

// Taking the item container base lets one helper read both plain choices and combo boxes, which
// share no closer type for their entries.
std::vector<std::string> items(wxItemContainerImmutable* list) {
    std::vector<std::string> out;
    for (unsigned i = 0; i < list->GetCount(); ++i) out.push_back(list->GetString(i).utf8_string());
    return out;
}

// Depth-first search that tests the root itself before its children and returns the first match,
// or null when no window in the tree has the name.
wxWindow* named(wxWindow* root, const std::string& name) {
    if (root->GetName() == wxString::FromUTF8(name)) return root;
    for (wxWindow* child : root->GetChildren())
        if (wxWindow* found = named(child, name)) return found;
    return nullptr;
}

// Counts direct children only, so a button nested one level deeper is not included. The
// dynamic_cast also accepts classes derived from T.
template <class T>
int count_children(wxWindow* parent) {
    int count = 0;
    for (wxWindow* child : parent->GetChildren())
        if (dynamic_cast<T*>(child)) ++count;
    return count;
}

// Calls the handler member directly with a made-up click. The button's event binding and enabled
// state are bypassed, so a passing test says nothing about either.
void press(ManagedLogicDialog& dialog, void (ManagedLogicDialog::*handler)(wxCommandEvent&)) {
    wxCommandEvent click(wxEVT_BUTTON);
    (dialog.*handler)(click);
}

// Opened without a rule, the dialog must give a blank rule whose event type is the first entry.
// The same instance is then used for the layout checks, which resize it, so the value checks come
// first.
TEST(ManagedLogicDialogState, ANewEventStartsEmptyOnTheFirstEntries) {
    ManagedLogicDialog dialog(nullptr, VARIABLES, ROOMS, OBJECTS, PEOPLE, SCENES);
    EXPECT_EQ(dialog.GetTitle(), "Story logic editor");
    EXPECT_EQ(dialog.GetSize(), wxSize(850, 820));
    EXPECT_EQ(dialog.GetMinSize(), wxDefaultSize) << "not fitted, no minimum";
    EXPECT_EQ(items(dialog.template_choice), LOGIC_TEMPLATES);
    EXPECT_EQ(dialog.template_choice->GetStringSelection(), "Blank event");
    EXPECT_EQ(items(dialog.event), EVENT_TYPES);
    // The subject entries are rooms, then objects, then people, joined without sorting or removing
    // duplicates. Variables and scenes are not offered.
    EXPECT_EQ(items(dialog.subject),
              (std::vector<std::string>{"Cellar", "Attic", "brass lamp", "Cellar", "oak door", "Mara"}));
    EXPECT_TRUE(dialog.subject->GetValue().empty());
    EXPECT_EQ(dialog.values(), (ManagedLogicRule{.name = "", .event_type = "Player enters a room"}));
    EXPECT_EQ(dialog.condition_list->GetCount(), 0u);
    EXPECT_EQ(dialog.action_list->GetCount(), 0u);

    // The layout a screen magnifier user scrolls through: everything, the
    // OK row included, on the scrolled panel; each list and its buttons in
    // their box; the two boxes equally high.
    auto* ok = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK));
    // A fatal assertion, because the lines below dereference the pointer.
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->GetParent(), dialog.panel);
    EXPECT_EQ(dialog.panel->GetName(), "Story logic details");
    // Starting from -1, a value the call would not report here, shows that both rates were really
    // written. Zero across and 12 down means that the panel scrolls vertically only.
    int x_rate = -1, y_rate = -1;
    dialog.panel->GetScrollPixelsPerUnit(&x_rate, &y_rate);
    EXPECT_EQ(x_rate, 0);
    EXPECT_EQ(y_rate, 12);
    for (wxListBox* list : {dialog.condition_list, dialog.action_list})
        EXPECT_NE(dynamic_cast<wxStaticBox*>(list->GetParent()), nullptr);
    wxWindow* conditions_box = dialog.condition_list->GetParent();
    wxWindow* actions_box = dialog.action_list->GetParent();
    EXPECT_EQ(conditions_box->GetName(), "Conditions");
    EXPECT_EQ(actions_box->GetName(), "Consequences");
    // Its title is read as the group's name, never again as a loose text.
    GtkWidget* title = gtk_frame_get_label_widget(GTK_FRAME(actions_box->GetHandle()));
    // The check goes below wxWidgets to the GTK frame's own label, since the visible title and the
    // accessible name differ here: "Consequences, in order" on screen, "Consequences" to a screen
    // reader.
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(gtk_label_get_text(GTK_LABEL(title)), std::string("Consequences, in order"));
    EXPECT_EQ(testing_support::atk_name(title), "Consequences");
    // Add, edit and remove make three; the consequences box has two more to move a row up or down.
    // Because only direct children count, this also proves that the buttons are parented to the
    // box and not to the panel.
    EXPECT_EQ(count_children<wxButton>(conditions_box), 3);
    EXPECT_EQ(count_children<wxButton>(actions_box), 5);
    for (const char* button : {"Add condition", "Edit condition", "Remove condition", "Add consequence",
                               "Edit consequence", "Remove consequence", "Move up consequence",
                               "Move down consequence", "Apply logic template"})
        EXPECT_NE(named(&dialog, button), nullptr) << button;
    // Sizes are only meaningful once the sizers have run, so the layout is forced before the
    // heights are read.
    dialog.Layout();
    EXPECT_GT(conditions_box->GetSize().GetHeight(), 100) << "the boxes take the spare height";
    EXPECT_EQ(conditions_box->GetSize().GetHeight(), actions_box->GetSize().GetHeight());

    // Shorter than its fields, the panel scrolls down to the OK row.
    dialog.SetSize(wxSize(850, 300));
    dialog.Layout();
    // Recomputes the virtual size from the contents after the resize; the scroll range checked
    // below depends on it.
    dialog.panel->FitInside();
    const int client = dialog.panel->GetClientSize().GetHeight();
    ASSERT_GT(dialog.panel->GetVirtualSize().GetHeight(), client);
    // Scroll takes scroll units, not pixels. With 12 pixels per unit, passing the pixel height
    // asks for far more than the range, and the panel stops at its end.
    dialog.panel->Scroll(0, dialog.panel->GetVirtualSize().GetHeight());
    // A child's rectangle is relative to the panel's visible area and moves as the panel scrolls,
    // so a top of at least 0 and a bottom within the client height mean that the whole button is
    // in view.
    const wxRect shown = ok->GetRect();
    EXPECT_GE(shown.GetTop(), 0);
    EXPECT_LE(shown.GetBottom(), client) << "OK within view once scrolled down";
}

// Opening a rule and reading it back unchanged must lose nothing, including the custom event text,
// which is kept although the event type is "Every turn".
TEST(ManagedLogicDialogState, AnEditedEventFillsTheFormAndComesBackAsGiven) {
    ManagedLogicDialog dialog(nullptr, VARIABLES, ROOMS, OBJECTS, PEOPLE, SCENES, LAMP);
    EXPECT_EQ(dialog.template_choice->GetStringSelection(), "Blank event") << "not applied";
    EXPECT_EQ(rows(dialog.condition_list),
              (std::vector<std::string>{"Lamp power is less than 5", "or Score is at least 3",
                                        "and Key found is true"}));
    EXPECT_EQ(rows(dialog.action_list), (std::vector<std::string>{"Say message, a", "Decrease variable, Lamp power, 1",
                                                                  "Move player to room, Cellar"}));
    // Filling the lists selects no row, so edit, remove and move have nothing to act on until the
    // user picks one.
    EXPECT_EQ(dialog.condition_list->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(dialog.values(), LAMP);

    // Stored event types are matched without regard to case, and the entry's spelling is what
    // comes back: "every turn" returns as "Every turn". Text that matches no entry, or is empty,
    // falls back to the first entry.
    const struct {
        const char* stored;
        const char* shown;
    } events[] = {
        {"every turn", "Every turn"}, {"Start of play", "Player enters a room"}, {"", "Player enters a room"}};
    for (const auto& e : events) {
        SCOPED_TRACE(e.stored);
        ManagedLogicRule rule = LAMP;
        rule.event_type = e.stored;
        ManagedLogicDialog edited(nullptr, {}, {}, {}, {}, {}, rule);
        EXPECT_EQ(edited.values().event_type, e.shown) << "the entry's own text";
    }

    // The spaces around these values are deliberate input: the dialog hands typed text on
    // untrimmed, so any trimming has to happen in the code that receives the rule.
    dialog.name->SetValue("  Lamp  ");
    dialog.subject->SetValue("Mara ");
    dialog.custom->SetValue(" Before jumping");
    // Chosen by position, so this index and the text expected below must change together if
    // EVENT_TYPES is reordered.
    dialog.event->SetSelection(6);
    const ManagedLogicRule typed = dialog.values();
    EXPECT_EQ(typed.name, "  Lamp  ");
    EXPECT_EQ(typed.subject, "Mara ");
    EXPECT_EQ(typed.custom_event, " Before jumping");
    EXPECT_EQ(typed.event_type, "Player attacks something");
}

TEST(ManagedLogicDialogTemplates, ApplyingReplacesTheWholeFormWithoutAsking) {
    // Grows the three sample conditions to five by adding two copies of the filler. The template
    // used below has no conditions, so a row left over from the old rule would show up.
    ManagedLogicRule five = LAMP;
    five.conditions.resize(5, {"x", "equals", "1"});
    ManagedLogicDialog dialog(nullptr, {}, {}, {}, {}, {}, five);
    dialog.template_choice->SetStringSelection("Conversation reward");
    EXPECT_EQ(dialog.values(), five) << "choosing a template alone changes nothing";
    // Pressed outside wxTEST_DIALOG: the handler is expected to open no confirmation, and there is
    // no callback here to answer one.
    press(dialog, &ManagedLogicDialog::_apply_template);
    EXPECT_EQ(dialog.name->GetValue(), "Conversation reward");
    EXPECT_EQ(dialog.event->GetStringSelection(), "Custom Inform event");
    EXPECT_TRUE(dialog.subject->GetValue().empty()) << "cleared";
    EXPECT_EQ(dialog.custom->GetValue(), "After asking Mara about \"help\"");
    EXPECT_EQ(dialog.condition_list->GetCount(), 0u);
    EXPECT_EQ(rows(dialog.action_list),
              (std::vector<std::string>{"Say message, Take this.", "Give object to player, brass key"}));

    // Applied over the previous template, so the custom event text and both consequences that it
    // left must vanish. The expected rule names only three fields; the others compare against
    // their defaults.
    dialog.template_choice->SetStringSelection("Blank event");
    press(dialog, &ManagedLogicDialog::_apply_template);
    EXPECT_EQ(dialog.values(), (ManagedLogicRule{.name = "New event",
                                                 .event_type = "Every turn",
                                                 .actions = {{"Say message", "", "Something happens."}}}));
}

// The quest names are the constructor's last argument, after the optional rule. Left out, they
// make the template refuse; given, the first dialog's refusal does not occur and a condition is
// built from the name.
TEST(ManagedLogicDialogTemplates, QuestCompletionNeedsAQuestAndSaysSo) {
    ManagedLogicDialog without(nullptr, VARIABLES, ROOMS, OBJECTS, PEOPLE, SCENES, LAMP);
    without.template_choice->SetStringSelection("Quest completion");
    // Copied out inside the callback because the message box no longer exists once the handler has
    // returned.
    wxString message, caption;
    wxTEST_DIALOG(press(without, &ManagedLogicDialog::_apply_template),
                  ExpectDialog<wxMessageDialog>([&](wxMessageDialog& box) {
                      message = box.GetMessage();
                      caption = box.GetTitle();
                      return wxID_OK;
                  }));
    EXPECT_EQ(caption, "Could not apply template");
    EXPECT_EQ(message,
              "Add a quest to the story first: the Quest completion event finishes a quest, and the story has none.");
    // The refusal has to come before any field is touched. Clearing the form first and then
    // failing would lose the user's event.
    EXPECT_EQ(without.values(), LAMP) << "nothing changed";

    ManagedLogicDialog with(nullptr, VARIABLES, ROOMS, OBJECTS, PEOPLE, SCENES, std::nullopt, {"Find the lamp"});
    with.template_choice->SetStringSelection("Quest completion");
    press(with, &ManagedLogicDialog::_apply_template);
    // The condition's left side is the quest name followed by " status". As the only row it is
    // shown without a connector.
    EXPECT_EQ(rows(with.condition_list), std::vector<std::string>{"Find the lamp status equals 1"});
}

// What a nested dialog was opened with.
struct Seen {
    // Stays false unless the callback runs, which tells "no dialog appeared" apart from "a dialog
    // appeared with empty fields".
    bool opened = false;
    bool connector_enabled = false;
    std::vector<std::string> offered;
    RuleCondition condition;
    RuleAction action;
};

TEST(ManagedLogicDialogNested, ConditionsAddAndEditOnOkOnlyWithTheFirstFlag) {
    const RuleCondition typed{"Score", "equals", "9", "or"};
    // Each row gives the selection before the press, the simulated answer, and the rows and
    // selection expected after it. Adding on OK clears the selection, editing on OK keeps it, and
    // Cancel leaves both rows and selection alone. The connector is disabled only for row 0, which
    // has no earlier condition to join.
    const struct {
        const char* what;
        int selected;  // before the button
        void (ManagedLogicDialog::*handler)(wxCommandEvent&);
        int answer;
        bool opens;
        bool connector_enabled;
        std::vector<std::string> after;
        int selected_after;
    } cases[] = {
        {"add, OK", 1, &ManagedLogicDialog::_add_condition, wxID_OK, true, true,
         {"Lamp power is less than 5", "or Score is at least 3", "and Key found is true", "or Score equals 9"},
         wxNOT_FOUND},
        {"add, Cancel", 1, &ManagedLogicDialog::_add_condition, wxID_CANCEL, true, true,
         {"Lamp power is less than 5", "or Score is at least 3", "and Key found is true"}, 1},
        {"edit row 0, OK", 0, &ManagedLogicDialog::_edit_condition, wxID_OK, true, false,
         {"Score equals 9", "or Score is at least 3", "and Key found is true"}, 0},
        {"edit row 2, OK", 2, &ManagedLogicDialog::_edit_condition, wxID_OK, true, true,
         {"Lamp power is less than 5", "or Score is at least 3", "or Score equals 9"}, 2},
        {"edit row 2, Cancel", 2, &ManagedLogicDialog::_edit_condition, wxID_CANCEL, true, true,
         {"Lamp power is less than 5", "or Score is at least 3", "and Key found is true"}, 2},
        {"edit without a selection", wxNOT_FOUND, &ManagedLogicDialog::_edit_condition, wxID_OK, false, false,
         {"Lamp power is less than 5", "or Score is at least 3", "and Key found is true"}, wxNOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new dialog for each case, so that one case's edits cannot reach the next.
        ManagedLogicDialog dialog(nullptr, VARIABLES, ROOMS, OBJECTS, PEOPLE, SCENES, LAMP);
        const std::vector<RuleAction> actions = dialog.actions;
        // Selects a row in the list that the handler should not touch, to be compared after the
        // press.
        dialog.action_list->SetSelection(1);
        if (c.selected != wxNOT_FOUND) dialog.condition_list->SetSelection(c.selected);
        Seen seen;
        // The state is recorded before anything is typed; the other way round, the prefill check
        // would only see the callback's own values. The fields are filled in even when the answer
        // is Cancel, which proves that the typed values are then discarded.
        const auto answer = [&](ConditionDialog& nested) {
            seen.opened = true;
            seen.connector_enabled = nested.connector->IsEnabled();
            seen.offered = items(nested.left);
            seen.condition = nested.values();
            // Position 1 is "or". It is set even when editing row 0, where the control is
            // disabled; the row still reads "Score equals 9", since the first row shows no
            // connector.
            nested.connector->SetSelection(1);
            nested.left->SetValue("Score");
            nested.op->SetSelection(0);
            nested.right->SetValue("9");
            return c.answer;
        };
        // ExpectDialog counts on a dialog appearing, so a case that should open none calls the
        // handler plainly.
        if (c.opens) {
            wxTEST_DIALOG(press(dialog, c.handler), ExpectDialog<ConditionDialog>(answer));
        } else {
            press(dialog, c.handler);
        }
        EXPECT_EQ(seen.opened, c.opens);
        if (c.opens) {
            EXPECT_EQ(seen.connector_enabled, c.connector_enabled) << "first is the opposite";
            // Variables, rooms, objects and people, in that order, with "Cellar" kept twice. The
            // scene "Storm" is not offered for conditions.
            EXPECT_EQ(seen.offered, (std::vector<std::string>{"Lamp power", "Score", "Cellar", "Attic", "brass lamp",
                                                              "Cellar", "oak door", "Mara"}));
            // An edit must open with the selected condition, an addition with an empty one that
            // uses "equals" and "and". The selected index is read only for edits, where the
            // opening cases have a valid row.
            const RuleCondition opened = c.handler == &ManagedLogicDialog::_edit_condition
                                             ? LAMP.conditions[static_cast<std::size_t>(c.selected)]
                                             : RuleCondition{"", "equals", "", "and"};
            EXPECT_EQ(seen.condition, opened) << "prefilled";
        }
        EXPECT_EQ(rows(dialog.condition_list), c.after);
        EXPECT_EQ(dialog.condition_list->GetSelection(), c.selected_after);
        EXPECT_EQ(dialog.actions, actions) << "the other list stays";
        // After an OK only the other list's contents are checked, not its selection; this
        // assertion covers just the cases that change nothing.
        if (c.answer != wxID_OK || !c.opens) {
            EXPECT_EQ(dialog.action_list->GetSelection(), 1);
        }
        EXPECT_EQ(count_children<ConditionDialog>(&dialog), 0) << "the nested dialog is gone";
    }

    ManagedLogicDialog empty(nullptr, {}, {}, {}, {}, {});
    // Starts at the opposite of the expected value, so the check below fails if the callback never
    // runs.
    bool enabled = true;
    wxTEST_DIALOG(press(empty, &ManagedLogicDialog::_add_condition),
                  ExpectDialog<ConditionDialog>([&](ConditionDialog& nested) {
                      enabled = nested.connector->IsEnabled();
                      EXPECT_TRUE(nested.left->IsListEmpty());
                      // Only the left side is typed, so the other fields keep their opening
                      // values, and the surrounding spaces must survive into the rule.
                      nested.left->SetValue(" Lamp power ");
                      return wxID_OK;
                  }));
    EXPECT_FALSE(enabled) << "the first condition of an empty list";
    EXPECT_EQ(empty.values().conditions, (std::vector<RuleCondition>{{" Lamp power ", "equals", "", "and"}}));
}

// Mirrors the conditions test for the other list: OK on an addition clears the selection, OK on an
// edit keeps it, and Cancel changes nothing. There is no connector to check here.
TEST(ManagedLogicDialogNested, ConsequencesAddAndEditOnOkOnly) {
    const struct {
        const char* what;
        int selected;
        void (ManagedLogicDialog::*handler)(wxCommandEvent&);
        int answer;
        bool opens;
        std::vector<std::string> after;
        int selected_after;
    } cases[] = {
        {"add, OK", 0, &ManagedLogicDialog::_add_action, wxID_OK, true,
         {"Say message, a", "Decrease variable, Lamp power, 1", "Move player to room, Cellar", "End story, Bye.\nNow."},
         wxNOT_FOUND},
        {"add, Cancel", 0, &ManagedLogicDialog::_add_action, wxID_CANCEL, true,
         {"Say message, a", "Decrease variable, Lamp power, 1", "Move player to room, Cellar"}, 0},
        {"edit row 1, OK", 1, &ManagedLogicDialog::_edit_action, wxID_OK, true,
         {"Say message, a", "End story, Bye.\nNow.", "Move player to room, Cellar"}, 1},
        {"edit row 1, Cancel", 1, &ManagedLogicDialog::_edit_action, wxID_CANCEL, true,
         {"Say message, a", "Decrease variable, Lamp power, 1", "Move player to room, Cellar"}, 1},
        {"edit without a selection", wxNOT_FOUND, &ManagedLogicDialog::_edit_action, wxID_OK, false,
         {"Say message, a", "Decrease variable, Lamp power, 1", "Move player to room, Cellar"}, wxNOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ManagedLogicDialog dialog(nullptr, VARIABLES, ROOMS, OBJECTS, PEOPLE, SCENES, LAMP);
        // Marks a row in the conditions list, which consequence handlers should leave alone.
        dialog.condition_list->SetSelection(2);
        if (c.selected != wxNOT_FOUND) dialog.action_list->SetSelection(c.selected);
        Seen seen;
        const auto answer = [&](ActionDialog& nested) {
            seen.opened = true;
            seen.offered = items(nested.target);
            seen.action = nested.values();
            nested.kind->SetStringSelection("End story");
            // With an empty target the label skips that part, giving "End story, Bye.\nNow."
            // instead of a doubled comma. The line break in the value stays in the row text.
            nested.target->SetValue("");
            nested.value->SetValue("Bye.\nNow.");
            return c.answer;
        };
        if (c.opens) {
            wxTEST_DIALOG(press(dialog, c.handler), ExpectDialog<ActionDialog>(answer));
        } else {
            press(dialog, c.handler);
        }
        EXPECT_EQ(seen.opened, c.opens);
        if (c.opens) {
            // Unlike the condition lists, the targets are merged and sorted without regard to
            // case, so "brass lamp" falls between "Attic" and "Cellar". The scene is offered here
            // and "Mara" is not.
            EXPECT_EQ(seen.offered, (std::vector<std::string>{"Attic", "brass lamp", "Cellar", "Lamp power", "oak door",
                                                              "Score", "Storm"}))
                << "no people, no duplicates";
            const RuleAction opened = c.handler == &ManagedLogicDialog::_edit_action
                                          ? LAMP.actions[static_cast<std::size_t>(c.selected)]
                                          : RuleAction{"Say message", "", ""};
            EXPECT_EQ(seen.action, opened) << "prefilled";
        }
        EXPECT_EQ(rows(dialog.action_list), c.after);
        EXPECT_EQ(dialog.action_list->GetSelection(), c.selected_after);
        EXPECT_EQ(dialog.conditions, LAMP.conditions);
        if (c.answer != wxID_OK || !c.opens) {
            EXPECT_EQ(dialog.condition_list->GetSelection(), 2);
        }
        EXPECT_EQ(count_children<ActionDialog>(&dialog), 0) << "the nested dialog is gone";
    }
}

// A moved row keeps its selection: from row 2, up swaps it with row 1 and selects 1, so repeated
// presses carry the same consequence along. At either end the press does nothing, and a removal
// leaves no row selected.
TEST(ManagedLogicDialogLists, RemoveAndMoveKeepTheTablesSelection) {
    using Handler = void (ManagedLogicDialog::*)(wxCommandEvent&);
    const struct {
        const char* what;
        Handler handler;
        int selected;
        std::vector<std::string> actions;  // first words of the rows
        int selected_after;
    } cases[] = {
        {"up from row 2", &ManagedLogicDialog::_up, 2, {"Say", "Move", "Decrease"}, 1},
        {"up on the first row", &ManagedLogicDialog::_up, 0, {"Say", "Decrease", "Move"}, 0},
        {"down from row 0", &ManagedLogicDialog::_down, 0, {"Decrease", "Say", "Move"}, 1},
        {"down on the last row", &ManagedLogicDialog::_down, 2, {"Say", "Decrease", "Move"}, 2},
        {"up without a selection", &ManagedLogicDialog::_up, wxNOT_FOUND, {"Say", "Decrease", "Move"}, wxNOT_FOUND},
        {"remove row 1", &ManagedLogicDialog::_remove_action, 1, {"Say", "Move"}, wxNOT_FOUND},
        {"remove without a selection", &ManagedLogicDialog::_remove_action, wxNOT_FOUND, {"Say", "Decrease", "Move"},
         wxNOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ManagedLogicDialog dialog(nullptr, {}, {}, {}, {}, {}, LAMP);
        if (c.selected != wxNOT_FOUND) dialog.action_list->SetSelection(c.selected);
        press(dialog, c.handler);
        std::vector<std::string> first_words;
        // Cuts each label at its first space, so "Say message, a" becomes "Say". That is enough to
        // identify a row because the three first words differ.
        for (const std::string& row : rows(dialog.action_list)) first_words.push_back(row.substr(0, row.find(' ')));
        EXPECT_EQ(first_words, c.actions);
        EXPECT_EQ(dialog.action_list->GetSelection(), c.selected_after);
        // Fatal on a mismatch, since the loop below indexes the working list by the expected size.
        ASSERT_EQ(dialog.actions.size(), c.actions.size());
        // The handlers act on the working list by row number, so a row whose label belonged to
        // another entry would make edit or remove hit the wrong consequence.
        for (std::size_t i = 0; i < c.actions.size(); ++i)
            EXPECT_EQ(dialog.action_list->GetString(static_cast<unsigned>(i)).utf8_string(),
                      logic_editor::_action_label(dialog.actions[i]))
                << "rows stay aligned with the working list";
    }

    ManagedLogicDialog dialog(nullptr, {}, {}, {}, {}, {}, LAMP);
    dialog.condition_list->SetSelection(0);
    press(dialog, &ManagedLogicDialog::_remove_condition);
    // "or Score is at least 3" moves up to first place and loses its visible connector, so the
    // remaining labels must be rebuilt after a removal, not just deleted.
    EXPECT_EQ(rows(dialog.condition_list),
              (std::vector<std::string>{"Score is at least 3", "and Key found is true"}));
    EXPECT_EQ(dialog.condition_list->GetSelection(), wxNOT_FOUND);
    // The first removal cleared the selection, so an immediate second press finds no row and must
    // not take the next condition.
    press(dialog, &ManagedLogicDialog::_remove_condition);
    EXPECT_EQ(dialog.conditions.size(), 2u) << "nothing selected, nothing removed";
}

// Builds a rule through the same handlers a user would trigger, writes it into a story and reads
// it back. Equality of the two rules shows that the dialog's values, the writer and the reader
// agree on each field.
TEST(ManagedLogicDialogWriter, AnEventBuiltInTheEditorIsWrittenAndFoundAgain) {
    ManagedLogicDialog dialog(nullptr, VARIABLES, ROOMS, OBJECTS, PEOPLE, SCENES);
    dialog.name->SetValue("Lamp goes out");
    dialog.event->SetStringSelection("Player takes something");
    dialog.subject->SetValue("brass lamp");
    // Wraps the press and the OK answer, so each call below states only what is typed. Fields that
    // the callback leaves alone keep the nested dialog's opening values.
    const auto add_condition = [&](std::function<void(ConditionDialog&)> fill) {
        wxTEST_DIALOG(press(dialog, &ManagedLogicDialog::_add_condition),
                      ExpectDialog<ConditionDialog>([&](ConditionDialog& nested) {
                          fill(nested);
                          return wxID_OK;
                      }));
    };
    const auto add_action = [&](std::function<void(ActionDialog&)> fill) {
        wxTEST_DIALOG(press(dialog, &ManagedLogicDialog::_add_action),
                      ExpectDialog<ActionDialog>([&](ActionDialog& nested) {
                          fill(nested);
                          return wxID_OK;
                      }));
    };
    // The connector is left alone because it is disabled for the first condition.
    add_condition([](ConditionDialog& d) {
        d.left->SetValue("Lamp power");
        d.op->SetStringSelection("is less than");
        d.right->SetValue("5");
    });
    add_condition([](ConditionDialog& d) {
        d.connector->SetStringSelection("or");
        d.left->SetValue("Score");
        d.op->SetStringSelection("is at least");
        d.right->SetValue("3");
    });
    // The kind is not set, as a new consequence already opens on "Say message".
    add_action([](ActionDialog& d) { d.value->SetValue("The lamp gutters."); });
    add_action([](ActionDialog& d) {
        d.kind->SetStringSelection("Set variable");
        d.target->SetValue("Lamp power");
        d.value->SetValue("0");
    });
    add_action([](ActionDialog& d) {
        d.kind->SetStringSelection("Move player to room");
        d.target->SetValue("Cellar");
    });
    const ManagedLogicRule rule = dialog.values();
    ASSERT_EQ(rule.conditions.size(), 2u);
    EXPECT_EQ(rule.conditions[1].connector, "or");
    ASSERT_EQ(rule.actions.size(), 3u);

    const std::string story = "\"Lamp\" by Ann\n\nThe Cellar is a room.\n";
    const std::string written = append_logic_block(story, rule);
    const std::vector<LogicBlockLocation> found = extract_logic_blocks(written);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].rule, rule);
    // The round trip alone would pass if writer and reader shared a private notation. This looks
    // for the conditions in the written text itself, joined by the second condition's "or".
    EXPECT_NE(written.find("Lamp power is less than 5 or Score is at least 3"), std::string::npos) << written;

    // The dialog lets an event without consequences through; it is the writer that refuses it, so
    // code that takes values() must be ready for that refusal.
    ManagedLogicDialog bare(nullptr, {}, {}, {}, {}, {});
    bare.name->SetValue("Nothing happens");
    bare.event->SetStringSelection("Every turn");
    EXPECT_EQ(testing_support::refusal([&] { append_logic_block(story, bare.values()); }),
              "Add at least one consequence to the event.");
}

// Covers the condition dialog by itself: its opening state, and the flag for a first condition
// that locks the connector.
TEST(ConditionDialogState, OpensFromItsConditionWithTheConnectorOnlyLaterChangeable) {
    const std::vector<std::string> offered = {"Score", "Cellar", "Score"};
    ConditionDialog fresh(nullptr, offered);
    EXPECT_EQ(fresh.GetTitle(), "Story condition");
    EXPECT_EQ(fresh.GetSize(), wxSize(600, 430));
    EXPECT_EQ(items(fresh.connector), (std::vector<std::string>{"and", "or"}));
    EXPECT_EQ(items(fresh.op), CONDITION_OPERATORS);
    EXPECT_EQ(items(fresh.left), offered) << "as given, duplicates kept";
    EXPECT_EQ(items(fresh.right), offered);
    EXPECT_TRUE(fresh.connector->IsEnabled());
    EXPECT_EQ(fresh.values(), (RuleCondition{"", "equals", "", "and"}));
    fresh.op->SetStringSelection("player carries");
    EXPECT_TRUE(fresh.left->IsEnabled() && fresh.right->IsEnabled()) << "the comparison changes nothing else";

    // The last argument marks a first condition. The connector is disabled but still shows and
    // returns the stored "or", so editing does not silently rewrite it. The operator is matched
    // without regard to case and comes back in the list's spelling, "is true".
    ConditionDialog first(nullptr, {}, RuleCondition{"Key found", "IS TRUE", "", "or"}, true);
    EXPECT_FALSE(first.connector->IsEnabled());
    EXPECT_EQ(first.connector->GetStringSelection(), "or");
    EXPECT_EQ(first.op->GetStringSelection(), "is true");
    EXPECT_EQ(first.values(), (RuleCondition{"Key found", "is true", "", "or"}));
}

TEST(ActionDialogState, OpensOnSayMessageOrItsConsequence) {
    // Only exact repeats are merged: "Cellar" appears once, while "Key" and "Key " stay apart, as
    // do "Straße" and "STRASSE". The expected order puts "Straße" first, which a plain comparison
    // of lower-cased letters would reverse, because "s" sorts before "ß".
    ActionDialog fresh(nullptr, {"Straße", "Key "}, {"STRASSE"}, {"Key", "Cellar"}, {"Cellar"});
    EXPECT_EQ(fresh.GetTitle(), "Story consequence");
    EXPECT_EQ(fresh.GetSize(), wxSize(620, 430));
    EXPECT_EQ(items(fresh.kind), ACTION_TYPES);
    EXPECT_EQ(items(fresh.target), (std::vector<std::string>{"Cellar", "Key", "Key ", "Straße", "STRASSE"}));
    EXPECT_TRUE(fresh.value->IsMultiLine());
    EXPECT_EQ(fresh.values(), (RuleAction{"Say message", "", ""}));
    fresh.target->SetValue("Mara");
    EXPECT_EQ(fresh.values().target, "Mara") << "a name not offered can be typed";

    // An unknown kind selects nothing and comes back as an empty string, with target and value
    // kept. This differs from the event type, where unknown text falls back to the first entry.
    ActionDialog unknown(nullptr, {}, {}, {}, {}, RuleAction{"Teleport", "Attic", "now"});
    EXPECT_EQ(unknown.kind->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(unknown.values(), (RuleAction{"", "Attic", "now"}));
}

}  // namespace
}  // namespace quill::creator_ui::dialogs
