#pragma once
// The connection editor: an exit from one room to another in a direction,
// and whether the way back is made too. Opens on the given exit's values
// when editing one, else on the first room, north, the second room and
// both ways.
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>

#include "creator_ui/tads/dialog_tables.h"
#include "creator_ui/tads/model.h"

namespace quill::creator_ui::tads {

class TadsConnectionDialog : public wxDialog {
public:
    // rooms is copied; both room choices list it by name and index into the
    // copy. from_id and to_id preset the room choices by identifier
    // (unmatched: the first room, and the second room or the only one);
    // direction presets the direction by code (unmatched: north).
    TadsConnectionDialog(wxWindow* parent, const std::vector<TadsRoom>& rooms, const std::string& from_id = "",
                         const std::string& direction = "north", const std::string& to_id = "",
                         bool two_way = true);

    // The chosen rooms' identifiers, the direction code and the check box;
    // EntryError for fewer than two rooms or one room chosen twice.
    TadsConnectionValues values() const;

    wxChoice* from_room = nullptr;
    wxChoice* direction = nullptr;
    wxChoice* to_room = nullptr;
    wxCheckBox* two_way = nullptr;

private:
    std::vector<TadsRoom> _rooms;
};

}  // namespace quill::creator_ui::tads
