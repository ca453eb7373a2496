#pragma once
// The form that describes one room, for adding one or editing the selected
// one: its name, its description and, optionally, one link to another room.
// It only collects text; room_source tests the answer. GUI thread only.
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "creator_ui/inform/inform_rooms.h"
#include "gui/announcer.h"

namespace quill::creator_ui::dialogs {

using RoomWizardValues = creator_ui::RoomAnswers;

// An edit form's name field, shown but not changed there: a key that would
// type or delete in it is answered by `why` through the form's announcer,
// and the field stays as it is.
void say_why_name_is_fixed(wxTextCtrl* field, gui::Announcer& announcer, std::string why);

inline constexpr const char* ROOM_NAME_FIXED =
    "The room's name cannot be changed here. To rename the room, use Rename selected item in the Edit menu.";

class RoomWizardDialog : public wxDialog {
public:
    // initial fills the fields (an edit passes the room as it stands); editing
    // titles the form "Edit room" and makes the name read-only. rooms are the
    // connected-room choices (blank ones left out, the others untrimmed);
    // direction_names are offered after "No connection", the twelve standard
    // directions when empty.
    RoomWizardDialog(wxWindow* parent, const RoomWizardValues& initial = {}, bool editing = false,
                     const std::vector<std::string>& rooms = {},
                     const std::vector<std::string>& direction_names = {});

    // The fields as they stand, untrimmed; "No connection" answers an empty direction.
    RoomWizardValues values() const;

    // The room form's labelled text field; a multi-line one is 100 pixels high.
    static wxTextCtrl* _text(wxWindow* parent, wxBoxSizer* layout, const std::string& name, bool multiline = false);

    wxTextCtrl* name = nullptr;
    wxTextCtrl* description = nullptr;
    wxChoice* direction = nullptr;  // entry 0 is "No connection"
    wxComboBox* other_room = nullptr;
    gui::Announcer announcer{this};
};

}  // namespace quill::creator_ui::dialogs
