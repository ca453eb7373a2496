/*
 * Turns a wizard's answers about one object into Inform 7 sentences, one to a line. object_source
 * cleans and checks the name, settles the kind, writes the declaration and then adds the sentences
 * that kind calls for. The helpers above it settle the kind and where the object starts. A refused
 * answer throws a ValueError before anything is returned, so a caller gets the whole source or
 * none of it.
 */
#include "creator_ui/inform/inform_objects.h"

#include <string_view>
#include <vector>

#include "creator_ui/inform/inform_names.h"
#include "util/errors.h"
#include "util/text.h"

namespace quill::creator_ui {

using inform_names::clean;
using inform_names::definite;
using inform_names::definite_subject;
using inform_names::quoted_text;

namespace {

struct ObjectKind {
    std::string_view kind;
    std::string_view declared;  // what the declaration calls it; empty for a backdrop
};

// Kinds are matched exactly, so entries must be in the folded lower case requested_kind returns.
// "key" is declared as a plain thing: only its unlocking sentence sets it apart.
constexpr ObjectKind OBJECT_KINDS[] = {
    {"thing", "thing"},         {"container", "container"}, {"supporter", "supporter"}, {"wearable", "wearable thing"},
    {"edible", "edible thing"}, {"device", "device"},       {"key", "thing"},           {"backdrop", ""},
};

// A typed kind wins; the container and supporter flags count only when it is blank. Unknown words
// pass through unchanged and are refused by the table lookup in object_source.
std::string requested_kind(const ObjectAnswers& answers) {
    std::string kind = text::casefold(text::strip(answers.kind));
    if (kind.empty()) {
        if (answers.container && answers.supporter)
            throw ValueError("An object cannot be both a container and a supporter in this wizard.");
        return answers.container ? "container" : answers.supporter ? "supporter" : "thing";
    }
    if (kind == "ordinary thing" || kind == "ordinary") return "thing";
    if (kind == "wearable item") return "wearable";
    if (kind == "edible item") return "edible";
    return kind;
}

// The split pieces of a backdrop's location that are not blank, each cleaned,
// in the order and with the repeats as typed.
std::vector<std::string> backdrop_rooms(std::string_view location) {
    std::vector<std::string> rooms;
    std::size_t begin = 0;
    // begin may equal the size, which gives one last empty piece; the step past the cut then ends
    // the loop. "Hall, ; Attic" yields Hall and Attic, and an empty location yields no rooms.
    while (begin <= location.size()) {
        std::size_t cut = location.find_first_of(",;", begin);
        if (cut == std::string_view::npos) cut = location.size();
        const std::string_view piece = location.substr(begin, cut - begin);
        begin = cut + 1;
        if (!text::strip(piece).empty()) rooms.push_back(inform_names::reference(piece, "backdrop room"));
    }
    return rooms;
}

// Expects at least one room, since it takes the last one unconditionally; object_source refuses an
// empty list first. Three rooms become "Hall, Attic and Cellar".
std::string room_list(const std::vector<std::string>& rooms) {
    if (rooms.size() == 1) return rooms.front();
    const std::vector<std::string> head(rooms.begin(), rooms.end() - 1);
    return text::join(head, ", ") + " and " + rooms.back();
}

bool person_kind(std::string_view kind) {
    return kind == "person" || kind == "man" || kind == "woman" || kind == "boy" || kind == "girl" ||
           kind == "animal";
}

struct Placement {
    std::string relation;
    std::string place;
};

// Where a thing that is no backdrop starts, by what its location is.
Placement placement(const ObjectAnswers& answers, std::string_view kind) {
    const std::string typed = inform_names::clean_name(answers.location, "location");
    const std::string bare = text::casefold(inform_names::without_article(typed));
    const std::string held = kind == "wearable" ? "worn by" : "carried by";
    // Tested before location_kind, so the player holds the object whatever kind was given. "The
    // Player" matches too, as the article is dropped and case folded.
    if (bare == "player" || bare == "yourself") return {held, "the player"};
    const std::string place = inform_names::reference(answers.location, "location");
    const std::string location_kind = text::casefold(text::strip(answers.location_kind));
    if (location_kind == "supporter") return {"on", place};
    if (person_kind(location_kind)) return {held, place};
    // A blank or unrecognised location kind ends here, as a room does.
    return {"in", place};
}

}  // namespace

std::string object_source(const ObjectAnswers& answers) {
    // The sentences give the object its article; a typed one would be a second.
    const std::string name = inform_names::common_name(inform_names::clean_name(answers.name, "object name"));
    inform_names::refuse_reserved(name, "object name");
    inform_names::refuse_pronoun(name, "object name");
    inform_names::refuse_untypable(name, "object name");
    // Every sentence after the declaration calls the object by its source name.
    const std::string called = inform_names::source_name(name);
    const std::string kind = requested_kind(answers);
    const ObjectKind* found = nullptr;
    for (const ObjectKind& entry : OBJECT_KINDS)
        if (entry.kind == kind) found = &entry;
    if (!found) throw ValueError("Choose a valid object type.");

    // Built from the source name, not the typed one: "the brass lamp" gives "The brass lamp" here.
    const std::string subject = definite_subject(called);
    std::vector<std::string> lines;
    const bool backdrop = kind == "backdrop";
    if (backdrop) {
        lines.push_back(inform_names::placed_thing_declaration(name, "backdrop"));
        if (answers.backdrop_everywhere) {
            lines.push_back(subject + " is everywhere.");
        } else {
            const std::vector<std::string> rooms = backdrop_rooms(answers.location);
            if (rooms.empty()) throw ValueError("Enter at least one room for the backdrop, or choose everywhere.");
            lines.push_back(subject + " is in " + room_list(rooms) + ".");
        }
    } else {
        const Placement where = placement(answers, kind);
        lines.push_back(inform_names::thing_declaration(name, found->declared, where.place, where.relation));
    }

    if (!text::strip(answers.description).empty())
        lines.push_back("The description of " + definite(called) + " is \"" + inform_names::description_text(answers.description, "object description") + "\".");
    // Inform already fixes a backdrop in place, so the portable answer is ignored for one.
    if (!backdrop && !answers.portable) lines.push_back(subject + " is fixed in place.");

    std::string state = text::casefold(text::strip(answers.initial_state));
    if (state.empty()) state = "closed";
    if (kind == "container") {
        if (state != "closed" && state != "open" && state != "locked")
            throw ValueError("Choose a valid container state.");
        // Locked comes first and writes "openable" itself, so it holds even when answers.openable
        // is false.
        if (state == "locked")
            lines.push_back(subject + " is openable, lockable, and locked.");
        else if (answers.openable)
            lines.push_back(subject + " is openable and " + state + ".");
    } else if (kind == "device") {
        lines.push_back(subject + " is switched " + (answers.switched_on ? "on" : "off") + ".");
    } else if (kind == "key" && !text::strip(answers.unlocks).empty()) {
        const std::string target = inform_names::clean_name(answers.unlocks, "door or container unlocked by the key");
        // The target goes through the same steps as an object's own name above, so "the iron door"
        // and "iron door" reach the same element.
        const std::string unlocked = inform_names::source_name(inform_names::common_name(target));
        lines.push_back(subject + " unlocks " + definite(unlocked) + ".");
    }
    return text::join(lines, "\n") + "\n";
}

}  // namespace quill::creator_ui
