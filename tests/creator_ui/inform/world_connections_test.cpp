/*
 * Checks how rooms and the ways between them are read out of Inform source text. Whole small maps
 * go through world_summary, which gives the rooms, the connections and the rooms left isolated,
 * while extract_world_connections is fed short sources that each pin down one rule of the sentence
 * reader. A door takes two sentences: its declaration stays pending until an "It is ..." placement
 * uses it, so the order of the lines decides the result. The trimming of names is tested by itself
 * at the end.
 */
#include "creator_ui/inform/source_discovery.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quill::creator_ui {
namespace {

using Connections = std::vector<WorldConnection>;
using Names = std::vector<std::string>;

TEST(WorldSummary, ASmallMapWithADoorACustomDirectionAndUnconnectedRooms) {
    const std::string source =
        "The Hall is a room.\n"                                      // 1
        "The Kitchen is a room.\n"                                   // 2
        "The Garden is a room.\n"                                    // 3
        "The Attic is a room.\n"                                     // 4
        "The Shrine is a room.\n"                                    // 5
        "The widdershins is a direction.\n"                          // 6
        "The deasil is a direction.\n"                               // 7
        "The opposite of widdershins is deasil.\n"                   // 8
        "The Kitchen is north of the Hall.\n"                        // 9
        "THE KITCHEN IS NORTH OF THE HALL.\n"                        // 10
        "The oak door is a door.\n"                                  // 11
        "The description of the oak door is \"Carved with leaves.\"\n"  // 12
        "\n"                                                         // 13
        "[Locked until the key is found.]\n"                         // 14
        "It is south of the Hall and north of the Garden.\n"         // 15
        "The Shrine is widdershins of the Garden.\n"                 // 16
        "The Attic is up from the Hall.\n";                          // 17
    const WorldSummary summary = world_summary(source);
    EXPECT_EQ(summary.rooms, (Names{"Hall", "Kitchen", "Garden", "Attic", "Shrine"}));
    EXPECT_EQ(summary.connections, (Connections{{"Hall", "north", "Kitchen", 9, ""},
                                                {"Hall", "south", "Garden", 15, "oak door"},
                                                {"Hall", "up", "Attic", 17, ""}}));
    Names descriptions;
    // The door is named in the description when the connection has one and leaves no gap when its
    // name is empty.
    for (const WorldConnection& c : summary.connections) descriptions.push_back(c.description());
    EXPECT_EQ(descriptions, (Names{"Hall, north, to Kitchen", "Hall, south through oak door, to Garden",
                                   "Hall, up, to Attic"}));
    // Custom directions make no connection.
    EXPECT_EQ(summary.isolated, (Names{"Shrine"}));
}

// The room Porch and the door porch share a name. The door joins Kitchen to Attic, and "the hall"
// in small letters still connects the room Hall, so three rooms are connected. Porch stays
// isolated because a connection's door name does not count as one of its ends.
TEST(WorldSummary, RoomsCountAsConnectedWhateverTheirLetterCaseButNotThroughADoorName) {
    const std::string source =
        "The Kitchen is a room.\nThe Hall is a room.\nThe Attic is a room.\nThe Porch is a room.\n"
        "The Kitchen is north of the hall.\nThe porch is a door.\nIt is west of the Kitchen and east of the Attic.\n";
    const WorldSummary summary = world_summary(source);
    EXPECT_EQ(summary.isolated, (Names{"Porch"}));
    // An empty source gives three empty lists rather than an error.
    EXPECT_TRUE(world_summary("").rooms.empty());
    EXPECT_TRUE(world_summary("").connections.empty());
    EXPECT_TRUE(world_summary("").isolated.empty());
}

// The shapes are a plain placement, a door's declaration and a door's placement. A placement that
// finds no pending door is read as a plain sentence, so its subject becomes "It" and all that
// follows the first "of the" becomes one room name. The odd names expected below show that the
// door had been forgotten.
TEST(WorldConnections, ReadsThreeSentenceShapesLineByLine) {
    const std::string door = "The oak door is a door.\n";
    const std::string placed = "It is north of the Hall and south of the Garden.\n";
    const WorldConnection through{"Hall", "north", "Garden", 0, "oak door"};
    // Takes the connection by value, so the shared one stays as it is and each case gets a copy
    // with its own line number in place of the 0.
    auto at = [](WorldConnection c, std::size_t line) {
        c.line = line;
        return c;
    };
    struct Case {
        const char* what;
        std::string source;
        Connections connections;
    };
    const std::vector<Case> cases = {
        {"letter case, spacing and articles make no new connection",
         "The Kitchen is north of the Hall.\nthe  kitchen IS NORTH of   hall .\nKitchen is north of The Hall.\n",
         {{"Hall", "north", "Kitchen", 1}}},
        {"a room joined to itself is nothing", "The Hall is north of the hall.\n", {}},
        {"a door placement after its description, a blank line and a comment",
         door + "The description of the oak door is \"Old.\"\n\n[a note]\n" + placed, {at(through, 5)}},
        {"any other sentence between clears the pending door; the placement is then a plain one",
         door + "A lamp is in the Hall.\n" + placed, {{"Hall and south of the Garden", "north", "It", 3}}},
        {"a room joined to itself clears the pending door too",
         door + "The Hall is north of the hall.\n" + placed, {{"Hall and south of the Garden", "north", "It", 3}}},
        {"a declaration never makes a connection, even with its placement on the line",
         "The oak door is a door. It is north of the Hall and south of the Garden.\n" + placed, {at(through, 2)}},
        {"a door placement between the same rooms is kept",
         door + "It is north of the Hall and south of the hall.\n", {{"Hall", "north", "hall", 2, "oak door"}}},
        {"a direct connection and one through a door are two", "The Garden is north of the Hall.\n" + door + placed,
         {{"Hall", "north", "Garden", 1}, {"Hall", "north", "Garden", 3, "oak door"}}},
        {"other shapes are passed over",
         "The Cellar is below the Kitchen.\nNorth of the Hall is the Kitchen.\n"
         "The Kitchen is north of the Hall\nThe Kitchen is north of the Hall. [old]\n"
         "The Shrine is widdershins of the Garden.\nThe gate is a locked door.\n" + placed,
         {{"Hall and south of the Garden", "north", "It", 7}}},
        {"up, down, inside and outside take from, as the creator writes them",
         "The Attic is up from the Hall.\n" + door + "It is down from the Attic and up from the Cellar.\n",
         {{"Hall", "up", "Attic", 1}, {"Attic", "down", "Cellar", 3, "oak door"}}},
        {"two sentences on one line", "The Kitchen is north of the Hall. The Cellar is east of the Kitchen.\n",
         {{"Hall. The Cellar is east of the Kitchen", "north", "Kitchen", 1}}},
        {"every standard direction, stored in lower case",
         "The Loft is UP of the Hall.\nThe Den is Inside of the Hall.\nThe Yard is northwest of the Den.\n",
         {{"Hall", "up", "Loft", 1}, {"Hall", "inside", "Den", 2}, {"Den", "northwest", "Yard", 3}}},
        {"the sentence's subject is where one arrives",
         "Starting Room is south of Mary's kitchen.\n", {{"Mary's kitchen", "south", "Starting Room", 1}}},
        {"lines are counted at every line break", "\r\n\r\xE2\x80\xA8The Kitchen is north of the Hall.\n",
         {{"Hall", "north", "Kitchen", 4}}},
    };
    // The case's text is printed on failure, since the sources alone do not tell which rule was
    // broken.
    for (const Case& c : cases) EXPECT_EQ(extract_world_connections(c.source), c.connections) << c.what;
}

// An article is dropped only as a whole word with a name after it: "Theatre" and "Anteroom" keep
// their first letters and "A" alone stays. One article goes and no more, so "the the Hall" becomes
// "the Hall".
TEST(WorldConnections, NamesLoseOneLeadingArticleAndInnerRunsOfSpace) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  the   Old \t Hall  ", "Old Hall"}, {"A", "A"}, {"An Old House", "Old House"},
        {"Theatre", "Theatre"},               {"Anteroom", "Anteroom"}, {"the the Hall", "the Hall"},
    };
    for (const auto& [value, name] : cases) EXPECT_EQ(source_discovery::_clean_name(value), name);
}

}  // namespace
}  // namespace quill::creator_ui
