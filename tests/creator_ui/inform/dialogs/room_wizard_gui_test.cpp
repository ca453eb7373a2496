/*
 * Checks the room form, unshown, in its add and edit modes, one table row at a time. A row gives
 * the constructor's arguments, the lists and values the form must open with, the changes to make
 * and the answer expected after them. Names, descriptions and rooms come back exactly as typed. A
 * direction comes back as the spelling of the entry it matched, or empty for "No connection".
 */
#include "creator_ui/inform/dialogs/room_wizard.h"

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

// Puts the four members in one fixed order, so that both sides of a comparison are plain lists of
// strings and a failure prints the texts that differ.
std::vector<std::string> fields(const RoomWizardValues& v) { return {v.name, v.description, v.direction, v.other_room}; }

// Takes the list by value, so the case's own list stays as it was. The added entry becomes entry 0
// and moves each direction down by one: the first direction is entry 1.
std::vector<std::string> with_no_connection(std::vector<std::string> names) {
    names.insert(names.begin(), "No connection");
    return names;
}

const std::vector<std::string> STANDARD(DIRECTIONS.begin(), DIRECTIONS.end());
// Built from STANDARD, which must stay defined above it, since globals in one source file are
// initialized in the order they are written.
const std::vector<std::string> WITH_CUSTOM = [] {
    std::vector<std::string> names = STANDARD;
    names.insert(names.end(), {"widdershins", "deasil", "strasse"});
    return names;
}();

// The same outline is expected of all rows, so adding and editing must show the same controls in
// the same order.
const std::vector<std::string> OUTLINE = {
    "label: Room name",
    "text: Room name",
    "label: Room description",
    "multi-line text: Room description",
    "label: Direction from this room to the connected room, optional",
    "choice: Direction from this room to the connected room, optional",
    "label: Connected room, optional",
    "combo: Connected room, optional",
    // The button row in the platform's order, which on GTK puts OK last.
    "button: Cancel",
    "button: OK",
};

