#pragma once
// The character editor: a character's name, description, greeting, general
// conversation response and starting room, for adding and editing.
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "creator_ui/tads/model.h"

namespace quill::creator_ui::tads {

class TadsActorDialog : public wxDialog {
public:
    // rooms is copied; the room choice lists it by name and indexes into the
    // copy. location presets the room by identifier (unmatched: the first).
    TadsActorDialog(wxWindow* parent, const std::vector<TadsRoom>& rooms, const std::string& name = "",
                    const std::string& description = "", const std::string& location = "",
                    const std::string& greeting = "", const std::string& response = "");

    // The character the fields describe, with the identifier proposed from
    // its name; empty long texts become the record's defaults. EntryError
    // for an empty name, then for no rooms. Reads the controls only.
    TadsActor values() const;

    wxTextCtrl* name = nullptr;
    wxTextCtrl* description = nullptr;
    wxTextCtrl* greeting = nullptr;
    wxTextCtrl* response = nullptr;
    wxChoice* location = nullptr;

private:
    std::vector<TadsRoom> _rooms;
};

}  // namespace quill::creator_ui::tads
