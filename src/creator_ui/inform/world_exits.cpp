/*
 * Reads the map out of Inform source and finds what is wrong with it. The sentences become exits
 * keyed by folded room name and direction; the first statement of a key stands, later ones that
 * disagree are kept as clashes, and ways back are implied only after every stated exit is known.
 * Listing exits, reporting problems and refusing an addition all start from that one map. Each
 * problem carries an identity without line numbers, which lets the refusal tell old problems from
 * new ones after text has been added.
 */
#include "creator_ui/inform/world_exits.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "creator_ui/inform/directions.h"
#include "creator_ui/inform/inform_rooms.h"
#include "creator_ui/inform/source_discovery.h"
#include "util/errors.h"
#include "util/regex.h"
#include "util/text.h"

namespace quill::creator_ui {
namespace {

// One white space character, with the control characters 1C to 1F added to what \s covers. It is a
// macro so that it joins the neighbouring literals, and each use puts its own + or * after it.
#define WS R"([\s\x{1c}-\x{1f}])"

std::string direction_words() {
    std::string out;
    for (std::string_view direction : DIRECTIONS) out += (out.empty() ? "" : "|") + std::string(direction);
    return out;
}

// A door's placement: the second direction is the way from its second room.
const Regex& door_way_back() {
    // In "It is north of Hall and south of Kitchen." the group is "south". The lazy middle part
    // runs on until an "and" is followed by a direction and "of" or "from", so a room called "Salt
    // and Pepper" does not end it early.
    static const Regex re("It" WS "+is" WS "+(?:" + direction_words() + ")" WS "+(?:of|from)" WS "+.+?" WS "+and" WS
                              "+(" + direction_words() + ")" WS "+(?:of|from)" WS "+",
                          Regex::IGNORECASE);
    return re;
}

// Where the player starts, and where a rule moves the player.
const Regex& player_start() {
    // Anchored at both ends and closed by a full stop, so it takes a line that is this one
    // sentence: "The player is in the Kitchen." gives "Kitchen".
    static const Regex re("^(?:The" WS "+)?(?:player|yourself)" WS "+is" WS "+in" WS "+(?:the" WS "+)?(.+?)" WS "*\\." WS
                          "*$",
                          Regex::IGNORECASE);
    return re;
}
const Regex& player_moved() {
    // The name ends at punctuation, at the end of the line or before a condition: "move the player
    // to the Attic without printing" gives "Attic". Quotes and brackets cannot be part of it.
    static const Regex re("(?:move" WS "+the" WS "+player" WS "+to|now" WS "+the" WS "+player" WS "+is" WS "+in)" WS
                          "+(?:the" WS "+)?([^,;:.\"\\[\\]]+?)" WS "*(?:[,;:.]|$|" WS "+(?:without|when|if|unless)\\b)",
                          Regex::IGNORECASE);
    return re;
}

#undef WS

// A room's name as the map's sentences are compared: folded, trimmed, without
// the full stops a sentence may end in or a leading "the".
std::string fold(std::string_view name) {
    std::string key = text::casefold(text::strip(name));
    while (!key.empty() && key.back() == '.') key.pop_back();
    // The space in the prefix keeps a name such as "Theatre" whole.
    if (key.starts_with("the ")) key = text::strip(key.substr(4));
    return key;
}

std::string opposite_of(const std::string& direction) {
    for (const auto& [way, back] : STANDARD_OPPOSITES)
        if (way == direction) return std::string(back);
    // Empty means the direction has no listed opposite; read_map then implies no way back.
    return {};
}

// "Kitchen is north of Hall", "Attic is up from Hall".
std::string placed(const std::string& room, const std::string& direction, const std::string& of) {
    return room + " is " + direction + " " + std::string(inform_source::_direction_joiner(direction)) + " " + of;
}

// Where an exit leads, and through which door.
std::string destination(const MapExit& exit) {
    return exit.door.empty() ? exit.to : exit.to + " through " + exit.door;
}

std::string line_ref(std::size_t line) { return "line " + std::to_string(line); }

using Key = std::pair<std::string, std::string>;  // the folded room one leaves, the direction

struct Map {
    std::vector<MapExit> stated;   // text order, the first of each key
    std::vector<MapExit> implied;  // the ways back Inform makes
    std::map<Key, std::size_t> exit_at;  // key: into stated (even) or implied (odd) as 2i or 2i+1
    struct Clash {
        MapExit first;
        MapExit second;
    };
    std::vector<Clash> clashes;

