/*
 * Looks through a project for references that lead nowhere, rooms that cannot be reached and verbs
 * that replace built-in commands, and words each finding as one line. check_health gathers the
 * identifiers of each kind into sets, tests the records against them in a fixed order and then
 * walks the map from the starting room. health_report turns the lines into one message with a
 * flag. Nothing in the project is changed, and a finding does not stop the later checks.
 */
#include "creator_ui/tads/health.h"

#include <string_view>
#include <unordered_map>
#include <vector>

#include "util/text.h"

namespace quill::creator_ui::tads {
namespace {

using Ids = std::set<std::string, std::less<>>;

// A set holds an identifier once, so two records sharing one look like a single record here and
// are not reported.
template <class Records>
Ids identifiers(const Records& records) {
    Ids ids;
    for (const auto& record : records) ids.insert(record.identifier);
    return ids;
}

// The transparent std::less<> of Ids lets a string_view be looked up without building a string.
bool has(const Ids& ids, std::string_view id) { return ids.contains(id); }

// An optional reference is missing only when it is given.
bool missing_optional(const Ids& ids, const std::string& id) { return !id.empty() && !has(ids, id); }

// The commands the TADS library's English grammar already defines, as typed
// without their objects. A custom verb of the same words takes the command
// over: "look" would answer "Done." instead of describing the room.
constexpr std::string_view LIBRARY_COMMANDS[] = {
    "about", "again", "ask", "ask about", "ask for", "attach", "attack", "board", "break", "burn", "bye",
    "clean", "climb", "climb down", "climb up", "close", "consult", "credits", "cut", "d", "detach", "dig",
    "down", "drink", "drop", "e", "east", "eat", "enter", "examine", "exit", "exits", "extinguish", "fasten",
    "feel", "fill", "flip", "follow", "full score", "g", "get", "get in", "get off", "get on", "get out",
    "get up", "give", "go", "go through", "goodbye", "greetings", "hello", "hi", "hint", "hints", "hit", "i",
    "in", "inventory", "jump", "jump off", "jump over", "kick", "kill", "kiss", "l", "lie", "lie down",
    "lie on", "light", "listen", "listen to", "lock", "look", "look around", "look at", "look behind",
    "look in", "look through", "look under", "move", "n", "ne", "no", "north", "northeast", "northwest",
    "notify", "nw", "oops", "open", "out", "pick up", "plug", "pour", "press", "pull", "push", "put",
    "put down", "q", "quit", "read", "record", "remove", "replay", "restart", "restore", "s", "save", "say",
    "score", "scream", "script", "se", "search", "set", "shout", "show", "shut", "sit", "sit down", "sit on",
    "sleep", "smell", "sniff", "south", "southeast", "southwest", "stand", "stand on", "stand up", "strike",
    "sw", "swim", "switch", "switch off", "switch on", "take", "take off", "talk to", "taste", "tell",
    "tell about", "terse", "throw", "topics", "touch", "turn", "turn off", "turn on", "type", "u", "undo",
    "unfasten", "unlock", "unplug", "up", "verbose", "version", "w", "wait", "wake", "wake up", "wear",
    "west", "x", "yell", "yes", "z",
};

}  // namespace

std::optional<std::string> library_command(const std::string& command) {
    // Case and spacing are evened out before the comparison, so "  Look   AT " becomes "look at"
    // and matches. The whole command must match: "look north" does not, though "look" is in the
    // table. The evened-out words are what is returned and later quoted.
    const std::string words = text::join(text::split_whitespace(text::casefold(command)), " ");
    for (std::string_view library : LIBRARY_COMMANDS)
        if (words == library) return words;
    return std::nullopt;
}

// Walks outward from the starting room by exits and doors and returns each identifier met. The two
// maps hold views into the project's strings, so the project must stay unchanged during the walk.
std::set<std::string> _reachable_rooms(const TadsProject& project) {
    // The first room of an identifier, as room_by_id finds it, without a
    // scan of the rooms for each room the walk reaches.
    std::unordered_map<std::string_view, const TadsRoom*> room_of;
    room_of.reserve(project.rooms.size());
    for (const TadsRoom& room : project.rooms) room_of.try_emplace(room.identifier, &room);
    // A door leads both ways, locked or not: its key is the author's puzzle,
    // not a wall. Each room's doors are gathered once, not scanned for every
    // room the walk reaches.
    std::unordered_map<std::string_view, std::vector<std::string_view>> through_doors;
    for (const TadsDoor& door : project.doors) {
        through_doors[door.room_a].push_back(door.room_b);
        through_doors[door.room_b].push_back(door.room_a);
    }
    std::set<std::string> seen;
    // Used as a stack, and it may hold a room twice; the test against seen drops repeats and ends
    // the walk on loops. With an exit from A to B, one back and a door between B and C, it takes
    // A, B and C; the door then offers B again, which is dropped.
    std::vector<std::string> pending{project.start_room};
    while (!pending.empty()) {
        // Taken out as a string of its own, because the pushes below may move the vector's
        // contents.
        std::string current = std::move(pending.back());
        pending.pop_back();
        if (seen.contains(current)) continue;
        seen.insert(current);
        const auto found = room_of.find(current);
        // An identifier with no room stays in seen, but neither exits nor doors are followed from
        // it. The result can therefore hold names that are not rooms, which does not matter to a
        // caller asking only about existing rooms.
        if (found == room_of.end()) continue;
        const TadsRoom* room = found->second;
        for (const auto& [direction, destination] : room->exits) {
            if (!seen.contains(destination)) pending.push_back(destination);
        }
        if (const auto doors = through_doors.find(current); doors != through_doors.end()) {
            // A room already reached is passed over as it is taken up.
            for (const std::string_view other : doors->second) pending.emplace_back(other);
        }
    }
    return seen;
}

std::vector<std::string> check_health(const TadsProject& project) {
    const Ids rooms = identifiers(project.rooms);
    const Ids objects = identifiers(project.objects);
    const Ids actors = identifiers(project.actors);
    const Ids variables = identifiers(project.variables);
    const Ids endings = identifiers(project.endings);
    const Ids doors = identifiers(project.doors);
    std::vector<std::string> problems;
    auto add = [&problems](std::string line) { problems.push_back(std::move(line)); };
    // A participant may be an object, a character or a door, never a room.
    auto participant = [&](const std::string& id) { return has(objects, id) || has(actors, id) || has(doors, id); };
    // The variable and ending references that interactions, give rules and
    // verbs share.
    auto rule_references = [&](const std::string& name, const std::string& condition, const std::string& effect,
                               const std::string& ending) {
        // An empty reference means the rule does not use that part, so only a given identifier
        // that matches nothing is reported.
        if (missing_optional(variables, condition)) add(name + ": required variable is missing.");
        if (missing_optional(variables, effect)) add(name + ": effect variable is missing.");
        if (missing_optional(endings, ending)) add(name + ": ending is missing.");
    };

    if (project.rooms.empty()) add("There are no rooms.");
    // A project without rooms gets this line as well as the one above, since no identifier can be
    // found in an empty set.
    if (!has(rooms, project.start_room)) add("The starting room does not exist.");
    for (const TadsRoom& room : project.rooms) {
        for (const auto& [direction, destination] : room.exits) {
            if (!has(rooms, destination)) add(room.name + ": " + direction + " points to a missing room.");
        }
    }
    for (const TadsObject& object : project.objects) {
        // A location is not optional, so an empty one is not excused as it would be by
        // missing_optional. Only rooms count: an object placed in another object is reported.
        if (!has(rooms, object.location)) add(object.name + ": starting room is missing.");
    }
    for (const TadsActor& actor : project.actors) {
        if (!has(rooms, actor.location)) add(actor.name + ": starting room is missing.");
    }
    for (const TadsTopic& topic : project.topics) {
        if (!has(actors, topic.actor_id)) add("Conversation topic '" + topic.keywords + "': character is missing.");
    }
    for (const TadsInteraction& rule : project.interactions) {
        // The primary participant is required, while an empty secondary target just means the
        // interaction has none.
        if (!participant(rule.object_id)) add(rule.name + ": primary participant is missing.");
        if (!rule.target_id.empty() && !participant(rule.target_id)) add(rule.name + ": secondary target is missing.");
        rule_references(rule.name, rule.condition_variable, rule.effect_variable, rule.ending_id);
    }
    for (const TadsGiveRule& rule : project.give_rules) {
        if (!has(objects, rule.object_id)) add(rule.name + ": item is missing.");
        if (!has(actors, rule.actor_id)) add(rule.name + ": recipient character is missing.");
        rule_references(rule.name, rule.condition_variable, rule.effect_variable, rule.ending_id);
    }
    for (const TadsDoor& door : project.doors) {
        // One line per door, even when both rooms are missing.
        if (!has(rooms, door.room_a) || !has(rooms, door.room_b)) add(door.name + ": one of its rooms is missing.");
        // The two key lines exclude each other, one needing a key that is named and the other an
        // empty one. An unlocked door's key is not looked at, even if it names a missing object.
        if (door.locked && missing_optional(objects, door.key_object)) add(door.name + ": key object is missing.");
        if (door.locked && door.key_object.empty()) add(door.name + ": starts locked but has no key.");
    }
    for (const TadsEvent& event : project.events) {
        if (event.turns < 1) add(event.name + ": delay must be at least one turn.");
        if (missing_optional(variables, event.effect_variable)) add(event.name + ": effect variable is missing.");
    }
    for (const TadsVerb& verb : project.verbs) {
        // Only these two kinds have their target checked; a verb of another kind passes whatever
        // its target_id holds.
        if (verb.target_kind == "object" && !has(objects, verb.target_id)) add(verb.name + ": target object is missing.");
        if (verb.target_kind == "actor" && !has(actors, verb.target_id)) {
            add(verb.name + ": target character is missing.");
        }
        rule_references(verb.name, verb.condition_variable, verb.effect_variable, verb.ending_id);
        // The verb still works as described, but the line counts as a problem like the rest, so
        // this alone makes the report unhealthy.
        if (const auto library = library_command(verb.command))
            add(verb.name + ": \"" + *library +
                "\" is already one of the game's own commands; this verb replaces it.");
    }
    for (const TadsEnding& ending : project.endings) {
        const std::string& kind = ending.trigger_kind;
        const std::string& target = ending.trigger_target;
        // The target must be of the kind the trigger names: a room's identifier under "object"
        // fails. An unknown kind fails all four tests and gets the same line.
        const bool valid = (kind == "room" && has(rooms, target)) || (kind == "object" && has(objects, target)) ||
                           (kind == "actor" && has(actors, target)) || (kind == "variable" && has(variables, target));
        if (!valid) add(ending.name + ": trigger target is missing.");
    }
    // A single room is left out, as there is no map to walk. In a larger project whose starting
    // room does not exist the walk finds no room, so each room is reported unreachable besides the
    // line about the start.
    if (project.rooms.size() > 1) {
        const std::set<std::string> reachable = _reachable_rooms(project);
        for (const TadsRoom& room : project.rooms) {
            if (!reachable.contains(room.identifier)) add(room.name + ": unreachable from the starting room.");
        }
    }
    return problems;
}

TadsHealthReport health_report(const TadsProject& project) {
    const std::vector<std::string> problems = check_health(project);
    // The flag is true when there are problems, not when the project is healthy.
    if (problems.empty()) return {HEALTHY_MESSAGE, false};
    std::string message;
    for (const std::string& line : problems) {
        // The break goes before each line but the first, so the message has none at its end: two
        // problems give "- a", a break and "- b".
        if (!message.empty()) message += "\n";
        message += "- " + line;
    }
    return {message, true};
}

}  // namespace quill::creator_ui::tads
