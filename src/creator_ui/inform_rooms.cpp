/*
 * Turns form answers about rooms, connections and regions into Inform sentences. Names pass
 * through _clean_name before they reach a sentence, and directions are case-folded as well. The
 * room and connection builders both hand their map sentence to direction_relation_source, so its
 * wording is decided in one place. The functions keep no state and return text for the caller to
 * place.
 */
#include "creator_ui/inform_rooms.h"

#include <algorithm>
#include <set>

#include "creator_ui/directions.h"
#include "creator_ui/inform_source.h"
#include "util/errors.h"
#include "util/text.h"

namespace quill::creator_ui {

using inform_source::_clean_name;
using inform_source::_direction_joiner;
using inform_source::_quote;

namespace {

std::string lines_text(const std::vector<std::string>& lines) { return text::join(lines, "\n") + "\n"; }

// Takes off one leading "the", "a" or "an" and the space after it. The name
// is already cleaned, so single spaces are all that can follow the word.
std::string without_article(const std::string& name) {
    // Only a whole first word counts: "The Woods" becomes "Woods", while "Theatre" and a lone
    // "The" have no space to split at and stay as they are.
    const std::size_t space = name.find(' ');
    if (space == std::string::npos) return name;
    const std::string first = text::casefold(name.substr(0, space));
    if (first == "the" || first == "a" || first == "an") return name.substr(space + 1);
    return name;
}

}  // namespace

namespace inform_source {

// The comparison is exact, so the caller folds the case first. "north" gives "of"; "up" gives
// "from", as does a word the table lacks.
std::string_view _direction_joiner(std::string_view direction) {
    // The compass directions are the first eight of the standard table.
    const auto compass_end = DIRECTIONS.begin() + 8;
    return std::find(DIRECTIONS.begin(), compass_end, direction) != compass_end ? "of" : "from";
}

}  // namespace inform_source

// The direction leads out of the subject, so the target is written first: Hall, north, Kitchen
// gives "Kitchen is north of Hall."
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
    std::vector<std::string> lines{name + " is a room."};
    if (!text::strip(answers.description).empty())
        lines.push_back("The description of " + name + " is \"" + _quote(answers.description) + "\".");

    const std::string direction = text::casefold(text::strip(answers.direction));
    const std::string other_room = text::strip(answers.other_room);
    // One answer alone is enough to enter here, so a half-filled pair meets _clean_name with its
    // empty half instead of being dropped unnoticed.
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
    // The article goes because the sentences below write their own; "the Woods" would otherwise
    // give "The the Woods is a region."
    const std::string bare = without_article(_clean_name(answers.name, "region name"));
    std::vector<std::string> lines{"The " + bare + " is a region."};
    std::set<std::string> seen;
    for (const std::string& entry : answers.rooms) {
        const std::string room = _clean_name(entry, "room name");
        // Rooms differing only in case count as one, and the first spelling is kept.
        if (!seen.insert(text::casefold(room)).second) continue;
        lines.push_back(room + " is in the " + bare + ".");
    }
    return lines_text(lines);
}

}  // namespace quill::creator_ui
