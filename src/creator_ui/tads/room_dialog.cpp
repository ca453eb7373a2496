/*
 * Shows the form for a room's name and description; the constructor fills the fields and values()
 * passes their text as UTF-8 to room_values().
 */
#include "creator_ui/tads/room_dialog.h"

#include <wx/textctrl.h>

#include "creator_ui/tads/dialog_tables.h"
#include "creator_ui/tads/dialogs_frame.h"
#include "gui/wx_text.h"

namespace quill::creator_ui::tads {

TadsRoomDialog::TadsRoomDialog(wxWindow* parent, const std::string& name_value, const std::string& description_value)
    : wxDialog(parent, wxID_ANY, "Room") {
    DialogFrame frame(this, "TADS room");
    name = frame.text_field("Room name", name_value, {}, true);
    description = frame.multiline_field("Room description", description_value, wxSize(540, 150), {}, true);
    // The room is discarded; the call matters for the EntryError that an empty name raises.
    frame.finish(name, [this] { values(); });
}

TadsRoom TadsRoomDialog::values() const {
    return room_values(utf8_text(name->GetValue()), utf8_text(description->GetValue()));
}

}  // namespace quill::creator_ui::tads
