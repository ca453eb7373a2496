// Every class of name an author may type, in every role the Inform
// generators write one in, built with the real Inform 7 for the Z-machine and
// for Glulx and played in the player's engines: each accepted name must show
// as typed (in the room heading, in "You can see", when examined and in the
// inventory) and be typed by the player as written, and each refused one must
// be refused with a sentence that says what is wrong, by the generators or,
// for characters the Z-machine cannot show or take, before the build.
//
// Inform is slow, so many cases share a story: the cases are packed into
// stories whose names cannot be mistaken for one another, the stories are
// built side by side, and a story that does not build is split in halves
// until the cases that break it are found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "creator_ui/inform/inform_backend.h"
#include "creator_ui/inform/inform_source.h"
#include "creator_ui/inform/logic_blocks.h"
#include "creator_ui/inform/puzzles.h"
#include "creator_ui/inform/story_logic.h"
#include "creator_ui/inform/story_templates.h"
#include "support/inform_play.h"
#include "support/shared_tools.h"
#include "support/temp_dir.h"
#include "util/errors.h"
#include "util/text.h"

namespace quill::creator_ui {
namespace {

namespace fs = std::filesystem;
using testing_support::engine_is_our_front;
using testing_support::Step;
using testing_support::TempDir;
using testing_support::write_file;

const fs::path& PROGRAM_FOLDER = testing_support::INFORM_PLAY_PROGRAM_FOLDER;

// ---------------------------------------------------------------- the table

enum class Role {
    ROOM,
    OBJECT,
    CONTAINER,
    DOOR,
    KEY,
    CHARACTER,
    CONVERSATION,
    PUZZLE,
    VARIABLE,
    EVENT,
    QUEST,
    STARTER_ROOM,
    TITLE,
};

constexpr Role ROLES[] = {
    Role::ROOM,   Role::OBJECT,   Role::CONTAINER, Role::DOOR,  Role::KEY,
    Role::CHARACTER, Role::CONVERSATION, Role::PUZZLE, Role::VARIABLE, Role::EVENT,
    Role::QUEST,  Role::STARTER_ROOM, Role::TITLE,
};

std::string role_name(Role role) {
    switch (role) {
        case Role::ROOM: return "room";
        case Role::OBJECT: return "object";
        case Role::CONTAINER: return "container";
        case Role::DOOR: return "door";
        case Role::KEY: return "key";
        case Role::CHARACTER: return "character";
        case Role::CONVERSATION: return "conversation topic";
        case Role::PUZZLE: return "puzzle subject";
        case Role::VARIABLE: return "variable";
        case Role::EVENT: return "event subject";
        case Role::QUEST: return "quest";
        case Role::STARTER_ROOM: return "starter-story room";
        case Role::TITLE: return "starter-story title";
    }
    return "";
}

bool starter_role(Role role) { return role == Role::STARTER_ROOM || role == Role::TITLE; }

// One class of name. A refused class is refused in every role but those
// where the name is only text; an accepted one may be refused in a role that
// has no form for it.
// How the Z-machine takes a name's characters.
enum class Zmachine {
    TAKES,        // shows and takes them all
    CANNOT_TYPE,  // shows them, but its player cannot type them: refused where the player types the name
    CANNOT_SHOW,  // cannot show them: refused in every role that writes the name
};

struct NameClass {
    std::string typed;
    std::string refusal{};               // what every refusal of it names; empty when accepted
    std::vector<Role> only_text{};       // roles that take a refused name as text
    std::map<Role, std::string> refused_as{};  // roles that refuse an accepted name, and what they say
    std::string player_types{};          // what the player types for it, when not the name as shown
    Zmachine zmachine = Zmachine::TAKES;
    std::string zmachine_types{};        // what the Z-machine's player types, when not the name as typed
    std::vector<std::string> words{};    // each alone names the object too, as a plain name's words do
};

const std::string DESCRIPTION = "Inform would read it as a description of things, not as a name.";
// A variable has no printed name: a name Inform would misread is refused.
const std::string MISREAD = "Inform would misread it in the story's sentences";
const std::string PRONOUN = "the player's commands take that word for what was last mentioned";
const std::string TOO_LONG = "is too long for the player to type";
const std::string WITH = "cannot contain the word \"with\"";
// Twenty-five words: a room or a quest may have them, nothing the player types.
const std::string LONG_NAME = "Amber bright castle dawn ember forest garden harbor island jasper kettle lagoon meadow "
                              "nectar orchard pebble quarry river summit thistle upland valley willow yonder zephyr";

const std::vector<NameClass>& name_classes() {
    static const std::vector<NameClass> classes = {
        {"Lantern"},
        {"'tis"},
        {"Back\\slash"},
        {"Caf\xC3\xA9"},
        {"Zo\xC3\xAB's room"},
        {"'Ruby'"},
        {"Mary's kitchen"},
        {"the great lamp"},
        {"Table"},
        {"Table setting"},
        {"Locked Room", "", {}, {{Role::VARIABLE, DESCRIPTION}}},
        {"The Baker"},
        {"A Tale of Two Cities"},
        {"Dark Cave"},
        {"Score", "Inform already has its own value of that name.", {Role::CONVERSATION, Role::TITLE}},
        {"Time of day", "Inform already has its own value of that name.", {Role::CONVERSATION, Role::TITLE}},
        {"Nobody", "Inform already uses that word itself.", {Role::CONVERSATION, Role::TITLE}},
        {"Open", DESCRIPTION, {Role::CONVERSATION, Role::TITLE}},
        // "with" would begin the properties of something new: a made source name.
        {"Attic with 3 doors", "", {}, {{Role::VARIABLE, WITH}}},
        {"Room with a view", "", {}, {{Role::VARIABLE, WITH}}, "", Zmachine::TAKES, "", {"view"}},
        {"Intro: gate", "cannot contain a colon", {Role::TITLE}},
        {"Gate:", "cannot contain a colon", {Role::TITLE}},
        {"The \"Blue\" box", "cannot contain quotation marks", {Role::TITLE}},
        {"Note [old]", "cannot contain square brackets", {Role::TITLE}},
        {"St. Ives", "cannot contain a full stop", {Role::TITLE}},
        // First words Inform reads as something else.
        {"In the garden", "", {}, {{Role::VARIABLE, MISREAD}}, "", Zmachine::TAKES, "", {"garden"}},
        {"Instead", "", {}, {{Role::VARIABLE, MISREAD}}},
        {"Chapter 1", "", {}, {{Role::VARIABLE, MISREAD}}},
        {"42", "", {}, {{Role::VARIABLE, MISREAD}}},
        {"It", PRONOUN, {Role::CONVERSATION, Role::TITLE, Role::QUEST}, {{Role::VARIABLE, MISREAD}}},
        // Words and marks that split a sentence.
        {"Lamp and key", "", {}, {{Role::VARIABLE, MISREAD}}, "", Zmachine::TAKES, "", {"lamp"}},
        {"This is it", "", {}, {{Role::VARIABLE, MISREAD}}},
        {"Salt, pepper", "", {}, {{Role::VARIABLE, MISREAD}}},
        {"Pots; pans", "", {}, {{Role::VARIABLE, MISREAD}}, "pots pans"},
        {"Kitchen (upstairs)", "", {}, {{Role::VARIABLE, MISREAD}}, "", Zmachine::TAKES, "", {"upstairs"}},
        {"London, 1888", "", {}, {{Role::VARIABLE, MISREAD}}, "", Zmachine::TAKES, "", {"london", "1888"}},
        {"Who's there?", "", {}, {{Role::VARIABLE, MISREAD}}, "", Zmachine::TAKES, "", {"who's"}},
        {"AC/DC", "", {}, {{Role::VARIABLE, MISREAD}}, "", Zmachine::TAKES, "", {"ac", "dc"}},
        {"Every turn", "", {}, {{Role::VARIABLE, MISREAD}}, "", Zmachine::TAKES, "", {"turn"}},
        {"Book of spells", "", {}, {{Role::VARIABLE, MISREAD}}, "", Zmachine::TAKES, "", {"spells", "book"}},
        // Read as a relation or a kind.
        {"East of Eden", "", {}, {{Role::VARIABLE, MISREAD}}, "", Zmachine::TAKES, "", {"eden"}},
        {"Kind of blue", "", {}, {{Role::VARIABLE, MISREAD}}, "", Zmachine::TAKES, "", {"blue"}},
        {LONG_NAME, TOO_LONG, {Role::ROOM, Role::QUEST, Role::VARIABLE, Role::STARTER_ROOM, Role::TITLE}},
        {"Line\nbreak", "", {}, {{Role::VARIABLE, "Inform says [Line break] as its own"}}},
        {"Box in the attic", "", {}, {{Role::VARIABLE, MISREAD}}},
        {"Understand", "", {}, {{Role::VARIABLE, MISREAD}}},
        // Shown or typed otherwise than as plain letters.
        {"\xE2\x80\x9C" "Blue" "\xE2\x80\x9D box", "", {}, {{Role::VARIABLE, MISREAD}}, "", Zmachine::TAKES, "blue box",
         {"blue"}},
        {"Help!", "", {}, {{Role::VARIABLE, MISREAD}}, "", Zmachine::TAKES, "", {"help"}},
        {"\xC3\x89mile", "", {}, {{Role::VARIABLE, MISREAD}}},
        // The Z-machine's player cannot type the typographic apostrophe.
        {"Mary\xE2\x80\x99s room", "", {}, {}, "", Zmachine::TAKES, "Mary's room"},
        // Names that built and played as variables though a stricter rule refused them.
        {"Up a tree", "", {}, {}, "", Zmachine::TAKES, "", {"tree"}},
        {"Three wishes", "", {}, {}, "", Zmachine::TAKES, "", {"wishes"}},
        {"Smith & Sons", "", {}, {}, "", Zmachine::TAKES, "", {"smith"}},
        {"#1 fan", "", {}, {}, "", Zmachine::TAKES, "", {"fan"}},
        // "by" in a variable: its changes are written with "now".
        {"North by northwest", "", {}, {}, "", Zmachine::TAKES, "", {"northwest"}},
        {"\xC2\xBD moon", "", {}, {{Role::VARIABLE, MISREAD}}, "", Zmachine::CANNOT_TYPE},
        {"\xF0\x9F\x8D\x8E apple", "", {}, {{Role::VARIABLE, MISREAD}}, "", Zmachine::CANNOT_SHOW},
        {"\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1", "", {}, {{Role::VARIABLE, MISREAD}}, "", Zmachine::CANNOT_TYPE},
        {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", "", {}, {{Role::VARIABLE, MISREAD}}, "", Zmachine::CANNOT_TYPE},
        {"\xE6\x9D\xB1\xE4\xBA\xAC", "", {}, {{Role::VARIABLE, MISREAD}}, "", Zmachine::CANNOT_TYPE},
    };
    return classes;
}

// What a refusal of the case must say, or nothing when it is accepted.
std::optional<std::string> expected_refusal(const NameClass& name, Role role) {
    if (auto found = name.refused_as.find(role); found != name.refused_as.end()) return found->second;
    if (name.refusal.empty()) return std::nullopt;
    if (std::find(name.only_text.begin(), name.only_text.end(), role) != name.only_text.end()) return std::nullopt;
    return name.refusal;
}

// The name as play shows it: a lower-case article typed before it is the
// sentences' own, which they replace with theirs.
// Its white space is made one space, as the wizards clean it.
std::string shown(const std::string& typed) {
    const std::string cleaned = text::join(text::split_whitespace(typed), " ");
    for (const char* article : {"the ", "a ", "an "})
        if (cleaned.starts_with(article)) return cleaned.substr(std::string(article).size());
    return cleaned;
}

struct Case {
    const NameClass* name;
    Role role;
    bool zmachine = true;
    std::string label() const {
        return "\"" + name->typed + "\" as " + role_name(role) + (zmachine ? " (Z-machine)" : " (Glulx)");
    }
    // The name as play shows it.
    std::string seen() const { return shown(name->typed); }
    // The name as the player types it.
    std::string typed() const {
        if (zmachine && !name->zmachine_types.empty()) return name->zmachine_types;
        return name->player_types.empty() ? shown(name->typed) : name->player_types;
    }
    // Whether the Z-machine build of a story holding the case is refused.
    bool zmachine_refused() const {
        if (!zmachine || name->zmachine == Zmachine::TAKES) return false;
        if (name->zmachine == Zmachine::CANNOT_SHOW) return true;
        return role != Role::ROOM && role != Role::STARTER_ROOM && role != Role::QUEST;
    }
};

// ---------------------------------------------------------------- writing a story

constexpr const char* HUB = "Starting Room";
constexpr const char* HUB_DESCRIPTION = "The hub of the test.";
constexpr const char* WORDS[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel",
                                 "india", "juliet", "kilo", "lima", "mike", "november", "oscar", "papa"};
constexpr const char* DOOR_WAYS[] = {"east", "west", "south", "northeast", "northwest", "southeast", "southwest",
                                     "up", "down"};

// A story as its cases write it, section by section, as the creator's
// commands append them.
struct StoryText {
    std::string source = "\"Names\" by \"Quillmere\"\n";
    std::string last_room = HUB;
    std::size_t doors = 0;
    std::size_t helpers = 0;
    bool mara = false;
    std::vector<Step> opening;  // checked against the text before the first command
    std::vector<std::string> visible;
    std::vector<Step> hub;
    std::vector<std::string> carried;
    std::vector<Step> away;
    std::vector<Step> rooms;

    StoryText() { add(HUB, room_source({HUB, HUB_DESCRIPTION})); }
    void add(const std::string& heading, const std::string& generated) {
        source = append_section(source, text::strip(heading), generated);
    }
    // A word no other helper of the story has.
    std::string helper() {
        const std::size_t n = helpers++;
        return WORDS[n % std::size(WORDS)] + std::string(n / std::size(WORDS), 'x');
    }
};

// Whether the player can type the name to this engine.
bool typable(const std::string& name) { return engine_is_our_front() || name.find('\\') == std::string::npos; }

void look_at(StoryText& story, const Case& c, const std::string& description, const std::string& what) {
    story.visible.push_back(c.seen());
    if (typable(c.typed())) story.hub.push_back({"examine " + c.typed(), {description}, what + ", examined"});
}

void take(StoryText& story, const Case& c, const std::string& what, std::vector<std::string> expected = {"Taken."}) {
    if (!typable(c.typed())) return;
    story.hub.push_back({"take " + c.typed(), std::move(expected), what + ", taken"});
    story.carried.push_back(c.seen());
}

// Writes the case into the story, or throws the generators' refusal.
void write_case(const Case& c, StoryText& story) {
    const std::string& t = c.name->typed;
    const std::string what = c.label();
    const std::string word = story.helper();
    const std::string description = "Made for the test as " + word + ".";
    switch (c.role) {
        case Role::ROOM: {
            story.add(t, room_source({t, description, "south", story.last_room}));
            story.last_room = text::strip(t);
            story.rooms.push_back({"north", {description}, what + ", entered", {c.seen()}});
            break;
        }
        case Role::OBJECT:
            story.add(t, object_source({.name = t, .location = HUB, .description = description, .kind = "thing"}));
            look_at(story, c, description, what);
            take(story, c, what);
            for (const std::string& alone : c.name->words)
                story.hub.push_back({"examine " + alone, {description}, what + ", examined by \"" + alone + "\""});
            break;
        case Role::CONTAINER:
            story.add(t, object_source({.name = t,
                                        .location = HUB,
                                        .description = description,
                                        .openable = true,
                                        .kind = "container",
                                        .initial_state = "closed"}));
            look_at(story, c, description, what);
            if (typable(c.typed())) story.hub.push_back({"open " + c.typed(), {"You open", c.seen()}, what + ", opened"});
            take(story, c, what);
            break;
        case Role::DOOR: {
            if (story.doors == std::size(DOOR_WAYS)) throw std::logic_error("a story has room for nine doors");
            const std::string way = DOOR_WAYS[story.doors++];
            const std::string yard = word + " yard";
            const std::string yard_description = "A yard behind the door, " + word + ".";
            story.add(yard, room_source({yard, yard_description}));
            story.add(t, door_source({.name = t,
                                      .first_room = HUB,
                                      .direction = way,
                                      .second_room = yard,
                                      .description = description}));
            look_at(story, c, description, what);
            story.away.push_back({way, {c.seen(), yard_description}, what + ", gone through"});
            story.away.push_back({direction_opposite(way), {HUB_DESCRIPTION}, what + ", come back through"});
            break;
        }
        case Role::KEY: {
            const std::string box = word + " box";
            story.add(box,
                      object_source({.name = box, .location = HUB, .kind = "container", .initial_state = "locked"}));
            story.add(t, object_source(
                             {.name = t, .location = HUB, .description = description, .kind = "key", .unlocks = box}));
            look_at(story, c, description, what);
            take(story, c, what);
            if (typable(c.typed()))
                story.hub.push_back(
                    {"unlock " + box + " with " + c.typed(), {"You unlock the " + box + "."}, what + ", used"});
            break;
        }
        case Role::CHARACTER:
            story.add(t, character_source({.name = t, .kind = "woman", .location = HUB, .description = description}));
            look_at(story, c, description, what);
            break;
        case Role::CONVERSATION: {
            if (!story.mara) {
                story.add("Mara", character_source({.name = "Mara", .kind = "woman", .location = HUB}));
                story.mara = true;
            }
            const std::string answer = "Mara answers about " + c.seen() + " for " + word + ".";
            story.add("Mara and " + t, conversation_source({.person = "Mara", .topic = t, .response = answer}));
            if (typable(c.typed()))
                story.hub.push_back({"ask Mara about " + c.typed(), {answer}, what + ", asked about"});
            break;
        }
        case Role::PUZZLE: {
            story.add(t, object_source({.name = t, .location = HUB, .description = description, .kind = "thing"}));
            const std::string solved = "The puzzle of " + c.seen() + " is solved.";
            story.add("Puzzle - Find object - " + t,
                      puzzle_source({.kind = "Find object", .subject = t, .message = solved}));
            look_at(story, c, description, what);
            // The solved rule answers in place of the taking's report.
            take(story, c, what, {solved});
            break;
        }
        case Role::VARIABLE: {
            story.add("Variable - " + t, variable_source({.name = t, .kind = "Number", .initial_value = "3"}));
            // The substitution names the variable as it was typed; the
            // change names it too, before.
            const std::string message = "The variable " + c.seen() + " is [" + c.seen() + "].";
            story.source = append_logic_block(story.source, {.name = "Show " + t,
                                                             .event_type = "Custom Inform event",
                                                             .custom_event = "When play begins",
                                                             .actions = {{"Increase variable", t, "2"},
                                                                         {"Say message", "", message}}});
            story.opening.push_back({"", {"The variable " + c.seen() + " is 5."}, what + ", increased and shown"});
            break;
        }
        case Role::EVENT: {
            story.add(t, object_source({.name = t, .location = HUB, .description = description, .kind = "thing"}));
            const std::string ran = "The event of " + c.seen() + " ran.";
            story.source = append_logic_block(story.source, {.name = t,
                                                             .event_type = "Player examines something",
                                                             .subject = t,
                                                             .actions = {{"Say message", "", ran}}});
            story.visible.push_back(c.seen());
            if (typable(c.typed()))
                story.hub.push_back({"examine " + c.typed(), {description, ran}, what + ", examined"});
            break;
        }
        case Role::QUEST: {
            const std::string token = word + " token";
            story.add(token, object_source({.name = token, .location = HUB, .kind = "thing"}));
            const std::string done = "The quest " + c.seen() + " is done.";
            story.source = append_quest_block(story.source, {.name = t,
                                                             .starts_when = "the player is in Starting Room",
                                                             .completes_when = "the player carries the " + token,
                                                             .reward_message = done});
            story.hub.push_back({"take " + token, {"Taken.", done}, what + ", completed"});
            break;
        }
        case Role::STARTER_ROOM:
        case Role::TITLE:
            throw std::logic_error("a starter story is written whole");
    }
}

// The starter story of its cases (at most two rooms and one title), with
// scoring and the goal of reaching the second room.
std::string write_starter(const std::vector<Case>& cases, std::vector<Step>& opening, std::vector<Step>& steps) {
    StoryWizardOptions options{.title = "Starter story",
                               .template_name = "Two connected rooms",
                               .goal = "Escape",
                               .goal_target = "Second Room",
                               .include_score = true};
    std::string title = options.title;
    for (const Case& c : cases) {
        if (c.role == Role::STARTER_ROOM && !options.room_names.contains("Starting Room")) {
            options.room_names["Starting Room"] = c.name->typed;
            opening.push_back(
                {"", {"This is where the story begins."}, c.label() + ", started in", {c.seen()}});
        } else if (c.role == Role::STARTER_ROOM) {
            // The goal's rule ends the story on arrival, before the heading:
            // reaching the goal shows the room is the goal's.
            options.room_names["Second Room"] = c.name->typed;
            options.goal_target = c.name->typed;
        } else {
            options.title = c.name->typed;
            title = c.seen();
        }
    }
    const std::string source = generate_story(options);
    steps.push_back({"about", {title + " was created with Quillmere."}, "the title, asked about"});
    // Reaching the goal awards the point that scoring offers.
    steps.push_back({"north", {"1 out of a possible 1"}, "the goal, reached", {"You have completed your goal!"}});

    return source;
}

// ---------------------------------------------------------------- packing

// Two names the story could not tell apart: the same, or one the start of
// the other (Inform takes a name for an abbreviation of a longer one).
bool clash(const NameClass& a, const NameClass& b) {
    const std::string x = text::casefold(shown(a.typed)), y = text::casefold(shown(b.typed));
    if (x == y || x.starts_with(y + " ") || y.starts_with(x + " ")) return true;
    // A word typed alone for one must name nothing else of the story.
    for (const auto& [one, other] : {std::pair{&a, &y}, std::pair{&b, &x}})
        for (const std::string& word : one->words)
            for (const std::string& part : text::split_whitespace(*other))
                if (text::casefold(part) == word || text::casefold(part).starts_with(word)) return true;
    return false;
}

struct StoryPlan {
    bool starter = false;
    std::vector<Case> cases;
    std::string label() const {
        std::string out;
        for (const Case& c : cases) out += (out.empty() ? "" : ", ") + c.label();
        return out;
    }
};

std::vector<StoryPlan> pack(const std::vector<Case>& cases) {
    constexpr std::size_t MOST = 24;
    std::vector<StoryPlan> plans;
    for (const Case& c : cases) {
        const bool starter = starter_role(c.role);
        StoryPlan* home = nullptr;
        for (StoryPlan& plan : plans) {
            if (plan.starter != starter) continue;
            const bool fits = std::none_of(plan.cases.begin(), plan.cases.end(), [&](const Case& other) {
                if (starter)
                    return (c.role == Role::TITLE ? other.role == Role::TITLE
                                                  : std::count_if(plan.cases.begin(), plan.cases.end(), [](const Case& o) {
                                                        return o.role == Role::STARTER_ROOM;
                                                    }) == 2) ||
                           (other.role == Role::STARTER_ROOM && c.role == Role::STARTER_ROOM &&
                            clash(*other.name, *c.name));
                return clash(*other.name, *c.name);
            });
            const std::size_t doors = std::count_if(plan.cases.begin(), plan.cases.end(),
                                                    [](const Case& o) { return o.role == Role::DOOR; });
            if (fits && plan.cases.size() < MOST && (c.role != Role::DOOR || doors < std::size(DOOR_WAYS))) {
                home = &plan;
                break;
            }
        }
        if (!home) home = &plans.emplace_back(StoryPlan{starter, {}});
        home->cases.push_back(c);
    }
    return plans;
}

// ---------------------------------------------------------------- building and playing

struct Written {
    std::string source;
    std::vector<Step> opening;
    std::vector<Step> steps;
};

Written write(const StoryPlan& plan) {
    Written out;
    if (plan.starter) {
        out.source = write_starter(plan.cases, out.opening, out.steps);
        return out;
    }
    StoryText story;
    for (const Case& c : plan.cases) write_case(c, story);
    out.source = story.source;
    out.opening = story.opening;
    std::vector<std::string> seen;
    for (const std::string& name : story.visible) seen.push_back(name);
    if (!seen.empty()) out.steps.push_back({"look", seen, "every thing and person, in You can see"});
    for (Step& step : story.hub) out.steps.push_back(std::move(step));
    if (!story.carried.empty()) out.steps.push_back({"inventory", story.carried, "what was taken, in the inventory"});
    for (Step& step : story.away) out.steps.push_back(std::move(step));
    for (Step& step : story.rooms) out.steps.push_back(std::move(step));
    return out;
}

struct Outcome {
    StoryPlan plan;
    std::vector<std::string> failures;  // stories that did not build, each with its cases
    Written written;
    std::vector<std::string> turns;
    std::string play_failure;
};

// Builds the plan; when it fails, the halves again, down to the cases that
// break it.
void build_or_split(const fs::path& inform, const fs::path& folder, const StoryPlan& plan, Outcome& outcome,
                    bool whole) {
    Written written;
    try {
        written = write(plan);
    } catch (const std::exception& e) {
        outcome.failures.push_back(plan.label() + ": written alone each, but not together: " + e.what());
        return;
    }
    const bool zmachine = plan.cases.front().zmachine;
    const testing_support::InformBuild built =
        testing_support::build_inform_story(inform, folder, written.source, zmachine ? "z8" : "glulx");
    if (built.story) {
        if (whole) {
            outcome.written = std::move(written);
            std::string failure;
            outcome.turns = testing_support::play_story(*built.story, outcome.written.steps, failure);
            outcome.play_failure = failure;
        }
        return;
    }
    if (plan.cases.size() == 1) {
        outcome.failures.push_back(plan.label() + " does not build:\n" + built.problems + "\nThe source:\n" +
                                   written.source);
        return;
    }
    const std::size_t half = plan.cases.size() / 2;
    StoryPlan first{plan.starter, {plan.cases.begin(), plan.cases.begin() + half}};
    // (both halves keep the plan's format, which their cases carry)
    StoryPlan second{plan.starter, {plan.cases.begin() + half, plan.cases.end()}};
    Outcome first_outcome, second_outcome;
    auto pending = std::async(std::launch::async, [&] {
        build_or_split(inform, folder / "a", first, first_outcome, false);
    });
    build_or_split(inform, folder / "b", second, second_outcome, false);
    pending.get();
    for (Outcome* part : {&first_outcome, &second_outcome})
        for (std::string& f : part->failures) outcome.failures.push_back(std::move(f));
    if (outcome.failures.empty())
        outcome.failures.push_back(plan.label() + ": each half builds, the whole does not:\n" + built.problems);
}

TEST(InformNamesInPlay, EveryNameShowsAsTypedOrIsRefusedWithWhatIsWrong) {
    const std::optional<fs::path> inform = testing_support::inform_distribution();
    if (!inform) GTEST_SKIP() << testing_support::shared_tool_missing("inform7");
    ASSERT_TRUE(fs::exists(PROGRAM_FOLDER / "engines" / "dfrotz")) << "the program folder has no Z-machine engine";
    const bool ours = engine_is_our_front();
    if (!ours)
        std::printf("Room headings and other bold text are not checked, nor commands that type a backslash: "
                    "engines/dfrotz is not our front but Debian's dfrotz, which prints no bold text and takes a "
                    "backslash for its own command.\n");

    // Refusals are decided by the generators, or for the Z-machine before the
    // build; the rest goes into stories, in both formats.
    std::vector<Case> accepted;
    std::vector<Case> zmachine_refused;
    for (const bool zmachine : {true, false}) {
        for (const NameClass& name : name_classes()) {
            for (Role role : ROLES) {
                const Case c{&name, role, zmachine};
                const std::optional<std::string> refusal = expected_refusal(name, role);
                std::string refused;
                try {
                    if (starter_role(role)) {
                        std::vector<Step> opening, steps;
                        write_starter({c}, opening, steps);
                    } else {
                        StoryText scratch;
                        write_case(c, scratch);
                    }
                } catch (const ValueError& e) {
                    refused = e.what();
                }
                if (refusal) {
                    EXPECT_NE(refused.find(*refusal), std::string::npos)
                        << c.label() << " must be refused, saying \"" << *refusal << "\"; "
                        << (refused.empty() ? "it was accepted" : "the refusal was: " + refused);
                    continue;
                }
                EXPECT_EQ(refused, "") << c.label() << " must be accepted";
                if (!refused.empty()) continue;
                (c.zmachine_refused() ? zmachine_refused : accepted).push_back(c);
            }
        }
    }

    TempDir dir;
    // A story the Z-machine cannot show or take is refused before Inform
    // runs, with a sentence that names the characters and Glulx.
    {
        std::vector<std::future<void>> refusing;
        std::vector<std::string> problems(zmachine_refused.size());
        for (std::size_t i = 0; i < zmachine_refused.size(); ++i) {
            refusing.push_back(std::async(std::launch::async, [&, i] {
                const Written written = write(StoryPlan{starter_role(zmachine_refused[i].role), {zmachine_refused[i]}});
                const testing_support::InformBuild built = testing_support::build_inform_story(
                    *inform, dir / ("refused-" + std::to_string(i)), written.source, "z8");
                problems[i] = built.story ? "" : built.problems;
            }));
        }
        for (auto& r : refusing) r.get();
        for (std::size_t i = 0; i < zmachine_refused.size(); ++i) {
            EXPECT_NE(problems[i].find("cannot be built for the Z-machine"), std::string::npos)
                << zmachine_refused[i].label() << " must be refused before the build: " << problems[i];
            EXPECT_NE(problems[i].find("Glulx shows and takes every one of them"), std::string::npos)
                << zmachine_refused[i].label();
        }
    }

    std::vector<StoryPlan> plans;
    for (const bool zmachine : {true, false}) {
        std::vector<Case> of_format;
        for (const Case& c : accepted)
            if (c.zmachine == zmachine) of_format.push_back(c);
        for (StoryPlan& plan : pack(of_format)) plans.push_back(std::move(plan));
    }
    std::vector<Outcome> outcomes(plans.size());
    std::vector<std::future<void>> running;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        outcomes[i].plan = plans[i];
        running.push_back(std::async(std::launch::async, [&, i] {
            build_or_split(*inform, dir / ("story-" + std::to_string(i)), plans[i], outcomes[i], true);
        }));
    }
    for (auto& r : running) r.get();

    for (const Outcome& outcome : outcomes) {
        for (const std::string& failure : outcome.failures) ADD_FAILURE() << failure;
        if (!outcome.failures.empty()) continue;
        const std::string story = "in the story of " + outcome.plan.label();
        EXPECT_EQ(outcome.play_failure, "") << story;
        const auto check = [&](const Step& step, const std::string& turn) {
            for (const std::string& expected : step.expected) {
                EXPECT_NE(turn.find(expected), std::string::npos)
                    << step.what << ": \"" << expected << "\" not in the answer to \"" << step.command << "\": " << turn
                    << "\n" << story;
            }
            for (const std::string& bold : step.bold) {
                if (!ours) continue;
                EXPECT_NE(turn.find(bold), std::string::npos)
                    << step.what << ": \"" << bold << "\", in bold, not shown: " << turn << "\n" << story;
            }
        };
        if (outcome.turns.empty()) continue;
        for (const Step& step : outcome.written.opening) check(step, outcome.turns.front());
        for (std::size_t i = 0; i < outcome.written.steps.size() && i + 1 < outcome.turns.size(); ++i)
            check(outcome.written.steps[i], outcome.turns[i + 1]);
    }
}

}  // namespace
}  // namespace quill::creator_ui
