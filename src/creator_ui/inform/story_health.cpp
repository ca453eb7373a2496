#include "creator_ui/inform/story_health.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "creator_ui/inform/counted_words.h"
#include "creator_ui/inform/logic_blocks.h"
#include "creator_ui/inform/source_discovery.h"
#include "creator_ui/inform/story_logic.h"
#include "util/regex.h"
#include "util/text.h"

namespace quill::creator_ui {
namespace {

// White space as the program's text rules count it: PCRE2's \s leaves out
// U+001C..U+001F, which strip removes.
#define WS R"([\s\x{1c}-\x{1f}])"
#define DIRECTION_WORDS "(?:north|south|east|west|northeast|northwest|southeast|southwest|up|down|inside|outside)"

// The recognised sentence forms, each tried at the start of every line. The
// name groups are lazy: each takes the shortest text that lets the rest of the
// line match, so a locked target ends at the line's first " is ".
struct Patterns {
    Regex room_connection{"^" WS "*(?P<first>.+?)" WS "+is" WS "+" DIRECTION_WORDS WS "+of" WS "+(?P<second>.+?)\\." WS
                          "*$",
                          Regex::IGNORECASE};
    Regex door_connection{"^" WS "*(?:The" WS "+)?(?P<door>.+?)" WS "+is" WS "+(?:a" WS "+)?door\\b.*?\\bof" WS
                          "+(?P<first>.+?)" WS "+and" WS "+.*?\\bof" WS "+(?P<second>.+?)\\." WS "*$",
                          Regex::IGNORECASE};
    Regex location_declaration{"^" WS "*(?:The" WS "+)?(?P<object>.+?)" WS "+is" WS "+(?:an?" WS
                               "+)?(?:thing|container|supporter|device|wearable thing|edible "
                               "thing|man|woman|boy|girl|person|animal)" WS "+in" WS "+(?P<location>.+?)\\." WS "*$",
                               Regex::IGNORECASE};
    Regex unlocks{"^" WS "*(?:The" WS "+)?(?P<key>.+?)" WS "+unlocks" WS "+(?:the" WS "+)?(?P<target>.+?)\\." WS "*$",
                  Regex::IGNORECASE};
    Regex locked{"^" WS "*(?:The" WS "+)?(?P<target>.+?)" WS "+is" WS "+.*\\blocked\\b", Regex::IGNORECASE};
    Regex scene_start{"^" WS "*(?P<scene>.+?)" WS "+begins" WS "+when\\b", Regex::IGNORECASE};
    // Single spaces between the fixed words, as the conversation generator writes them.
    Regex conversation{"^" WS "*Instead of (?:asking|telling) (?P<person>.+?) about \"", Regex::IGNORECASE};
};

const Patterns& patterns() {
    static const Patterns compiled;
    return compiled;
}

#undef DIRECTION_WORDS
#undef WS

// The sets one scan of the lines fills, all of normalised names.
struct Sentences {
    std::set<std::string> connections;
    std::set<std::string> placed;
    std::set<std::string> unlock_targets;
    std::set<std::string> locked_targets;
    std::set<std::string> scene_starts;
    std::set<std::string> conversation_people;
};

Sentences scan(const std::vector<std::string>& lines) {
    const Patterns& p = patterns();
    Sentences found;
    auto add = [](std::set<std::string>& to, const Match& m, std::string_view group) {
        to.insert(story_health::_normal(m.group(group)));
    };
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
        if (auto m = p.unlocks.match(line)) add(found.unlock_targets, *m, "target");
        if (auto m = p.locked.match(line)) add(found.locked_targets, *m, "target");
        if (auto m = p.scene_start.match(line)) add(found.scene_starts, *m, "scene");
        if (auto m = p.conversation.match(line)) add(found.conversation_people, *m, "person");
    }
    return found;
}

int severity_rank(std::string_view severity) {
    if (severity == "error") return 0;
    if (severity == "warning") return 1;
    if (severity == "notice") return 2;
    return 9;
}

using Items = std::vector<ProjectStructureItem>;

const Items& group(const std::map<std::string, Items>& by_category, const std::string& category) {
    static const Items none;
    const auto it = by_category.find(category);
    return it == by_category.end() ? none : it->second;
}

}  // namespace