    const MapExit* find(const std::string& room, const std::string& direction) const {
        const auto it = exit_at.find({fold(room), direction});
        if (it == exit_at.end()) return nullptr;
        // Halving drops the parity bit: 6 is stated[3] and 7 is implied[3]. The pointer leads into
        // the map's own vectors, so it holds only while the map lives and is not changed.
        return it->second % 2 == 0 ? &stated[it->second / 2] : &implied[it->second / 2];
    }
};

Map read_map(std::string_view source) {
    const std::vector<std::string> lines = text::split_lines(text::sanitize_utf8(source));
    std::vector<MapExit> statements;
    for (const WorldConnection& c : extract_world_connections(source)) {
        statements.push_back({c.first_room, c.direction, c.second_room, c.line, true, c.door});
        // A plain sentence gives one exit. The bounds are checked because line counts from 1 and
        // is about to index lines.
        if (c.door.empty() || c.line == 0 || c.line > lines.size()) continue;
        const std::string placement = text::strip(lines[c.line - 1]);
        // A door's line gives a second exit: from Kitchen, south to Hall, in the example of "north
        // of Hall and south of Kitchen". If the line does not fit the pattern, just the first side
        // is recorded.
        if (const std::optional<Match> m = door_way_back().match(placement))
            statements.push_back({c.second_room, fold(m->group(1)), c.first_room, c.line, true, c.door});
    }
    Map map;
    for (const MapExit& exit : statements) {
        const Key key{fold(exit.from), exit.direction};
        if (const auto it = map.exit_at.find(key); it != map.exit_at.end()) {
            // Halving without looking at the parity is right here because implied exits are not
            // added until the next loop, so each index so far is even.
            const MapExit& earlier = map.stated[it->second / 2];
            // Saying the same thing twice is no clash. The same room through a different door is
            // one, since a direction can hold a single door.
            if (fold(earlier.to) != fold(exit.to) || fold(earlier.door) != fold(exit.door))
                map.clashes.push_back({earlier, exit});
            continue;
        }
        map.exit_at[key] = 2 * map.stated.size();
        map.stated.push_back(exit);
    }
    // A door's sides are both stated; a plain sentence implies its way back.
    for (const MapExit& exit : statements) {
        if (!exit.door.empty()) continue;
        const std::string back = opposite_of(exit.direction);
        const Key key{fold(exit.to), back};
        // A stated exit wins over an implied one wherever it stands in the text, which is why this
        // loop must follow the first. With "Kitchen is north of Hall" and "Garden is south of
        // Kitchen", south from Kitchen is already Garden, so no way back to Hall is made. Between
        // two implied exits the earlier stands.
        if (back.empty() || map.exit_at.count(key)) continue;
        map.exit_at[key] = 2 * map.implied.size() + 1;
        map.implied.push_back({exit.to, back, exit.from, exit.line, false, ""});
    }
    return map;
}

std::string shown(const std::vector<std::pair<std::string, std::string>>& made, std::string name) {
    const std::string folded = fold(name);
    // Looks a room up by its folded identifier to get the name it prints; a name not in the list
    // comes back unchanged.
    for (const auto& [id, printed] : made)
        if (id == folded) return printed;
    return name;
}

std::string clash_identity(const Map::Clash& clash) {
    // Built from folded names and without lines, so the same clash keeps its identity when text is
    // inserted above it or a name's letter case changes. The door is part of it through
    // destination.
    return "clash|" + fold(clash.first.from) + "|" + clash.first.direction + "|" + fold(destination(clash.first)) +
           "|" + fold(destination(clash.second));
}

// The exit that leaves where a plain sentence's exit leads, in the opposite
// direction, when it does not lead back: nothing when it does.
const MapExit* way_back_elsewhere(const Map& map, const MapExit& exit) {
    if (!exit.door.empty()) return nullptr;
    const MapExit* back = map.find(exit.to, opposite_of(exit.direction));
    // The exit found may itself be implied. With "Kitchen is north of Hall" and then "Kitchen is
    // north of Den", south from Kitchen is the implied way to Hall, so the way from Den is the one
    // reported.
    return back && fold(back->to) != fold(exit.from) ? back : nullptr;
}

std::string one_way_identity(const MapExit& exit, const MapExit& back) {
    return "one way|" + fold(exit.from) + "|" + exit.direction + "|" + fold(exit.to) + "|" + fold(back.to);
}

}  // namespace

std::vector<MapExit> map_exits(std::string_view source) {
    Map map = read_map(source);
    std::vector<MapExit> exits = std::move(map.stated);
    exits.insert(exits.end(), map.implied.begin(), map.implied.end());
    return exits;
}

std::vector<MapProblem> map_problems(std::string_view source) {
    // The other overload spares a caller that already holds the structure from extracting it
    // again.
    return map_problems(source, extract_project_structure(source));
}

std::vector<MapProblem> map_problems(std::string_view source, const std::vector<ProjectStructureItem>& items) {
    const Map map = read_map(source);
    std::vector<MapProblem> problems;

    for (const Map::Clash& clash : map.clashes) {
        problems.push_back({MapProblem::Kind::CONTRADICTION,
                            "From " + clash.first.from + ", " + clash.first.direction + " leads to " +
                                destination(clash.first) + " on " + line_ref(clash.first.line) + " and to " +
                                destination(clash.second) + " on " +
                                line_ref(clash.second.line) + ": Inform will not build a story that says both.",
                            clash.second.line, clash.first.from, clash_identity(clash)});
    }

    for (const MapExit& exit : map.stated) {
        const MapExit* back = way_back_elsewhere(map, exit);
        if (!back) continue;
        problems.push_back({MapProblem::Kind::ONE_WAY,
                            placed(exit.to, exit.direction, exit.from) + " (" + line_ref(exit.line) + "), but going " +
                                back->direction + " from " + exit.to + " leads to " + back->to + " (" +
                                line_ref(back->line) + "): the way from " + exit.from + " to " + exit.to +
                                " is one way, and Inform keeps it so.",
                            std::max(exit.line, back->line), exit.to, one_way_identity(exit, *back)});
    }

    // Reaching: from the start, through every exit, doors included (a locked
    // one opens with its key).
    std::vector<std::string> rooms;
    // Runs parallel to rooms: the same index gives a room's name and its line.
    std::vector<std::size_t> room_lines;
    for (const ProjectStructureItem& item : items) {
        if (item.category != "Rooms") continue;
        rooms.push_back(item.name);
        room_lines.push_back(item.line);
    }
    std::unordered_map<std::string, std::vector<std::string>> leads;
    std::map<std::string, std::pair<std::string, std::size_t>> named;  // folded: shown, first line
    // The stated exits go first, so a room is shown in the spelling of a stated exit. The first
    // spelling is kept, while the line is lowered to the smallest one seen.
    for (const std::vector<MapExit>* exits : {&map.stated, &map.implied}) {
        for (const MapExit& exit : *exits) {
            leads[fold(exit.from)].push_back(fold(exit.to));
            for (const std::string* room : {&exit.from, &exit.to}) {
                auto [it, fresh] = named.emplace(fold(*room), std::make_pair(*room, exit.line));
                if (!fresh && exit.line < it->second.second) it->second.second = exit.line;
            }
        }
    }
    // There must be a declared room, because the first one is the start when no sentence places
    // the player.
    if (!rooms.empty() && !leads.empty()) {
        const std::vector<std::pair<std::string, std::string>> made = made_names(source);
        std::string start = rooms.front();
        std::vector<std::string> reached_first;
        for (const std::string& raw : text::split_lines(text::sanitize_utf8(source))) {
            const std::string line = text::strip(raw);
            // A later starting sentence replaces an earlier one, so the last in the text decides.
            if (const std::optional<Match> m = player_start().match(line)) start = shown(made, text::strip(m->group(1)));
            for (const Match& m : player_moved().find_all(line))
                reached_first.push_back(fold(shown(made, text::strip(m.group(1)))));
        }
        std::set<std::string> reached{fold(start)};
        std::vector<std::string> queue{fold(start)};
        // A room that some rule moves the player to counts as reached, whatever the rule's
        // condition, so the search errs towards not reporting. These rooms are also searched
        // onwards from.
        for (std::string& room : reached_first)
            if (reached.insert(room).second) queue.push_back(room);
        while (!queue.empty()) {
            // Taken from the back, so the search goes deep first; the order does not matter, as
            // just the set of reached rooms is used. A room is queued only when it is new to that
            // set, which ends the search on a map with loops.
            const std::string room = queue.back();
            queue.pop_back();
            for (const std::string& next : leads[room])
                if (reached.insert(next).second) queue.push_back(next);
        }
        for (std::size_t i = 0; i < rooms.size(); ++i) {
            const std::string folded = fold(rooms[i]);
            // A room no exit names is told of as unconnected already.
            if (reached.count(folded) || !named.count(folded)) continue;
            problems.push_back({MapProblem::Kind::UNREACHABLE,
                                "The player cannot reach " + rooms[i] + ": no exit leads there from " + start +
                                    ", where the story begins.",
                                room_lines[i], rooms[i], "unreachable|" + folded});
        }
    }

    // Stands outside the block above, so undeclared rooms are reported even when the source
    // declares no room at all.
    std::set<std::string> declared;
    for (const std::string& room : rooms) declared.insert(fold(room));
    std::vector<std::pair<std::size_t, std::string>> undeclared;
    for (const auto& [folded, first] : named)
        if (!declared.count(folded)) undeclared.emplace_back(first.second, first.first);
    // named is ordered by folded name; sorting the pairs puts the reports in line order, and by
    // name within a line.
    std::sort(undeclared.begin(), undeclared.end());
    for (const auto& [line, room] : undeclared) {
        problems.push_back({MapProblem::Kind::UNDECLARED,
                            "Line " + std::to_string(line) + " leads to " + room +
                                ", but no sentence is seen to declare it a room: where none does, Inform makes it a "
                                "room of its own, with nothing in it.",
                            line, room, "undeclared|" + fold(room)});
    }
    return problems;
}

void refuse_exit_problems(std::string_view source, std::string_view added) {
    std::set<std::string> known;
    // Problems the source already has must not block an unrelated addition, so their identities
    // are collected first and passed over below.
    for (const MapProblem& problem : map_problems(source)) known.insert(problem.identity);
    const std::size_t written = text::split_lines(source).size();
    const Map map = read_map(std::string(source) + "\n\n" + std::string(added));
    const std::string choose = " Choose another direction, or change that sentence first.";
    for (const Map::Clash& clash : map.clashes) {
        if (known.count(clash_identity(clash))) continue;
        // Lines up to written belong to the existing source, which decides which statement the
        // message calls the present one and which the newcomer.
        const bool first_old = clash.first.line <= written;
        const MapExit& old = first_old ? clash.first : clash.second;
        const MapExit& fresh = first_old ? clash.second : clash.first;
        throw ValueError("From " + old.from + ", " + old.direction + " already leads to " + destination(old) + " (" +
                         line_ref(old.line) + "): it cannot lead to " + destination(fresh) +
                         " as well, and Inform would not build the story." + choose);
    }
    for (const MapExit& exit : map.stated) {
        // Checked after the clashes, so a contradiction is reported in preference to a one-way
        // passage. Unreachable and undeclared rooms do not refuse an addition.
        const MapExit* back = way_back_elsewhere(map, exit);
        if (!back || known.count(one_way_identity(exit, *back))) continue;
        if (exit.line <= written)
            throw ValueError("Line " + std::to_string(exit.line) + " says " + placed(exit.to, exit.direction, exit.from) +
                             ", so going " + back->direction + " from " + exit.to + " leads back to " + exit.from +
                             "; leading it to " + back->to + " would make the way from " + exit.from + " to " +
                             exit.to + " one way, and Inform would keep it so." + choose);
        throw ValueError("Going " + back->direction + " from " + exit.to + " already leads to " + back->to + " (" +
                         line_ref(back->line) + "), so " + placed(exit.to, exit.direction, exit.from) +
                         " would have no way back: the way from " + exit.from + " to " + exit.to +
                         " would be one way, and Inform would keep it so." + choose);
    }
}

}  // namespace quill::creator_ui
