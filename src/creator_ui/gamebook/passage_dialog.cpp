/*
 * Builds the passage form, keeps the edited values in its controls and turns them back into a
 * passage on request. The constructor fills the controls from a prepared form, while the
 * conditions and effects live in the lists of the shared host class, whose commands the buttons
 * call. Pressing OK runs a check that calls values(), and a refusal arrives there as an exception.
 * The opener then calls values() again for the result, so the dialog must still exist at that
 * point.
 */
#include "creator_ui/gamebook/passage_dialog.h"

#include <functional>
#include <initializer_list>
#include <utility>

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/stattext.h>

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
using parts::list_with_buttons;
using parts::named_choice;

}  // namespace

// The label is created before its field, since creation order sets the tab order and lets a screen
// reader pair the two.
wxTextCtrl* PassageDialog::_text(wxWindow* parent, wxSizer* layout, const std::string& name,
                                 const std::string& value) {
    layout->Add(named_label(parent, name), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    auto* field = new wxTextCtrl(parent, wxID_ANY, wx_text(value));
    platform::set_accessible_name(field, name);
    layout->Add(field, 0, wxEXPAND | wxALL, 8);
    return field;
}

// The dialog base is built before the list host, so the window pointer handed to the host is
// already valid. The passage is read only during construction, but the project is kept by
// reference and must outlive the dialog.
PassageDialog::PassageDialog(wxWindow* parent, const GamebookProject& project_,
                             const std::optional<GamebookPassage>& passage)
    : wxDialog(parent, wxID_ANY, "Passage details", wxDefaultPosition, wxSize(760, 760)),
      LogicListHost(this, project_, passage ? passage->conditions : std::vector<GamebookCondition>{},
                    passage ? passage->effects : std::vector<GamebookEffect>{}) {
    platform::set_accessible_name(this, "Passage details");
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Passage details");
    auto* layout = new wxBoxSizer(wxVERTICAL);
    const PassageForm form = passage_form(project, passage ? &*passage : nullptr);

    title_field = _text(panel, layout, "Passage title", form.title);

    layout->Add(named_label(panel, "Passage text"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    text_field = new wxTextCtrl(panel, wxID_ANY, wx_text(form.text), wxDefaultPosition, wxDefaultSize,
                                wxTE_MULTILINE);
    platform::set_accessible_name(text_field, "Passage text");
    layout->Add(text_field, 1, wxEXPAND | wxALL, 8);

    auto* kinds = new wxBoxSizer(wxHORIZONTAL);
    kinds->Add(named_label(panel, "Passage type"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    passage_type = named_choice(panel, "Passage type", choices_of(TYPES), form.passage_type);
    kinds->Add(passage_type, 1, wxEXPAND | wxALL, 4);
    kinds->Add(named_label(panel, "Ending type"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    ending = named_choice(panel, "Ending type", choices_of(ENDING_TYPES), form.ending);
    kinds->Add(ending, 1, wxEXPAND | wxALL, 4);
    layout->Add(kinds, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);

    auto* destination_label = new wxStaticText(panel, wxID_ANY, "Automatic destination, used only for Automatic passages");
    platform::set_accessible_name(destination_label, "Automatic destination");
    layout->Add(destination_label, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    wxArrayString titles;
    // Rows follow project.passages one for one, so row 2 stands for passages[2]. values() hands on
    // only the row number; sorting or filtering the titles here, or changing the passages while
    // the dialog is open, would make it point to another passage. Two passages with the same title
    // stay distinct this way.
    for (const GamebookPassage& p : project.passages) titles.Add(wx_text(p.title));
    auto_target = named_choice(panel, "Automatic destination", titles, form.destination);
    layout->Add(auto_target, 0, wxEXPAND | wxALL, 8);
    missing_target = form.missing_target;
    // The list was just added as the last of seven items, index 6. Inserting at the count less one
    // puts the notice at 6 and moves the list to 7, so the notice stands between the label and the
    // list.
    if (!missing_target.empty()) {
        // Heard with the list itself, which shows no entry until one is picked.
        layout->Insert(layout->GetItemCount() - 1, named_label(panel, MISSING_DESTINATION), 0,
                       wxLEFT | wxRIGHT | wxTOP, 8);
        platform::set_accessible_name(auto_target, "Automatic destination, " + std::string(MISSING_DESTINATION));
        // Once the user picks an entry the warning in the name no longer holds, so the plain name
        // returns. missing_target itself stays set; values() passes it on together with the
        // selection.
        auto_target->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
            platform::set_accessible_name(auto_target, "Automatic destination");
            event.Skip();
        });
    }

    auto* logic = new wxBoxSizer(wxHORIZONTAL);
    condition_list = list_with_buttons(
        panel, logic, "Passage conditions", "condition", [this](wxCommandEvent& e) { add_condition(&e); },
        [this](wxCommandEvent& e) { edit_condition(&e); }, [this](wxCommandEvent& e) { delete_condition(&e); });
    effect_list = list_with_buttons(
        panel, logic, "Passage entry effects", "effect", [this](wxCommandEvent& e) { add_effect(&e); },
        [this](wxCommandEvent& e) { edit_effect(&e); }, [this](wxCommandEvent& e) { delete_effect(&e); });
    layout->Add(logic, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);

    if (wxSizer* buttons = gui::standard_dialog_buttons(this, panel, wxOK | wxCANCEL))
        layout->Add(buttons, 0, wxEXPAND | wxALL, 8);
    gui::fill_with_panel(this, panel, layout, false);

    // The order matters from here on. Refilling needs both list boxes, and the OK check and the
    // Enter handling need the OK button. The refill also needs the row texts overridden below,
    // which are in force in this constructor's body but not yet in the host's constructor.
    _refresh_logic();
    // The result is thrown away: values() is called only for the exception it raises when the form
    // is not acceptable.
    gui::check_on_ok(this, passage ? "Could not edit passage" : "Could not add passage", [this] { (void)values(); });
    _edit_rows_on_enter();
    gui::safe_focus(title_field);
}

// This check displaces the one bound in the constructor, so one that leaves out values() would
// also lose the test for an empty title.
void PassageDialog::check_title(const std::string& caption, std::function<void()> check) {
    gui::check_on_ok(this, caption, std::move(check), title_field);
}

// Conditions and effects come from the host's record lists, not from the list boxes, which hold
// only row texts. The three choices are passed as row numbers, with wxNOT_FOUND (-1) where nothing
// is selected, as in an automatic destination not yet picked.
PassageValues PassageDialog::values() const {
    return passage_values(project,
                          {.title = utf8_text(title_field->GetValue()),
                           .text = utf8_text(text_field->GetValue()),
                           .passage_type = passage_type->GetSelection(),
                           .ending = ending->GetSelection(),
                           .destination = auto_target->GetSelection(),
                           .missing_target = missing_target},
                          conditions, effects);
}

// A condition may hold a passage id, which means something only within the project, so the project
// goes along; an effect has no such reference.
std::string PassageDialog::_condition_text(const GamebookCondition& condition) const {
    return condition_row(project, condition, LogicHost::passage);
}

std::string PassageDialog::_effect_text(const GamebookEffect& effect) const {
    return effect_row(effect, LogicHost::passage);
}

}  // namespace quill::creator_ui::gamebook
