/*
 * Shows a door, given or fresh, as two sides of room and direction plus lock, key and open state,
 * and reads the controls back through door_values. The room choices follow the order of _rooms and
 * the key choice that of _objects, so those lists must stay as they were when the choices were
 * filled.
 */
#include "creator_ui/tads/door_dialog.h"

#include <wx/checkbox.h>

#include "creator_ui/tads/dialog_tables.h"
#include "creator_ui/tads/dialogs_frame.h"
#include "creator_ui/tads/item_entries.h"
#include "gui/wx_text.h"

namespace quill::creator_ui::tads {

TadsDoorDialog::TadsDoorDialog(wxWindow* parent, const std::vector<TadsRoom>& rooms,
                               const std::vector<TadsObject>& objects, const std::optional<TadsDoor>& door)
    : wxDialog(parent, wxID_ANY, "Door"), _rooms(rooms), _objects(objects) {
    DialogFrame frame(this, "TADS door");
    // What a new door starts with.
    TadsDoor fresh;
    // These directions count only when no door was passed: value_or takes the given door whole and
    // merges nothing from this one.
    fresh.direction_a = "north";
    fresh.direction_b = "south";
    const TadsDoor shown = door.value_or(fresh);
    const std::vector<std::string> room_names = names_of(_rooms);
    name = frame.text_field("Door name", shown.name);
    room_a = frame.choice_field("First room", room_names, selection_over(_rooms, preset_position(_rooms, shown.room_a)));
    // The second side falls back to the second room, so that a new door
    // starts between two different rooms.
    room_b = frame.choice_field("Second room", room_names, selection_over(_rooms, to_room_position(_rooms, shown.room_b)));
    direction_a = frame.choice_field("Direction from first room", labels_of(DIRECTIONS),
                                     code_position(DIRECTIONS, shown.direction_a));
    direction_b = frame.choice_field("Direction from second room", labels_of(DIRECTIONS),
                                     code_position(DIRECTIONS, shown.direction_b));
    locked = frame.check_box("Door starts locked", shown.locked);
    // The extra first entry shifts the objects by one, so the object at index 0 is selected at
    // position 1. A key_object that is empty or matches no object opens on "No key".
    std::vector<std::string> keys{"No key"};
    for (const TadsObject& object : _objects) keys.push_back(object.name);
    key = frame.choice_field("Key object, optional", keys, preset_position_after_none(_objects, shown.key_object),
                             "Key object");
    open = frame.check_box("Door starts open", shown.initially_open);
    // Reads all the entries once on OK and discards the door; an EntryError thrown on the way is
    // shown and the dialog stays open.
    frame.finish(name, [this] { values(); });
}

TadsDoor TadsDoorDialog::values() const {
    // The arguments go side by side, room and then direction, unlike the order in which the
    // controls were created. The four selections are all plain integers, so swapping two of them
    // would still compile and would store the wrong room or direction.
    return door_values(_rooms, _objects, utf8_text(name->GetValue()), room_a->GetSelection(),
                       direction_a->GetSelection(), room_b->GetSelection(), direction_b->GetSelection(),
                       locked->GetValue(), key->GetSelection(), open->GetValue());
}

}  // namespace quill::creator_ui::tads
