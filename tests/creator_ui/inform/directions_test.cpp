/*
 * Checks how custom directions are found in Inform source text and merged with the standard ones.
 * extract_custom_directions joins declared names through their "The opposite of" sentences;
 * all_direction_names and direction_opposites then put the resulting pairs after the built-in
 * names and opposites. The sources are small lists of sentences, one to a line, because the
 * reported line numbers are part of the result. Order is compared as well as content throughout.
 */
#include "creator_ui/inform/directions.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quill::creator_ui {
namespace {

using Pairs = std::vector<CustomDirectionPair>;

// These four sentences make one complete pair. Several cases leave one out or reorder them, and
// the expected line is the place of the W or D sentence in its list, counted from 1.
const std::string W = "The widdershins is a direction.";
const std::string D = "The deasil is a direction.";
const std::string WD = "The opposite of widdershins is deasil.";
const std::string DW = "The opposite of deasil is widdershins.";

// Ends every item with a line break, the last one too, so the item at index i stands on line i +
// 1. An empty item makes a blank line that still counts.
std::string lines(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& line : items) out += line + "\n";
    return out;
}

TEST(DirectionDiscovery, FindsTheDeclaredCustomPairs) {
    struct Case {
        const char* what;
        std::string source;
        // Each pair lists the name, its opposite, the aliases of each, and the line where the name
        // was first declared.
        Pairs pairs;
    };
    // Names are case-folded but aliases stay as written, with repeats kept: "ws", "widder" and
    // "WS" give "ws, widder, WS". Full folding turns the sharp s into ss, so that name matches
    // STRASSE. Its literal is split after \x9F because the following e would be read as one more
    // hex digit. A quoted alias with the word as inside it, "go as one", is not taken.
    const std::vector<Case> cases = {
        {"a full pair", lines({W, D, WD, DW}), {{"widdershins", "deasil", "", "", 1}}},
        {"any order: reported under the side declared first", lines({DW, WD, D, W}),
         {{"deasil", "widdershins", "", "", 3}}},
        {"one opposite sentence is enough, under its own side", lines({W, D, DW}),
         {{"deasil", "widdershins", "", "", 2}}},
        {"aliases as written, targets case-folded",
         lines({W, D, WD, R"(Understand "ws" and "widder" as widdershins.)", R"(Understand "WS" as Widdershins.)"}),
         {{"widdershins", "deasil", "ws, widder, WS", "", 1}}},
        {"aliases of both sides, a word given twice listed twice",
         lines({W, D, WD, R"(Understand "ds" as deasil.)", R"(Understand "ws" as widdershins.)",
                R"(Understand "ds" or "sunwise" as DEASIL.)"}),
         {{"widdershins", "deasil", "ws", "ds, ds, sunwise", 1}}},
        {"keywords in any letter case",
         lines({"THE WIDDERSHINS IS A DIRECTION.", "the Deasil IS a direction.", "THE OPPOSITE OF Widdershins IS DEASIL."}),
         {{"widdershins", "deasil", "", "", 1}}},
        {"only the whole sentence with The declares",
         lines({"Widdershins is a direction.", "The widdershins is a direction. [the left way]",
                "The widdershins is a  direction.", D, WD}),
         {}},
        {"full case folding", lines({"The Stra\xC3\x9F" "e is a direction.", "The Gasse is a direction.",
                                     "The opposite of STRASSE is gasse.", R"(Understand "St" as strasse.)"}),
         {{"strasse", "gasse", "St", "", 1}}},
        {"a hyphenated name is not a standard one",
         lines({"The NORTH-EAST is a direction.", "The south-west is a direction.",
                "The opposite of north-east is SOUTH-WEST."}),
         {{"north-east", "south-west", "", "", 1}}},
        {"standard names are never declared",
         lines({"The North is a direction.", "The up is a direction.", W, "The opposite of widdershins is north.",
                "The opposite of up is widdershins."}),
         {}},
        {"the last opposite sentence counts",
         lines({W, D, "The hither is a direction.", "The opposite of widdershins is hither.", WD}),
         {{"widdershins", "deasil", "", "", 1}}},
        {"a direction can be its own opposite", lines({W, "The opposite of widdershins is widdershins."}),
         {{"widdershins", "widdershins", "", "", 1}}},
        {"declarations alone make no pairs", lines({W, D}), {}},
        {"an opposite naming an undeclared direction", lines({W, WD}), {}},
        {"chained opposites give a pair each",
         lines({"The a is a direction.", "The b is a direction.", "The c is a direction.", "The opposite of a is b.",
                "The opposite of b is c."}),
         {{"a", "b", "", "", 1}, {"b", "c", "", "", 2}}},
        {"runs of white space inside a name are kept",
         lines({"The Widdershins   Way is a direction.", D, "The opposite of widdershins   way is deasil."}),
         {{"widdershins   way", "deasil", "", "", 1}}},
        {"is and as end their group at the first whole word",
         lines({"The Isle Way is a direction.", "The Asward is a direction.", "The opposite of isle way is asward.",
                R"(Understand "isle" as isle way.)", R"(Understand "go as one" as asward.)"}),
         {{"isle way", "asward", "isle", "", 1}}},
        {"a later declaration changes nothing", lines({W, "", D, "   The widdershins is a direction.   ", DW}),
         {{"deasil", "widdershins", "", "", 3}}},
        {"lines are counted at every line break",
         "Intro\r\nMore\xE2\x80\xA8" + W + "\f" + D + "\xC2\x85" + WD + "\r" + DW,
         {{"widdershins", "deasil", "", "", 3}}},
        {"nothing recognisable", "Just text.\nThe Hall is a room.\n\"quoted\"\n", {}},
        {"empty source", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Pairs found = extract_custom_directions(c.source);
        // Has to stop the test on a difference, since the loop below indexes both lists by the
        // size of the first.
        ASSERT_EQ(found.size(), c.pairs.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].name, c.pairs[i].name);
            EXPECT_EQ(found[i].opposite, c.pairs[i].opposite);
            EXPECT_EQ(found[i].aliases, c.pairs[i].aliases);
            EXPECT_EQ(found[i].opposite_aliases, c.pairs[i].opposite_aliases);
            EXPECT_EQ(found[i].line, c.pairs[i].line);
        }
    }
}

