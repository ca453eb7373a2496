#pragma once
// Sentences that make the story's map: rooms, links between rooms and regions,
// and the two direction rules that doors share (which word joins a direction
// to a room, and the opposite of each standard direction). Discovery and room
// editing read these sentence forms back, so their wording is exact.
#include <string>
#include <string_view>
#include <vector>

namespace quill::creator_ui {

// The room wizard's answers; the field names are room_source's parameters.
struct RoomAnswers {
    std::string name{};
    std::string description{};
    std::string direction{};  // empty, or with other_room: a link to a room that exists
    std::string other_room{};
};

// The connection wizard's answers; the field names are connection_source's parameters.
struct ConnectionAnswers {
    std::string first_room{};
    std::string direction{};
    std::string second_room{};
};

// The region wizard's answers; the field names are region_source's parameters.
struct RegionAnswers {
    std::string name{};
    std::vector<std::string> rooms{};  // in the order they are written
};

// "{target} is {direction} of {subject}." for the eight compass directions,
// "... from {subject}." for any other; the direction in lower case, no final
// line feed, "The" before a target whose first word is "Table". Going {direction} from the subject leads to the target.
std::string direction_relation_source(std::string_view subject, std::string_view direction, std::string_view target);

// The opposite of one of the twelve standard directions, in lower case
// (surrounding spaces and letter case do not matter). Throws ValueError
// "Choose a valid direction." for anything else.
std::string direction_opposite(std::string_view direction);

// The room's declaration (inform_names::room_declaration), a description
// line when there is one, and a relation line when a direction or another
// room is given (then both are needed). Names are cleaned and refused by the
// shared rules; a name Inform keeps for itself is refused as the room's.
std::string room_source(const RoomAnswers& answers);

// One relation line placing the second room in the direction from the first.
// Any direction word is accepted; the two rooms must differ.
std::string connection_source(const ConnectionAnswers& answers);

// "The {name} is a region." with a leading article taken off the name ("There
// is a region called {name}." for one that reads as a description), then
// one line per room, each room once (letter case of its first mention). The
// name takes the rules every element's name takes: a name Inform keeps for
// itself, or a pronoun, is refused.
std::string region_source(const RegionAnswers& answers);

namespace inform_source {

// "of" for the eight compass directions, "from" for every other one (up,
// down, inside, outside and custom directions). Expects a lower-case name.
std::string_view _direction_joiner(std::string_view direction);

}  // namespace inform_source
}  // namespace quill::creator_ui
