#pragma once
// Sentences for a door between two rooms: the door, where it stands on each
// side, its description, whether it starts open, closed or locked, and a key.
#include <string>

namespace quill::creator_ui {

// The door wizard's answers together with the opposite direction that the
// caller looks up among the story's known pairs; the field names are
// door_source's parameters.
struct DoorAnswers {
    std::string name{};
    std::string first_room{};
    std::string direction{};  // from the first room through the door
    std::string second_room{};
    std::string description{};
    std::string initial_state = "closed";  // "closed", "open" or "locked"; empty means closed
    std::string key_name{};
    std::string opposite_direction{};  // empty: the standard opposite of direction
};

// The door lies in the direction from the first room and in the opposite one
// from the second; each side is joined with "of" or "from" by the compass
// rule. A custom direction needs its opposite supplied. A leading article is
// taken off the door's and the key's names (unless it belongs to a proper
// name), and a door that has a key is lockable in every state. The door is
// declared by the shared rules (inform_names), in the called form for a name
// Inform would misread; a name Inform keeps for itself is refused.
std::string door_source(const DoorAnswers& answers);

}  // namespace quill::creator_ui
