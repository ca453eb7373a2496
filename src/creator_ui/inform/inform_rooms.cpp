/*
 * Builds the Inform sentences for rooms, the links between them and regions as new text. Names and
 * directions go through the shared cleaning and refusing rules before the sentence that uses them
 * is written, so a bad answer throws and no partial text is returned. Rooms and connections both
 * hand their link to direction_relation_source, whose line carries no line feed; each caller ends
 * it in its own way. The functions share no changing state and can be called in any order.
 */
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

// The join puts line feeds only between lines, so the last one is added here and the text ends
// with exactly one.
std::string lines_text(const std::vector<std::string>& lines) { return text::join(lines, "\n") + "\n"; }

}  // namespace

namespace inform_source {

// The comparison is exact, so the caller must fold the case first: "north" gives "of", while
// "North" would not be found and would give "from".
std::string_view _direction_joiner(std::string_view direction) {
    // The compass directions are the first eight of the standard table.
    const auto compass_end = DIRECTIONS.begin() + 8;
    return std::find(DIRECTIONS.begin(), compass_end, direction) != compass_end ? "of" : "from";
}

}  // namespace inform_source

// The target opens the sentence although it is the last argument: subject Hall, direction "North"
// and target Kitchen give, in outline, "Kitchen is north of Hall."
std::string direction_relation_source(std::string_view subject, std::string_view direction, std::string_view target) {
    const std::string way = text::casefold(clean(direction, "direction"));
    const std::string from = inform_names::reference(subject, "room name");
    const std::string to = inform_names::reference(target, "connected room name");
    return inform_names::sentence_subject(to) + " is " + way + " " + std::string(_direction_joiner(way)) + " " + from +
           ".";
}

// A custom direction has no entry in the table and so ends in the throw, even though
// direction_relation_source accepts it.
std::string direction_opposite(std::string_view direction) {
    const std::string key = text::casefold(text::strip(direction));
    for (const auto& [way, opposite] : STANDARD_OPPOSITES)
        if (way == key) return std::string(opposite);
    throw ValueError("Choose a valid direction.");
}

std::string room_source(const RoomAnswers& answers) {
    const std::string name = inform_names::clean_name(answers.name, "room name");
    inform_names::refuse_reserved(name, "room name");
    inform_names::refuse_pronoun(name, "room name");
    std::vector<std::string> lines{inform_names::room_declaration(name)};
    const std::string called = inform_names::source_name(name);
    if (!text::strip(answers.description).empty())
        lines.push_back("The description of " + called + " is \"" + inform_names::description_text(answers.description, "room description") + "\".");

    const std::string direction = text::casefold(text::strip(answers.direction));
    const std::string other_room = text::strip(answers.other_room);
    // Either answer alone enters this branch, and the empty one is then refused by its cleaning
    // call, so half a link is never dropped silently.
    if (!direction.empty() || !other_room.empty()) {
        const std::string way = text::casefold(clean(direction, "direction"));
        const std::string other = inform_names::clean_name(other_room, "connected room name");
        // The cleaned name goes in rather than the source name used above, because
        // direction_relation_source works out the reference itself.
        lines.push_back(direction_relation_source(name, way, other));
    }
    return lines_text(lines);
}

std::string connection_source(const ConnectionAnswers& answers) {
    const std::string first = inform_names::reference(answers.first_room, "first room name");
    const std::string second = inform_names::reference(answers.second_room, "second room name");
    const std::string way = text::casefold(clean(answers.direction, "direction"));
    // Compared without regard to case, so "Hall" and "hall" count as one room.
    if (text::casefold(first) == text::casefold(second)) throw ValueError("Choose two different rooms to connect.");
    return direction_relation_source(first, way, second) + "\n";
}

std::string region_source(const RegionAnswers& answers) {
    const std::string typed = inform_names::without_article(inform_names::clean_name(answers.name, "region name"));
    // The rules every element's name takes.
    inform_names::refuse_reserved(typed, "region name");
    inform_names::refuse_pronoun(typed, "region name");
    const std::string bare = inform_names::source_name(typed);
    std::vector<std::string> lines{inform_names::reads_as_description(typed) && bare == typed
                                       ? "There is a region called " + typed + "."
                                       : "The " + bare + " is a region."};
    // The trailing line feed is trimmed because lines_text adds its own; left in, it would make an
    // empty line.
    if (bare != typed) lines.push_back(text::rstrip(inform_names::naming_sentences(typed, bare, false, true)));
    std::set<std::string> seen;
    for (const std::string& entry : answers.rooms) {
        const std::string typed = inform_names::clean_name(entry, "room name");
        if (!seen.insert(text::casefold(typed)).second) continue;
        const std::string room = inform_names::source_name(typed);
        lines.push_back(inform_names::sentence_subject(room) + " is in the " + bare + ".");
    }
    return lines_text(lines);
}

}  // namespace quill::creator_ui
