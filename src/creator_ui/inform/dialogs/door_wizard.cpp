/*
 * Builds the form for a door from labelled text fields, editable room and key lists, a direction
 * choice and three radio buttons, and gathers them into one answer. The constructor creates every
 * control that values() later reads, so values() needs the dialog to exist still. The radio
 * buttons and the STATES table are tied only by their order: the button's index picks the word.
 */
#include "creator_ui/inform/dialogs/door_wizard.h"

#include <wx/panel.h>

#include "creator_ui/inform/directions.h"
#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/labelled_controls.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::dialogs {
namespace {

// By the radio buttons' order; the generator takes the lower-case words.
constexpr const char* STATES[] = {"closed", "open", "locked"};

}  // namespace

wxTextCtrl* DoorWizardDialog::_text(wxWindow* parent, wxBoxSizer* layout, const std::string& name, bool multiline) {
    return gui::field_text(parent, layout, name, multiline, 100);
}

wxComboBox* DoorWizardDialog::_combo(wxWindow* parent, wxBoxSizer* layout, const std::string& name,
                                     const std::vector<std::string>& choices) {
    return gui::field_combo(parent, layout, name, choices);
}

DoorWizardDialog::DoorWizardDialog(wxWindow* parent, const std::vector<std::string>& room_names,
                                   const std::vector<std::string>& object_names,
                                   const std::vector<std::string>& direction_names)
    : wxDialog(parent, wxID_ANY, "Add a door") {
    platform::set_accessible_name(this, "Add a door");
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Door details");
    auto* layout = new wxBoxSizer(wxVERTICAL);

    name = _text(panel, layout, "Door name");
    description = _text(panel, layout, "Door description, optional", true);
    // The room lists are editable, so the answer may name a room that is not offered, or the same
    // room twice; nothing here compares the two.
    first_room = _combo(panel, layout, "First room", room_names);
    gui::FieldLayout placing;
    placing.border = 8;
    // The fallback is copied into a vector because both arms of the conditional must have one
    // type.
    direction = gui::labelled_choice(
        panel, layout, "Direction from the first room through the door",
        direction_names.empty() ? std::vector<std::string>(DIRECTIONS.begin(), DIRECTIONS.end()) : direction_names, 0,
        placing);
    second_room = _combo(panel, layout, "Second room", room_names);

    // Same order as STATES: Locked is button 2 and values() turns it into STATES[2], "locked". A
    // further state needs an entry in both arrays and a change to each 3 that counts them.
    const wxString states[] = {"Closed", "Open", "Locked"};
    initial_state = new wxRadioBox(panel, wxID_ANY, "Initial door state", wxDefaultPosition, wxDefaultSize, 3, states);
    platform::set_accessible_name(initial_state, "Initial door state");
    initial_state->SetSelection(0);
    layout->Add(initial_state, 0, wxEXPAND | wxALL, 8);

    key_name = _combo(panel, layout, "Key that unlocks the door, optional", object_names);

    layout->Add(gui::standard_dialog_buttons(this, panel, wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    gui::fit_to_minimum(this, panel, layout, wxSize(680, 720));
    gui::safe_focus(name);
}

DoorWizardValues DoorWizardDialog::values() const {
    const int at = initial_state->GetSelection();
    DoorWizardValues answer;
    answer.name = utf8_text(name->GetValue());
    answer.description = utf8_text(description->GetValue());
    answer.first_room = utf8_text(first_room->GetValue());
    answer.direction = utf8_text(direction->GetStringSelection());
    answer.second_room = utf8_text(second_room->GetValue());
    // GetSelection can give wxNOT_FOUND, which is -1; the range test keeps it from indexing before
    // the array and answers "closed" instead.
    answer.initial_state = at >= 0 && at < 3 ? STATES[at] : STATES[0];
    answer.key_name = utf8_text(key_name->GetValue());
    return answer;
}

}  // namespace quill::creator_ui::dialogs
