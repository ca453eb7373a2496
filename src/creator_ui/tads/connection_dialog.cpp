/*
 * Fills both room choices from one list of names, so that a selection is also an index into
 * _rooms, and leaves it to connection_values to turn the raw selections back into identifiers. The
 * same reading serves as the check on OK and as the result the caller fetches afterwards.
 */
#include "creator_ui/tads/connection_dialog.h"

#include <wx/choice.h>

#include "creator_ui/tads/dialogs_frame.h"

namespace quill::creator_ui::tads {

TadsConnectionDialog::TadsConnectionDialog(wxWindow* parent, const std::vector<TadsRoom>& rooms,
                                           const std::string& from_id, const std::string& direction_code,
                                           const std::string& to_id, bool two_way_value)
    : wxDialog(parent, wxID_ANY, "Connect TADS rooms"), _rooms(rooms) {
    DialogFrame frame(this, "Connect TADS rooms");
    std::vector<std::string> names;
    names.reserve(_rooms.size());
    for (const TadsRoom& room : _rooms) names.push_back(room.name);
    from_room = frame.choice_field("From room", names, preset_position(_rooms, from_id));
    direction = frame.choice_field("Direction", labels_of(DIRECTIONS), code_position(DIRECTIONS, direction_code));
    to_room = frame.choice_field("To room", names, to_room_position(_rooms, to_id));
    two_way = frame.check_box("Also create the reverse connection", two_way_value, "Also create reverse connection");
    // The result is dropped here: the call is made for the EntryError it may throw, which keeps
    // the dialog open.
    frame.finish(from_room, [this] { values(); });
}

TadsConnectionValues TadsConnectionDialog::values() const {
    return connection_values(_rooms, from_room->GetSelection(), direction->GetSelection(), to_room->GetSelection(),
                             two_way->GetValue());
}

}  // namespace quill::creator_ui::tads
