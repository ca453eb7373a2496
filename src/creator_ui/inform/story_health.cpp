/*
 * Turns a story's source text into a list of findings about its structure, sorted by severity,
 * line and message. The main check joins two readings of the text: the items that discovery gives,
 * and sets of names that a line-by-line pattern scan fills; most findings come from a name that
 * stands in one and is absent from the other. This works only because both sides pass through the
 * same normalising step, and because made source names are exchanged for shown names before
 * anything is compared. Further down, quoted texts are searched for bracketed words that Inform
 * could not say, and characters the Z-machine cannot take are gathered. Those two checks feed the
 * main list but can also be called alone, and one wrapper turns the first unknown bracket into a
 * ValueError.
 */
#include "creator_ui/inform/story_health.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "creator_ui/inform/counted_words.h"
#include "creator_ui/inform/inform_names.h"
#include "creator_ui/inform/logic_blocks.h"
#include "creator_ui/inform/source_discovery.h"
#include "creator_ui/inform/story_logic.h"
#include "creator_ui/inform/world_exits.h"
#include "util/errors.h"
#include "util/regex.h"
#include "util/text.h"

namespace quill::creator_ui {
namespace {

// White space as the program's text rules count it: PCRE2's \s leaves out
// U+001C..U+001F, which strip removes.
#define WS R"([\s\x{1c}-\x{1f}])"
// The order of the words does not matter: for "northeast of" the pattern first tries "north",
// fails on the white space that must follow, and backs up to the longer word.
#define DIRECTION_WORDS "(?:north|south|east|west|northeast|northwest|southeast|southwest|up|down|inside|outside)"

// The recognised sentence forms, each tried at the start of every line. The
// name groups are lazy: each takes the shortest text that lets the rest of the
// line match, so a locked target ends at the line's first " is ".
struct Patterns {
    // "The Kitchen is north of the Hall." gives "The Kitchen" and "the Hall"; the articles stay in
    // the groups and _normal removes them. A sentence with "up from" does not match here and
    // reaches the connections through extract_world_connections.
    Regex room_connection{"^" WS "*(?P<first>.+?)" WS "+is" WS "+" DIRECTION_WORDS WS "+of" WS "+(?P<second>.+?)\\." WS
                          "*$",
                          Regex::IGNORECASE};
    // Takes a door declared and placed on one line: "The oak door is a door. It is north of the
    // Hall and south of the Garden." gives the Hall and the Garden. scan reads only the two rooms,
    // not the door group.
    Regex door_connection{"^" WS "*(?:The" WS "+)?(?P<door>.+?)" WS "+is" WS "+(?:a" WS "+)?door\\b.*?\\bof" WS
                          "+(?P<first>.+?)" WS "+and" WS "+.*?\\bof" WS "+(?P<second>.+?)\\." WS "*$",
                          Regex::IGNORECASE};
    // Needs a kind before "in": "The lamp is a thing in the Hall." gives "lamp". Sentences without
    // a kind are left to the placement pattern. Only the object group is read, since the check
    // asks whether a thing has a place, not which.
    Regex location_declaration{"^" WS "*(?:The" WS "+)?(?P<object>.+?)" WS "+is" WS "+(?:an?" WS
                               "+)?(?:thing|container|supporter|device|wearable thing|edible "
                               "thing|man|woman|boy|girl|person|animal)" WS "+in" WS "+(?P<location>.+?)\\." WS "*$",
                               Regex::IGNORECASE};
    // A thing placed without its kind, on a supporter, or given to a person,
    // as an author writes it: "The fresh wick is on the oak table.", "The
    // player carries the oil can.". One sentence: no name holds a full stop.
    // A name Inform would misread is declared "A thing called ... is on ...".
    Regex placement{"^" WS "*(?:(?:There" WS "+is" WS "+)?(?:an?" WS "+)?(?:thing|container|supporter|device|"
                    "wearable thing|edible thing|man|woman|boy|girl|person|animal)" WS "+called" WS "+|The" WS
                    "+)?(?P<object>[^.]+?)" WS "+is" WS "+(?:(?:an?" WS
                    "+)?(?:thing|container|supporter|device|wearable thing|edible thing)" WS "+)?(?:on|in|carried" WS
                    "+by|worn" WS "+by)" WS "+(?P<location>[^.]+?)\\.",
                    Regex::IGNORECASE};
    // Here the thing held comes after the verb: "The player carries the oil can." gives "oil can".
    // The pattern stops at the first full stop, so more sentences may follow on the line.
    Regex held{"^" WS "*(?P<holder>[^.]+?)" WS "+(?:carries|wears)" WS "+(?:the" WS "+)?(?P<object>[^.]+?)\\.",
               Regex::IGNORECASE};
    // "The brass key unlocks the oak door." gives the target "oak door". The key group is not read
    // by scan.
    Regex unlocks{"^" WS "*(?:The" WS "+)?(?P<key>.+?)" WS "+unlocks" WS "+(?:the" WS "+)?(?P<target>.+?)\\." WS "*$",
                  Regex::IGNORECASE};
    // The word boundary before "locked" keeps "The oak door is unlocked." out, while "The oak door
    // is closed and locked." gives "oak door".
    Regex locked{"^" WS "*(?:The" WS "+)?(?P<target>.+?)" WS "+is" WS "+.*\\blocked\\b", Regex::IGNORECASE};
    // "The Storm begins when the play begins." gives "The Storm", which _normal makes "storm", the
    // form in which the scene's own name is looked up.
    Regex scene_start{"^" WS "*(?P<scene>.+?)" WS "+begins" WS "+when\\b", Regex::IGNORECASE};
    // Single spaces between the fixed words, as the conversation generator writes them.
    Regex conversation{"^" WS "*Instead of (?:asking|telling) (?P<person>.+?) about "
                       "(?:a topic when the topic understood includes )?\"",
                       Regex::IGNORECASE};
};

// The patterns are compiled at the first call and shared by later ones, so a scan does not pay for
// compiling them again.
const Patterns& patterns() {
    static const Patterns compiled;
    return compiled;
}

#undef DIRECTION_WORDS
#undef WS

// The sets one scan of the lines fills, all of normalised names.
struct Sentences {
    // Rooms named at either end of a connection. After the scan, analyse_story adds the rooms of
    // the map's own reading, so the set is complete only then.
    std::set<std::string> connections;
    // Things that some sentence puts in or on something, or gives to a person; three patterns feed
    // this set.
    std::set<std::string> placed;
    // Compared in two ways: a locked target absent from this set lacks a key, and a member that is
    // no known door or object has a key but no lock.
    std::set<std::string> unlock_targets;
    std::set<std::string> locked_targets;
    std::set<std::string> scene_starts;
    std::set<std::string> conversation_people;
};

// Tries the patterns on each line separately, so a sentence that runs over a line break is not
// recognised. The sets drop duplicates and keep no line numbers; a finding that starts from a set
// must look its line up again.
Sentences scan(const std::vector<std::string>& lines) {
    const Patterns& p = patterns();
    Sentences found;
    auto add = [](std::set<std::string>& to, const Match& m, std::string_view group) {
        to.insert(story_health::_normal(m.group(group)));
    };
    // The tests are independent, not alternatives, because one line can hold several facts: "The
    // chest is in the Hall. It is locked." puts "chest" in both placed and locked_targets.
    for (const std::string& line : lines) {
        if (auto m = p.room_connection.match(line)) {
            add(found.connections, *m, "first");
            add(found.connections, *m, "second");
        }
        if (auto m = p.door_connection.match(line)) {
            add(found.connections, *m, "first");
            add(found.connections, *m, "second");
        }
        if (auto m = p.location_declaration.match(line)) add(found.placed, *m, "object");
        if (auto m = p.placement.match(line)) add(found.placed, *m, "object");
        if (auto m = p.held.match(line)) add(found.placed, *m, "object");
        if (auto m = p.unlocks.match(line)) add(found.unlock_targets, *m, "target");
        if (auto m = p.locked.match(line)) add(found.locked_targets, *m, "target");
        if (auto m = p.scene_start.match(line)) add(found.scene_starts, *m, "scene");
        if (auto m = p.conversation.match(line)) add(found.conversation_people, *m, "person");
    }
    return found;
}

// The smaller number sorts first. A severity outside the three known words gets 9 and goes to the
// end of the list.
int severity_rank(std::string_view severity) {
    if (severity == "error") return 0;
    if (severity == "warning") return 1;
    if (severity == "notice") return 2;
    return 9;
}

using Items = std::vector<ProjectStructureItem>;

// Looks a category up without adding it to the map. A missing category gives one shared empty
// list, so callers can loop or test for empty without a special case. The reference otherwise
// points into the map and must not outlive it.
const Items& group(const std::map<std::string, Items>& by_category, const std::string& category) {
    static const Items none;
    const auto it = by_category.find(category);
    return it == by_category.end() ? none : it->second;
}

}  // namespace

namespace story_health {

// The common form for comparing names: stripped, final full stops dropped, one leading "the"
// removed, case folded. "The Oak Door." becomes "oak door". Both sides of a comparison must go
// through it; "a" and "an" are not removed here.
std::string _normal(std::string_view value) {
    std::string text = text::strip(value);
    while (!text.empty() && text.back() == '.') text.pop_back();
    // The article is recognised in the folded text but cut from the unfolded one; "the" with its
    // space is four characters in either.
    if (text::casefold(text).starts_with("the ")) text = text::substr(text, 4);
    return text::casefold(text);
}

std::size_t _line_for_name(const std::vector<std::string>& source_lines, std::string_view name) {
    const std::string wanted = _normal(name);
    // An empty string is found in any line, so an empty name is answered without a search.
    if (wanted.empty()) return 1;
    for (std::size_t i = 0; i < source_lines.size(); ++i) {
        if (_normal(source_lines[i]).find(wanted) != std::string::npos) return i + 1;
    }
    return 1;
}

}  // namespace story_health

// Gathers the items and the sentence sets, runs the checks one after another into a single list,
// and sorts that list at the end. The order of the checks therefore shows only between findings
// with equal sort keys.
std::vector<HealthIssue> analyse_story(std::string_view source) {
    using story_health::_line_for_name;
    using story_health::_normal;

    // Matching needs valid UTF-8; repair never adds or removes a line break,
    // so every line number below holds for the text as given.
    const std::string text = text::sanitize_utf8(source);
    // Item and finding lines count from 1, so line n is lines[n - 1].
    const std::vector<std::string> lines = text::split_lines(text);

    // Items are shared out by category with their order kept. The full list stays in discovered,
    // because map_problems needs it as well.
    std::map<std::string, Items> by_category;
    const Items discovered = extract_project_structure(text);
    for (const ProjectStructureItem& item : discovered) by_category[item.category].push_back(item);
    const Items& rooms = group(by_category, "Rooms");
    const Items& objects = group(by_category, "Objects");
    const Items& doors = group(by_category, "Doors");
    const Items& people = group(by_category, "People");

    // Without a room this is the only finding: the function returns before the other checks, those
    // of texts and characters included.
    if (rooms.empty()) {
        return {{"error", "World", "No rooms were discovered.", 1, "", "Add a room or run the Story Wizard."}};
    }

    // What a key may open: objects and doors together, normalised like the targets of the
    // "unlocks" sentences they are compared with.
    std::set<std::string> known_targets;
    for (const Items* items : {&objects, &doors})
        for (const ProjectStructureItem& item : *items) known_targets.insert(_normal(item.name));

    // Not const, because the steps below exchange names in these sets and add to them before any
    // check reads them.
    Sentences found = scan(lines);
    // The sentences call an element declared under a made source name by
    // that name; the findings, as discovery does, by the name it shows.
    const std::vector<std::pair<std::string, std::string>> made = made_names(text);
    // Without this exchange a room declared under a made name would be reported as unconnected:
    // its sentences use the made name, while its item carries the shown one.
    if (!made.empty()) {
        // The inner loop runs over the made names and not over the set being changed, so erasing
        // and inserting cannot disturb it.
        for (std::set<std::string>* names : {&found.connections, &found.placed, &found.unlock_targets,
                                             &found.locked_targets, &found.scene_starts, &found.conversation_people}) {
            for (const auto& [id, shown] : made)
                if (names->erase(id) > 0) names->insert(_normal(shown));
        }
    }
    // The map's reading of connections, which knows a door declared on one
    // line and placed on a later one, as the Door wizard writes it.
    for (const WorldConnection& connection : extract_world_connections(text)) {
        // These names are already the shown ones, so they can go in after the exchange above. A
        // room met by both readings is held once.
        found.connections.insert(_normal(connection.first_room));
        found.connections.insert(_normal(connection.second_room));
    }
    std::vector<HealthIssue> issues;

    // A story of one room has nothing to connect to, so the check starts at two.
    if (rooms.size() > 1) {
        for (const ProjectStructureItem& room : rooms) {
            if (found.connections.contains(_normal(room.name))) continue;
            issues.push_back({"warning", "World",
                              "The room " + room.name + " has no discovered connection to another room.", room.line,
                              room.name, "Connect it to another room, or leave it isolated intentionally."});
        }
    }

    // Exits that contradict each other, ways that are one way, rooms the
    // player cannot reach and rooms only a sentence leading there makes.
    for (const MapProblem& problem : map_problems(text, discovered)) {
        // Inform refuses a contradiction; the others build, and may be meant.
        const auto [severity, suggestion] = [&]() -> std::pair<const char*, const char*> {
            // Undeclared rooms leave the switch and take the notice after it, which also gives the
            // lambda a result on every path.
            switch (problem.kind) {
                case MapProblem::Kind::CONTRADICTION:
                    return {"error", "Choose another direction for one of the two, or remove one sentence."};
                case MapProblem::Kind::ONE_WAY:
                    return {"warning",
                            "Choose another direction for one of the two exits, or keep the way one way if that is "
                            "meant."};
                case MapProblem::Kind::UNREACHABLE:
                    return {"warning", "Add an exit that leads there, or a rule that moves the player there."};
                case MapProblem::Kind::UNDECLARED:
                    break;
            }
            return {"notice", "Declare the room, or remove the sentence if the room was deleted."};
        }();
        issues.push_back({severity, "World", problem.message, problem.line, problem.subject, suggestion});
    }

    for (const ProjectStructureItem& object : objects) {
        // The whole declaring line is needed to see the word "backdrop". A line number out of
        // range gives an empty string, and the object is then checked like any other.
        const std::string declaring =
            object.line >= 1 && object.line <= lines.size() ? lines[object.line - 1] : std::string();
        // A backdrop in Inform can be present in several rooms, so a missing single starting place
        // is no sign of a mistake.
        if (text::casefold(declaring).find("backdrop") != std::string::npos) continue;
        if (found.placed.contains(_normal(object.name))) continue;
        issues.push_back({"warning", "Things", "The object " + object.name + " has no discovered starting location.",
                          object.line, object.name,
                          "Place it in a room, container, supporter, or the player's inventory."});
    }

    // Reports the locked names that no "unlocks" sentence mentions. "The oak door is locked."
    // alone gives a finding; adding "The brass key unlocks the oak door." removes it.
    for (const std::string& target : found.locked_targets) {
        if (found.unlock_targets.contains(target)) continue;
        // The name as the author wrote it where a door or object declares it.
        std::string display = target;
        // The break below leaves only the inner loop; this flag ends the outer one too, so a
        // door's spelling wins over that of an object with the same normalised name.
        bool matched = false;
        for (const Items* items : {&doors, &objects}) {
            for (const ProjectStructureItem& item : *items) {
                if (_normal(item.name) == target) {
                    display = item.name;
                    matched = true;
                    break;
                }
            }
            if (matched) break;
        }
        // The sets hold no lines, so the finding points to the first line that mentions the name.
        issues.push_back(
            {"warning", "Puzzles", display + " appears to start locked, but no matching key rule was discovered.",
             _line_for_name(lines, display), display, "Add a key or confirm that another rule unlocks it."});
    }

    // The opposite check: a key whose target is neither a door nor an object. No item exists to
    // supply the author's spelling, so the message shows the normalised name.
    for (const std::string& target : found.unlock_targets) {
        if (known_targets.contains(target)) continue;
        issues.push_back({"warning", "Puzzles",
                          "A key unlocks " + target + ", but that door or container was not discovered.",
                          _line_for_name(lines, target), target, "Check the spelling or create the missing target."});
    }

    // Only a notice, since a character without topics may be intended. One sentence about asking
    // or telling the person is enough to prevent it.
    for (const ProjectStructureItem& person : people) {
        if (found.conversation_people.contains(_normal(person.name))) continue;
        issues.push_back({"notice", "People", person.name + " has no discovered ask or tell topics.", person.line,
                          person.name, "Add a conversation topic if the character should be talkative."});
    }

    // A scene counts as started when some line begins with its name and "begins when"; the
    // condition itself is not examined.
    for (const ProjectStructureItem& scene : group(by_category, "Scenes")) {
        if (found.scene_starts.contains(_normal(scene.name))) continue;
        issues.push_back({"warning", "Scenes", "The scene " + scene.name + " has no discovered beginning condition.",
                          scene.line, scene.name, "Add a rule describing when the scene begins."});
    }

    // The variable and block readers know fewer line breaks than discovery
    // (the block reader only line feeds): given the lines joined by line
    // feeds, they see the lines seen here, and their numbers are ours.
    const std::string joined = text::join(lines, "\n");
    for (const UnknownVariableReference& ref : unknown_variable_references(joined)) {
        issues.push_back({"warning", "Logic",
                          "A rule changes " + ref.name + ", but no matching variable declaration was discovered.",
                          ref.line, ref.name, "Add the variable with the Variable Wizard or check its spelling."});
    }

    for (const QuestBlockLocation& block : extract_quest_blocks(joined)) {
        // A condition of nothing but white space counts as missing.
        if (!text::strip(block.quest.completes_when).empty()) continue;
        issues.push_back({"warning", "Quests", "The quest " + block.quest.name + " has no completion condition.",
                          block.line, block.quest.name,
                          "Edit the quest source or recreate it with a completion condition."});
    }
    for (const LogicBlockLocation& block : extract_logic_blocks(joined)) {
        if (!block.rule.actions.empty()) continue;
        issues.push_back({"warning", "Events", "The event " + block.rule.name + " has no consequences.", block.line,
                          block.rule.name, "Open Story Events and add at least one consequence."});
    }

    for (const UnknownSubstitution& unknown : unknown_substitutions(text)) {
        // A filled meant says that the element exists but goes by another name in the source, so
        // the advice is a replacement and not the removal of the brackets.
        if (!unknown.meant.empty()) {
            issues.push_back({"warning", "Text",
                              "The text on this line holds " + unknown.written +
                                  ", a name Inform does not know: it knows that element as " + unknown.meant + ".",
                              unknown.line, unknown.written, "Write " + unknown.meant + " instead."});
            continue;
        }
        issues.push_back({"warning", "Text",
                          "The text on this line holds " + unknown.written +
                              ", which names nothing Inform or the story can say: Inform will not build the story.",
                          unknown.line, unknown.written, "Take the square brackets away, or use round ones."});
    }
    if (const std::optional<std::string> refusal = zmachine_refusal(text))
        issues.push_back({"notice", "Text", *refusal, 1, "", "Build for Glulx, or change those characters."});

    if (group(by_category, "Testing").empty()) {
        issues.push_back({"notice", "Testing", "No Inform test command was discovered.", 1, "",
                          "Add a line such as: Test me with \"look / inventory\"."});
    }

    // Stable: findings equal in all keys keep the order of the checks.
    std::vector<std::tuple<int, std::size_t, std::string>> keys;
    // Positions are sorted in place of the findings: keys[i] and issues[i] stay together while the
    // comparison runs, and the folded messages are built once, not at each comparison.
    std::vector<std::size_t> order(issues.size());
    for (std::size_t i = 0; i < issues.size(); ++i) {
        keys.emplace_back(severity_rank(issues[i].severity), issues[i].line, text::casefold(issues[i].message));
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<HealthIssue> sorted;
    sorted.reserve(issues.size());
    // order holds each position once, so each finding is moved out once.
    for (std::size_t i : order) sorted.push_back(std::move(issues[i]));
    return sorted;
}

// ---------------------------------------------------------------- substitutions

namespace {

// First words of substitutions that Inform itself knows: the phrase words
// of its say phrases, articles and possessives.
constexpr std::string_view KNOWN_FIRST_WORDS[] = {
    "if", "unless", "otherwise", "else", "end", "the", "a", "an", "some", "list", "number", "printed",
    "description", "unicode", "text", "entry", "random", "regarding", "printing", "we", "our", "us", "you",
    "your", "they", "those", "it", "is", "are", "was", "were", "has", "have", "had", "do", "does", "did",
    "can", "could", "might", "must", "should", "would", "may", "adapt", "negate", "infinitive", "past",
    "present", "perfect", "future", "italic", "bold", "roman", "fixed", "variable", "first", "then", "as",
    "in", "one", "or", "at", "purely", "sticky", "stopping", "cycling", "name", "names", "nothing", "his",
    "her", "its", "their", "my", "player's", "location", "time", "turn", "score", "story", "noun", "second",
    "brief", "full", "total", "indefinite", "definite", "plural", "singular", "to", "contents",
};

// Words that only begin one of Inform's phrases ("[bold type]", "[name of
// ...]", "[then at random]"): alone in brackets they say nothing.
constexpr std::string_view PHRASE_ONLY_WORDS[] = {
    "bold", "italic", "roman", "fixed", "variable", "name", "names", "number", "text", "random", "list", "first",
    "time", "story", "total", "brief", "full", "printed", "then", "in", "as", "entry", "regarding", "printing",
    "adapt", "negate", "infinitive", "past", "present", "perfect", "future", "indefinite", "definite", "plural",
    "singular", "contents", "purely", "sticky", "at", "to", "unicode", "second", "turn",
};

// Decides whether the words between two brackets are something Inform or the story can say. The
// tests run from the exact to the loose, and their order matters: a whole name of the story is
// accepted before the single-word refusal below, so an element called "Story" may be said.
bool known_substitution(const std::string& inner, const std::set<std::string>& names) {
    const std::string folded = text::casefold(text::join(text::split_whitespace(inner), " "));
    // Empty brackets say nothing; returning here also ensures that there is a first word to look
    // at below.
    if (folded.empty()) return false;
    if (inform_names::standard_substitution(folded)) return true;
    if (names.contains(folded)) return true;
    const std::vector<std::string> words = text::split_whitespace(folded);
    // "[bold]" is refused here, while "[bold type]" has two words, passes on, and is accepted by
    // its first word.
    if (words.size() == 1 && std::find(std::begin(PHRASE_ONLY_WORDS), std::end(PHRASE_ONLY_WORDS), words.front()) !=
                                 std::end(PHRASE_ONLY_WORDS))
        return false;
    // Accepts numbers written in figures, such as 12 or -3.
    if (std::all_of(folded.begin(), folded.end(), [](char c) { return (c >= '0' && c <= '9') || c == '-'; }))
        return true;
    // Only the first word is judged: "[if the lamp is lit]" passes whatever follows the "if".
    if (std::find(std::begin(KNOWN_FIRST_WORDS), std::end(KNOWN_FIRST_WORDS), words.front()) !=
        std::end(KNOWN_FIRST_WORDS))
        return true;
    // A value said with a possessive or a property: "[lamp's description]".
    for (const std::string& name : names)
        if (folded.starts_with(name + " ") || folded.starts_with(name + "'s")) return true;
    return false;
}

// The names and "To say" phrases of a text, and the shown names of its
// elements declared under made source names, each with its source name.
void gather_names(std::string_view source, std::set<std::string>& names, std::map<std::string, std::string>& made) {
    // Lets unknown_substitutions pass an empty story without any work.
    if (source.empty()) return;
    std::vector<std::pair<std::string, std::string>> made_here = made_names(source);
    // Must come before the loop over the items: a shown name found in made is kept out of names,
    // so that it is met by made_name_bracket and not accepted as it stands. Both containers gather
    // over successive calls.
    for (const auto& [id, shown] : made_here) made[text::casefold(shown)] = id;
    for (const ProjectStructureItem& item : extract_project_structure(source))
        if (!made.contains(text::casefold(item.name))) names.insert(text::casefold(item.name));
    for (const auto& [id, shown] : made_here) names.insert(id);
    // The phrase ends at the colon or at an opening bracket: "To say warmth of (T - a thing):"
    // gives "warmth of".
    static const Regex to_say("^To\\s+say\\s+([^:(]+?)\\s*(?:\\(.*?\\))?\\s*:", Regex::IGNORECASE);
    for (const std::string& line : text::split_lines(source)) {
        const std::string stripped = text::strip(line);
        if (const auto m = to_say.match(stripped)) {
            // "To say the name of (T - a thing):" says "[the name of ...]".
            std::string phrase = text::casefold(text::strip(m->group(1)));
            if (const std::size_t open = phrase.find('('); open != std::string::npos) phrase = phrase.substr(0, open);
            // Stored among the names, "warmth of" lets "[warmth of the lamp]" pass, because
            // known_substitution accepts a known name followed by a space and more words.
            names.insert(text::strip(phrase));
        }
    }
}

}  // namespace

namespace {

// The bracket that says an element named by its shown name (after an article
// or none, and with a possessive), when that element is declared under a
// made source name.
std::optional<std::string> made_name_bracket(const std::string& inner, const std::map<std::string, std::string>& made) {
    std::vector<std::string> words = text::split_whitespace(inner);
    std::string article;
    // An article is split off only when another word follows, so an element whose shown name is
    // the single word "A" can still be matched.
    if (words.size() > 1) {
        const std::string first = text::casefold(words.front());
        if (first == "the" || first == "a" || first == "an") {
            article = words.front() + " ";
            words.erase(words.begin());
        }
    }
    const std::string folded = text::casefold(text::join(words, " "));
    for (const auto& [shown, id] : made) {
        if (folded == shown) return "[" + article + id + "]";
        // The possessive and what follows it are carried over: with the shown name "old oak" and
        // the source name "x1", "the Old Oak's description" gives "[the x1's description]".
        if (folded.starts_with(shown + "'s")) return "[" + article + id + folded.substr(shown.size()) + "]";
    }
    return std::nullopt;
}

}  // namespace

// Works in two passes: the first collects the quoted texts of the generated source, the second
// examines the brackets in each. The story only supplies further names; its own texts are not
// examined.
std::vector<UnknownSubstitution> unknown_substitutions(std::string_view generated, std::string_view story) {
    const std::string text = text::sanitize_utf8(generated);
    std::set<std::string> names;
    std::map<std::string, std::string> made;
    gather_names(text, names, made);
    gather_names(text::sanitize_utf8(story), names, made);
    std::vector<UnknownSubstitution> found;
    const std::vector<std::string> lines = text::split_lines(text);
    // These states live outside the line loop because a quoted text or a comment may run over
    // several lines.
    bool quoted = false;
    bool grammar = false;
    int comment = 0;
    std::string current;
    std::size_t current_line = 1;
    std::vector<std::pair<std::size_t, std::string>> texts;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        // Taken by reference on purpose: the address of c gives its column when a quotation mark
        // opens. Going byte by byte is enough, since the marks looked for are ASCII and do not
        // occur inside a longer UTF-8 character.
        for (const char& c : lines[n]) {
            // Inside quotes a square bracket is a substitution, outside them it opens a comment,
            // so the quoted state is tested first. Quotation marks inside a comment are passed
            // over.
            if (quoted) {
                if (c == '"') {
                    if (!grammar) texts.emplace_back(current_line, current);
                    quoted = false;
                } else {
                    current += c;
                }
            } else if (comment > 0) {
                // Comments nest: "[a [b] c]" takes the depth through 1, 2, 1 and 0, and only at 0
                // is source text read again.
                if (c == '[') ++comment;
                if (c == ']') --comment;
            } else if (c == '[') {
                ++comment;
            } else if (c == '"') {
                quoted = true;
                current.clear();
                // A finding carries the line where its text opens, even when the bracket stands on
                // a later line of that text.
                current_line = n + 1;
                // Grammar and topics hold tokens such as [something], and a
                // test's commands are no text: their quotes are not read.
                const std::string before = text::casefold(text::strip(lines[n].substr(0, &c - lines[n].data())));
                grammar = before.starts_with("understand") || before.starts_with("test ") || before.ends_with(" about") ||
                          before.ends_with(" includes") || before.ends_with(" matches");
            }
        }
        // Keeps the words on either side of a line break apart, so a substitution broken over two
        // lines still splits into its words. A text that is still open at the end of the source is
        // not collected.
        if (quoted) current += '\n';
    }
    for (const auto& [line, quoted_text] : texts) {
        std::size_t at = 0;
        while ((at = quoted_text.find('[', at)) != std::string::npos) {
            const std::size_t close = quoted_text.find(']', at);
            // With no closing bracket left there can be no further pair in this text.
            if (close == std::string::npos) break;
            const std::string inner = quoted_text.substr(at + 1, close - at - 1);
            // Words that hold another opening bracket are passed over. For the rest,
            // made_name_bracket is asked first: an element shown as "text adventure" would
            // otherwise be accepted because "text" is a known first word, and its source name
            // would not be suggested.
            if (inner.find('[') == std::string::npos) {
                if (std::optional<std::string> meant = made_name_bracket(inner, made))
                    found.push_back({line, "[" + inner + "]", quoted_text, *meant});
                else if (!known_substitution(inner, names))
                    found.push_back({line, "[" + inner + "]", quoted_text});
            }
            // Continues behind the closing bracket, so the loop moves forward at each turn.
            at = close + 1;
        }
    }
    return found;
}

// For callers that must stop rather than report: throws a ValueError for the first unknown bracket
// in text order and returns quietly when there is none.
void refuse_unknown_substitutions(std::string_view generated, std::string_view story) {
    const std::vector<UnknownSubstitution> unknown = unknown_substitutions(generated, story);
    if (unknown.empty()) return;
    const UnknownSubstitution& first = unknown.front();
    if (!first.meant.empty())
        throw ValueError("The text \"" + text::strip(first.text) + "\" holds " + first.written +
                         ": Inform knows that element only by the name the creator made for it, so write " +
                         first.meant + " instead.");
    throw ValueError("The text \"" + text::strip(first.text) + "\" holds " + first.written +
                     ", which names nothing Inform or the story can say, so Inform would not build the story. "
                     "Take the square brackets away, or use round ones.");
}

namespace {

// Typographic quotation marks and dashes, which Inform writes in the plain
// marks ("-" for a dash) where the Z-machine shows them and the player types.
bool typographic_mark(char32_t c) {
    // Accepts the curly single and double quotation marks, U+2018, U+2019, U+201C and U+201D, and
    // the en and em dash. The two low and reversed marks inside the range are left out.
    return (c >= 0x2018 && c <= 0x201D && c != 0x201A && c != 0x201B) || c == 0x2013 || c == 0x2014;
}

// A line the story never shows: a heading, or a comment standing alone.
bool never_shown(const std::string& stripped) {
    // White space must follow the word, so "Partly hidden" is not taken for a heading. The line
    // passed must not be empty, because its first and last characters are read; zmachine_refusal
    // skips empty lines beforehand.
    static const Regex heading("^(?:volume|book|part|chapter|section)\\s", Regex::IGNORECASE);
    return heading.search(stripped).has_value() || (stripped.front() == '[' && stripped.back() == ']');
}

std::string listed_characters(const std::vector<std::pair<char32_t, std::size_t>>& found) {
    std::string out;
    for (std::size_t i = 0; i < found.size(); ++i) {
        out += i == 0 ? "" : i + 1 == found.size() ? " and " : ", ";
        out += text::encode(found[i].first) + " (line " + std::to_string(found[i].second) + ")";
    }
    return out;
}

}  // namespace

// Collects two kinds of character, those the Z-machine cannot show anywhere and those it lacks for
// the title and the player's words, each with the line where it was first refused. Returns nothing
// when both lists stay empty.
std::optional<std::string> zmachine_refusal(std::string_view source) {
    const std::vector<std::string> lines = text::split_lines(text::sanitize_utf8(source));
    std::vector<std::pair<char32_t, std::size_t>> unshown, untyped;
    std::set<char32_t> seen;
    bool title_seen = false;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string stripped = text::strip(lines[n]);
        if (stripped.empty()) continue;
        // The title line is the first line of text, when it is quoted.
        const bool title = !title_seen && stripped.front() == '"';
        // Set by the first line that is not empty, whatever it holds, so a quoted line further
        // down is not taken for the title.
        title_seen = true;
        if (never_shown(stripped)) continue;
        // These lines hold the title or words the player types, which must keep to the Z-machine's
        // standard characters; other lines need only be showable.
        const bool typed = title || stripped.starts_with("Understand ") || stripped.find(" about \"") != std::string::npos ||
                           stripped.find(" the topic understood includes \"") != std::string::npos;
        // Decoded to whole characters, because the limits below are Unicode numbers and not bytes.
        for (char32_t c : text::decode(stripped)) {
            // A character enters seen only when it is refused. One met first in ordinary prose is
            // therefore still tested when it later turns up in words the player types.
            if (c < 0x80 || seen.contains(c)) continue;
            if (typographic_mark(c)) continue;
            // The Z-machine holds Unicode characters in 16 bits, so larger numbers cannot be shown
            // at all. Testing this first keeps such a character out of the second list.
            if (c > 0xFFFF) {
                seen.insert(c);
                unshown.emplace_back(c, n + 1);
            } else if (typed && !inform_names::zmachine_standard(c)) {
                seen.insert(c);
                untyped.emplace_back(c, n + 1);
            }
        }
    }
    if (unshown.empty() && untyped.empty()) return std::nullopt;
    std::string out = "This story cannot be built for the Z-machine:";
    if (!unshown.empty()) out += " the Z-machine cannot show " + listed_characters(unshown);
    // The semicolon stands only between two complaints; with one list filled the sentence runs
    // straight on to its end.
    if (!unshown.empty() && !untyped.empty()) out += ";";
    if (!untyped.empty())
        out += " the Z-machine's character set has no " + listed_characters(untyped) +
               ", which the story's title or the player's words hold";
    out += ". Glulx shows and takes every one of them: choose Glulx as the output format.";
    return out;
}

// Counts the findings by severity. The three numbers are given even when some are zero; a finding
// with another severity is in none of them, and an empty list gets its own sentence.
std::string health_summary(const std::vector<HealthIssue>& issues) {
    if (issues.empty()) return "Story Health found no obvious structural problems.";
    std::size_t errors = 0, warnings = 0, notices = 0;
    for (const HealthIssue& issue : issues) {
        if (issue.severity == "error")
            ++errors;
        else if (issue.severity == "warning")
            ++warnings;
        else if (issue.severity == "notice")
            ++notices;
    }
    return "Story Health found " + counted(errors, "error") + ", " + counted(warnings, "warning") + ", and " +
           counted(notices, "notice") + ".";
}

}  // namespace quill::creator_ui
