/*
 * Asks for a character's name, description, starting room, greeting and general response, and
 * gives them back as a TadsActor. The constructor fills the controls from the preset values
 * through a DialogFrame, and values() reads them again. Both work on _rooms, whose order ties the
 * chosen position to a room.
 */
#include "creator_ui/tads/actor_dialog.h"

#include <wx/textctrl.h>

#include "creator_ui/tads/dialogs_frame.h"
#include "creator_ui/tads/item_entries.h"
#include "gui/wx_text.h"

namespace quill::creator_ui::tads {

TadsActorDialog::TadsActorDialog(wxWindow* parent, const std::vector<TadsRoom>& rooms, const std::string& name_value,
                                 const std::string& description_value, const std::string& location_id,
                                 const std::string& greeting_value, const std::string& response_value)
    : wxDialog(parent, wxID_ANY, "Character"), _rooms(rooms) {
    DialogFrame frame(this, "TADS character");
    // The four texts, their labels named like the fields.
    const struct {
        // Each row holds the address of a member pointer, so the loop can store the control it
        // creates there. The presets are references to the constructor's arguments, which outlive
        // the loop.
        const char* text;
        wxTextCtrl** member;
        const std::string& preset;
        bool multiline;
    } fields[] = {
        {"Character name", &name, name_value, false},
        {"Description", &description, description_value, true},
        {"Greeting", &greeting, greeting_value, true},
        {"General conversation response", &response, response_value, true},
    };
    for (const auto& field : fields)
        *field.member = field.multiline
                            ? frame.multiline_field(field.text, field.preset, wxSize(-1, 80), {}, true)
                            : frame.text_field(field.text, field.preset, {}, true);
    location = frame.choice_field("Starting room", names_of(_rooms),
                                  selection_over(_rooms, preset_position(_rooms, location_id)));
    // Runs after the loop, since name is null until then. The TadsActor that values() builds is
    // dropped here.
    frame.finish(name, [this] { values(); });
}

TadsActor TadsActorDialog::values() const {
    // The selection is a position in _rooms, matching the order names_of listed them in.
    return actor_values(_rooms, utf8_text(name->GetValue()), utf8_text(description->GetValue()),
                        location->GetSelection(), utf8_text(greeting->GetValue()), utf8_text(response->GetValue()));
}

}  // namespace quill::creator_ui::tads
