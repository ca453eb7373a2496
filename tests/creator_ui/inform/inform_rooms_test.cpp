/*
 * Pins the exact Inform sentences that the room, connection and region generators write, and the
 * exact messages they refuse with. Most tests hold a table of answers beside the whole expected
 * text, so a changed space, full stop or line feed fails. Refusals are read through the refusal
 * helper, which runs a call and gives back its message as a string to compare. The relation
 * sentence is tested alone first, then as it appears inside the room and connection output. The
 * tests share no state, and the label streamed after a comparison tells which row failed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "creator_ui/inform/inform_names.h"
#include "creator_ui/inform/inform_source.h"
#include "support/refusal.h"

namespace quill::creator_ui {
namespace {

using testing_support::refusal;

// The room being placed is the subject of the sentence: Kitchen, North, Hall gives "Hall is north
// of Kitchen." Compass directions join with "of"; up, down, inside, outside and invented
// directions join with "from". The direction is trimmed, lower-cased and has its inner runs of
// white space reduced to one space, so "Widder  Shins" becomes "widder shins". Room names are
// tidied in the same way but keep their letter case. The sentence carries no line feed here.
TEST(DirectionRelationSource, PutsTheTargetFirstJoinedByOfOrFrom) {
    struct Case {
        std::string subject, direction, target, expected;
    };
    const std::vector<Case> cases = {
        {"Kitchen", "North", "Hall", "Hall is north of Kitchen."},
        {"Kitchen", "southwest", "Pantry", "Pantry is southwest of Kitchen."},
        {"Landing", "UP", "Attic", "Attic is up from Landing."},
        {"Attic", "down", "Landing", "Landing is down from Attic."},
        {"Porch", "inside", "Hall", "Hall is inside from Porch."},
        {"Hall", " outside ", "Porch", "Porch is outside from Hall."},
        {"Circle", "Widder  Shins", "Stone", "Stone is widder shins from Circle."},
        {"Gasse", "STRASSE", "Platz", "Platz is strasse from Gasse."},
        {"  Old   Mill ", "north", "Caf\xC3\xA9", "Caf\xC3\xA9 is north of Old Mill."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(direction_relation_source(c.subject, c.direction, c.target), c.expected) << c.direction;
}

// Input is trimmed and compared without regard to case, and the answer comes back in plain lower
// case, so " Outside\t" gives "inside".
TEST(DirectionOpposite, AnswersInLowerCaseForTheTwelveOnly) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"north", "south"},
        {"south", "north"},
        {"northeast", "southwest"},
        {"southwest", "northeast"},
        {"northwest", "southeast"},
        {"southeast", "northwest"},
        {"east", "west"},
        {"west", "east"},
        {"up", "down"},
        {"down", "up"},
        {"inside", "outside"},
        {" Outside\t", "inside"},
        {"NORTH", "south"},
    };
    for (const auto& [direction, opposite] : cases) EXPECT_EQ(direction_opposite(direction), opposite) << direction;
    // Custom directions are accepted when a relation is written but have no opposite, so
    // "widdershins" is refused here. The match is on the whole word: neither "in" nor "north east"
    // with a space counts. Blank input gets this same message rather than "Enter a direction."
    for (const std::string bad : {"", "  ", "widdershins", "north east", "in"})
        EXPECT_EQ(refusal([&] { direction_opposite(bad); }), "Choose a valid direction.") << bad;
}

// The order of the output is fixed: the declaration, then the description, then the link, each
// ending in a line feed. A blank description or an absent link adds nothing, not even an empty
// line. In a description, double quotes become [quotation mark] because a bare one would end the
// Inform string, while square brackets stay so that text substitutions such as [bold type] keep
// working.
TEST(RoomSource, WritesTheRoomItsDescriptionAndItsLink) {
    struct Case {
        const char* what;
        RoomAnswers answers;
        std::string expected;
    };
    // The answers are positional: name, description, direction, connected room; a row that stops
    // early has no link. Literals such as "Stra\xC3\x9F" "e" are split because a hex escape in C++
    // takes in every hex digit that follows, and the letter e is one.
    const std::vector<Case> cases = {
        {"a bare room", {"Kitchen", ""}, "Kitchen is a room.\n"},
        {"a blank description writes nothing", {"Kitchen", " \n\t "}, "Kitchen is a room.\n"},
        {"a description with quotation marks and brackets",
         {"Kitchen", "  A sign says \"Keep out\". [bold type]Mind[roman type] the step.\n"},
         "Kitchen is a room.\n"
         "The description of Kitchen is \"A sign says [quotation mark]Keep out[quotation mark]. [bold type]Mind[roman "
         "type] the step.\".\n"},
        {"a link by compass",
         {"Kitchen", "Warm.", "North", "Hall"},
         "Kitchen is a room.\nThe description of Kitchen is \"Warm.\".\nHall is north of Kitchen.\n"},
        {"a link up", {"Landing", "", " up ", " Attic "}, "Landing is a room.\nAttic is up from Landing.\n"},
        {"a custom direction",
         {"Circle", "", "Widdershins", "Stone"},
         "Circle is a room.\nStone is widdershins from Circle.\n"},
        {"names with runs of white space",
         {" Old   Mill\t", "", "east", "Mill   Race"},
         "Old Mill is a room.\nMill Race is east of Old Mill.\n"},
        {"names beyond ASCII, apostrophes kept",
         {"Caf\xC3\xA9 d'Or",
          "Stra\xC3\x9F"
          "e.",
          "west",
          "Stra\xC3\x9F"
          "e"},
         "Caf\xC3\xA9 d'Or is a room.\nThe description of Caf\xC3\xA9 d'Or is \"Stra\xC3\x9F"
         "e.\".\n"
         "Stra\xC3\x9F"
         "e is west of Caf\xC3\xA9 d'Or.\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(room_source(c.answers), c.expected) << c.what;
}

// The text written for a name, or the sentence refusing it.
std::string written_or_refused(const RoomAnswers& answers) {
    // Stays empty when room_source throws, since the assignment in the lambda is then not reached.
    std::string written;
    const std::string refused = refusal([&] { written = room_source(answers); });
    // The helper answers "(accepted)" when the call did not refuse, so that exact text decides
    // whether the caller sees the generated source or the message.
    return refused == "(accepted)" ? written : refused;
}

// One column holds either outcome, because the same check on a name may change the wording of the
// declaration or reject the name. Comparing whole strings also shows that a refusal yields no
// partial source.
TEST(RoomSource, DeclaresNamesAsInformReadsThemOrRefusesThem) {
    const std::string DIRECTION = ": Inform already uses that word for a direction.";
    struct Case {
        RoomAnswers answers;
        std::string outcome;
    };
    // Reserved words count only as the whole name: "Kind" and "north" are refused, "Kind Hearts"
    // and "North Tower" pass. A refusal quotes the name trimmed but in the typed case, as with
    // KIND. The article added before a Table name appears where that name is the subject of a
    // sentence, not after "The description of". Apostrophes in a description are written as ['],
    // so "isn't" becomes "isn[']t", whereas those in names are left as they are.
    const std::vector<Case> cases = {
        {{"Kitchen", ""}, "Kitchen is a room.\n"},
        {{"Guard Room", ""}, "Guard Room is a room.\n"},
        {{"Tablet Room", ""}, "Tablet Room is a room.\n"},
        // A sentence that begins with Table declares a table.
        {{"Table", ""}, "The Table is a room.\n"},
        {{"table of  plenty", "Laid."},
         "The table of plenty is a room.\nThe description of table of plenty is \"Laid.\".\n"},
        // Adjectives of Inform's and a kind make a description of rooms.
        {{"Locked Room", ""}, "There is a room called Locked Room.\n"},
        {{"dark  cellar", "", "down", "Hall"}, "dark cellar is a room.\nHall is down from dark cellar.\n"},
        {{"Dark", ""}, "The room name cannot be Dark: Inform would read it as a description of things, not as a name."},
        // A proper name keeps its article; a room that begins with Table is
        // the subject of its connection too.
        {{"The Baker", "Warm.", "east", "Table setting"},
         "There is a room called The Baker.\nThe description of The Baker is \"Warm.\".\n"
         "The Table setting is east of The Baker.\n"},
        {{"Kind", ""}, "The room name cannot be Kind: Inform keeps that word for kinds of things."},
        {{"KIND", ""}, "The room name cannot be KIND: Inform keeps that word for kinds of things."},
        {{"Kind Hearts", ""}, "Kind Hearts is a room.\n"},
        {{"Outside", ""}, "The room name cannot be Outside" + DIRECTION},
        {{" north ", ""}, "The room name cannot be north" + DIRECTION},
        {{"North Tower", ""}, "North Tower is a room.\n"},
        {{"Mrs. Smith's Parlour", ""},
         "The room name cannot contain a full stop: Inform would take it as the end of the sentence."},
        {{"Parlour", "", "north", "St. Mary's"},
         "The connected room name cannot contain a full stop: Inform would take it as the end of the sentence."},
        {{"Parlour", "The twins' beds. 'Tis cold, isn't it?"},
         "Parlour is a room.\nThe description of Parlour is \"The twins['] beds. [']Tis cold, isn[']t it?\".\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(written_or_refused(c.answers), c.outcome) << c.answers.name;
}

// The answers run first room, direction, second room, and the output is the relation sentence plus
// a line feed. No row declares either room, so the generated text relies on both being declared
// elsewhere in the story.
TEST(ConnectionSource, PlacesTheSecondRoomInTheDirectionOfTheFirst) {
    struct Case {
        ConnectionAnswers answers;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{"Kitchen", "North", "Hall"}, "Hall is north of Kitchen.\n"},
        {{"Landing", "up", "Attic"}, "Attic is up from Landing.\n"},
        {{"Porch", "INSIDE", "Hall"}, "Hall is inside from Porch.\n"},
        {{"Circle", "sideways", "Stone"}, "Stone is sideways from Circle.\n"},
        {{" Stra\xC3\x9F"
          "e ",
          "east", "Platz  Am  Tor"},
         "Platz Am Tor is east of Stra\xC3\x9F"
         "e.\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(connection_source(c.answers), c.expected) << c.expected;
}

// A leading the, a or an is dropped in any letter case and "The" is put in its place, so "a
// Market" becomes "The Market". The article must be a separate word with a name after it:
// "Anteroom" keeps its first letters, and "The" alone gives "The The". Rooms are compared after
// trimming and case folding, and the first spelling is the one written: Hall, hall, Cellar, " HALL
// " yields two sentences, for Hall and Cellar.
TEST(RegionSource, NamesTheRegionWithoutItsArticleAndEachRoomOnce) {
    struct Case {
        RegionAnswers answers;
        std::string expected;
    };
    // The last row asks source_name for the made name instead of spelling it out, so this test
    // does not depend on how such names are formed. The printed name sentence is what lets the
    // player still see "East of Eden".
    const std::vector<Case> cases = {
        {{"The Castle Grounds", {"Kitchen"}}, "The Castle Grounds is a region.\nKitchen is in the Castle Grounds.\n"},
        {{"An Old Quarter", {}}, "The Old Quarter is a region.\n"},
        {{"a  Market", {"Stall"}}, "The Market is a region.\nStall is in the Market.\n"},
        {{"Anteroom", {}}, "The Anteroom is a region.\n"},
        {{"THE Wilds", {"Hall", "hall", "Cellar", " HALL "}},
         "The Wilds is a region.\nHall is in the Wilds.\nCellar is in the Wilds.\n"},
        {{"Old Town",
          {"Stra\xC3\x9F"
           "e",
           "STRASSE", "Caf\xC3\xA9", "CAF\xC3\x89"}},
         "The Old Town is a region.\nStra\xC3\x9F"
         "e is in the Old Town.\nCaf\xC3\xA9 is in the Old Town.\n"},
        {{"The", {}}, "The The is a region.\n"},
        // A description is declared by "called"; a name Inform misreads stands under a made one.
        {{"Lit room", {"Hall"}}, "There is a region called Lit room.\nHall is in the Lit room.\n"},
        {{"East of Eden", {}},
         "The " + inform_names::source_name("East of Eden") + " is a region.\nThe printed name of the " +
             inform_names::source_name("East of Eden") + " is \"East of Eden\".\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(region_source(c.answers), c.expected) << c.answers.name;
    // The names Inform keeps for itself, as for every other element.
    for (const std::string name : {"Player", "North", "Nothing", "Score", "Location", "Room", "The Room", "It"})
        EXPECT_EQ(testing_support::refusal([&] { region_source({name, {}}); }).rfind("The region name cannot be " +
                                                                                         inform_names::without_article(name) + ":",
                                                                                     0),
                  0u)
            << name;
}

// Several rows break more than one rule at once and so fix the order of the checks. Reordering the
// checks in a generator changes which message the user sees first, even though the same answers
// are still refused.
TEST(RoomGenerators, RefuseWithTheFirstFailingCheck) {
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"relation without a direction", [] { direction_relation_source("A", " ", "B"); }, "Enter a direction."},
        {"relation without a subject", [] { direction_relation_source("", "north", "B"); }, "Enter a room name."},
        {"relation without a target", [] { direction_relation_source("A", "north", ""); },
         "Enter a connected room name."},
        {"room without a name",
         [] {
             room_source({" ", "Warm."});
         },
         "Enter a room name."},
        {"room name with a quotation mark",
         [] {
             room_source({"The \"Den\"", ""});
         },
         "The room name cannot contain quotation marks or line breaks."},
        {"room name with a bracket",
         [] {
             room_source({"Den [old]", ""});
         },
         "The room name cannot contain square brackets: Inform would read them as a comment."},
        {"a direction without the other room",
         [] {
             // A link needs both halves. A blank room beside a given direction is an error, not a
             // sign that no link is wanted; the next row holds the same rule the other way round.
             room_source({"Kitchen", "", "north", " "});
         },
         "Enter a connected room name."},
        {"the other room without a direction",
         [] {
             room_source({"Kitchen", "", "", "Hall"});
         },
         "Enter a direction."},
        {"other room with a quotation mark",
         [] {
             room_source({"Kitchen", "", "north", "\"Hall\""});
         },
         "The connected room name cannot contain quotation marks or line breaks."},
        {"connection without a first room",
         [] {
             // With all three answers empty, the first room is reported. The two rows after this
             // fill in one answer at a time and show the order: first room, second room,
             // direction.
             connection_source({"", "", ""});
         },
         "Enter a first room name."},
        {"connection without a second room",
         [] {
             connection_source({"Kitchen", "", ""});
         },
         "Enter a second room name."},
        {"connection without a direction",
         [] {
             connection_source({"Kitchen", "", "Hall"});
         },
         "Enter a direction."},
        {"direction with a bracket",
         [] {
             // Since invented directions are allowed, no list of known words stops this one; the
             // character check does.
             connection_source({"Kitchen", "[up", "Hall"});
         },
         "The direction cannot contain square brackets: Inform would read them as a comment."},
        {"the same room twice",
         [] {
             // Rooms are compared after trimming and case folding, so " HALL" is the same room as
             // "Hall".
             connection_source({"Hall", "north", " HALL"});
         },
         "Choose two different rooms to connect."},
        {"the same room by case folding",
         [] {
             // Full case folding turns the sharp s into ss, so both spellings fold to "strasse".
             // Lower-casing alone would leave them different.
             connection_source(
                 {"Stra\xC3\x9F"
                  "e",
                  "north", "STRASSE"});
         },
         "Choose two different rooms to connect."},
        {"region without a name",
         [] {
             region_source({"\t", {"Hall"}});
         },
         "Enter a region name."},
        {"region name with a quotation mark",
         [] {
             region_source({"The \"Wilds\"", {}});
         },
         "The region name cannot contain quotation marks or line breaks."},
        {"region room left blank",
         [] {
             // One blank entry refuses the whole region, although "Hall" before it is valid;
             // blanks are not skipped the way repeated rooms are.
             region_source({"Wilds", {"Hall", " "}});
         },
         "Enter a room name."},
        {"region room with a bracket",
         [] {
             region_source({"Wilds", {"Hall]"}});
         },
         "The room name cannot contain square brackets: Inform would read them as a comment."},
    };
    for (const Case& c : cases) EXPECT_EQ(refusal(c.call), c.message) << c.what;
}

}  // namespace
}  // namespace quill::creator_ui
