/*
 * Lays out the puzzle form top to bottom through four small helpers, each of which adds a label
 * and, except for the plain label one, the control under it. The suggestion lists are worked out
 * once by puzzle_choices before any field is made. After that a single link between fields
 * remains: the outcome decides whether the ending message can be edited. The size is settled last,
 * when every field is in place and can be measured.
 */
#include "creator_ui/inform/dialogs/puzzle_wizard.h"

#include <wx/panel.h>

#include "creator_ui/inform/wizard_rules.h"
#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/labelled_controls.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::dialogs {
namespace {

// By index, as puzzle_outcome_for reads them.
const std::vector<std::string> OUTCOMES = {"Continue playing", "Win the story", "Lose the story"};

// No border on top: the label above already brings 6 pixels on all its sides, and another one
// would double the gap.
const int CONTROL_FLAGS = wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM;

// The given height, grown where the fields would not fit in it (a larger
// font or theme): a squeezed multi-line field can shrink to nothing. The
// width stays, as the long texts wrap to it.
void keep_size_or_grow(wxDialog* dialog) {
    // Needs the dialog's sizer to be set already. The comparison uses the client area, which
    // leaves out title bar and frame, since that is the space the sizer fills.
    const int needed = dialog->GetSizer()->CalcMin().GetHeight();
    const wxSize client = dialog->GetClientSize();
    // With a client height of 610 and 700 needed, the client area becomes 700 high; with 560
    // needed nothing changes, so the dialog is never made smaller here.
    if (needed > client.GetHeight()) dialog->SetClientSize(wxSize(client.GetWidth(), needed));
}

}  // namespace

wxStaticText* PuzzleWizardDialog::_label(wxWindow* parent, wxBoxSizer* layout, const std::string& text) {
    wxStaticText* label = gui::named_label(parent, text);
    layout->Add(label, 0, wxALL, 6);
    return label;
}

wxChoice* PuzzleWizardDialog::_choice(wxWindow* parent, wxBoxSizer* layout, const std::string& name,
                                      const std::vector<std::string>& values) {
    _label(parent, layout, name);
    auto* choice = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wx_texts(values));
    platform::set_accessible_name(choice, name);
    // An empty list has no entry 0 to select, so the control is then left without a selection.
    if (!values.empty()) choice->SetSelection(0);
    layout->Add(choice, 0, CONTROL_FLAGS, 6);
    return choice;
}

// Unlike _choice this preselects nothing: the field starts empty and accepts typed text, so a
// field the user skips is answered as an empty text and not as the first suggestion.
wxComboBox* PuzzleWizardDialog::_combo(wxWindow* parent, wxBoxSizer* layout, const std::string& name,
                                       const std::vector<std::string>& values) {
    _label(parent, layout, name);
    auto* combo = new wxComboBox(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wx_texts(values), wxCB_DROPDOWN);
    platform::set_accessible_name(combo, name);
    layout->Add(combo, 0, CONTROL_FLAGS, 6);
    return combo;
}

wxTextCtrl* PuzzleWizardDialog::_text(wxWindow* parent, wxBoxSizer* layout, const std::string& name,
                                      bool multiline) {
    _label(parent, layout, name);
    auto* text = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                multiline ? wxSize(-1, 100) : wxDefaultSize, multiline ? wxTE_MULTILINE : 0);
    platform::set_accessible_name(text, name);
    // Only multi-line fields take a share of spare height. The message and the ending message have
    // equal weight, so they grow together while the other fields keep their height.
    layout->Add(text, multiline ? 1 : 0, CONTROL_FLAGS, 6);
    return text;
}

PuzzleWizardDialog::PuzzleWizardDialog(wxWindow* parent, const std::vector<std::string>& subjects,
                                       const std::vector<std::string>& targets,
                                       const std::vector<std::string>& people)
    : wxDialog(parent, wxID_ANY, "Add a puzzle", wxDefaultPosition, wxSize(680, 650)) {
    platform::set_accessible_name(this, "Add a puzzle");
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Puzzle details");
    auto* layout = new wxBoxSizer(wxVERTICAL);
    // Three lists go in and four come out, one for each combo box below.
    const PuzzleChoices choices = puzzle_choices(subjects, targets, people);

    kind = _choice(panel, layout, "Puzzle type", std::vector<std::string>(TYPES.begin(), TYPES.end()));
    subject = _combo(panel, layout, "Main door, container, object, or device", choices.subject);
    target = _combo(panel, layout, "Key, recipient, or character", choices.target);
    location = _combo(panel, layout, "Location, topic, or container", choices.location);
    reward = _combo(panel, layout, "Optional reward object", choices.reward);
    message = _text(panel, layout, "Message shown when solved", true);
    // The question is what is shown; the choice is read by what it decides.
    _label(panel, layout, "What happens when the puzzle is solved?");
    // Built here and not through _choice, which would use one text both as label and as accessible
    // name.
    outcome = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wx_texts(OUTCOMES));
    platform::set_accessible_name(outcome, "Puzzle outcome");
    outcome->SetSelection(0);
    layout->Add(outcome, 0, CONTROL_FLAGS, 6);
    ending_message = _text(panel, layout, "Optional win or loss ending message", true);
    outcome->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { _update_enabled(&event); });

    auto* explanation = new wxStaticText(panel, wxID_ANY,
                                         "The wizard creates a straightforward starting rule. Advanced conditions "
                                         "can be edited in the generated Inform source.");
    platform::set_accessible_name(explanation, "Puzzle wizard explanation");
    // Wrapping has to come before the form is measured, because the number of lines decides the
    // height needed. A client width of 664 gives 648 for the text, after 8 pixels of border on
    // each side.
    explanation->Wrap(GetClientSize().GetWidth() - 2 * 8);
    layout->Add(explanation, 0, wxEXPAND | wxALL, 8);
    layout->Add(gui::standard_dialog_buttons(this, panel, wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);

    gui::fill_with_panel(this, panel, layout, false);
    // Runs after fill_with_panel, as it measures the dialog's sizer; the Layout call that follows
    // spreads the fields over the final size.
    keep_size_or_grow(this);
    Layout();
    // The selection made in code raised no event, so the ending message gets its first state here,
    // for "Continue playing".
    _update_enabled();
    gui::safe_focus(kind);
}

void PuzzleWizardDialog::_update_enabled(wxCommandEvent* event) {
    // Enabling or disabling leaves the text in place, so switching from a win to continuing and
    // back does not lose what was typed.
    ending_message->Enable(puzzle_ending_message_enabled(outcome->GetSelection()));
    if (event) event->Skip();
}

PuzzleWizardValues PuzzleWizardDialog::values() const {
    PuzzleWizardValues answer;
    // The kind is answered as the label shown, whereas the outcome below goes by its index: entry
    // 1, "Win the story", becomes "win". Rewording a type changes the answer; rewording an outcome
    // does not, but reordering the outcomes does.
    answer.kind = utf8_text(kind->GetStringSelection());
    answer.subject = utf8_text(subject->GetValue());
    answer.target = utf8_text(target->GetValue());
    answer.location = utf8_text(location->GetValue());
    answer.reward = utf8_text(reward->GetValue());
    answer.message = utf8_text(message->GetValue());
    answer.outcome = puzzle_outcome_for(outcome->GetSelection());
    answer.ending_message = utf8_text(ending_message->GetValue());
    return answer;
}

}  // namespace quill::creator_ui::dialogs
