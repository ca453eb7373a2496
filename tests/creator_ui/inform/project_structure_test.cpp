/*
 * Checks how Inform story source is read back into a list of items, each with a category, name,
 * line and detail. Most tests pass text to extract_project_structure and compare the whole vector,
 * so a missing item, an extra one, a wrong line or a changed order all fail. The text comes from a
 * fixture story, from short literals, or from the generator functions, whose output has to be
 * found again under the name that was typed. Name clean-up, heading listing and door connections
 * are also checked through their own functions. The fixture and its expected list are shared by
 * several tests, so an edit to one has to be matched in the other.
 */
#include "creator_ui/inform/source_discovery.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "creator_ui/inform/inform_source.h"
#include "support/temp_dir.h"

namespace quill::creator_ui {
namespace {

using Items = std::vector<ProjectStructureItem>;

// The two literals are joined at compile time, so QUILL_FIXTURES_DIR has to expand to a quoted
// string.
const std::string STORY_PATH = QUILL_FIXTURES_DIR "/discovery/every_kind.ni";

// Every item of every_kind.ni, in the order the explorer lists them.
const Items EVERY_KIND = {
    {"Rooms", "Hall", 8, ""},
    {"Rooms", "Kitchen", 10, ""},
    {"Rooms", "Cellar", 11, ""},
    {"Rooms", "Pantry", 23, ""},
    {"Rooms", "current room", 52, ""},
    {"Doors", "oak door", 13, "door"},
    {"Objects", "box", 15, "container"},
    {"Objects", "cake", 16, "edible thing"},
    {"Objects", "box", 55, "supporter"},
    {"People", "Bob", 18, "man"},
    {"People", "player", 19, "woman"},
    {"Conversations", "guard: gold", 35, "asking"},
    {"Conversations", "Bob: the storm", 37, "telling"},
    {"Puzzles", "lamp", 38, "taking"},
    {"Puzzles", "lamp when it is dark", 39, "switching on"},
    {"Puzzles", "brass key", 60, "taking"},
    {"Regions", "Island", 20, ""},
    {"Scenes", "Storm", 21, ""},
    {"Variables", "Score", 51, "Number; starts as 10"},
    {"Variables", "current room", 52, "Room; starts as default"},
    {"Variables", "Find the key status", 67, "Number; starts as 0"},
    {"Events", "Key found", 57, "Player takes something"},
    {"Quests", "Find the key", 64, "Managed quest"},
    {"Logic", "Before taking the lamp", 40, "Before"},
    {"Logic", "Every turn when the player is in the Cave", 41, "Every Turn"},
    {"Logic", "Instead of asking the guard about \"gold\" when the guard is awake", 44, "Instead Of"},
    {"Logic", "Every turn when Find the key status is 0 and the player is in the Hall", 68, "Every Turn"},
    {"Logic", "Every turn when Find the key status is 1 and the player carries the brass key", 70, "Every Turn"},
    {"Testing", "me", 50, "look / north"},
    {"Source headings", "Volume - 1 - The Island", 3, ""},
    {"Source headings", "Chapter - 2 - The Cave", 5, ""},
    {"Source headings", "Section - Rooms", 7, ""},
    {"Source headings", "Section - Directions", 27, ""},
    {"Source headings", "Section - People", 34, ""},
    {"Source headings", "Part - of the wall is broken.", 53, ""},
    {"Source headings", "Section - Event - Key found", 57, ""},
    {"Source headings", "Section - Quest - Find the key", 64, ""},
    {"Directions", "widdershins", 28, "deasil"},
    {"Directions", "Deasil", 29, "widdershins"},
    {"Verbs", "Slap", 46, "one thing"},
    {"Directions", "sunwise", 47, ""},
    {"Verbs", "Hugging", 48, "nothing"},
    {"Verbs", "Peering", 49, "one visible thing"},
};

TEST(ProjectStructure, FindsEveryKindOfItemOfAStorySortedAndWithoutDuplicates) {
    EXPECT_EQ(extract_project_structure(testing_support::read_file(STORY_PATH)), EVERY_KIND);
}

TEST(ProjectStructure, CountsEveryKindOfLineBreakAsOne) {
    // The story's line feeds, before its managed blocks (which are kept with
    // line feeds alone), turned in turn into CR LF, CR, line separator,
    // next line, form feed and paragraph separator: every item keeps its line.
    const std::string story = testing_support::read_file(STORY_PATH);
    // This index is both the end of the rewriting loop and the start of the tail copied as it is,
    // so the fixture has to keep this heading text, and its first occurrence has to be where the
    // managed blocks begin.
    const std::size_t blocks = story.find("Section - Event");
    const std::vector<std::string> breaks = {"\r\n", "\r", "\xE2\x80\xA8", "\xC2\x85", "\f", "\xE2\x80\xA9", "\n"};
    std::string mixed;
    std::size_t count = 0;
    for (std::size_t i = 0; i < blocks; ++i) {
        if (story[i] != '\n') {
            mixed += story[i];
            continue;
        }
        // The counter moves on with each line feed met, so consecutive line ends take different
        // forms and the eighth starts the cycle again with CR LF.
        std::string end = breaks[count++ % breaks.size()];
        // A lone CR before an empty line's LF would make one CR LF of the two.
        if (end == "\r" && story[i + 1] == '\n') end = "\r\n";
        mixed += end;
    }
    mixed += story.substr(blocks);
    // More than seven replacements means the cycle has gone right round. A fixture cut too short
    // stops here instead of passing with some forms untried.
    ASSERT_GT(count, breaks.size());
    EXPECT_EQ(extract_project_structure(mixed), EVERY_KIND);
}

TEST(ProjectStructure, ItemsOfTheVariableAndBlockReadersShareTheLineNumbering) {
    // Declarations after line and paragraph separators, which the variable
    // reader alone would not count as line ends, and a managed block after them.
    const std::string story = testing_support::read_file(STORY_PATH);
    const std::string source = "The Lab is a room.\xE2\x80\xA8" "Charge is a number that varies.\xE2\x80\xA9"
                               "spare room is a room that varies.\n\n" +
                               story.substr(story.find("Section - Event"));
    const Items items = extract_project_structure(source);
    // Gives the line of the first item with this category and name. Lines count from 1, so the 0
    // returned for an absent item can't equal an expected value.
    auto line_of = [&](const std::string& category, const std::string& name) -> std::size_t {
        for (const auto& item : items)
            if (item.category == category && item.name == name) return item.line;
        return 0;
    };
    EXPECT_EQ(line_of("Rooms", "Lab"), 1u);
    EXPECT_EQ(line_of("Variables", "Charge"), 2u);
    EXPECT_EQ(line_of("Rooms", "spare room"), 3u);
    EXPECT_EQ(line_of("Variables", "spare room"), 3u);
    EXPECT_EQ(line_of("Events", "Key found"), 5u);
    EXPECT_EQ(line_of("Source headings", "Section - Event - Key found"), 5u);
    // The quest keeps its distance from the event in the fixture: 64 - 57 = 7 lines, and 5 + 7 =
    // 12.
    EXPECT_EQ(line_of("Quests", "Find the key"), 12u);
}

TEST(ProjectStructure, TheFirstMatchingRowDecidesALine) {
    struct Case {
        // Printed when the row fails, since the source alone doesn't show which rule was broken.
        const char* what;
        std::string source;
        Items items;
    };
    const std::vector<Case> cases = {
        {"a second declaration on the line is not read", "The Hall is a room. The box is a thing.\n",
         {{"Rooms", "Hall", 1, ""}}},
        {"a matching row that adds nothing still ends the line",
         "Storm is a scene.\nstorm is a scene. The lamp is a thing.\n", {{"Scenes", "Storm", 1, ""}}},
        {"standard directions are no items", "The north is a direction.\nTHE UP IS A DIRECTION.\n", {}},
        {"a heading word starts a heading, whatever follows",
         "Section - Rooms is a room.\nBOOK  -  One\nSECTION Rooms\n",
         {{"Source headings", "Section - Rooms is a room.", 1, ""},
          {"Source headings", "Book - One", 2, ""},
          {"Source headings", "Section - Rooms", 3, ""}}},
        {"a test must end at its commands", "Test me with \"x\".\nTest you with \"y\" then.\n",
         {{"Testing", "me", 1, "x"}}},
        {"a topic's article that the player may leave out is shown as typed",
         "Instead of asking Tom about \"the/-- lighthouse\":\n",
         {{"Conversations", "Tom: the lighthouse", 1, "asking"}}},
        {"a conversation with a when clause is a rule",
         "Instead of asking Bob about \"gold\" when Bob is awake:\n",
         {{"Logic", "Instead of asking Bob about \"gold\" when Bob is awake", 1, "Instead Of"}}},
        {"puzzle actions before rules; other actions are rules",
         "Instead of switching on the lamp: say \"No.\"\nInstead of going to the Cave:\nAfter eating the cake::\n"
         "After unlocking the iron door with the Brass Lighthouse Key:\n",
         {{"Puzzles", "lamp", 1, "switching on"},
          {"Puzzles", "Cave", 2, "going to"},
          {"Puzzles", "iron door", 4, "unlocking"},
          {"Logic", "After eating the cake", 3, "After"}}},
        {"a rule needs more than its keyword and must end at its colon",
         "Every turn:\nWhen play begins:\nEvery turn when the lamp is lit: say \"Hm.\"\nAfterwards:\n", {}},
        {"a verb's kind must end at its full stop",
         "Poking is an action applying to one thing and requiring light.\n"
         "Prodding is an action applying to one touchable thing.\nWAVE CUSTOM ACTION is an action applying to "
         "nothing.\n",
         {{"Verbs", "WAVE", 3, "nothing"}}},
        {"adjectives before the kind declare nothing; a name may end with its kind",
         "The gate is a locked door.\nThe kitchen door is a door.\nThe Hall is a doorway.\n",
         {{"Doors", "kitchen door", 2, "door"}}},
        {"comments and quoted paragraphs",
         "[The Cave is a room.]\n\"The Den is a room.\"\n  [Note\nThe Den is a room.\n",
         {{"Rooms", "Den", 4, ""}}},
        {"the same item again in other letter case, spacing or with an article",
         "The Hall is a room.\nthe  HALL is a room.\nA hall is a room.\nHall is a region.\n",
         {{"Rooms", "Hall", 1, ""}, {"Regions", "Hall", 4, ""}}},
        {"a pair found under either side gives both sides their detail, letter case kept",
         "The Widdershins is a direction.\nThe deasil is a direction.\nThe opposite of deasil is WIDDERSHINS.\n",
         {{"Directions", "Widdershins", 1, "deasil"}, {"Directions", "deasil", 2, "widdershins"}}},
        {"an empty source", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(extract_project_structure(c.source), c.items) << c.what;
}

TEST(ProjectStructure, ReadsEveryDeclarationTheGeneratorsWrite) {
    struct Case {
        std::string source;
        Items items;
    };
    // The "called" form is read whatever its letter case and spacing. A leading article, a space
    // before the full stop and the stop itself are left out of the name, and a missing stop at the
    // end of the line doesn't prevent a match.
    const std::vector<Case> cases = {
        {"There is a room called Locked Room.\n", {{"Rooms", "Locked Room", 1, ""}}},
        {"there  is a ROOM called  the Dark   Cellar .\n", {{"Rooms", "Dark Cellar", 1, ""}}},
        {"There is a room called Attic\n", {{"Rooms", "Attic", 1, ""}}},
        {"The Table is a room.\n", {{"Rooms", "Table", 1, ""}}},
    };
    for (const Case& c : cases) EXPECT_EQ(extract_project_structure(c.source), c.items) << c.source;
    // Whatever form a generator chooses for a name, the item is found by
    // that name, less an article of its own.
    struct Named {
        // The name handed to the generator, which may carry an article.
        std::string typed;
        // The name expected back: "The Baker" is typed and "Baker" is found, while "Table setting"
        // returns unchanged.
        std::string found;
    };
    const std::vector<Named> names = {{"Kitchen", "Kitchen"},         {"Table", "Table"},
                                      {"Table setting", "Table setting"}, {"Locked Room", "Locked Room"},
                                      {"dark cellar", "dark cellar"},  {"Guard Room", "Guard Room"},
                                      {"The Baker", "Baker"},          {"Visible Man", "Visible Man"}};
    for (const Named& n : names) {
        // The parentheses around Items{...} are needed because the preprocessor would otherwise
        // split the macro's arguments at the commas inside the braces. Comparing the whole list
        // also shows that the description "Cold." adds no item.
        EXPECT_EQ(extract_project_structure(room_source({n.typed, "Cold."})), (Items{{"Rooms", n.found, 1, ""}}))
            << n.typed;
        // Hall is mentioned as the location but not declared, so it must not turn up as a room.
        // The designated initialisers have to follow the order of the struct's members.
        EXPECT_EQ(extract_project_structure(object_source({.name = n.typed, .location = "Hall", .kind = "container"})),
                  (Items{{"Objects", n.found, 1, "container"}}))
            << n.typed;
        EXPECT_EQ(extract_project_structure(object_source({.name = n.typed, .kind = "backdrop", .backdrop_everywhere = true})),
                  (Items{{"Objects", n.found, 1, "backdrop"}}))
            << n.typed;
        EXPECT_EQ(extract_project_structure(character_source({.name = n.typed, .kind = "woman", .location = "Hall"})),
                  (Items{{"People", n.found, 1, "woman"}}))
            << n.typed;
        const std::string door =
            door_source({.name = n.typed, .first_room = "Hall", .direction = "north", .second_room = "Yard"});
        EXPECT_EQ(extract_project_structure(door), (Items{{"Doors", n.found, 1, "door"}})) << n.typed;
        EXPECT_EQ(extract_world_connections(door),
                  (std::vector<WorldConnection>{{"Hall", "north", "Yard", 2, n.found}}))
            << n.typed;
    }
}

// An author who fixes a wizard's placement by hand often drops the
// declaration: Inform makes the thing from the sentence that places it, and
// so does discovery, once nothing else declares the name.
TEST(ProjectStructure, AThingPlacedOrGivenByHandIsAThingWhereNothingElseDeclaresIt) {
    const std::string source =
        "\"Oil\" by Me.\n\n"
        "The Workshop is a room.\n"                                      // 3
        "The oak table is a supporter in the Workshop.\n"                // 4
        "The fresh wick is on the oak table.\n"                          // 5
        "The player carries the oil-can-55b6d1.\n"                       // 6
        "The printed name of the oil-can-55b6d1 is \"oil can\".\n"        // 7
        "Bob is a man in the Workshop.\n"                                // 8
        "Bob wears the grey coat.\n"                                     // 9
        "The spare key is carried by Bob. It is small.\n"                // 10
        "The player is in the Workshop.\n"                               // 11
        "The oak table is in the Workshop.\n"                            // 12
        "The Attic is in Upstairs.\n"                                    // 13
        "Upstairs is a region.\n"                                        // 14
        "Every turn:\n"                                                  // 15
        "\tnow the ghost lamp is on the oak table.\n"                    // 16
        "\n"
        "The toolbox is worn by the player.\n"                           // 18
        "Bob is in the Workshop.\n";                                     // 19
    // Rooms, people and rules are dropped here so that the expected list covers the placed things
    // alone. Copying in sequence keeps the result's own order, by line.
    Items objects;
    for (const ProjectStructureItem& item : extract_project_structure(source))
        if (item.category == "Objects") objects.push_back(item);
    EXPECT_EQ(objects, (Items{{"Objects", "oak table", 4, "supporter"},
                              {"Objects", "fresh wick", 5, "thing"},
                              {"Objects", "oil can", 6, "thing"},
                              {"Objects", "grey coat", 9, "thing"},
                              {"Objects", "spare key", 10, "thing"},
                              {"Objects", "toolbox", 18, "thing"}}));
    // A name Inform would misread is declared by "called", then put on,
    // given or worn as any other.
    EXPECT_EQ(extract_project_structure("A thing called Lamp post is on the oak table.\n"
                                        "A wearable thing called the Coat of arms is worn by the player.\n"
                                        "A thing called In the box is carried by Bob.\n"),
              (Items{{"Objects", "Lamp post", 1, "thing"},
                     {"Objects", "Coat of arms", 2, "wearable thing"},
                     {"Objects", "In the box", 3, "thing"}}));
}

// An article counts when it is a whole word with something after it, so "Theatre" and a bare "The"
// stay as they are. It is removed once: "the the cave" keeps its second "the".
TEST(ProjectStructure, NamesLoseOneLeadingArticleAndInnerRunsOfSpace) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  the   Old\tCave  ", "Old Cave"}, {"the the cave", "the cave"}, {"An apple", "apple"},
        {"A", "A"},  {"The", "The"},  {"Anne", "Anne"}, {"Theatre", "Theatre"},
        {"THE\xC2\xA0" "Caf\xC3\xA9", "Caf\xC3\xA9"},  // after a no-break space too
    };
    for (const auto& [value, name] : cases) EXPECT_EQ(source_discovery::_normalise_discovered_name(value), name);
}

TEST(ProjectStructure, BrokenBytesNeitherFailNorMoveLines) {
    const Items items = extract_project_structure("The Caf\xE9 is a room.\r\nThe Den is a room.\n");
    EXPECT_EQ(items, (Items{{"Rooms", "Caf\xEF\xBF\xBD", 1, ""}, {"Rooms", "Den", 2, ""}}));
}

TEST(ProjectHeadings, ListsEveryHeadingLineInOrder) {
    const std::string source =
        "Volume 1 - Setup\nsection - Rooms\n[Section - Old]\n\nSection - Rooms\nPartly cloudy\n";
    EXPECT_EQ(extract_headings(source), (std::vector<std::pair<std::size_t, std::string>>{
                                            {1, "Volume - 1 - Setup"}, {2, "Section - Rooms"}, {5, "Section - Rooms"}}));
}

}  // namespace
}  // namespace quill::creator_ui
