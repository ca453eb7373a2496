/*
 * Checks the sentences door_source writes to place a door between two rooms, and the messages it
 * gives when it refuses the answers. The text runs in a fixed order: the door, its position seen
 * from both rooms, the description, the state, and last the key. The first table varies
 * directions, states and names with full answers, the second holds the rooms still to look at
 * names and keys, and the third fixes the order of the checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creator_ui/inform/inform_source.h"
#include "support/refusal.h"

namespace quill::creator_ui {
namespace {

using testing_support::refusal;

// The direction applies to the first room and its opposite to the second. Compass points are
// joined with "of", whereas up, inside and custom directions take "from", so a door can be "north
// of Nave and up from Apse" when the supplied opposite replaces the standard one.
TEST(DoorSource, PlacesTheDoorOnBothSidesWithItsStateAndKey) {
    struct Case {
        const char* what;
        DoorAnswers answers;
        std::string expected;
    };
    // A locked door is written as "lockable and locked" in one sentence, while an open or closed
    // door with a key gets a separate "is lockable" line, since in Inform a key can only unlock
    // something lockable. Names decide the opening: "The  café door" loses its article, the
    // capitalised form keeps it and is introduced with "called", and "locked door" is also
    // "called" because Inform would otherwise read "locked" as a property.
    const std::vector<Case> cases = {
        {"a compass door, closed by default",
         {.name = "oak door", .first_room = "Kitchen", .direction = "North", .second_room = "Hall"},
         "The oak door is a door.\n"
         "It is north of Kitchen and south of Hall.\n"
         "The oak door is closed.\n"},
        {"a door going up, open, with a description",
         {.name = "trapdoor",
          .first_room = "Landing",
          .direction = "up",
          .second_room = "Attic",
          .description = "  A hatch marked \"Mind your head\".  ",
          .initial_state = "open"},
         "The trapdoor is a door.\n"
         "It is up from Landing and down from Attic.\n"
         "The description of the trapdoor is \"A hatch marked [quotation mark]Mind your head[quotation mark].\".\n"
         "The trapdoor is open.\n"},
        {"along a custom pair with its opposite supplied, locked with a key",
         {.name = "stone door",
          .first_room = "Circle",
          .direction = "Widdershins",
          .second_room = "Henge",
          .initial_state = "  LOCKED ",
          .key_name = " iron  key ",
          .opposite_direction = " Deasil "},
         "The stone door is a door.\n"
         "It is widdershins from Circle and deasil from Henge.\n"
         "The stone door is lockable and locked.\n"
         "The iron key unlocks the stone door.\n"},
        {"an open door with a key is lockable too, the key line last",
         {.name = "gate",
          .first_room = "Yard",
          .direction = "east",
          .second_room = "Lane",
          .initial_state = "Open",
          .key_name = "brass key"},
         "The gate is a door.\n"
         "It is east of Yard and west of Lane.\n"
         "The gate is open.\n"
         "The gate is lockable.\n"
         "The brass key unlocks the gate.\n"},
        {"an empty state means closed; a blank key and description write nothing",
         {.name = "porch door",
          .first_room = "Porch",
          .direction = "inside",
          .second_room = "Hall",
          .description = " \n ",
          .initial_state = "",
          .key_name = "  "},
         "The porch door is a door.\n"
         "It is inside from Porch and outside from Hall.\n"
         "The porch door is closed.\n"},
        {"a supplied opposite wins over the standard one",
         {.name = "arch",
          .first_room = "Nave",
          .direction = "north",
          .second_room = "Apse",
          .opposite_direction = "up"},
         "The arch is a door.\n"
         "It is north of Nave and up from Apse.\n"
         "The arch is closed.\n"},
        {"a name typed with its article loses it; names beyond ASCII",
         {.name = "The  caf\xC3\xA9 door",
          .first_room = "Stra\xC3\x9F"
                        "e",
          .direction = "south",
          .second_room = "Caf\xC3\xA9"},
         "The caf\xC3\xA9 door is a door.\n"
         "It is south of Stra\xC3\x9F"
         "e and north of Caf\xC3\xA9.\n"
         "The caf\xC3\xA9 door is closed.\n"},
        {"a proper name keeps its article, and Inform takes it whole when it is called",
         {.name = "The  Caf\xC3\xA9 Door",
          .first_room = "Stra\xC3\x9F"
                        "e",
          .direction = "south",
          .second_room = "Caf\xC3\xA9",
          .description = "Green.",
          .key_name = "The Key"},
         "There is a door called The Caf\xC3\xA9 Door.\n"
         "It is south of Stra\xC3\x9F"
         "e and north of Caf\xC3\xA9.\n"
         "The description of The Caf\xC3\xA9 Door is \"Green.\".\n"
         "The Caf\xC3\xA9 Door is closed.\n"
         "The Caf\xC3\xA9 Door is lockable.\n"
         "The Key unlocks The Caf\xC3\xA9 Door.\n"},
        {"a name Inform would read as a description is called",
         {.name = "locked door", .first_room = "Hall", .direction = "north", .second_room = "Yard"},
         "There is a door called a locked door.\n"
         "It is north of Hall and south of Yard.\n"
         "The locked door is closed.\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(door_source(c.answers), c.expected) << c.what;
}

// The text written for the answers, or the sentence refusing them.
std::string written_or_refused(const DoorAnswers& answers) {
    // Stays empty if door_source refuses; the returned string is then the refusal.
    std::string written;
    const std::string refused = refusal([&] { written = door_source(answers); });
    // Relies on "(accepted)" being the exact result for a call that was not refused. If that
    // marker changed, accepted rows would show the marker in place of their text.
    return refused == "(accepted)" ? written : refused;
}

TEST(DoorSource, WritesNamesWithoutTheirArticleAndKeyedDoorsLockable) {
    // Fixes the rooms and the direction so that a row shows just what it varies: the name, the
    // state and the key. The defaults give a closed door without a key, the shortest text.
    const auto door = [](std::string name, std::string state = "closed", std::string key = "") {
        return DoorAnswers{.name = std::move(name),
                           .first_room = "Hall",
                           .direction = "north",
                           .second_room = "Yard",
                           .initial_state = std::move(state),
                           .key_name = std::move(key)};
    };
    // The position sentence is the same for each accepted row, because the helper always puts the
    // door north of Hall and south of Yard.
    const std::string placed = "It is north of Hall and south of Yard.\n";
    struct Case {
        DoorAnswers answers;
        std::string outcome;
    };
    // The article is removed before the name is checked. "A door" is left as "door" and refused as
    // a description, and "the Outside" is refused as "Outside", with the message quoting the
    // shortened name. The key loses its article in the same way, so "the brass key" starts its
    // sentence as "The brass key".
    const std::vector<Case> cases = {
        {door("oak door"), "The oak door is a door.\n" + placed + "The oak door is closed.\n"},
        {door("the oak door"), "The oak door is a door.\n" + placed + "The oak door is closed.\n"},
        {door("An iron gate", "open"), "The iron gate is a door.\n" + placed + "The iron gate is open.\n"},
        {door("A door"),
         "The door name cannot be door: Inform would read it as a description of things, not as a name."},
        {door("oak door", "closed", "the brass key"),
         "The oak door is a door.\n" + placed +
             "The oak door is closed.\nThe oak door is lockable.\nThe brass key unlocks the oak door.\n"},
        {door("oak door", "locked", "brass key"),
         "The oak door is a door.\n" + placed +
             "The oak door is lockable and locked.\nThe brass key unlocks the oak door.\n"},
        {door("Kind"), "The door name cannot be Kind: Inform keeps that word for kinds of things."},
        {door("the Outside"), "The door name cannot be Outside: Inform already uses that word for a direction."},
        {door("St. Mary's door"),
         "The door name cannot contain a full stop: Inform would take it as the end of the sentence."},
    };
    for (const Case& c : cases) EXPECT_EQ(written_or_refused(c.answers), c.outcome) << c.answers.name;
}

// The checks do not follow the order of the members: with only a name and a first room given, the
// second room is asked for before the direction.
TEST(DoorSource, RefusesWithTheFirstFailingCheck) {
    struct Case {
        const char* what;
        DoorAnswers answers;
        std::string message;
    };
    // Rows give just enough answers to reach the check they test. A quotation mark in the name is
    // reported although no room is given, so a name is checked in full before the next answer is
    // looked at. "Hall" and "HALL" count as one room, and that is reported ahead of the bad state
    // "ajar". "widdershins" fails here only for want of an opposite; the first table accepts it
    // with "Deasil" supplied.
    const std::vector<Case> cases = {
        {"no name", {.name = " "}, "Enter a door name."},
        {"no first room", {.name = "oak door"}, "Enter a first room name."},
        {"no second room", {.name = "oak door", .first_room = "A"}, "Enter a second room name."},
        {"no direction", {.name = "oak door", .first_room = "A", .second_room = "B"}, "Enter a direction."},
        {"a quotation mark in the name",
         {.name = "\"door\""},
         "The door name cannot contain quotation marks or line breaks."},
        {"a bracket in a room",
         {.name = "oak door", .first_room = "A[1]"},
         "The first room name cannot contain square brackets: Inform would read them as a comment."},
        {"the same room in other letter case, before the state is looked at",
         {.name = "oak door", .first_room = "Hall", .direction = "north", .second_room = "HALL", .initial_state = "ajar"},
         "A door must connect two different rooms."},
        {"an unknown state",
         {.name = "oak door", .first_room = "A", .direction = "north", .second_room = "B", .initial_state = "ajar"},
         "Choose a valid initial door state."},
        {"a custom direction without its opposite",
         {.name = "oak door", .first_room = "A", .direction = "widdershins", .second_room = "B"},
         "Choose a valid direction."},
        {"a key with a quotation mark",
         {.name = "oak door", .first_room = "A", .direction = "north", .second_room = "B", .key_name = "\"key\""},
         "The key name cannot contain quotation marks or line breaks."},
    };
    // The generated text is dropped; an accepted call would give "(accepted)" and fail the
    // comparison.
    for (const Case& c : cases) EXPECT_EQ(refusal([&] { door_source(c.answers); }), c.message) << c.what;
}

}  // namespace
}  // namespace quill::creator_ui
