/*
 * Checks how direction_source turns two names and their optional aliases into Inform sentences,
 * and which message it gives when it refuses them. Names and aliases are case-folded and their
 * white space collapsed before anything is written or compared. One test feeds the result to
 * extract_custom_directions, so the sentence forms written here and the forms recognised there
 * have to change together. The alias splitter is also tested on its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creator_ui/inform/directions.h"
#include "creator_ui/inform/inform_source.h"
#include "support/refusal.h"

namespace quill::creator_ui {
namespace {

using inform_source::_direction_aliases;
using testing_support::refusal;

// The text for a pair without aliases. Each direction names the other as its opposite, and rows
// with aliases append their Understand lines after these four sentences.
const std::string PAIR =
    "The widdershins is a direction.\n"
    "The opposite of widdershins is deasil.\n"
    "The deasil is a direction.\n"
    "The opposite of deasil is widdershins.\n";

TEST(DirectionSource, DeclaresThePairAndTheWordsForEachSide) {
    struct Case {
        const char* what;
        DirectionAnswers answers;
        std::string expected;
    };
    // "WS, widder;ws ;; , Widder" splits into ws, widder, ws, two empty pieces and widder, which
    // leaves ws and widder in first-seen order. Full folding turns the sharp s into "ss", so
    // "STRASSE" and its other spelling become one alias. The literals holding it are split before
    // the "e", because a hex escape takes every hex digit that follows and would swallow that
    // letter.
    const std::vector<Case> cases = {
        {"names only", {"widdershins", "deasil"}, PAIR},
        {"names in capitals with white space", {"  WIDDERSHINS ", "\tDeasil\n"}, PAIR},
        {"aliases of both sides, repeats and empty pieces dropped",
         {"Widdershins", "Deasil", "WS, widder;ws ;; , Widder", " DS "},
         PAIR + "Understand \"ws\" or \"widder\" as widdershins.\nUnderstand \"ds\" as deasil.\n"},
        {"aliases for the opposite only",
         {"widdershins", "deasil", " , ; ", "ds;sunwise"},
         PAIR + "Understand \"ds\" or \"sunwise\" as deasil.\n"},
        {"a phrase keeps single spaces; the side's own name may be an alias",
         {"widdershins", "deasil", "against   the\tsun, WIDDERSHINS"},
         PAIR + "Understand \"against the sun\" or \"widdershins\" as widdershins.\n"},
        {"names of several words and beyond ASCII, fully case-folded",
         {"Toward  Stra\xC3\x9F"
          "e",
          "Away from Caf\xC3\xA9",
          "STRASSE, Stra\xC3\x9F"
          "e",
          "CAF\xC3\x89"},
         "The toward strasse is a direction.\n"
         "The opposite of toward strasse is away from caf\xC3\xA9.\n"
         "The away from caf\xC3\xA9 is a direction.\n"
         "The opposite of away from caf\xC3\xA9 is toward strasse.\n"
         "Understand \"strasse\" as toward strasse.\n"
         "Understand \"caf\xC3\xA9\" as away from caf\xC3\xA9.\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(direction_source(c.answers), c.expected) << c.what;
}

// Guards the round trip: the names come back folded, and the aliases of each side come back as one
// string joined by a comma and a space.
TEST(DirectionSource, IsReadBackByDirectionDiscovery) {
    const std::string source = direction_source({"Port", "Starboard", "p, larboard", "sb"});
    const std::vector<CustomDirectionPair> expected = {{"port", "starboard", "p, larboard", "sb", 1}};
    EXPECT_EQ(extract_custom_directions(source), expected);
}

// Own-opposite is checked before the built-in names, which is why "up" with "UP" gets that message
// although both are standard directions.
TEST(DirectionSource, RefusesWithTheFirstFailingCheck) {
    const std::string BUILT_IN =
        "Choose two new direction names. Inform's built-in directions already have established opposites.";
    // One message serves both alias lists and does not say which side was at fault.
    const std::string BAD_ALIAS = "Direction aliases cannot contain quotation marks or brackets.";
    struct Case {
        const char* what;
        DirectionAnswers answers;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"no name", {" ", "deasil"}, "Enter a direction name."},
        {"no opposite", {"widdershins", ""}, "Enter an opposite direction name."},
        {"a quotation mark in the name",
         {"widder\"shins", "deasil"},
         "The direction name cannot contain quotation marks or line breaks."},
        {"a bracket in the opposite",
         {"widdershins", "deasil]"},
         "The opposite direction name cannot contain square brackets: Inform would read them as a comment."},
        {"names that differ only in letter case",
         {"Widdershins", "WIDDERSHINS"},
         "A direction cannot be its own opposite."},
        {"equal after full case folding",
         {"Stra\xC3\x9F"
          "e",
          "strasse"},
         "A direction cannot be its own opposite."},
        {"a standard name", {"North", "deasil"}, BUILT_IN},
        {"a standard opposite", {"widdershins", " up "}, BUILT_IN},
        {"a standard pair is refused as its own opposite first",
         {"up", "UP"},
         "A direction cannot be its own opposite."},
        {"a quotation mark in an alias", {"widdershins", "deasil", "ws, de\"asil"}, BAD_ALIAS},
        {"a bracket in an opposite alias", {"widdershins", "deasil", "", "ds, [sun"}, BAD_ALIAS},
    };
    // Capturing c by reference is fine because the lambda is used up within the same statement.
    for (const Case& c : cases) EXPECT_EQ(refusal([&] { direction_source(c.answers); }), c.message) << c.what;
}

// A line break inside a piece is white space, not a separator: "go  the\nlong way" stays one alias
// with single spaces. Apostrophes are kept.
TEST(DirectionAliases, SplitsAtCommasAndSemicolons) {
    struct Case {
        std::string value;
        std::vector<std::string> expected;
    };
    // In "a;B, c ,A;b" the later A and b fold to pieces already seen, so three remain, in the
    // order of first appearance. Input made of separators alone gives an empty list.
    const std::vector<Case> cases = {
        {"", {}},
        {" ,;, ; ", {}},
        {"a;B, c ,A;b", {"a", "b", "c"}},
        {"go  the\nlong way", {"go the long way"}},
        {"O'Neil's way", {"o'neil's way"}},
    };
    for (const Case& c : cases) EXPECT_EQ(_direction_aliases(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace quill::creator_ui
