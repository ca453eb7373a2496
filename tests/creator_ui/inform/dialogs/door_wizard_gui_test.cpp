/*
 * Checks the door form without showing it, one table row at a time. A row supplies the room,
 * object and direction lists for the constructor, then what to type or pick, then the expected
 * answer. The test compares the fixed layout first, then the offered choices and the values as
 * opened, and only then changes the controls and reads the result twice. Expected answers come
 * from one helper that fills seven of the eight compared strings, so the opposite direction must
 * keep its default in every case.
 */
#include "creator_ui/inform/dialogs/door_wizard.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>

#include <string>
#include <vector>

#include "creator_ui/inform/directions.h"
#include "creator_ui/inform/dialogs/wizard_form.h"

namespace quill::creator_ui::dialogs {
namespace {

using testing_support::default_button_id;
using testing_support::form_outline;
using testing_support::form_panel;
using testing_support::strings_of;

// Flattened so that one comparison covers the whole answer and a failure prints every string. The
// opposite direction comes last and is compared although no control for it is filled here.
std::vector<std::string> fields(const DoorWizardValues& v) {
    return {v.name,        v.description,   v.first_room, v.direction,
            v.second_room, v.initial_state, v.key_name,   v.opposite_direction};
}

const std::vector<std::string> STANDARD(DIRECTIONS.begin(), DIRECTIONS.end());
// Reads STANDARD while being initialised, so it must stay below it: objects in one source file are
// set up in the order they are defined.
const std::vector<std::string> WITH_CUSTOM = [] {
    std::vector<std::string> names = STANDARD;
    names.insert(names.end(), {"widdershins", "deasil"});
    return names;
}();

// The same for every case, whatever the lists contain. The radio box has no label line of its own,
// unlike the text, combo and choice controls.
const std::vector<std::string> OUTLINE = {
    "label: Door name",
    "text: Door name",
    "label: Door description, optional",
    "multi-line text: Door description, optional",
    "label: First room",
    "combo: First room",
    "label: Direction from the first room through the door",
    "choice: Direction from the first room through the door",
    "label: Second room",
    "combo: Second room",
    "radio box: Initial door state",
    "label: Key that unlocks the door, optional",
    "combo: Key that unlocks the door, optional",
    // The button row in the platform's order, which on GTK puts OK last.
    "button: Cancel",
    "button: OK",
};

// Takes the text exactly as the form should return it. Pass "" and not nullptr for an empty field,
// since each argument is assigned to a std::string.
DoorWizardValues door(const char* name, const char* description, const char* first, const char* direction,
                      const char* second, const char* state, const char* key) {
    DoorWizardValues v;
    v.name = name;
    v.description = description;
    v.first_room = first;
    v.direction = direction;
    v.second_room = second;
    v.initial_state = state;
    v.key_name = key;
    return v;
}

TEST(DoorWizardForm, OpensOnNorthAndClosedAndAnswersExactlyWhatStands) {
    const struct {
        const char* what;
        // direction_names goes into the constructor and directions is what the choice must then
        // offer. They differ in one row only, where an empty list has to yield the standard names.
        std::vector<std::string> rooms, objects, direction_names, directions;
        // What is typed and picked (nullptr and -1: left alone).
        const char *name, *description, *first, *pick, *second;
        // An index into Closed, Open, Locked. The answer uses the lower-case word, so 1 gives
        // "open" and 2 gives "locked"; -1 leaves the opening "closed".
        int state;
        const char* key;
        DoorWizardValues answer;
    } cases[] = {
        {"the name and two rooms only", {"Kitchen", "Hall"}, {"brass key"}, STANDARD, STANDARD, "oak door", nullptr,
         "Kitchen", nullptr, "Hall", -1, nullptr, door("oak door", "", "Kitchen", "north", "Hall", "closed", "")},
        {"open, a description of several lines, a key from the list", {"Landing", "Attic"}, {"brass key", "lamp"},
         STANDARD, STANDARD, " trapdoor ", "A hatch.\n\"Mind your head\", it says; twice.\n", "Landing", "up",
         "Attic", 1, "brass key",
         door(" trapdoor ", "A hatch.\n\"Mind your head\", it says; twice.\n", "Landing", "up", "Attic", "open",
              "brass key")},
        {"locked, no objects to offer, a key typed", {}, {}, STANDARD, STANDARD, "gate", nullptr, "Yard", "east",
         "Lane", 2, " iron  key ", door("gate", "", "Yard", "east", "Lane", "locked", " iron  key ")},
        {"no direction names: the twelve", {}, {}, {}, STANDARD, "arch", nullptr, "Nave", nullptr, "Apse", 0,
         nullptr, door("arch", "", "Nave", "north", "Apse", "closed", "")},
        {"custom directions after outside", {"Circle", "Henge"}, {}, WITH_CUSTOM, WITH_CUSTOM, "stone door", nullptr,
         "Circle", "widdershins", "Henge", -1, nullptr,
         door("stone door", "", "Circle", "widdershins", "Henge", "closed", "")},
        {"left as opened", {"Kitchen"}, {"key"}, STANDARD, STANDARD, nullptr, nullptr, nullptr, nullptr, nullptr, -1,
         nullptr, door("", "", "", "north", "", "closed", "")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DoorWizardDialog dialog(nullptr, c.rooms, c.objects, c.direction_names);
        EXPECT_EQ(dialog.GetTitle(), "Add a door");
        EXPECT_EQ(dialog.GetName(), "Add a door");
        ASSERT_NE(form_panel(dialog), nullptr);
        EXPECT_EQ(form_panel(dialog)->GetName(), "Door details");
        EXPECT_EQ(form_outline(form_panel(dialog)), OUTLINE);
        EXPECT_EQ(default_button_id(dialog), wxID_OK);
        EXPECT_EQ(dialog.GetMinSize(), wxSize(680, 720));
        EXPECT_GE(dialog.GetSize().GetWidth(), 680);
        EXPECT_GE(dialog.GetSize().GetHeight(), 720);
        EXPECT_GE(dialog.description->GetSize().GetHeight(), 100);

        EXPECT_EQ(strings_of(*dialog.direction), c.directions);
        EXPECT_EQ(strings_of(*dialog.initial_state), (std::vector<std::string>{"Closed", "Open", "Locked"}));
        EXPECT_EQ(strings_of(*dialog.first_room), c.rooms);
        EXPECT_EQ(strings_of(*dialog.second_room), c.rooms);
        EXPECT_EQ(strings_of(*dialog.key_name), c.objects);
        // Offering rooms or objects must not preselect one: even with "Kitchen" in the list, both
        // room fields and the key start empty, while the direction starts on north.
        EXPECT_EQ(fields(dialog.values()), fields(door("", "", "", "north", "", "closed", ""))) << "as opened";

        if (c.name) dialog.name->SetValue(wxString::FromUTF8(c.name));
        if (c.description) dialog.description->SetValue(wxString::FromUTF8(c.description));
        // Set as text, not as a list selection, so rooms that are not offered work too: "Yard" and
        // "Lane" are typed over empty lists.
        if (c.first) dialog.first_room->SetValue(wxString::FromUTF8(c.first));
        if (c.pick) {
            // The direction is a pure choice, so a name missing from its list cannot be set.
            // Stopping here keeps the later comparison from failing for a less obvious reason.
            ASSERT_TRUE(dialog.direction->SetStringSelection(c.pick));
        }
        if (c.second) dialog.second_room->SetValue(wxString::FromUTF8(c.second));
        // Set in code: what the arrow keys select in the box is the platform layer's concern.
        if (c.state >= 0) dialog.initial_state->SetSelection(c.state);
        if (c.key) dialog.key_name->SetValue(wxString::FromUTF8(c.key));
        EXPECT_EQ(fields(dialog.values()), fields(c.answer));
        // A second reading must match the first, so collecting the values may not alter the
        // controls.
        EXPECT_EQ(fields(dialog.values()), fields(c.answer)) << "read again";
    }
}

}  // namespace
}  // namespace quill::creator_ui::dialogs
