/*
 * Builds two modal forms where the fields of several condition or effect kinds stand together and
 * the chosen kind decides which are enabled. Each constructor has the record, or a null pointer
 * for a new one, turned into a form of list positions and texts, lays out a row per field, then
 * runs _kind_changed once so the enabled state fits the starting kind. Later kind choices reach
 * the same method through an event. value_result gathers the raw positions and texts into that
 * form again and leaves judging them to condition_result or effect_result.
 */
#include "creator_ui/gamebook/advanced_dialogs.h"

#include <algorithm>

#include <wx/panel.h>
#include <wx/sizer.h>

#include "creator_ui/gamebook/choice_dialog_parts.h"
#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/labelled_controls.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::gamebook {
namespace {

using gui::named_label;
using parts::choices_of;

// Keeps the stored order and any duplicates, because a list selection is read back as a position:
// with variables gold, keys and luck, selection 2 means luck. Sorting or filtering here would make
// a selection point at another variable.
std::vector<std::string> variable_names(const GamebookProject& project) {
    std::vector<std::string> names;
    for (const GamebookVariable& v : project.variables) names.push_back(v.name);
    return names;
}

std::vector<std::string> item_names(const GamebookProject& project) {
    std::vector<std::string> names;
    for (const GamebookItem& i : project.items) names.push_back(i.name);
    return names;
}

// A row's control, named and placed under its label.
template <class Control>
Control* add_control(wxBoxSizer* layout, const std::string& name, Control* control) {
    // The name is set apart from the visible label because the two may differ: the row labelled
    // "Item" is announced as "Required item".
    platform::set_accessible_name(control, name);
    layout->Add(control, 0, wxEXPAND | wxALL, 8);
    return control;
}

// Returns a list that may have nothing selected. A position of -1, or 0 for a project with no
// variables, fails the range test and leaves the control unselected, so GetSelection later gives
// wxNOT_FOUND (-1) and the result function has to cope with it.
wxChoice* choice_row(wxWindow* panel, wxBoxSizer* layout, const std::string& label, const std::string& name,
                     const wxArrayString& entries, int selected) {
    layout->Add(named_label(panel, label), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    auto* control = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, entries);
    // A choice has no selection until it is given one.
    if (selected >= 0 && static_cast<unsigned>(selected) < control->GetCount()) control->SetSelection(selected);
    return add_control(layout, name, control);
}

wxTextCtrl* text_row(wxWindow* panel, wxBoxSizer* layout, const std::string& label, const std::string& name,
                     const std::string& text) {
    // The label is created before its field, so the order of the panel's children matches the
    // order on screen; Tab order follows creation, not the sizer.
    layout->Add(named_label(panel, label), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    return add_control(layout, name, new wxTextCtrl(panel, wxID_ANY, wx_text(text)));
}

// The help line, the buttons, and the panel fitted into the dialog, never
// smaller than minimum.
void finish(wxDialog* dialog, wxPanel* panel, wxBoxSizer* layout, const std::string& help_name,
            const std::string& help, const wxSize& minimum) {
    // Belongs after the last row: the help and buttons are appended to the same sizer, and the
    // fitting needs the complete layout to measure.
    auto* help_text = new wxStaticText(panel, wxID_ANY, wx_text(help));
    platform::set_accessible_name(help_text, help_name);
    layout->Add(help_text, 0, wxEXPAND | wxALL, 8);
    layout->Add(gui::standard_dialog_buttons(dialog, panel, wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    gui::fit_to_minimum(dialog, panel, layout, minimum);
}

}  // namespace

wxStaticText* ConditionDialog::_label(wxWindow* parent, const std::string& text) { return named_label(parent, text); }

// Keeps a reference to the project, not a copy, since value_result reads it again. The project
// must therefore outlive the dialog, and its variables, items and passages must keep their order
// while it is open, or a selected position would name something else.
ConditionDialog::ConditionDialog(wxWindow* parent, const GamebookProject& project_,
                                 const std::optional<GamebookCondition>& condition)
    : wxDialog(parent, wxID_ANY, "Condition"), project(project_), _new(!condition) {
    platform::set_accessible_name(this, "Condition");
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Condition details");
    auto* layout = new wxBoxSizer(wxVERTICAL);

    // The form is taken once, before the controls exist; afterwards the controls hold the state
    // and the record passed in is not consulted again.
    const ConditionForm form = condition_form(project, condition ? &*condition : nullptr);
    std::vector<std::string> titles;
    for (const GamebookPassage& p : project.passages) titles.push_back(p.title);

    kind = choice_row(panel, layout, "Condition type", "Condition type", choices_of(TYPES), form.kind);
    variable = choice_row(panel, layout, "Variable", "Condition variable", choices_of(variable_names(project)),
                          form.variable);
    operator_ = choice_row(panel, layout, "Comparison", "Condition comparison", choices_of(OPERATORS), form.operator_);
    value = text_row(panel, layout, "Comparison value", "Condition comparison value", form.value);
    item = choice_row(panel, layout, "Item", "Required item", choices_of(item_names(project)), form.item);
    passage = choice_row(panel, layout, "Passage", "Visited-state passage", choices_of(titles), form.passage);
    dice = text_row(panel, layout, "Dice expression, for example 1d6 or 2d8+1", "Dice expression", form.dice);
    dice_target = text_row(panel, layout, "Dice target number", "Dice target number", form.dice_target);

    finish(this, panel, layout, "Condition help",
           "Only the fields relevant to the selected condition type are used. Dice checks are rolled when the "
           "reader selects the choice.",
           wxSize(650, 720));
    // Passing the event is what tells a choice by the author from the constructor's own call,
    // which passes none and so leaves the stored comparison alone.
    kind->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { _kind_changed(&event); });
    operator_->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        _comparison_chosen = true;
        event.Skip();
    });
    // Needs every control to exist, as it dereferences all of them except the kind's help text,
    // and comes before the focus is set so that the dialog opens with the right fields enabled.
    _kind_changed();
    gui::safe_focus(kind);
}

