/*
 * Checks the Inform source that object_source writes for one set of answers about an object, or
 * the sentence it refuses them with. The tests go from accepted answers of each kind, through the
 * handling of names, to the order in which faulty answers are refused. Each case fills in only the
 * answers it is about and leaves the others at their defaults. Whole outputs are compared, so a
 * sentence too many fails a case just as a missing one does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creator_ui/inform/inform_source.h"
#include "support/refusal.h"

namespace quill::creator_ui {
namespace {

using testing_support::refusal;

// The kind decides which answers are read at all: the stone carries a locked state, a switch and a
// key target, and none of them reaches the text. Sentences come in a fixed order. The declaration
// is first, then the description, then settings such as "fixed in place", as the statue shows; a
// backdrop's rooms come before its description, as the wall shows.
TEST(ObjectSource, WritesEachKindWithItsOwnSettings) {
    struct Case {
        // Printed when a case fails, since names such as "river" and "cloak" appear in more than
        // one row and would not tell them apart.
        const char* what;
        // C++ wants designated initialisers in the order the struct declares its members, so new
        // rows must keep to that order. A member left out keeps its default: the pebble does not
        // mention portable and gets no "fixed in place" sentence, while the statue, set to false,
        // does.
        ObjectAnswers answers;
        // The complete text, in which each line ends with its own line break, the last one
        // included.
        std::string expected;
    };
    // Kinds and states are matched in any letter case, and " OPEN " also loses its spaces. The
    // location's kind picks the link: "on" a supporter, "in" a container, "carried by" a person,
    // or "worn by" if the object is wearable. The player is known by name alone, without a
    // location kind. A backdrop's rooms are split at commas and semicolons and blank parts
    // dropped, so "North  Gate; , East Gate,North Gate" gives three rooms, joined as "North Gate,
    // East Gate and North Gate".
    const std::vector<Case> cases = {
        {"a thing", {.name = "pebble", .location = "Beach"}, "The pebble is a thing in Beach.\n"},
        {"an ordinary thing, fixed in place, with a description",
         {.name = "statue",
          .location = "Hall",
          .description = " A \"lion\", [italic type]roaring[roman type]. ",
          .portable = false,
          .kind = "Ordinary Thing"},
         "The statue is a thing in Hall.\n"
         "The description of the statue is \"A [quotation mark]lion[quotation mark], [italic type]roaring[roman "
         "type].\".\n"
         "The statue is fixed in place.\n"},
        {"a container, openable and open",
         {.name = "box", .location = "Hall", .openable = true, .kind = "container", .initial_state = " OPEN "},
         "The box is a container in Hall.\nThe box is openable and open.\n"},
        {"a locked container, whatever openable says",
         {.name = "chest", .location = "Hall", .kind = "CONTAINER", .initial_state = "locked"},
         "The chest is a container in Hall.\nThe chest is openable, lockable, and locked.\n"},
        {"a closed container that cannot be opened writes no state",
         {.name = "jar", .location = "Hall", .kind = "container", .initial_state = ""},
         "The jar is a container in Hall.\n"},
        {"an empty state means closed",
         {.name = "bin", .location = "Hall", .openable = true, .kind = "container", .initial_state = " "},
         "The bin is a container in Hall.\nThe bin is openable and closed.\n"},
        {"a supporter",
         {.name = "table", .location = "Hall", .kind = "supporter"},
         "The table is a supporter in Hall.\n"},
        // Where it starts goes by what the story declares its location as.
        {"a thing on a supporter",
         {.name = "fresh wick", .location = "oak table", .kind = "thing", .location_kind = "supporter"},
         "The fresh wick is a thing on oak table.\n"},
        {"a thing in a container",
         {.name = "fresh wick", .location = "oak chest", .kind = "thing", .location_kind = "container"},
         "The fresh wick is a thing in oak chest.\n"},
        {"a thing carried by a person",
         {.name = "coin", .location = "Mara", .kind = "thing", .location_kind = "woman"},
         "The coin is a thing carried by Mara.\n"},
        {"a wearable worn by a person",
         {.name = "cloak", .location = "Mara", .kind = "wearable", .location_kind = "person"},
         "The cloak is a wearable thing worn by Mara.\n"},
        {"a thing for the player, however it is typed",
         {.name = "watch", .location = " The  Player ", .kind = "device"},
         "The watch is a device carried by the player.\nThe watch is switched off.\n"},
        {"a wearable for the player",
         {.name = "hat", .location = "yourself", .kind = "wearable"},
         "The hat is a wearable thing worn by the player.\n"},
        {"a thing declared by called, on a supporter",
         {.name = "Locked Room", .location = "desk", .kind = "thing", .location_kind = "supporter"},
         "A thing called a Locked Room is on desk.\n"},
        {"a wearable item",
         {.name = "cloak", .location = "Hall", .kind = "Wearable Item"},
         "The cloak is a wearable thing in Hall.\n"},
        {"an edible item takes an",
         {.name = "apple", .location = "Orchard", .kind = "EDIBLE ITEM"},
         "The apple is an edible thing in Orchard.\n"},
        {"a device switched on",
         {.name = "lamp", .location = "Hall", .kind = "device", .switched_on = true},
         "The lamp is a device in Hall.\nThe lamp is switched on.\n"},
        {"a device not switched on; a state on it is never looked at",
         {.name = "radio", .location = "Hall", .kind = "device", .initial_state = "ajar"},
         "The radio is a device in Hall.\nThe radio is switched off.\n"},
        {"a key is a thing that unlocks its target, named without the article typed",
         {.name = "brass key", .location = "Hall", .kind = "key", .unlocks = " The  oak door "},
         "The brass key is a thing in Hall.\nThe brass key unlocks the oak door.\n"},
        {"a key with a blank target",
         {.name = "key", .location = "Hall", .kind = "key", .unlocks = "  "},
         "The key is a thing in Hall.\n"},
        {"a backdrop everywhere needs no location; not portable writes nothing",
         {.name = "sky", .portable = false, .kind = "backdrop", .backdrop_everywhere = true},
         "The sky is a backdrop.\nThe sky is everywhere.\n"},
        {"a backdrop in one room",
         {.name = "river", .location = " Bank ", .kind = "backdrop"},
         "The river is a backdrop.\nThe river is in Bank.\n"},
        {"a backdrop in two rooms",
         {.name = "river", .location = "Bank, Ford", .kind = "backdrop"},
         "The river is a backdrop.\nThe river is in Bank and Ford.\n"},
        {"a backdrop in three rooms, repeats kept",
         {.name = "wall", .location = "North  Gate; , East Gate,North Gate", .description = "Old.", .kind = "backdrop"},
         "The wall is a backdrop.\nThe wall is in North Gate, East Gate and North Gate.\n"
         "The description of the wall is \"Old.\".\n"},
        {"no kind and the container flag",
         {.name = "crate", .location = "Hall", .container = true},
         "The crate is a container in Hall.\n"},
        {"no kind and the supporter flag",
         {.name = "shelf", .location = "Hall", .supporter = true},
         "The shelf is a supporter in Hall.\n"},
        {"a given kind wins over the flags",
         {.name = "bread", .location = "Hall", .container = true, .supporter = true, .kind = "edible"},
         "The bread is an edible thing in Hall.\n"},
        {"settings of other kinds are ignored",
         {.name = "stone",
          .location = "Hall",
          .openable = true,
          .kind = "thing",
          .initial_state = "locked",
          .switched_on = true,
          .unlocks = "door",
          .backdrop_everywhere = true},
         "The stone is a thing in Hall.\n"},
        {"names beyond ASCII",
         {.name = "Stra\xC3\x9F"
                  "enschild",
          .location = "Caf\xC3\xA9"},
         "The Stra\xC3\x9F"
         "enschild is a thing in Caf\xC3\xA9.\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(object_source(c.answers), c.expected) << c.what;
}

// The text written for the answers, or the sentence refusing them.
std::string written_or_refused(const ObjectAnswers& answers) {
    // Captured by reference so that the source text outlives the lambda; it stays empty if
    // object_source refuses before returning.
    std::string written;
    const std::string refused = refusal([&] { written = object_source(answers); });
    // The helper's "(accepted)" is the only sign that the text was written, so this function
    // depends on that exact wording.
    return refused == "(accepted)" ? written : refused;
}

// The article is dropped and spaces are joined before the name is checked, so "the north" is
// refused as "north", while "Inside" is quoted with its capital. An accepted name gets its article
// back from the sentence: "A  red ball" and "red ball" give the same text.
TEST(ObjectSource, WritesNamesWithoutTheirArticleAndRefusesInformsOwnWords) {
    // Added after the refused name, and it brings the closing full stop with it.
    const std::string DIRECTION = ": Inform already uses that word for a direction.";
    struct Case {
        ObjectAnswers answers;
        std::string outcome;
    };
    // "Theatre ticket" keeps its first letters because an article must be a whole word. The note's
    // description has three apostrophes, two at its ends and one after "twins", and each is
    // written as a substitution because none stands between two letters.
    const std::vector<Case> cases = {
        {{.name = "red ball", .location = "Hall"}, "The red ball is a thing in Hall.\n"},
        {{.name = "the red ball", .location = "Hall"}, "The red ball is a thing in Hall.\n"},
        {{.name = "A  red ball", .location = "Hall"}, "The red ball is a thing in Hall.\n"},
        {{.name = "an apple", .location = "Hall", .kind = "edible"}, "The apple is an edible thing in Hall.\n"},
        {{.name = "Theatre ticket", .location = "Hall"}, "The Theatre ticket is a thing in Hall.\n"},
        {{.name = "The sky", .kind = "backdrop", .backdrop_everywhere = true},
         "The sky is a backdrop.\nThe sky is everywhere.\n"},
        {{.name = "Kind", .location = "Hall"},
         "The object name cannot be Kind: Inform keeps that word for kinds of things."},
        {{.name = "the north", .location = "Hall"}, "The object name cannot be north" + DIRECTION},
        {{.name = "Inside", .location = "Hall", .kind = "backdrop"}, "The object name cannot be Inside" + DIRECTION},
        {{.name = "Dr. Who's scarf", .location = "Hall"},
         "The object name cannot contain a full stop: Inform would take it as the end of the sentence."},
        {{.name = "note", .location = "Hall", .description = "'Meet me at the twins' house.'"},
         "The note is a thing in Hall.\n"
         "The description of the note is \"[']Meet me at the twins['] house.[']\".\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(written_or_refused(c.answers), c.outcome) << c.answers.name;
}

// Most rows have more than one fault, and the expected message shows which check speaks first. The
// empty name comes with an unknown kind and is still refused for the name; the vehicle has no
// location but is refused for its kind. The name comes first, then the two flags, the kind, the
// location, and last the answers that belong to one kind.
TEST(ObjectSource, RefusesWithTheFirstFailingCheck) {
    struct Case {
        const char* what;
        ObjectAnswers answers;
        std::string message;
    };
    // A row must pass the earlier checks to reach a later one, which is why the key with a bad
    // target also has a name, a location and a kind. The backdrop location " ;, " is only
    // separators, so it leaves no room at all. In "Hall, \"Yard\"" the first room is fine and the
    // second is refused under the label "backdrop room". The state "ajar" is refused for a
    // container, though the first test accepts it on a device, where it is not read.
    const std::vector<Case> cases = {
        {"no name", {.name = "", .kind = "nonsense"}, "Enter an object name."},
        {"a quotation mark in the name",
         {.name = "\"it\""},
         "The object name cannot contain quotation marks or line breaks."},
        {"a bracket in the name", {.name = "box [old]"}, "The object name cannot contain square brackets: Inform would read them as a comment."},
        {"both older flags without a kind",
         {.name = "box", .container = true, .supporter = true},
         "An object cannot be both a container and a supporter in this wizard."},
        {"an unknown kind, before the location", {.name = "box", .kind = "vehicle"}, "Choose a valid object type."},
        {"no location", {.name = "box", .location = " "}, "Enter a location."},
        {"a quotation mark in the location",
         {.name = "box", .location = "\"Hall\""},
         "The location cannot contain quotation marks or line breaks."},
        {"a backdrop in no room",
         {.name = "sky", .location = " ;, ", .kind = "backdrop"},
         "Enter at least one room for the backdrop, or choose everywhere."},
        {"a backdrop room with a quotation mark",
         {.name = "sky", .location = "Hall, \"Yard\"", .kind = "backdrop"},
         "The backdrop room cannot contain quotation marks or line breaks."},
        {"a container state outside the three, even when not openable",
         {.name = "box", .location = "Hall", .kind = "container", .initial_state = "ajar"},
         "Choose a valid container state."},
        {"a key target with a bracket",
         {.name = "key", .location = "Hall", .kind = "key", .unlocks = "door]"},
         "The door or container unlocked by the key cannot contain square brackets: Inform would read them as a comment."},
    };
    // If object_source accepted the answers, the helper would return "(accepted)" and the
    // comparison would fail, so no case can pass without a refusal.
    for (const Case& c : cases) EXPECT_EQ(refusal([&] { object_source(c.answers); }), c.message) << c.what;
}

}  // namespace
}  // namespace quill::creator_ui
