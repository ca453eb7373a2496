#pragma once
// The form that names a region and picks the rooms that belong to it; a
// region without rooms is allowed. It only collects text; region_source
// tests the answer. GUI thread only.
#include <string>
#include <vector>

#include <wx/checklst.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "creator_ui/inform/inform_rooms.h"

namespace quill::creator_ui::dialogs {

using RegionWizardValues = creator_ui::RegionAnswers;

class RegionWizardDialog : public wxDialog {
public:
    // room_names are the rows of the room list, in that order, none checked.
    RegionWizardDialog(wxWindow* parent, const std::vector<std::string>& room_names);

    // The name as typed and the checked rooms in list order.
    RegionWizardValues values() const;

    wxTextCtrl* name = nullptr;
    wxCheckListBox* rooms = nullptr;
};

}  // namespace quill::creator_ui::dialogs
