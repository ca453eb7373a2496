#pragma once
// The exits a story's map sentences make, as Inform makes them, and what is
// wrong with them: two sentences that send one exit to two rooms (Inform
// refuses the story), an exit whose way back leads elsewhere (the way is one
// way), rooms the player cannot reach from where the story begins, and rooms
// a sentence leads to that nothing declares (Inform makes them, empty).
//
// Inform makes every exit a sentence states ("The Kitchen is north of the
// Hall.": north from the Hall leads to the Kitchen) and, where no sentence
// states it, the opposite exit back (south from the Kitchen to the Hall);
// where two sentences would make the same way back, the first in the text
// does. A door's placement states both of its sides. The sentences are those
// the world map reads (extract_world_connections: the twelve standard
// directions), and the names those it shows. Pure functions of the text.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill::creator_ui {

// One exit of the map as the story plays.
struct MapExit {
    std::string from;       // the room one leaves
    std::string direction;  // lower case
    std::string to;         // where it leads
    std::size_t line = 0;   // the sentence that states it, or whose way back it is
    bool stated = true;     // false: the way back Inform makes
    std::string door{};     // the door it goes through; empty for none

    bool operator==(const MapExit&) const = default;
};

// What is wrong with the map.
struct MapProblem {
    enum class Kind { CONTRADICTION, ONE_WAY, UNREACHABLE, UNDECLARED };
    Kind kind;
    std::string message;     // a sentence for Story Health
    std::size_t line = 1;    // the line it points at
    std::string subject;     // the room it is about
    std::string identity{};  // the problem without its lines, to tell a new one from an old

    bool operator==(const MapProblem&) const = default;
};

// Every exit, stated ones in text order, then Inform's ways back.
std::vector<MapExit> map_exits(std::string_view source);

// The problems, in the order of the kinds above, each kind in text order.
// The start is the room "The player is in ..." names, else the first room
// declared; a room a rule moves the player to counts as reached.
std::vector<MapProblem> map_problems(std::string_view source);
// The same, with the story's items as source discovery gave them.
struct ProjectStructureItem;
std::vector<MapProblem> map_problems(std::string_view source, const std::vector<ProjectStructureItem>& items);

// Refuses, for a wizard about to append `added` to the story, exits that
// would contradict one the story has or make a way one way: the sentence
// names both exits and the line of the one already written. Problems the
// story has already are not the new text's.
void refuse_exit_problems(std::string_view source, std::string_view added);

}  // namespace quill::creator_ui
