#include "creator_ui/inform/inform_objects.h"

#include <string_view>
#include <vector>

#include "creator_ui/inform/inform_source.h"
#include "util/errors.h"
#include "util/text.h"

namespace quill::creator_ui {

using inform_source::_clean_name;
using inform_source::_quote;

namespace {

struct ObjectKind {
    std::string_view kind;
    std::string_view declared;  // what the declaration calls it; empty for a backdrop
};

constexpr ObjectKind OBJECT_KINDS[] = {
    {"thing", "thing"},         {"container", "container"}, {"supporter", "supporter"}, {"wearable", "wearable thing"},
    {"edible", "edible thing"}, {"device", "device"},       {"key", "thing"},           {"backdrop", ""},
};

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

std::string article_for(std::string_view declared) {
    return std::string_view("aeiou").find(declared.front()) != std::string_view::npos ? "an" : "a";
}

// The split pieces of a backdrop's location that are not blank, each cleaned,
// in the order and with the repeats as typed.
std::vector<std::string> backdrop_rooms(std::string_view location) {
    std::vector<std::string> rooms;
    std::size_t begin = 0;
    while (begin <= location.size()) {
        std::size_t cut = location.find_first_of(",;", begin);
        if (cut == std::string_view::npos) cut = location.size();
        const std::string_view piece = location.substr(begin, cut - begin);
        begin = cut + 1;
        if (!text::strip(piece).empty()) rooms.push_back(_clean_name(piece, "backdrop room"));
    }
    return rooms;
}

std::string room_list(const std::vector<std::string>& rooms) {
    if (rooms.size() == 1) return rooms.front();
    const std::vector<std::string> head(rooms.begin(), rooms.end() - 1);
    return text::join(head, ", ") + " and " + rooms.back();
}

}  // namespace

std::string object_source(const ObjectAnswers& answers) {
    // The sentences give the object its article; a typed one would be a second.
    const std::string name = inform_source::_without_article(_clean_name(answers.name, "object name"));
    inform_source::_refuse_inform_word(name, "object name");
    const std::string kind = requested_kind(answers);
    const ObjectKind* found = nullptr;
    for (const ObjectKind& entry : OBJECT_KINDS)
        if (entry.kind == kind) found = &entry;
    if (!found) throw ValueError("Choose a valid object type.");

    std::vector<std::string> lines;
    const bool backdrop = kind == "backdrop";
    if (backdrop) {
        lines.push_back("The " + name + " is a backdrop.");
        if (answers.backdrop_everywhere) {
            lines.push_back("The " + name + " is everywhere.");
        } else {
            const std::vector<std::string> rooms = backdrop_rooms(answers.location);
            if (rooms.empty()) throw ValueError("Enter at least one room for the backdrop, or choose everywhere.");
            lines.push_back("The " + name + " is in " + room_list(rooms) + ".");
        }
    } else {
        const std::string location = _clean_name(answers.location, "location");
        lines.push_back("The " + name + " is " + article_for(found->declared) + " " + std::string(found->declared) +
                        " in " + location + ".");
    }

    if (!text::strip(answers.description).empty())
        lines.push_back("The description of the " + name + " is \"" + _quote(answers.description) + "\".");
    if (!backdrop && !answers.portable) lines.push_back("The " + name + " is fixed in place.");

    std::string state = text::casefold(text::strip(answers.initial_state));
    if (state.empty()) state = "closed";
    if (kind == "container") {
        if (state != "closed" && state != "open" && state != "locked")
            throw ValueError("Choose a valid container state.");
        if (state == "locked")
            lines.push_back("The " + name + " is openable, lockable, and locked.");
        else if (answers.openable)
            lines.push_back("The " + name + " is openable and " + state + ".");
    } else if (kind == "device") {
        lines.push_back("The " + name + " is switched " + (answers.switched_on ? "on" : "off") + ".");
    } else if (kind == "key" && !text::strip(answers.unlocks).empty()) {
        lines.push_back(
            "The " + name + " unlocks the " +
            inform_source::_without_article(_clean_name(answers.unlocks, "door or container unlocked by the key")) +
            ".");
    }
    return text::join(lines, "\n") + "\n";
}

}  // namespace quill::creator_ui