TEST(RoomWizardForm, OpensAsAskedAndAnswersExactlyWhatStands) {
    // In the row with full case folding the literal is split after \x9F because the next letter,
    // e, is itself a hex digit and would be read as part of the escape.
    const struct {
        const char* what;
        RoomWizardValues initial;
        bool editing;
        std::vector<std::string> rooms;
        std::vector<std::string> direction_names;
        // The form as it opens.
        const char* title;
        // Not always equal to rooms: entries that are empty or only blanks are dropped, but the
        // rest keep their spaces. From "", "  ", " Hall ", a tab and "Kitchen" the form offers "
        // Hall " and "Kitchen".
        std::vector<std::string> room_choices;
        std::vector<std::string> directions;  // after "No connection"
        // What values() gives before anything is touched. It differs from initial where the
        // direction was spelled otherwise: "NORTH" opens as "north", "Straße" folds to "strasse"
        // and finds that custom entry, and "sideways" or " north" finds nothing and opens as
        // empty.
        RoomWizardValues opened;
        // What is typed and picked (nullptr: left alone).
        const char* name;
        const char* description;
        const char* pick;
        const char* other_room;
        RoomWizardValues answer;
    } cases[] = {
        {"the add form, typed as it comes", {}, false, {"Kitchen", "Hall"}, STANDARD, "Add a room",
         {"Kitchen", "Hall"}, STANDARD, {}, "  Old  Mill ", "Flour everywhere.\nA wheel, turning; slowly.\n", "east",
         " Mill Race", {"  Old  Mill ", "Flour everywhere.\nA wheel, turning; slowly.\n", "east", " Mill Race"}},
        {"no direction names: the twelve", {}, false, {}, {}, "Add a room", {}, STANDARD, {}, "Cellar", nullptr,
         "outside", "Garden", {"Cellar", "", "outside", "Garden"}},
        {"No connection answers no direction, with a room typed", {}, false, {"Hall"}, STANDARD, "Add a room",
         {"Hall"}, STANDARD, {}, "Cellar", nullptr, nullptr, "Hall", {"Cellar", "", "", "Hall"}},
        {"custom directions after the twelve", {}, false, {}, WITH_CUSTOM, "Add a room", {}, WITH_CUSTOM, {},
         "Circle", nullptr, "deasil", "Stone", {"Circle", "", "deasil", "Stone"}},
        {"blank rooms left out, spaces kept", {}, false, {"", "  ", " Hall ", "\t", "Kitchen"}, STANDARD,
         "Add a room", {" Hall ", "Kitchen"}, STANDARD, {}, nullptr, nullptr, nullptr, nullptr, {"", "", "", ""}},
        {"edit: a direction in capitals selects its entry",
         {"Hall", "Big.\nOld.", "NORTH", "Kitchen"}, true, {"Hall", "Kitchen"}, STANDARD, "Edit room",
         {"Hall", "Kitchen"}, STANDARD, {"Hall", "Big.\nOld.", "north", "Kitchen"}, nullptr, nullptr, nullptr,
         nullptr, {"Hall", "Big.\nOld.", "north", "Kitchen"}},
        {"edit: full case folding, then the entries as they stand",
         {"Gasse", "", "Stra\xC3\x9F" "e", "Platz"}, true, {}, WITH_CUSTOM, "Edit room", {}, WITH_CUSTOM,
         {"Gasse", "", "strasse", "Platz"}, nullptr, nullptr, nullptr, nullptr, {"Gasse", "", "strasse", "Platz"}},
        {"edit: an unknown direction keeps No connection and the room",
         {"Hall", "", "sideways", "Kitchen"}, true, {"Hall", "Kitchen"}, STANDARD, "Edit room",
         {"Hall", "Kitchen"}, STANDARD, {"Hall", "", "", "Kitchen"}, nullptr, "Wide.", nullptr, nullptr,
         {"Hall", "Wide.", "", "Kitchen"}},
        {"edit: a direction with spaces is not found", {"Hall", "", " north", ""}, true, {}, STANDARD, "Edit room",
         {}, STANDARD, {"Hall", "", "", ""}, nullptr, nullptr, "up", "Attic", {"Hall", "", "up", "Attic"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RoomWizardDialog dialog(nullptr, c.initial, c.editing, c.rooms, c.direction_names);
        EXPECT_EQ(dialog.GetTitle(), c.title);
        EXPECT_EQ(dialog.GetName(), c.title);
        // The lines below use the panel through this pointer, so a missing panel must stop the
        // test.
        ASSERT_NE(form_panel(dialog), nullptr);
        EXPECT_EQ(form_panel(dialog)->GetName(), "Room details");
        EXPECT_EQ(form_outline(form_panel(dialog)), OUTLINE);
        EXPECT_EQ(default_button_id(dialog), wxID_OK);
        EXPECT_EQ(dialog.GetMinSize(), wxSize(620, 520));
        EXPECT_GE(dialog.GetSize().GetWidth(), 620);
        EXPECT_GE(dialog.GetSize().GetHeight(), 520);
        EXPECT_GE(dialog.description->GetSize().GetHeight(), 100);

        EXPECT_EQ(strings_of(*dialog.direction), with_no_connection(c.directions));
        EXPECT_EQ(strings_of(*dialog.other_room), c.room_choices);
        EXPECT_EQ(fields(dialog.values()), fields(c.opened)) << "as opened";
        // An empty direction alone would not tell "No connection" from a choice with nothing
        // selected, so the selected entry is checked as well.
        if (c.opened.direction.empty()) {
            EXPECT_EQ(dialog.direction->GetSelection(), 0);
        }
        // The edited room's name can be read and reached, not changed.
        EXPECT_EQ(dialog.name->IsEditable(), !c.editing);
        EXPECT_TRUE(dialog.name->IsEnabled());
        EXPECT_TRUE(dialog.name->CanAcceptFocus());

        if (c.name) dialog.name->SetValue(wxString::FromUTF8(c.name));
        if (c.description) dialog.description->SetValue(wxString::FromUTF8(c.description));
        if (c.pick) {
            // SetStringSelection returns false when no entry has that text. Stopping here shows a
            // wrong pick as such and not as a wrong answer further down.
            ASSERT_TRUE(dialog.direction->SetStringSelection(c.pick));
        }
        if (c.other_room) dialog.other_room->SetValue(wxString::FromUTF8(c.other_room));
        EXPECT_EQ(fields(dialog.values()), fields(c.answer));
        EXPECT_EQ(fields(dialog.values()), fields(c.answer)) << "read again";
    }
}

}  // namespace
}  // namespace quill::creator_ui::dialogs
