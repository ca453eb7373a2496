// The map as Inform makes it from a story's sentences: what the wizards
// refuse and Story Health tells. The shape of each map below was built with
// the real Inform 7 and walked in the player's Z-machine engine (Inform
// refuses the contradictions), and the exits and problems are what that
// showed; the creator's play tests walk the first again with every release.
#include "creator_ui/inform/world_exits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creator_ui/inform/story_templates.h"
#include "util/errors.h"

namespace quill::creator_ui {
namespace {

using Kind = MapProblem::Kind;

// "kind line subject: message" for each problem.
std::vector<std::string> brief(const std::vector<MapProblem>& problems) {
    // Turning each problem into one line of text lets a failed comparison print readable
    // sentences, and checks kind, line, subject and message together.
    std::vector<std::string> out;
    for (const MapProblem& p : problems) {
        // Any kind other than the first three is printed as "undeclared", so a kind added to
        // MapProblem needs a branch of its own here.
        const char* kind = p.kind == Kind::CONTRADICTION ? "contradiction"
                           : p.kind == Kind::ONE_WAY     ? "one way"
                           : p.kind == Kind::UNREACHABLE ? "unreachable"
                                                         : "undeclared";
        out.push_back(std::string(kind) + " " + std::to_string(p.line) + " " + p.subject + ": " + p.message);
    }
    return out;
}

// A room added east of the stair, which London already puts west of
// itself: east from the stair leads to the new room, and London is reached
// from nowhere.
const std::string TOWER =
    "\"Map\" by Me.\n\n"
    "Tower stair is a room.\n"              // 3
    "London, 1888 is a room.\n"             // 4
    "Tower stair is west of London, 1888.\n"  // 5
    "Newroom is a room.\n"                  // 6
    "Newroom is east of Tower stair.\n";    // 7

// The boathouse leads south to the lake, whose north is the dock's.
const std::string LAKE =
    "Lake is a room.\n"                    // 1
    "Dock is a room.\n"                    // 2
    "Dock is north of Lake.\n"             // 3
    "Boathouse is a room.\n"               // 4
    "Lake is south of Boathouse.\n";       // 5

// The last flag tells a stated exit from a way back that the sentence merely implies. Stated exits
// come first in the list, in the order of their lines, and implied ones follow where their
// direction is still free.
TEST(WorldExits, StatedExitsWinAndTheFirstWayBackIsKept) {
    EXPECT_EQ(map_exits(TOWER), (std::vector<MapExit>{
                                    {"London, 1888", "west", "Tower stair", 5, true},
                                    {"Tower stair", "east", "Newroom", 7, true},
                                    // Tower stair's way back east to London gives way to line 7.
                                    {"Newroom", "west", "Tower stair", 7, false},
                                }));
    // Two sentences both make the garden's way back south: the first wins.
    // A door states both of its sides.
    EXPECT_EQ(map_exits("Hall is a room.\nGarden is north of Hall.\nYard is a room.\nGarden is north of Yard.\n"
                        "The trapdoor is a door.\nIt is down from the Hall and up from the Yard.\n"),
              (std::vector<MapExit>{
                  {"Hall", "north", "Garden", 2, true},
                  {"Yard", "north", "Garden", 4, true},
                  {"Hall", "down", "Yard", 6, true, "trapdoor"},
                  {"Yard", "up", "Hall", 6, true, "trapdoor"},
                  {"Garden", "south", "Hall", 2, false},
              }));
}

TEST(WorldExits, TellsContradictionsOneWayExitsUnreachableAndUndeclaredRooms) {
    struct Case {
        const char* what;
        std::string story;
        std::vector<std::string> expected;
    };
    // Reachability is counted from the room the player is put in, or from the first room when no
    // sentence says so. In the faultless map the Vault is reached by the rule that moves the
    // player there, and the Crypt through the Vault's exit east. With the start in the Shed, the
    // ways back lead west to the Garden and south to the Hall, and from there up to the Loft.
    const std::vector<Case> cases = {
        {"the room added east of the stair", TOWER,
         {"one way 7 Tower stair: Tower stair is west of London, 1888 (line 5), but going east from Tower stair "
          "leads to Newroom (line 7): the way from London, 1888 to Tower stair is one way, and Inform keeps it so.",
          "unreachable 4 London, 1888: The player cannot reach London, 1888: no exit leads there from Tower stair, "
          "where the story begins."}},
        {"the boathouse", LAKE,
         {"one way 5 Lake: Lake is south of Boathouse (line 5), but going north from Lake leads to Dock (line 3): the "
          "way from Boathouse to Lake is one way, and Inform keeps it so.",
          "unreachable 4 Boathouse: The player cannot reach Boathouse: no exit leads there from Lake, where the story "
          "begins."}},
        {"one exit sent to two rooms, which Inform refuses",
         "Hall is a room.\nKitchen is east of Hall.\nPantry is east of Hall.\n",
         {"contradiction 3 Hall: From Hall, east leads to Kitchen on line 2 and to Pantry on line 3: Inform will not "
          "build a story that says both.",
          "undeclared 2 Kitchen: Line 2 leads to Kitchen, but no sentence is seen to declare it a room: where none "
          "does, Inform makes it a room of its own, with nothing in it.",
          "undeclared 3 Pantry: Line 3 leads to Pantry, but no sentence is seen to declare it a room: where none "
          "does, Inform makes it a room of its own, with nothing in it."}},
        {"up and down, whose way back is another room's",
         "Hall is a room.\nCellar is a room.\nAttic is a room.\nCellar is down from Hall.\nAttic is up from Cellar.\n",
         {"one way 5 Cellar: Cellar is down from Hall (line 4), but going up from Cellar leads to Attic (line 5): "
          "the way from Hall to Cellar is one way, and Inform keeps it so."}},
        {"a map without a fault: a door, the player's start, a room reached by a rule",
         "The Hall is a room.\nThe Garden is a room.\nThe Vault is a room.\nThe Crypt is a room.\n"
         "The gate is a door.\nIt is north of the Hall and south of the Garden.\n"
         "The Crypt is east of the Vault.\nThe player is in the Garden.\n"
         "Instead of jumping in the Hall:\n\tmove the player to the Vault, without printing a room description.\n",
         {}},
        {"the start a sentence gives, not the first room",
         "Hall is a room.\nGarden is a room.\nGarden is north of Hall.\nShed is a room.\nShed is east of Garden.\n"
         "The player is in the Shed.\nLoft is a room.\nLoft is up from Hall.\n",
         {}},
    };
    // The whole list is compared, so an extra finding fails a case just as a lost one does.
    for (const Case& c : cases) EXPECT_EQ(brief(map_problems(c.story)), c.expected) << c.what;
}

// The story is what is already written and added is what a wizard would append. A refusal arrives
// as a ValueError whose text is shown here in full; acceptance is a plain return. The lake has a
// one-way exit and an unreachable room of its own, yet a shed west of the Dock is accepted,
// because neither problem comes from the added sentences.
TEST(WorldExits, AWizardRefusesOnlyTheProblemsItsOwnSentencesWouldMake) {
    struct Case {
        const char* what;
        std::string story;
        std::string added;
        std::string refusal;  // empty: accepted
    };
    // The refusals end with this same advice, so it is kept once and joined to each expected text.
    const std::string choose = " Choose another direction, or change that sentence first.";
    const std::string stair = TOWER.substr(0, TOWER.find("Newroom is a room."));
    const std::vector<Case> cases = {
        {"a connection that takes the way back of an exit written before", stair,
         "Newroom is east of Tower stair.\n",
         "Line 5 says Tower stair is west of London, 1888, so going east from Tower stair leads back to London, 1888; "
         "leading it to Newroom would make the way from London, 1888 to Tower stair one way, and Inform would keep "
         "it so." + choose},
        {"a room whose exit would have no way back", stair,
         "Newroom is a room.\nTower stair is west of Newroom.\n",
         "Going east from Tower stair already leads to London, 1888 (line 5), so Tower stair is west of Newroom "
         "would have no way back: the way from Newroom to Tower stair would be one way, and Inform would keep it so." +
             choose},
        {"an exit already taken", "Hall is a room.\nKitchen is a room.\nKitchen is east of Hall.\n",
         "Pantry is a room.\nPantry is east of Hall.\n",
         "From Hall, east already leads to Kitchen (line 3): it cannot lead to Pantry as well, and Inform would not "
         "build the story." + choose},
        {"a door through an exit already taken", "Hall is a room.\nKitchen is a room.\nKitchen is east of Hall.\n",
         "The oak door is a door.\nIt is east of Hall and west of Kitchen.\n",
         "From Hall, east already leads to Kitchen (line 3): it cannot lead to Kitchen through oak door as well, and "
         "Inform would not build the story." + choose},
        {"an exit of its own", stair, "Newroom is a room.\nNewroom is north of Tower stair.\n", ""},
        {"the same exit said again", stair, "Tower stair is west of London, 1888.\n", ""},
        {"a story's own problem is not the new room's", LAKE, "Shed is a room.\nShed is west of Dock.\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // Both outcomes are checked against the same field. A return where a refusal was due
            // fails on the next line, and a refusal where none was due fails in the handler,
            // because its message is compared with an empty text.
            refuse_exit_problems(c.story, c.added);
            EXPECT_EQ(c.refusal, "");
        } catch (const ValueError& error) {
            EXPECT_EQ(error.what(), c.refusal);
        }
    }
}

// What every new author starts from, with its door, draws no finding.
TEST(WorldExits, NoStarterStoryHasAProblemOfItsMap) {
    // Runs over the template list itself, so a template added later is covered without a change
    // here.
    for (const StoryTemplate& story : TEMPLATE_ROOMS) {
        // The starter item brings a door into each story, so the door sentences that the generator
        // writes are read back by the map as well.
        const std::string source = generate_story(
            {.title = "Starter", .template_name = story.name, .starter_items = {"Locked door and key"}});
        // The generated source is printed with a failure, because the line numbers in the findings
        // refer to it.
        EXPECT_EQ(brief(map_problems(source)), std::vector<std::string>{}) << story.name << "\n" << source;
    }
}

}  // namespace
}  // namespace quill::creator_ui
