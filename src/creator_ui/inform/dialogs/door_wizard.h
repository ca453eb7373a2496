#pragma once
// The form that adds a door between two rooms: its name, an optional
// description, the rooms, the direction from the first room through it, the
// state it starts in and an optional key. It only collects text; the add
// command fills in the opposite direction and door_source tests the answer.
// GUI thread only.
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "creator_ui/inform/inform_doors.h"

namespace quill::creator_ui::dialogs {

using DoorWizardValues = creator_ui::DoorAnswers;

class DoorWizardDialog : public wxDialog {
public:
    // room_names are both room lists' choices, object_names the key list's;
    // direction_names the directions offered, the twelve standard ones when
    // empty, the first chosen.
    DoorWizardDialog(wxWindow* parent, const std::vector<std::string>& room_names,
                     const std::vector<std::string>& object_names,
                     const std::vector<std::string>& direction_names = {});

    // The controls as they stand, untrimmed; the state as "closed", "open" or
    // "locked"; opposite_direction left empty for the caller.
    DoorWizardValues values() const;

    // The door form's labelled text field; a multi-line one is 100 pixels high.
    static wxTextCtrl* _text(wxWindow* parent, wxBoxSizer* layout, const std::string& name, bool multiline = false);
    // The door form's labelled editable drop-down.
    static wxComboBox* _combo(wxWindow* parent, wxBoxSizer* layout, const std::string& name,
                              const std::vector<std::string>& choices);

    wxTextCtrl* name = nullptr;
    wxTextCtrl* description = nullptr;
    wxComboBox* first_room = nullptr;
    wxChoice* direction = nullptr;
    wxComboBox* second_room = nullptr;
    wxRadioBox* initial_state = nullptr;  // Closed, Open, Locked
    wxComboBox* key_name = nullptr;
};

}  // namespace quill::creator_ui::dialogs
