/*
 * Collects the parts of a new verb in one form and returns them as one answer. Target and outcome
 * are read as row numbers, which the verb_ functions turn into words and enabled states. A change
 * to either runs _update_enabled, which switches the character check box and the ending message on
 * or off; values() reads the controls whether they are enabled or not.
 */
#include "creator_ui/inform/dialogs/verb_wizard.h"

#include <wx/panel.h>
#include <wx/stattext.h>

#include "creator_ui/inform/wizard_rules.h"
#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/labelled_controls.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::dialogs {

namespace {

constexpr const char* TITLE = "Add a verb";

}  // namespace

wxTextCtrl* VerbWizardDialog::_text(wxWindow* parent, wxBoxSizer* layout, const std::string& name, bool multiline) {
    return gui::field_text(parent, layout, name, multiline, 120);
}

VerbWizardDialog::VerbWizardDialog(wxWindow* parent) : wxDialog(parent, wxID_ANY, TITLE) {
    platform::set_accessible_name(this, TITLE);
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Verb details");
    auto* layout = new wxBoxSizer(wxVERTICAL);
    constexpr int SIDES = wxLEFT | wxRIGHT | wxTOP;

    // The controls are created in reading order, since Tab moves through siblings in the order of
    // their creation.
    verb = _text(panel, layout, "Verb command, for example slap");
    synonyms = _text(panel, layout, "Optional synonyms, separated by commas");
    layout->Add(gui::named_label(panel, "What does the verb apply to?", "What does the verb apply to"), 0, SIDES, 8);
    const wxString targets[] = {"One thing or character", "Nothing"};
    // One row, so the two buttons stand side by side. The box has no caption, as the label above
    // shows the question.
    applies_to =
        new wxRadioBox(panel, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 2, targets, 1, wxRA_SPECIFY_ROWS);
    // The group is named as its label reads: a name of its own was heard
    // after the label's, the one question in two wordings.
    platform::set_accessible_name(applies_to, "What does the verb apply to?");
    applies_to->SetSelection(0);
    layout->Add(applies_to, 0, wxEXPAND | wxALL, 8);
    people_only = gui::named_check_box(panel, "Only allow a character as the target", false);
    layout->Add(people_only, 0, wxALL, 8);
    applies_to->Bind(wxEVT_RADIOBOX, [this](wxCommandEvent& event) { _update_enabled(&event); });

    response = _text(panel, layout, "What happens when the verb succeeds", true);
    layout->Add(gui::named_label(panel, "What happens to the story afterward?", "Verb outcome"), 0, SIDES, 8);
    // The order matters: _update_enabled and values() pass on the row number, 0 to continue, 1 to
    // win, 2 to lose.
    const wxString outcomes[] = {"Continue playing", "Win the story", "Lose the story"};
    outcome = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, outcomes);
    platform::set_accessible_name(outcome, "Verb outcome");
    layout->Add(outcome, 0, wxEXPAND | wxALL, 8);
    outcome->SetSelection(0);
    ending_message = _text(panel, layout, "Optional win or loss ending message", true);
    outcome->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { _update_enabled(&event); });

    layout->Add(gui::named_label(panel,
                             "Example: verb \"slap\" creates the command SLAP [something]. Inform calls this an "
                             "action; Quillmere writes the action and grammar for you.",
                             "Verb wizard explanation"),
                0, wxEXPAND | wxALL, 8);
    layout->Add(gui::standard_dialog_buttons(this, panel, wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);

    gui::fit_panel(this, panel, layout, 680);
    SetMinSize(wxSize(680, 600));
    wxSize size = GetSize();
    // IncTo raises each side separately to the minimum: 700 by 560 becomes 700 by 600, and 700 by
    // 640 stays as it is.
    size.IncTo(GetMinSize());
    SetSize(size);
    // Reads both choices and sets both dependent controls, so it must come after the last of them
    // is built. The SetSelection calls above send no event that would have run it.
    _update_enabled();
    gui::safe_focus(verb);
}

void VerbWizardDialog::_update_enabled(wxCommandEvent* event) {
    const VerbControls enabled = verb_controls(applies_to->GetSelection(), outcome->GetSelection());
    people_only->Enable(enabled.people_only);
    ending_message->Enable(enabled.ending_message);
    // The constructor passes no event; a real one is skipped so that other handlers still get it.
    if (event) event->Skip();
}

VerbWizardValues VerbWizardDialog::values() const {
    VerbWizardValues answer;
    answer.verb = utf8_text(verb->GetValue());
    answer.synonyms = utf8_text(synonyms->GetValue());
    answer.applies_to = verb_target_word(applies_to->GetSelection());
    // A tick survives a switch to "Nothing", so the target's row is passed as well: ticked with
    // row 1 answers false.
    answer.people_only = verb_people_only(people_only->GetValue(), applies_to->GetSelection());
    answer.response = utf8_text(response->GetValue());
    answer.outcome = verb_outcome_word(outcome->GetSelection());
    answer.ending_message = utf8_text(ending_message->GetValue());
    return answer;
}

}  // namespace quill::creator_ui::dialogs
