// The TADS project health report over small fixture projects: each case
// against the report's whole message and its kind.
#include <gtest/gtest.h>

#include <functional>

#include "creator_ui/tads/health.h"

namespace quill::creator_ui::tads {
namespace {

// Hall and Garden joined both ways, a lamp in the hall, Ann in the garden:
// nothing to report.
TadsProject sound() {
    TadsProject p("/nowhere", "Health");
    // References such as start_room, exit targets, locations and trigger targets hold identifiers
    // like "hall", while the report prints names like "Hall". A case that drops or renames a room
    // must therefore follow its identifier through all of these fields.
    p.start_room = "hall";
    p.rooms = {{.identifier = "hall", .name = "Hall", .exits = {{"north", "garden"}}},
               {.identifier = "garden", .name = "Garden", .exits = {{"south", "hall"}}}};
    p.objects = {{.identifier = "lamp", .name = "lamp", .location = "hall"}};
    p.actors = {{.identifier = "ann", .name = "Ann", .location = "garden"}};
    // Nothing in the base project refers to this variable; it is here so that cases can name a
    // variable that exists, as "Soon" and "Hug" do below.
    p.variables = {{.identifier = "lit", .name = "Lit"}};
    // The trigger target ties this ending to the garden, so cases that remove that room clear the
    // endings too and keep their expected message to the one point they test.
    p.endings = {{.identifier = "won", .name = "Won", .ending_type = "win", .message = "You win.",
                  .trigger_kind = "room", .trigger_target = "garden"}};
    return p;
}

// Target, variables and ending stay empty unless a case sets them. Every interaction shares the
// identifier "i", so only the name tells the report's lines apart.
TadsInteraction interaction(std::string name, std::string object_id) {
    return {.identifier = "i", .name = std::move(name), .action_type = "examine", .object_id = std::move(object_id)};
}

TEST(TadsHealth, TheReportOfEachFixtureProject) {
    // A case edits a fresh project through `change` and states the complete text it then expects,
    // so the order of the lines and the absence of any further line are tested as well.
    struct Case {
        const char* what;
        std::function<void(TadsProject&)> change;
        std::string message;  // empty: the healthy report
    };
    const std::vector<Case> cases{
        {"nothing wrong", [](TadsProject&) {}, ""},
        {"no rooms", [](TadsProject& p) { p.rooms.clear(); p.objects.clear(); p.actors.clear(); p.endings.clear(); },
         "- There are no rooms.\n- The starting room does not exist."},
        {"one room and a foreign start",
         [](TadsProject& p) {
             // With the garden gone, the hall's exit, Ann and the ending would all point at
             // nothing, so they go as well. What remains is one room and a start that is not it:
             // the single room gets no "unreachable" line, unlike the rooms of the next case.
             p.rooms.pop_back();
             p.rooms.front().exits = {};
             p.actors.clear();
             p.endings.clear();
             p.start_room = "attic";
         },
         "- The starting room does not exist."},
        {"three rooms and a foreign start",
         [](TadsProject& p) {
             // No walk from "attic" arrives at a real room, so all three are listed in the order
             // of p.rooms, even though Hall and Garden still lead to each other.
             p.rooms.push_back({.identifier = "shed", .name = "Shed"});
             p.start_room = "attic";
         },
         "- The starting room does not exist.\n- Hall: unreachable from the starting room.\n"
         "- Garden: unreachable from the starting room.\n- Shed: unreachable from the starting room."},
        {"a one-way exit back only", [](TadsProject& p) { p.rooms.front().exits = {}; },
         "- Garden: unreachable from the starting room."},
        {"a door as the only link, named from either side",
         [](TadsProject& p) {
             // Without exits only doors connect rooms. From the hall the gate is passed from
             // room_a to room_b, then the trapdoor from the garden as room_b to the cellar as
             // room_a, so both directions must count. Being locked does not cut the link, and the
             // lamp is an existing key. Only Vault has neither exit nor door.
             p.rooms.front().exits = {};
             p.rooms.back().exits = {};
             p.rooms.push_back({.identifier = "cellar", .name = "Wine Cellar"});
             p.rooms.push_back({.identifier = "vault", .name = "Vault"});
             p.doors = {{.identifier = "gate", .name = "gate", .room_a = "hall", .direction_a = "north",
                         .room_b = "garden", .direction_b = "south"},
                        {.identifier = "trap", .name = "trapdoor", .room_a = "cellar", .direction_a = "up",
                         .room_b = "garden", .direction_b = "down", .locked = true, .key_object = "lamp"}};
         },
         "- Vault: unreachable from the starting room."},
        {"a dangling exit", [](TadsProject& p) { p.rooms.front().exits.set("up", "loft"); },
         "- Hall: up points to a missing room."},
        {"empty locations",
         [](TadsProject& p) {
             // An empty location and one that names no room of the project, here "cellar", give
             // the same wording. Objects are listed before characters.
             p.objects.front().location = "";
             p.actors.front().location = "cellar";
         },
         "- lamp: starting room is missing.\n- Ann: starting room is missing."},
        {"a topic of nobody",
         [](TadsProject& p) {
             // The topic is given no name, so its line is labelled with the keywords; "bob"
             // matches no actor, as Ann is the only one.
             p.topics = {{.identifier = "t", .actor_id = "bob", .keywords = "weather rain", .response = "Wet."}};
         },
         "- Conversation topic 'weather rain': character is missing."},
        {"interactions",
         [](TadsProject& p) {
             p.doors = {{.identifier = "gate", .name = "gate", .room_a = "hall", .direction_a = "north",
                         .room_b = "garden", .direction_b = "south"}};
             // A room cannot be the primary participant, although "hall" exists. The lamp and Ann
             // below are both accepted in that role, so objects and characters count.
             TadsInteraction on_room = interaction("Poke hall", "hall");
             on_room.target_id = "gate";  // a door is a target
             // An empty target_id means no secondary target and is not reported.
             TadsInteraction no_target = interaction("Look", "lamp");
             TadsInteraction variables = interaction("Light", "ann");
             // Four references fail at once, which fixes the order of the lines for one
             // interaction: target, required variable, effect variable, ending.
             variables.target_id = "ghost";
             variables.condition_variable = "dark";
             variables.effect_variable = "bright";
             variables.ending_id = "lost";
             p.interactions = {on_room, no_target, variables};
         },
         "- Poke hall: primary participant is missing.\n- Light: secondary target is missing.\n"
         "- Light: required variable is missing.\n- Light: effect variable is missing.\n"
         "- Light: ending is missing."},
        {"identical lines are kept",
         [](TadsProject& p) {
             // Two equal copies must give two equal lines; a report that removed duplicates would
             // fail here.
             TadsInteraction a = interaction("Ring", "lamp");
             a.ending_id = "gone";
             p.interactions = {a, a};
         },
         "- Ring: ending is missing.\n- Ring: ending is missing."},
        {"a give rule",
         [](TadsProject& p) {
             p.give_rules = {{.identifier = "g", .name = "Give coin", .object_id = "coin", .actor_id = "bob",
                              .effect_variable = "paid"}};
         },
         "- Give coin: item is missing.\n- Give coin: recipient character is missing.\n"
         "- Give coin: effect variable is missing."},
        {"the three key cases",
         [](TadsProject& p) {
             // The first door yields two lines, for its unknown room and for being locked with an
             // empty key. The second has a key, but no object is called "brass key". The third
             // names an unknown key too, yet gives no line because it starts unlocked.
             p.doors = {
                 {.identifier = "d1", .name = "iron door", .room_a = "hall", .direction_a = "east",
                  .room_b = "nowhere", .direction_b = "west", .locked = true},
                 {.identifier = "d2", .name = "oak door", .room_a = "hall", .direction_a = "west", .room_b = "garden",
                  .direction_b = "east", .locked = true, .key_object = "brass key"},
                 {.identifier = "d3", .name = "open door", .room_a = "hall", .direction_a = "up", .room_b = "garden",
                  .direction_b = "down", .locked = false, .key_object = "nothing"},
             };
         },
         "- iron door: one of its rooms is missing.\n- iron door: starts locked but has no key.\n"
         "- oak door: key object is missing."},
        {"timed events",
         [](TadsProject& p) {
             // One turn is the smallest accepted delay, so 0 and -3 are reported and 1 is not. An
             // empty effect variable is fine, while "gone" adds a second line for the same event.
             p.events = {{.identifier = "e0", .name = "Never", .turns = 0},
                         {.identifier = "e1", .name = "Soon", .turns = 1, .effect_variable = "lit"},
                         {.identifier = "e2", .name = "Back", .turns = -3, .effect_variable = "gone"}};
         },
         "- Never: delay must be at least one turn.\n- Back: delay must be at least one turn.\n"
         "- Back: effect variable is missing."},
        {"custom verbs",
         [](TadsProject& p) {
             // The target kind decides what target_id is checked against: an empty id fails for
             // "object", "bob" fails for "actor", and "ghost" is ignored for "none", leaving only
             // the ending to report.
             p.verbs = {{.identifier = "v1", .name = "Polish", .command = "polish", .target_kind = "object"},
                        {.identifier = "v2", .name = "Hug", .command = "hug", .target_kind = "actor",
                         .target_id = "bob", .condition_variable = "lit"},
                        {.identifier = "v3", .name = "Sing", .command = "sing", .target_kind = "none",
                         .target_id = "ghost", .ending_id = "encore"}};
         },
         "- Polish: target object is missing.\n- Hug: target character is missing.\n- Sing: ending is missing."},
        {"custom verbs with the words of the game's own commands",
         [](TadsProject& p) {
             // Commands are compared after trimming, joining runs of spaces and lowering case, so
             // " Look  UNDER " is reported as "look under". The whole command has to match:
             // "lookout" merely begins with "look" and gives no line.
             p.verbs = {{.identifier = "v1", .name = "My look", .command = "look", .target_kind = "none"},
                        {.identifier = "v2", .name = "Peek", .command = " Look  UNDER ", .target_kind = "object",
                         .target_id = "lamp"},
                        {.identifier = "v3", .name = "Sniff air", .command = "sniff café air", .target_kind = "none"},
                        {.identifier = "v4", .name = "Lookout", .command = "lookout", .target_kind = "none"},
                        {.identifier = "v5", .name = "Examine", .command = "x", .target_kind = "object",
                         .target_id = "lamp"}};
         },
         "- My look: \"look\" is already one of the game's own commands; this verb replaces it.\n"
         "- Peek: \"look under\" is already one of the game's own commands; this verb replaces it.\n"
         "- Examine: \"x\" is already one of the game's own commands; this verb replaces it."},
        {"endings",
         [](TadsProject& p) {
             // The trigger kind selects what the target must be. "dark" is no variable of the
             // project, and "hall" does not serve a "turns" trigger although a room has that
             // identifier.
             p.endings.push_back({.identifier = "e2", .name = "Lost", .ending_type = "loss", .message = "No.",
                                  .trigger_kind = "variable", .trigger_target = "dark"});
             p.endings.push_back({.identifier = "e3", .name = "Odd", .ending_type = "loss", .message = "No.",
                                  .trigger_kind = "turns", .trigger_target = "hall"});
         },
         "- Lost: trigger target is missing.\n- Odd: trigger target is missing."},
    };
    for (const Case& c : cases) {
        // Each case starts from its own project, so no change carries over into the next.
        TadsProject project = sound();
        c.change(project);
        // The flag goes with the text: false for the healthy sentence, true as soon as there is
        // any line, including the notes about replaced commands.
        const TadsHealthReport expected =
            c.message.empty() ? TadsHealthReport{"No obvious project problems found.", false}
                              : TadsHealthReport{c.message, true};
        EXPECT_EQ(health_report(project), expected) << c.what;
        // A second run reads the same project the same way.
        EXPECT_EQ(health_report(project), expected) << c.what;
    }
}

TEST(TadsHealth, TheWalkFollowsExitsOnlyAndAlwaysHoldsTheStart) {
    TadsProject p = sound();
    // No room "pit" exists, yet it belongs to the result: the walk collects exit targets without
    // checking them against p.rooms.
    p.rooms.front().exits.set("down", "pit");
    EXPECT_EQ(_reachable_rooms(p), (std::set<std::string>{"hall", "garden", "pit"}));
    // The start is put in unchecked as well. The empty identifier matches no room, so the walk
    // ends there with a set of one element.
    p.start_room = "";
    EXPECT_EQ(_reachable_rooms(p), (std::set<std::string>{""}));
}

}  // namespace
}  // namespace quill::creator_ui::tads
