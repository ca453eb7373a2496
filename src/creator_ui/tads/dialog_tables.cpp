#include "creator_ui/tads/dialog_tables.h"

#include "creator_ui/tads/source.h"
#include "util/text.h"

namespace quill::creator_ui::tads {

TadsRoom room_values(std::string_view name, std::string_view description) {
    const std::string trimmed = text::strip(name);
    if (trimmed.empty()) throw EntryError("Enter a room name.");
    TadsRoom room{.identifier = tads_identifier(trimmed, "room"), .name = trimmed};
    std::string told = text::strip(description);
    if (!told.empty()) room.description = std::move(told);
    return room;
}

TadsVariable variable_values(std::string_view name, bool initial_value) {
    const std::string trimmed = text::strip(name);
    if (trimmed.empty()) throw EntryError("Enter a variable name.");
    return TadsVariable{.identifier = tads_identifier(trimmed, "flag"), .name = trimmed, .initial_value = initial_value};
}

TadsConnectionValues connection_values(const std::vector<TadsRoom>& rooms, int from_position, int direction_position,
                                       int to_position, bool two_way) {
    if (rooms.size() < 2) throw EntryError("Create at least two rooms before adding a connection.");
    const TadsRoom* from = record_at(rooms, from_position);
    const TadsRoom* to = record_at(rooms, to_position);
    // The choices always hold a selection once there are rooms; should one
    // be lost, the user is asked rather than an exit guessed.
    if (!from || !to) throw EntryError("Choose the two rooms to connect.");
    if (from->identifier == to->identifier) throw EntryError("Choose two different rooms.");
    const std::optional<std::string_view> direction = code_at(DIRECTIONS, direction_position);
    if (!direction) throw EntryError("Choose a direction.");
    return {from->identifier, std::string(*direction), to->identifier, two_way};
}

int to_room_position(const std::vector<TadsRoom>& rooms, std::string_view to_id) {
    return preset_position(rooms, to_id, rooms.size() > 1 ? 1 : 0);
}

}  // namespace quill::creator_ui::tads
