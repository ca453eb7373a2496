/*
 * Shows the form for one object and turns what it holds back into a TadsObject. The constructor
 * lays out the rows through a DialogFrame, presetting the two choices by position, and values()
 * hands the controls' contents to object_values(). Both choices are read back as bare positions,
 * so their entries must keep the order of _rooms and OBJECT_KINDS.
 */
#include "creator_ui/tads/object_dialog.h"

#include <wx/checkbox.h>

#include "creator_ui/tads/dialogs_frame.h"
#include "creator_ui/tads/item_entries.h"
#include "gui/wx_text.h"

namespace quill::creator_ui::tads {

TadsObjectDialog::TadsObjectDialog(wxWindow* parent, const std::vector<TadsRoom>& rooms, const std::string& name_value,
                                   const std::string& description_value, const std::string& location_id,
                                   bool portable_value, const std::string& kind_code, bool openable_value,
                                   bool open_value)
    : wxDialog(parent, wxID_ANY, "Object"), _rooms(rooms) {
    DialogFrame frame(this, "TADS object");
    name = frame.text_field("Object name", name_value);
    description = frame.multiline_field("Description", description_value, wxSize(540, 120), "Object description");
    location = frame.choice_field("Starting room", names_of(_rooms),
                                  selection_over(_rooms, preset_position(_rooms, location_id)));
    portable = frame.check_box("Player can take this object", portable_value);
    object_kind = frame.choice_field("Object type", labels_of(OBJECT_KINDS), code_position(OBJECT_KINDS, kind_code));
    openable = frame.check_box("Container can be opened and closed", openable_value);
    initially_open = frame.check_box("Container starts open", open_value);
    // Called for its exception alone: the object is dropped, and an EntryError marks fields that
    // make no object.
    frame.finish(name, [this] { values(); });
}

// GetSelection() gives wxNOT_FOUND (-1) when nothing is chosen; it goes to object_values() as it
// is.
TadsObject TadsObjectDialog::values() const {
    return object_values(_rooms, utf8_text(name->GetValue()), utf8_text(description->GetValue()),
                         location->GetSelection(), portable->GetValue(), object_kind->GetSelection(),
                         openable->GetValue(), initially_open->GetValue());
}

}  // namespace quill::creator_ui::tads
