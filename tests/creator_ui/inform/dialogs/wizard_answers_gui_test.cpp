// The place wizards' answers handed whole to their generators, as the Add
// commands hand them: a field the form answers under the wrong name or in the
// wrong place shows here as a wrong sentence.
#include <gtest/gtest.h>

#include <wx/dialog.h>

#include <functional>
#include <string>
#include <vector>

#include "creator_ui/inform/directions.h"
#include "creator_ui/inform/dialogs/connection_wizard.h"
#include "creator_ui/inform/dialogs/direction_wizard.h"
#include "creator_ui/inform/dialogs/door_wizard.h"
#include "creator_ui/inform/dialogs/region_wizard.h"
#include "creator_ui/inform/dialogs/room_wizard.h"
#include "support/refusal.h"
#include "util/text.h"

namespace quill::creator_ui::dialogs {
namespace {

using testing_support::refusal;

// One custom pair, worded and ordered as direction_source writes it, so the case for a new pair
// can use it as the start of its expected text. For the other wizards it is the story that
// supplies the extra direction names.
const std::string PAIR_SOURCE =
    "The widdershins is a direction.\n"
    "The opposite of widdershins is deasil.\n"
    "The deasil is a direction.\n"
    "The opposite of deasil is widdershins.\n";

// Fills in a new room wizard and returns the sentences for its answers. A null pick leaves the
// direction choice as the form opens, which is how a case types a room beside "No connection" and
// gets "Enter a direction.".
std::string room(const char* name, const char* description, const char* pick, const char* other) {
    RoomWizardDialog dialog(nullptr, {}, false, {"Hall"}, all_direction_names(PAIR_SOURCE));
    dialog.name->SetValue(wxString::FromUTF8(name));
    dialog.description->SetValue(wxString::FromUTF8(description));
    // Selects only a string that is already listed, so "widdershins" can be picked because the
    // names passed to the constructor were read from PAIR_SOURCE.
    if (pick) dialog.direction->SetStringSelection(pick);
    dialog.other_room->SetValue(wxString::FromUTF8(other));
    return room_source(dialog.values());
}

// The aliases go in as typed and direction_source sorts them out: "WS, widder;ws ;; , Widder" is
// split at commas and semicolons, blanks are dropped, case is folded and repeats are left out,
// which gives "ws" or "widder".
std::string directions(const char* name, const char* opposite, const char* aliases, const char* opposite_aliases) {
    DirectionWizardDialog dialog(nullptr);
    dialog.name->SetValue(wxString::FromUTF8(name));
    dialog.opposite->SetValue(wxString::FromUTF8(opposite));
    dialog.aliases->SetValue(wxString::FromUTF8(aliases));
    dialog.opposite_aliases->SetValue(wxString::FromUTF8(opposite_aliases));
    return direction_source(dialog.values());
}

// The second room is placed relative to the first: Kitchen, north, Hall gives "Hall is north of
// Kitchen.". A custom direction takes "from" in place of "of". Rooms outside the offered two, such
// as " Circle ", are accepted and trimmed.
std::string connection(const char* first, const char* pick, const char* second) {
    ConnectionWizardDialog dialog(nullptr, {"Kitchen", "Hall"}, all_direction_names(PAIR_SOURCE));
    dialog.first_room->SetValue(wxString::FromUTF8(first));
    dialog.direction->SetStringSelection(pick);
    dialog.second_room->SetValue(wxString::FromUTF8(second));
    return connection_source(dialog.values());
}

// The form does not answer the opposite direction, so this helper adds it between values() and
// door_source, which needs it for the second half of "It is north of Kitchen and south of Hall.".
std::string door(const char* name, const char* description, const char* first, const char* pick,
                 const char* second, int state, const char* key) {
    DoorWizardDialog dialog(nullptr, {"Kitchen", "Hall"}, {"brass key"}, all_direction_names(PAIR_SOURCE));
    dialog.name->SetValue(wxString::FromUTF8(name));
    dialog.description->SetValue(wxString::FromUTF8(description));
    dialog.first_room->SetValue(wxString::FromUTF8(first));
    dialog.direction->SetStringSelection(pick);
    dialog.second_room->SetValue(wxString::FromUTF8(second));
    // Row 0 is closed, 1 is open and 2 is locked; in the cases only the locked door names a key,
    // and " brass  key " comes out as "brass key".
    dialog.initial_state->SetSelection(state);
    dialog.key_name->SetValue(wxString::FromUTF8(key));
    DoorWizardValues answer = dialog.values();
    // What the add command fills in: the opposite among the story's pairs.
    const DirectionOpposites opposites = direction_opposites(PAIR_SOURCE);
    // The map is keyed by case-folded names, so the answer is brought to that form before the
    // search.
    const auto found = opposites.find(text::casefold(text::strip(answer.direction)));
    // A direction without an entry gives an empty opposite; the test against end() has to come
    // before found is used.
    answer.opposite_direction = found == opposites.end() ? "" : found->second;
    return door_source(answer);
}

// Rows count from 0 in the list given to the dialog, so 0 is Kitchen and 2 is Cellar. Ticking {2,
// 0} still writes Kitchen first: the sentences follow the list and not the order of ticking.
std::string region(const char* name, std::vector<unsigned> ticked) {
    RegionWizardDialog dialog(nullptr, {"Kitchen", "Hall", "Cellar"});
    dialog.name->SetValue(wxString::FromUTF8(name));
    // Rows must be below 3, the number of rooms in the list.
    for (unsigned row : ticked) dialog.rooms->Check(row);
    return region_source(dialog.values());
}

// Runs each wizard from its controls to its generator and compares either the text written or the
// message of the refusal, both kept in the same column.
TEST(PlaceWizardAnswers, GiveTheGeneratorsTextOrTheirRefusal) {
    const struct {
        const char* what;
        // Kept as a function so that the dialog is built and the generator called inside
        // refusal(), where a refusal can be caught.
        std::function<std::string()> run;
        // Some outcomes rest on how names are compared and written. "Hall" and "HALL" are one
        // room, so that door is refused. A region name of a single space counts as no name. "An
        // Old Quarter" is declared as "The Old Quarter", and "The Castle Grounds" gets a small
        // "the" inside a sentence.
        std::string outcome;
    } cases[] = {
        {"a room with a description and a link", [] { return room("Kitchen", "Warm.", "north", "Hall"); },
         "Kitchen is a room.\nThe description of Kitchen is \"Warm.\".\nHall is north of Kitchen.\n"},
        {"a room along a custom direction", [] { return room("Circle", "", "widdershins", "Stone"); },
         "Circle is a room.\nStone is widdershins from Circle.\n"},
        {"a room without a name", [] { return room("", "Warm.", nullptr, ""); }, "Enter a room name."},
        {"a room typed beside No connection", [] { return room("Kitchen", "", nullptr, "Hall"); },
         "Enter a direction."},
        {"a pair of directions with aliases",
         [] { return directions("Widdershins", "Deasil", "WS, widder;ws ;; , Widder", " DS "); },
         PAIR_SOURCE + "Understand \"ws\" or \"widder\" as widdershins.\nUnderstand \"ds\" as deasil.\n"},
        {"a pair without a name", [] { return directions("", "deasil", "", ""); }, "Enter a direction name."},
        {"a connection", [] { return connection("Kitchen", "north", "Hall"); }, "Hall is north of Kitchen.\n"},
        {"a connection along a custom direction", [] { return connection(" Circle ", "deasil", "Stone"); },
         "Stone is deasil from Circle.\n"},
        {"a connection without a first room", [] { return connection("", "north", "Hall"); },
         "Enter a first room name."},
        {"a door with only its name and rooms", [] { return door("oak door", "", "Kitchen", "north", "Hall", 0, ""); },
         "The oak door is a door.\nIt is north of Kitchen and south of Hall.\nThe oak door is closed.\n"},
        {"an open door with a description",
         [] { return door("trapdoor", "  A hatch marked \"Mind your head\".  ", "Kitchen", "up", "Hall", 1, ""); },
         "The trapdoor is a door.\nIt is up from Kitchen and down from Hall.\n"
         "The description of the trapdoor is \"A hatch marked [quotation mark]Mind your head[quotation mark].\".\n"
         "The trapdoor is open.\n"},
        {"a locked door along a custom pair, with a key",
         [] { return door("stone door", "", "Kitchen", "widdershins", "Hall", 2, " brass  key "); },
         "The stone door is a door.\nIt is widdershins from Kitchen and deasil from Hall.\n"
         "The stone door is lockable and locked.\nThe brass key unlocks the stone door.\n"},
        {"a door without a name", [] { return door("", "", "Kitchen", "north", "Hall", 0, ""); },
         "Enter a door name."},
        {"a door between one room twice", [] { return door("oak door", "", "Hall", "north", "HALL", 0, ""); },
         "A door must connect two different rooms."},
        {"a region of two rooms", [] { return region("The Castle Grounds", {2, 0}); },
         "The Castle Grounds is a region.\nKitchen is in the Castle Grounds.\nCellar is in the Castle Grounds.\n"},
        {"a region without rooms", [] { return region("An Old Quarter", {}); }, "The Old Quarter is a region.\n"},
        {"a region without a name", [] { return region(" ", {1}); }, "Enter a region name."},
    };
    for (const auto& c : cases) {
        std::string written;
        // On a refusal the assignment never happens and written stays empty, so the message is
        // what gets compared.
        const std::string refused = refusal([&] { written = c.run(); });
        // "(accepted)" is what refusal() returns when nothing was refused; the text in written
        // means something only then.
        EXPECT_EQ(refused == "(accepted)" ? written : refused, c.outcome) << c.what;
    }
}

}  // namespace
}  // namespace quill::creator_ui::dialogs
