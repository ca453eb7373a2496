/*
 * Opens the dialog for connecting two rooms, once for each row of a table, and checks its layout,
 * its size and its answers. Each round first looks at the untouched form, then sets the controls
 * the row names and reads values() twice. The rows vary the offered rooms and directions,
 * including empty lists.
 */
#include "creator_ui/inform/dialogs/connection_wizard.h"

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

// Lists the answers as first room, direction, second room, so that vectors can be compared and
// printed when they differ.
std::vector<std::string> fields(const ConnectionWizardValues& v) { return {v.first_room, v.direction, v.second_room}; }

const std::vector<std::string> STANDARD(DIRECTIONS.begin(), DIRECTIONS.end());
// Built from STANDARD, which therefore has to be defined above it: variables in one source file
// are initialised from top to bottom. The custom names go at the end, where the dialog is expected
// to show them.
const std::vector<std::string> WITH_CUSTOM = [] {
    std::vector<std::string> names = STANDARD;
    names.insert(names.end(), {"widdershins", "deasil"});
    return names;
}();

// The position of each entry counts as well as its text: a label stands directly before the
// control it names.
const std::vector<std::string> OUTLINE = {
    "label: First room",
    "combo: First room",
    "label: Direction from the first room to the second room",
    "choice: Direction from the first room to the second room",
    "label: Second room",
    "combo: Second room",
    "label: Connection explanation = Inform automatically understands the reverse direction where one exists. For "
    "example, north also creates the matching south connection.",
    // The button row in the platform's order, which on GTK puts OK last.
    "button: Cancel",
    "button: OK",
};

TEST(ConnectionWizardForm, OpensOnNorthAndAnswersExactlyWhatStands) {
    // direction_names is what the dialog is given and directions what it must offer. They differ
    // in the second row, where an empty list has to bring up the standard directions.
    const struct {
        const char* what;
        std::vector<std::string> rooms;
        std::vector<std::string> direction_names;
        std::vector<std::string> directions;
        const char* first;  // nullptr: left alone
        const char* pick;
        const char* second;
        ConnectionWizardValues answer;
    } cases[] = {
        {"rooms typed with spaces", {"Kitchen", "Hall"}, STANDARD, STANDARD, " Kitchen ", "up", "Attic  ",
         {" Kitchen ", "up", "Attic  "}},
        {"no direction names: the twelve", {"Kitchen"}, {}, STANDARD, "Kitchen", nullptr, "Hall",
         {"Kitchen", "north", "Hall"}},
        {"custom directions after outside", {}, WITH_CUSTOM, WITH_CUSTOM, "Circle", "deasil", "Stone",
         {"Circle", "deasil", "Stone"}},
        {"no rooms to offer, names typed", {}, STANDARD, STANDARD, "Porch", "inside", "Hall",
         {"Porch", "inside", "Hall"}},
        {"left as opened", {"Kitchen", "Hall"}, STANDARD, STANDARD, nullptr, nullptr, nullptr, {"", "north", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ConnectionWizardDialog dialog(nullptr, c.rooms, c.direction_names);
        EXPECT_EQ(dialog.GetTitle(), "Connect two rooms");
        EXPECT_EQ(dialog.GetName(), "Connect two rooms");
        // Fatal, since the next lines dereference the panel.
        ASSERT_NE(form_panel(dialog), nullptr);
        EXPECT_EQ(form_panel(dialog)->GetName(), "Room connection details");
        EXPECT_EQ(form_outline(form_panel(dialog)), OUTLINE);
        EXPECT_EQ(default_button_id(dialog), wxID_OK);
        // As high as it was fitted, however wide.
        EXPECT_EQ(dialog.GetMinSize(), wxSize(650, dialog.GetSize().GetHeight()));
        EXPECT_GE(dialog.GetSize().GetWidth(), 650);
        EXPECT_GE(dialog.GetSize().GetWidth(), dialog.GetBestSize().GetWidth()) << "the explanation is not cut off";

        EXPECT_EQ(strings_of(*dialog.direction), c.directions);
        EXPECT_EQ(dialog.direction->GetStringSelection(), "north");
        EXPECT_EQ(strings_of(*dialog.first_room), c.rooms);
        EXPECT_EQ(strings_of(*dialog.second_room), c.rooms);
        // No room is chosen in advance, even when rooms are offered, so both room answers start
        // out empty.
        EXPECT_EQ(dialog.first_room->GetSelection(), wxNOT_FOUND);
        EXPECT_EQ(fields(dialog.values()), fields({"", "north", ""})) << "as opened";

        if (c.first) dialog.first_room->SetValue(wxString::FromUTF8(c.first));
        if (c.pick) {
            // Fails if the direction is not among the choices; going on would leave the earlier
            // selection in place and make the later comparison misleading.
            ASSERT_TRUE(dialog.direction->SetStringSelection(c.pick));
        }
        // Typing is not limited to the offered rooms, and outer blanks stay: "Attic  " is answered
        // with both its trailing spaces.
        if (c.second) dialog.second_room->SetValue(wxString::FromUTF8(c.second));
        EXPECT_EQ(fields(dialog.values()), fields(c.answer));
        // Reading the answers must not alter the form, so a second call has to give the same
        // result.
        EXPECT_EQ(fields(dialog.values()), fields(c.answer)) << "read again";
    }
}

}  // namespace
}  // namespace quill::creator_ui::dialogs