namespace story_health {

std::string _normal(std::string_view value) {
    std::string text = text::strip(value);
    while (!text.empty() && text.back() == '.') text.pop_back();
    if (text::casefold(text).starts_with("the ")) text = text::substr(text, 4);
    return text::casefold(text);
}

std::size_t _line_for_name(const std::vector<std::string>& source_lines, std::string_view name) {
    const std::string wanted = _normal(name);
    if (wanted.empty()) return 1;
    for (std::size_t i = 0; i < source_lines.size(); ++i) {
        if (_normal(source_lines[i]).find(wanted) != std::string::npos) return i + 1;
    }
    return 1;
}

}  // namespace story_health

std::vector<HealthIssue> analyse_story(std::string_view source) {
    using story_health::_line_for_name;
    using story_health::_normal;

    // Matching needs valid UTF-8; repair never adds or removes a line break,
    // so every line number below holds for the text as given.
    const std::string text = text::sanitize_utf8(source);
    const std::vector<std::string> lines = text::split_lines(text);

    std::map<std::string, Items> by_category;
    for (ProjectStructureItem& item : extract_project_structure(text))
        by_category[item.category].push_back(std::move(item));
    const Items& rooms = group(by_category, "Rooms");
    const Items& objects = group(by_category, "Objects");
    const Items& doors = group(by_category, "Doors");
    const Items& people = group(by_category, "People");

    if (rooms.empty()) {
        return {{"error", "World", "No rooms were discovered.", 1, "", "Add a room or run the Story Wizard."}};
    }

    std::set<std::string> known_targets;
    for (const Items* items : {&objects, &doors})
        for (const ProjectStructureItem& item : *items) known_targets.insert(_normal(item.name));

    Sentences found = scan(lines);
    // The map's reading of connections, which knows a door declared on one
    // line and placed on a later one, as the Door wizard writes it.
    for (const WorldConnection& connection : extract_world_connections(text)) {
        found.connections.insert(_normal(connection.first_room));
        found.connections.insert(_normal(connection.second_room));
    }
    std::vector<HealthIssue> issues;

    if (rooms.size() > 1) {
        for (const ProjectStructureItem& room : rooms) {
            if (found.connections.contains(_normal(room.name))) continue;
            issues.push_back({"warning", "World",
                              "The room " + room.name + " has no discovered connection to another room.", room.line,
                              room.name, "Connect it to another room, or leave it isolated intentionally."});
        }
    }

    for (const ProjectStructureItem& object : objects) {
        const std::string declaring =
            object.line >= 1 && object.line <= lines.size() ? lines[object.line - 1] : std::string();
        if (text::casefold(declaring).find("backdrop") != std::string::npos) continue;
        if (found.placed.contains(_normal(object.name))) continue;
        issues.push_back({"warning", "Things", "The object " + object.name + " has no discovered starting location.",
                          object.line, object.name,
                          "Place it in a room, container, supporter, or the player's inventory."});
    }

    for (const std::string& target : found.locked_targets) {
        if (found.unlock_targets.contains(target)) continue;
        // The name as the author wrote it where a door or object declares it.
        std::string display = target;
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
        issues.push_back(
            {"warning", "Puzzles", display + " appears to start locked, but no matching key rule was discovered.",
             _line_for_name(lines, display), display, "Add a key or confirm that another rule unlocks it."});
    }

    for (const std::string& target : found.unlock_targets) {
        if (known_targets.contains(target)) continue;
        issues.push_back({"warning", "Puzzles",
                          "A key unlocks " + target + ", but that door or container was not discovered.",
                          _line_for_name(lines, target), target, "Check the spelling or create the missing target."});
    }

    for (const ProjectStructureItem& person : people) {
        if (found.conversation_people.contains(_normal(person.name))) continue;
        issues.push_back({"notice", "People", person.name + " has no discovered ask or tell topics.", person.line,
                          person.name, "Add a conversation topic if the character should be talkative."});
    }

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

    if (group(by_category, "Testing").empty()) {
        issues.push_back({"notice", "Testing", "No Inform test command was discovered.", 1, "",
                          "Add a line such as: Test me with \"look / inventory\"."});
    }

    // Stable: findings equal in all keys keep the order of the checks.
    std::vector<std::tuple<int, std::size_t, std::string>> keys;
    std::vector<std::size_t> order(issues.size());
    for (std::size_t i = 0; i < issues.size(); ++i) {
        keys.emplace_back(severity_rank(issues[i].severity), issues[i].line, text::casefold(issues[i].message));
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<HealthIssue> sorted;
    sorted.reserve(issues.size());
    for (std::size_t i : order) sorted.push_back(std::move(issues[i]));
    return sorted;
}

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
