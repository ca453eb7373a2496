#include "creator_ui/inform/inform_rooms.h"

#include <algorithm>
#include <set>

#include "creator_ui/inform/directions.h"
#include "creator_ui/inform/inform_names.h"
#include "util/errors.h"
#include "util/text.h"

namespace quill::creator_ui {

using inform_names::clean;
using inform_names::quoted_text;
using inform_source::_direction_joiner;

namespace {

std::string lines_text(const std::vector<std::string>& lines) { return text::join(lines, "\n") + "\n"; }

}  // namespace

namespace inform_source {

std::string_view _direction_joiner(std::string_view direction) {
    // The compass directions are the first eight of the standard table.
    const auto compass_end = DIRECTIONS.begin() + 8;
    return std::find(DIRECTIONS.begin(), compass_end, direction) != compass_end ? "of" : "from";
}

}  // namespace inform_source

std::string direction_relation_source(std::string_view subject, std::string_view direction, std::string_view target) {
    const std::string way = text::casefold(clean(direction, "direction"));
    const std::string from = clean(subject, "room name");
    const std::string to = clean(target, "connected room name");
    return inform_names::sentence_subject(to) + " is " + way + " " + std::string(_direction_joiner(way)) + " " + from +
           ".";
}

std::string direction_opposite(std::string_view direction) {
    const std::string key = text::casefold(text::strip(direction));
    for (const auto& [way, opposite] : STANDARD_OPPOSITES)
        if (way == key) return std::string(opposite);
    throw ValueError("Choose a valid direction.");
}

std::string room_source(const RoomAnswers& answers) {
    const std::string name = clean(answers.name, "room name");
    inform_names::refuse_reserved(name, "room name");
    std::vector<std::string> lines{inform_names::room_declaration(name)};
    if (!text::strip(answers.description).empty())
        lines.push_back("The description of " + name + " is \"" + quoted_text(answers.description) + "\".");

    const std::string direction = text::casefold(text::strip(answers.direction));
    const std::string other_room = text::strip(answers.other_room);
    if (!direction.empty() || !other_room.empty()) {
        const std::string way = text::casefold(clean(direction, "direction"));
        const std::string other = clean(other_room, "connected room name");
        lines.push_back(direction_relation_source(name, way, other));
    }
    return lines_text(lines);
}

std::string connection_source(const ConnectionAnswers& answers) {
    const std::string first = clean(answers.first_room, "first room name");
    const std::string second = clean(answers.second_room, "second room name");
    const std::string way = text::casefold(clean(answers.direction, "direction"));
    if (text::casefold(first) == text::casefold(second)) throw ValueError("Choose two different rooms to connect.");
    return direction_relation_source(first, way, second) + "\n";
}

std::string region_source(const RegionAnswers& answers) {
    const std::string bare = inform_names::without_article(clean(answers.name, "region name"));
    std::vector<std::string> lines{"The " + bare + " is a region."};
    std::set<std::string> seen;
    for (const std::string& entry : answers.rooms) {
        const std::string room = clean(entry, "room name");
        if (!seen.insert(text::casefold(room)).second) continue;
        lines.push_back(inform_names::sentence_subject(room) + " is in the " + bare + ".");
    }
    return lines_text(lines);
}

}  // namespace quill::creator_ui
