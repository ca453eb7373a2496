#pragma once
// The door editor: a door's name, the two rooms it joins and its direction
// from each, whether it starts locked, its key and whether it starts open,
// for adding and editing.
#include <optional>
#include <vector>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "creator_ui/tads/model.h"

namespace quill::creator_ui::tads {

class TadsDoorDialog : public wxDialog {
public:
    // rooms and objects are copied; the room choices list the rooms by name,
    // the key choice "No key" and then the objects. Without a door the
    // dialog opens on the first room going north, the second room going
    // south, no key and both boxes clear; a door's rooms, directions and key
    // are preset by identifier and code (unmatched: the first room, the
    // second room, north and "No key").
    TadsDoorDialog(wxWindow* parent, const std::vector<TadsRoom>& rooms, const std::vector<TadsObject>& objects,
                   const std::optional<TadsDoor>& door = std::nullopt);

    // The door the fields describe, with the identifier proposed from its
    // name; EntryError for fewer than two rooms, then an empty name, then
    // one room on both sides. Reads the controls only.
    TadsDoor values() const;

    wxTextCtrl* name = nullptr;
    wxChoice* room_a = nullptr;
    wxChoice* room_b = nullptr;
    wxChoice* direction_a = nullptr;
    wxChoice* direction_b = nullptr;
    wxCheckBox* locked = nullptr;
    wxChoice* key = nullptr;
    wxCheckBox* open = nullptr;

private:
    std::vector<TadsRoom> _rooms;
    std::vector<TadsObject> _objects;
};

}  // namespace quill::creator_ui::tads
