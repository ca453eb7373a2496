/*
 * Looks for structural faults in a project and its generated texts, and lists the names a new
 * record must avoid. Both jobs rest on the same two lists, record_identifiers() and
 * generated_identifiers(): taken_identifiers() merges them with the keywords and library symbols,
 * while check_generated_project() searches them for clashes, bad forms and repeats before it turns
 * to the texts and the other records. A finding is appended and never stops the later checks.
 * format_preflight() then makes the findings into text.
 */
#include "creator_ui/tads/preflight.h"

#include <algorithm>
#include <array>
#include <map>
#include <unordered_set>

#include "creator_ui/tads/library_symbols.h"
#include "util/text.h"

namespace quill::creator_ui::tads {

// Built on the first call and kept until the program ends, so callers may hold the reference.
const Regex& preflight::_IDENTIFIER() {
    static const Regex pattern("^[A-Za-z_][A-Za-z0-9_]*$");
    return pattern;
}

namespace {

// The TADS 3 compiler's reserved words; TADS is case-sensitive, so "Nil" is
// an ordinary name.
constexpr std::string_view KEYWORDS[] = {
    "argcount",   "break",     "case",      "catch",      "class",      "continue",    "default",
    "definingobj", "delegated", "dictionary", "do",       "else",       "enum",        "export",
    "extern",     "external",  "finally",   "for",        "foreach",    "formatstring", "function",
    "goto",       "grammar",   "if",        "inherited",  "intrinsic",  "invokee",     "local",
    "method",     "modify",    "new",       "nil",        "object",     "operator",    "pass",
    "property",   "propertyset", "replace", "replaced",   "return",     "self",        "static",
    "switch",     "targetobj", "targetprop", "template",  "throw",      "transient",   "true",
    "try",        "while",
};

// A linear scan with an exact comparison, so the table needs no particular order.
bool is_keyword(std::string_view word) {
    return std::find(std::begin(KEYWORDS), std::end(KEYWORDS), word) != std::end(KEYWORDS);
}

// The shape the compiler takes for a name of ours.
bool is_valid_identifier(std::string_view identifier) {
    // The encoding is tested first, so the pattern only meets well-formed text. "door_2" passes,
    // "2door" fails on its first character, and "nil" fits the pattern but is refused as a
    // keyword.
    return text::is_valid_utf8(identifier) && preflight::_IDENTIFIER().fullmatch(identifier).has_value() &&
           !is_keyword(identifier);
}

// The objects the generated source always defines, whatever the project holds.
constexpr std::array<std::string_view, 6> FIXED_OBJECTS{
    "versionInfo", "gameMain", "quillState", "quillEventStarter", "quillEndingWatcher", "quillEndingStarter"};

// "me" first, then every other name the generated source defines beside the
// records' own identifiers, each once. A name is derived only from a valid
// identifier: an invalid one is reported for itself already.
std::vector<std::string> generated_identifiers(const TadsProject& project) {
    std::vector<std::string> names;
    std::unordered_set<std::string> listed;
    auto add = [&](std::string name) {
        // insert() copies the name, which leaves the original free to be moved into the list; the
        // set drops repeats while the vector keeps the order.
        if (listed.insert(name).second) names.push_back(std::move(name));
    };
    add("me");
    for (std::string_view name : FIXED_OBJECTS) add(std::string(name));
    // Only a project without rooms gets this room from write_rooms(), so otherwise the name stays
    // free for a record.
    if (project.rooms.empty()) add("startingRoom");
    for (const auto& door : project.doors) {
        // A door is written as two objects: "gate" also takes "gateOtherSide".
        if (is_valid_identifier(door.identifier)) add(door.identifier + "OtherSide");
    }
    for (const auto& actor : project.actors) {
        if (!is_valid_identifier(actor.identifier)) continue;
        // "guard" takes "guardTalking", "guardReady" and so on. The last suffix is reserved even
        // while the character has no default response, so adding one later brings no clash.
        for (const char* suffix : {"Talking", "Ready", "Hello", "DefaultAskTell"}) add(actor.identifier + suffix);
    }
    for (const auto& verb : project.verbs) {
        if (is_valid_identifier(verb.identifier)) add(verb.identifier + "Action");
    }
    return names;
}

// The records' identifiers, list by list in project order.
std::vector<std::string> record_identifiers(const TadsProject& project) {
    std::vector<std::string> identifiers;
    // Repeats and empty identifiers are kept, because the check has to see them. A new kind of
    // record must be collected below, or its identifiers are neither checked nor avoided.
    auto collect = [&](const auto& list) {
        for (const auto& record : list) identifiers.push_back(record.identifier);
    };
    collect(project.rooms);
    collect(project.objects);
    collect(project.actors);
    collect(project.topics);
    collect(project.doors);
    collect(project.events);
    collect(project.variables);
    collect(project.verbs);
    collect(project.interactions);
    collect(project.give_rules);
    collect(project.endings);
    return identifiers;
}

PreflightIssue error(std::string message) { return {"error", std::move(message)}; }
PreflightIssue warning(std::string message) { return {"warning", std::move(message)}; }

bool contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

void check_direction(std::vector<PreflightIssue>& issues, const std::string& owner, const std::string& code) {
    if (!is_code(TadsDirection, code)) {
        issues.push_back(error(owner + ": exit direction " + code + " is not a TADS direction."));
    }
}

}  // namespace

// The two lists are temporaries that live through their loops, so their strings can be moved out.
// Records' identifiers go in even when invalid; only derived names are filtered.
std::set<std::string> taken_identifiers(const TadsProject& project) {
    std::set<std::string> taken;
    for (auto& identifier : record_identifiers(project)) taken.insert(std::move(identifier));
    for (auto& name : generated_identifiers(project)) taken.insert(std::move(name));
    for (std::string_view keyword : KEYWORDS) taken.insert(std::string(keyword));
    for (std::string_view symbol : library_symbols()) taken.insert(std::string(symbol));
    return taken;
}

std::vector<PreflightIssue> check_generated_project(const TadsProject& project, std::string_view source_text,
                                                    std::string_view makefile_text) {
    std::vector<PreflightIssue> issues;

    std::vector<std::string> identifiers = record_identifiers(project);
    // A record's own identifier that the library has. The library names
    // the game's own objects ("me", "gameMain", "versionInfo") too; a record
    // that takes one of those is a duplicate of the game's, told below.
    const std::vector<std::string> generated = generated_identifiers(project);
    // Starting from the generated names makes insert() fail for them, which keeps "me" out of the
    // library errors. It also limits each name to one such error: two records sharing a library
    // name give one here and one duplicate error below.
    std::unordered_set<std::string> clashing(generated.begin(), generated.end());
    for (const auto& identifier : identifiers) {
        if (is_library_symbol(identifier) && clashing.insert(identifier).second)
            issues.push_back(error("TADS identifier " + identifier +
                                   " is already a name in the TADS library; close the project and open it again to "
                                   "give it another."));
    }
    // The generated names come after the records', so a record called "me" passes first and the
    // generated "me" is then reported as the duplicate.
    identifiers.insert(identifiers.end(), generated.begin(), generated.end());
    std::unordered_set<std::string> seen;
    for (const auto& identifier : identifiers) {
        // The order of the tests gives each entry at most one finding here: two empty identifiers
        // are reported as empty twice, never as duplicates, and a repeated invalid one as invalid
        // each time. Three valid records with one name give two duplicate errors.
        if (identifier.empty()) {
            issues.push_back(error("An item has an empty internal identifier."));
        } else if (!is_valid_identifier(identifier)) {
            issues.push_back(error("Invalid TADS identifier: " + identifier));
        } else if (seen.count(identifier)) {
            issues.push_back(error("Duplicate TADS identifier: " + identifier));
        }
        seen.insert(identifier);
    }

    // A plain search for the exact text write_header() produces; a change of spelling or spacing
    // there must be made here too. One error covers either header.
    if (!contains(source_text, "#include <adv3.h>") || !contains(source_text, "#include <en_us.h>")) {
        issues.push_back(error("Generated source is missing the Adv3 or English header."));
    }

    for (std::string_view required : {"-lib system", "-lib adv3/adv3", "-source"}) {
        if (!contains(makefile_text, required)) {
            issues.push_back(error("Generated makefile is missing " + std::string(required) + "."));
        }
    }

    // An empty starting room is no fault: the generator then starts in the first room, or in its
    // own startingRoom when there are none.
    if (!project.start_room.empty() && !project.room_by_id(project.start_room)) {
        issues.push_back(error("The starting room no longer exists."));
    }

    // Each command's key names the first verb that used it.
    std::map<std::string, std::string> commands;
    for (const auto& verb : project.verbs) {
        // Case and outer white space do not tell commands apart: " Sing " and "sing" share a key.
        const std::string key = text::casefold(text::strip(verb.command));
        if (key.empty()) {
            issues.push_back(error(verb.name + ": custom verb has no command."));
        } else if (auto first = commands.find(key); first != commands.end()) {
            // The map is left alone here, so a third verb with the same command is also told
            // against the first.
            issues.push_back(warning(verb.name + ": command duplicates " + first->second + "."));
        } else {
            commands.emplace(key, verb.name);
        }
    }

    for (const auto& door : project.doors) {
        // Only a warning, since the door is still written as a lockable one and a lock interaction
        // may bring a key. This test and the next are independent, so one door can get both
        // findings.
        if (door.locked && door.key_object.empty()) {
            issues.push_back(warning(door.name + ": starts locked but has no key."));
        }
        if (door.room_a == door.room_b) issues.push_back(error(door.name + ": both sides use the same room."));
    }

    // The generator leaves out any exit it cannot write, so a direction it
    // does not know would silently never work.
    for (const auto& room : project.rooms) {
        for (const auto& [direction, destination] : room.exits) check_direction(issues, room.name, direction);
    }
    // A second pass over the doors keeps the direction findings together after the others. Each
    // side is checked for itself, so a door can be named twice.
    for (const auto& door : project.doors) {
        check_direction(issues, door.name, door.direction_a);
        check_direction(issues, door.name, door.direction_b);
    }

    return issues;
}

std::string format_preflight(const std::vector<PreflightIssue>& issues) {
    // Warnings alone are enough to withhold this sentence. Otherwise a line reads "ERROR: The
    // starting room no longer exists.", with no line break after the last.
    if (issues.empty()) return "Preflight passed: no structural problems found.";
    std::vector<std::string> lines;
    lines.reserve(issues.size());
    for (const auto& issue : issues) lines.push_back(text::upper(issue.severity) + ": " + issue.message);
    return text::join(lines, "\n");
}

}  // namespace quill::creator_ui::tads
