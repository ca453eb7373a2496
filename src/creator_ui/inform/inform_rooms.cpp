#include "creator_ui/inform/inform_rooms.h"

#include <algorithm>
#include <set>

#include "creator_ui/inform/directions.h"
#include "creator_ui/inform/inform_source.h"
#include "util/errors.h"
#include "util/text.h"

namespace quill::creator_ui {

using inform_source::_clean_name;
using inform_source::_direction_joiner;
using inform_source::_quote;

namespace {

std::string lines_text(const std::vector<std::string>& lines) { return text::join(lines, "\n") + "\n"; }

// Adjectives of the Standard Rules. A room name that begins with one reads to
// Inform as a description ("Locked Room" as any room that is locked), so
// "Locked Room is a room." makes two descriptions of rooms and does not
// build; the room is declared by "called" instead, which takes the name
// whole.
constexpr std::string_view DESCRIBING_WORDS[] = {
    "locked",   "unlocked",  "lockable",  "open",    "closed",      "openable", "lit",       "unlit",
    "dark",     "visited",   "unvisited", "opaque",  "transparent", "portable", "edible",    "inedible",
    "wearable", "enterable", "pushable",  "scenery", "concealed",   "handled",  "described", "undescribed",
    "male",     "female",    "neuter",    "empty",   "adjacent",    "visible",  "invisible", "touchable",
};

std::string first_word(const std::string& name) { return text::casefold(name.substr(0, name.find(' '))); }

// The sentence that declares the room, in a form Inform reads as that name.
std::string room_declaration(const std::string& name) {
    const std::string first = first_word(name);
    if (std::find(std::begin(DESCRIBING_WORDS), std::end(DESCRIBING_WORDS), first) != std::end(DESCRIBING_WORDS))
        return "There is a room called " + name + ".";
    // A sentence that begins with "Table" declares a table.
    if (first == "table") return "The " + name + " is a room.";
    return name + " is a room.";
}

}  // namespace

namespace inform_source {

std::string_view _direction_joiner(std::string_view direction) {
    // The compass directions are the first eight of the standard table.
    const auto compass_end = DIRECTIONS.begin() + 8;
    return std::find(DIRECTIONS.begin(), compass_end, direction) != compass_end ? "of" : "from";
}

}  // namespace inform_source

std::string direction_relation_source(std::string_view subject, std::string_view direction, std::string_view target) {
    const std::string way = text::casefold(_clean_name(direction, "direction"));
    const std::string from = _clean_name(subject, "room name");
    const std::string to = _clean_name(target, "connected room name");
    return to + " is " + way + " " + std::string(_direction_joiner(way)) + " " + from + ".";
}

std::string direction_opposite(std::string_view direction) {
    const std::string key = text::casefold(text::strip(direction));
    for (const auto& [way, opposite] : STANDARD_OPPOSITES)
        if (way == key) return std::string(opposite);
    throw ValueError("Choose a valid direction.");
}

std::string room_source(const RoomAnswers& answers) {
    const std::string name = _clean_name(answers.name, "room name");
    inform_source::_refuse_inform_word(name, "room name");
    std::vector<std::string> lines{room_declaration(name)};
    if (!text::strip(answers.description).empty())
        lines.push_back("The description of " + name + " is \"" + _quote(answers.description) + "\".");

    const std::string direction = text::casefold(text::strip(answers.direction));
    const std::string other_room = text::strip(answers.other_room);
    if (!direction.empty() || !other_room.empty()) {
        const std::string way = text::casefold(_clean_name(direction, "direction"));
        const std::string other = _clean_name(other_room, "connected room name");
        lines.push_back(direction_relation_source(name, way, other));
    }
    return lines_text(lines);
}

std::string connection_source(const ConnectionAnswers& answers) {
    const std::string first = _clean_name(answers.first_room, "first room name");
    const std::string second = _clean_name(answers.second_room, "second room name");
    const std::string way = text::casefold(_clean_name(answers.direction, "direction"));
    if (text::casefold(first) == text::casefold(second)) throw ValueError("Choose two different rooms to connect.");
    return direction_relation_source(first, way, second) + "\n";
}

std::string region_source(const RegionAnswers& answers) {
    const std::string bare = inform_source::_without_article(_clean_name(answers.name, "region name"));
    std::vector<std::string> lines{"The " + bare + " is a region."};
    std::set<std::string> seen;
    for (const std::string& entry : answers.rooms) {
        const std::string room = _clean_name(entry, "room name");
        if (!seen.insert(text::casefold(room)).second) continue;
        lines.push_back(room + " is in the " + bare + ".");
    }
    return lines_text(lines);
}

}  // namespace quill::creator_ui
