#pragma once
// The form that joins two rooms by a direction: the first room, the
// direction from it, the second room. It only collects text;
// connection_source tests the answer. GUI thread only.
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>

#include "creator_ui/inform/inform_rooms.h"

namespace quill::creator_ui::dialogs {

using ConnectionWizardValues = creator_ui::ConnectionAnswers;

class ConnectionWizardDialog : public wxDialog {
public:
    // room_names are both room lists' choices; direction_names the
    // directions offered, the twelve standard ones when empty, the first chosen.
    ConnectionWizardDialog(wxWindow* parent, const std::vector<std::string>& room_names,
                           const std::vector<std::string>& direction_names = {});

    // The three controls as they stand, untrimmed.
    ConnectionWizardValues values() const;

    // The connection form's labelled editable drop-down.
    static wxComboBox* _combo(wxWindow* parent, wxBoxSizer* layout, const std::string& name,
                              const std::vector<std::string>& choices);

    wxComboBox* first_room = nullptr;
    wxChoice* direction = nullptr;
    wxComboBox* second_room = nullptr;
};

}  // namespace quill::creator_ui::dialogs