// Spells the twelve out once, so that the comparisons further down can build on DIRECTIONS without
// trusting its content or order.
TEST(DirectionDiscovery, NamesStartWithTheTwelveAndAddEachCustomOnce) {
    const std::vector<std::string> twelve(DIRECTIONS.begin(), DIRECTIONS.end());
    ASSERT_EQ(twelve, (std::vector<std::string>{"north", "northeast", "northwest", "south", "southeast", "southwest",
                                                "east", "west", "up", "down", "inside", "outside"}));
    EXPECT_EQ(all_direction_names(""), twelve);
    // Declared names without an opposite sentence form no pair and so add no name.
    EXPECT_EQ(all_direction_names(lines({W, D})), twelve);

    std::vector<std::string> with_pair = twelve;
    with_pair.insert(with_pair.end(), {"widdershins", "deasil"});
    // The declaration says "Widdershins", but the name is added in its folded form.
    EXPECT_EQ(all_direction_names(lines({"The Widdershins is a direction.", D, WD})), with_pair);

    std::vector<std::string> chained = twelve;
    // The pairs are a, b and b, c; the shared b is added only at its first appearance.
    chained.insert(chained.end(), {"a", "b", "c"});
    EXPECT_EQ(all_direction_names(lines({"The a is a direction.", "The b is a direction.", "The c is a direction.",
                                         "The opposite of a is b.", "The opposite of b is c."})),
              chained);
}

// Compares the map as a list, so the standard entries must come first and the custom ones in the
// order of their pairs.
TEST(DirectionDiscovery, OppositesAreTheStandardTableThenBothSidesOfEachPair) {
    using Entries = std::vector<std::pair<std::string, std::string>>;
    // Copies the entries in the map's own iteration order. The expected lists are not
    // alphabetical, so a container that sorted its keys would fail.
    auto entries = [](const DirectionOpposites& map) { return Entries(map.begin(), map.end()); };
    const Entries standard = {{"north", "south"},     {"south", "north"},         {"northeast", "southwest"},
                              {"southwest", "northeast"}, {"northwest", "southeast"}, {"southeast", "northwest"},
                              {"east", "west"},       {"west", "east"},           {"up", "down"},
                              {"down", "up"},         {"inside", "outside"},      {"outside", "inside"}};
    EXPECT_EQ(entries(direction_opposites("")), standard);
    // Two declarations with no opposite sentence leave the standard table as it is.
    EXPECT_EQ(entries(direction_opposites(lines({W, D}))), standard);

    Entries with_pair = standard;
    // One opposite sentence is enough for both directions: only WD is given, yet deasil leads back
    // to widdershins.
    with_pair.insert(with_pair.end(), {{"widdershins", "deasil"}, {"deasil", "widdershins"}});
    EXPECT_EQ(entries(direction_opposites(lines({W, D, WD}))), with_pair);

    // A later pair replaces what an earlier one set for a shared name.
    Entries chained = standard;
    // The pair a, b first sets a to b and b to a; the pair b, c then changes b to c and adds c to
    // b. The changed b keeps its place, and a still leads to b, so the table need not be
    // symmetric.
    chained.insert(chained.end(), {{"a", "b"}, {"b", "c"}, {"c", "b"}});
    EXPECT_EQ(entries(direction_opposites(lines({"The a is a direction.", "The b is a direction.",
                                                 "The c is a direction.", "The opposite of a is b.",
                                                 "The opposite of b is c."}))),
              chained);
}

}  // namespace
}  // namespace quill::creator_ui
