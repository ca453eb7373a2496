#pragma once
// The object editor: an object's name, description, starting room, whether
// the player can take it, its type and its two container settings, for
// adding and editing.
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "creator_ui/tads/model.h"

namespace quill::creator_ui::tads {

class TadsObjectDialog : public wxDialog {
public:
    // rooms is copied; the room choice lists it by name and indexes into the
    // copy. location presets the room by identifier (unmatched: the first);
    // object_kind presets the type by code (unmatched: a thing).
    TadsObjectDialog(wxWindow* parent, const std::vector<TadsRoom>& rooms, const std::string& name = "",
                     const std::string& description = "", const std::string& location = "", bool portable = true,
                     const std::string& object_kind = "thing", bool openable = false, bool initially_open = false);

    // The object the fields describe, with the identifier proposed from its
    // name; EntryError for an empty name, then for no rooms. The container
    // boxes are returned whatever the type. Reads the controls only.
    TadsObject values() const;

    wxTextCtrl* name = nullptr;
    wxTextCtrl* description = nullptr;
    wxChoice* location = nullptr;
    wxCheckBox* portable = nullptr;
    wxChoice* object_kind = nullptr;
    wxCheckBox* openable = nullptr;
    wxCheckBox* initially_open = nullptr;

private:
    std::vector<TadsRoom> _rooms;
};

}  // namespace quill::creator_ui::tads
