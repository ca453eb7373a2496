#pragma once
// The room editor: a room's name and description, for adding and editing.
#include <string>

#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "creator_ui/tads/model.h"

namespace quill::creator_ui::tads {

class TadsRoomDialog : public wxDialog {
public:
    TadsRoomDialog(wxWindow* parent, const std::string& name = "", const std::string& description = "");

    // The room the fields describe, with the identifier proposed from its
    // name and no exits; EntryError for an empty name. Reads the fields only.
    TadsRoom values() const;

    wxTextCtrl* name = nullptr;
    wxTextCtrl* description = nullptr;
};

}  // namespace quill::creator_ui::tads