void ConditionDialog::_kind_changed(wxCommandEvent* event) {
    // As condition_result reads them: a dice check compares with the operator too.
    const int chosen = kind->GetSelection();
    // Kinds 0 to 3 are the variable, item and two passage conditions; anything else counts as a
    // dice check, including -1 when no kind is selected. Kind 0 thus enables variable, comparison
    // and value, kind 3 only the passage, and kind 4 the comparison, dice expression and target.
    const bool rolls = chosen < 0 || chosen > 3;
    variable->Enable(chosen == 0);
    operator_->Enable(chosen == 0 || rolls);
    value->Enable(chosen == 0);
    item->Enable(chosen == 1);
    passage->Enable(chosen == 2 || chosen == 3);
    dice->Enable(rolls);
    dice_target->Enable(rolls);
    // Presets the comparison only while it is still the dialog's own suggestion. For a new
    // condition, choosing a dice check sets "greater than or equal" and going back to a variable
    // sets "equals"; once the author picks a comparison, later kind changes keep it. SetSelection
    // sends no wxEVT_CHOICE, so the preset does not count as the author's pick.
    if (event && _new && !_comparison_chosen) {
        const std::string_view starts = rolls ? "greater than or equal" : "equals";
        // The position is searched for by wording, so the texts above must match entries of
        // OPERATORS exactly; a text not found would give a position one past the last entry.
        operator_->SetSelection(static_cast<int>(std::find(OPERATORS.begin(), OPERATORS.end(), starts) -
                                                 OPERATORS.begin()));
    }
    if (event) event->Skip();
}

// Passes on disabled fields too, since disabling clears nothing: a value typed before switching to
// an item condition is still in the form, and condition_result must pick by kind. Numbers travel
// as typed text and are not parsed here.
GamebookCondition ConditionDialog::value_result() const {
    return condition_result(project, {.kind = kind->GetSelection(),
                                      .variable = variable->GetSelection(),
                                      .operator_ = operator_->GetSelection(),
                                      .value = utf8_text(value->GetValue()),
                                      .item = item->GetSelection(),
                                      .passage = passage->GetSelection(),
                                      .dice = utf8_text(dice->GetValue()),
                                      .dice_target = utf8_text(dice_target->GetValue())});
}

wxStaticText* EffectDialog::_label(wxWindow* parent, const std::string& text) { return named_label(parent, text); }

// Copies the variable and item names into the dialog before the lists are filled from them. Unlike
// the condition dialog it holds no reference to the project, so the lists and the names used for
// the result cannot drift apart.
EffectDialog::EffectDialog(wxWindow* parent, const GamebookProject& project,
                           const std::optional<GamebookEffect>& effect)
    : wxDialog(parent, wxID_ANY, "Effect"), _variables(variable_names(project)), _items(item_names(project)) {
    platform::set_accessible_name(this, "Effect");
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Effect details");
    auto* layout = new wxBoxSizer(wxVERTICAL);

    const EffectForm form = effect_form(project, effect ? &*effect : nullptr);
    kind = choice_row(panel, layout, "Effect type", "Effect type", choices_of(TYPES), form.kind);
    variable = choice_row(panel, layout, "Variable", "Variable to change", choices_of(_variables), form.variable);
    operation = choice_row(panel, layout, "Operation", "Variable operation", choices_of(OPS), form.operation);
    value = text_row(panel, layout, "Value", "Effect value", form.value);
    item = choice_row(panel, layout, "Inventory item", "Inventory item", choices_of(_items), form.item);

    finish(this, panel, layout, "Effect help", "Only the fields relevant to the selected effect type are used.",
           wxSize(600, 520));
    kind->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { _kind_changed(&event); });
    // Run without an event, as there is nothing to skip; it only brings the enabled fields in line
    // with the form's kind.
    _kind_changed();
    gui::safe_focus(kind);
}

void EffectDialog::_kind_changed(wxCommandEvent* event) {
    // Kinds 1 and 2 act on an inventory item; the others, and -1 for no selection, take the
    // variable fields. Exactly one group is enabled at a time, so a new kind that works on items
    // has to be added to this test.
    const bool changes_variable = kind->GetSelection() != 1 && kind->GetSelection() != 2;
    variable->Enable(changes_variable);
    operation->Enable(changes_variable);
    value->Enable(changes_variable);
    item->Enable(!changes_variable);
    if (event) event->Skip();
}

// Positions are resolved against the copied names: item 1 is the second entry of _items, whatever
// has since happened to the project's own list.
GamebookEffect EffectDialog::value_result() const {
    return effect_result({.kind = kind->GetSelection(),
                          .variable = variable->GetSelection(),
                          .operation = operation->GetSelection(),
                          .value = utf8_text(value->GetValue()),
                          .item = item->GetSelection()},
                         _variables, _items);
}

}  // namespace quill::creator_ui::gamebook
