/*
 * Opens the region dialog over several room lists, types a name, ticks rows and checks the values
 * the dialog answers with. A table of cases drives a single test. For each case a fresh dialog is
 * built, its fixed layout and untouched state are checked, and then its controls are edited and
 * read back.
 */
#include "creator_ui/inform/dialogs/region_wizard.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>

#include <string>
#include <vector>

#include "creator_ui/inform/dialogs/wizard_form.h"

namespace quill::creator_ui::dialogs {
namespace {

using testing_support::default_button_id;
using testing_support::form_outline;
using testing_support::form_panel;
using testing_support::strings_of;

const std::vector<std::string> OUTLINE = {
    "label: Region name",
    "text: Region name",
    "label: Rooms in this region",
    "check list: Rooms in this region",
    "label: Region explanation = You can create an empty region now and add rooms to it later in the source.",
    // The button row in the platform's order, which on GTK puts OK last.
    "button: Cancel",
    "button: OK",
};

// In the first case row 2 is ticked before row 0, yet the answer is Kitchen, Cellar: it follows
// the list and not the order of ticking. The name " The  Wilds " must come back with its outer and
// doubled spaces intact.
TEST(RegionWizardForm, AnswersTheNameAndTheCheckedRoomsInListOrder) {
    const struct {
        const char* what;
        std::vector<std::string> rooms;
        const char* name;
        std::vector<unsigned> ticked;  // in this order
        std::vector<unsigned> unticked;
        std::vector<std::string> answer;
    } cases[] = {
        {"third, then first: first, third", {"Kitchen", "Hall", "Cellar"}, " The  Wilds ", {2, 0}, {},
         {"Kitchen", "Cellar"}},
        {"none checked", {"Kitchen", "Hall"}, "Wilds", {}, {}, {}},
        {"ticked, then unticked again", {"Kitchen", "Hall", "Cellar"}, "Wilds", {1, 2}, {1}, {"Cellar"}},
        {"no rooms in the project", {}, "Empty Quarter", {}, {}, {}},
        {"rooms listed as given, spaces kept", {" Hall ", "Caf\xC3\xA9"}, "", {0, 1}, {}, {" Hall ", "Caf\xC3\xA9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RegionWizardDialog dialog(nullptr, c.rooms);
        EXPECT_EQ(dialog.GetTitle(), "Add a region");
        EXPECT_EQ(dialog.GetName(), "Add a region");
        ASSERT_NE(form_panel(dialog), nullptr);
        EXPECT_EQ(form_panel(dialog)->GetName(), "Region details");
        EXPECT_EQ(form_outline(form_panel(dialog)), OUTLINE);
        EXPECT_EQ(default_button_id(dialog), wxID_OK);
        EXPECT_EQ(dialog.GetMinSize(), wxSize(620, 560));
        // These are lower bounds, so a platform that makes the window larger than its minimum
        // still passes.
        EXPECT_GE(dialog.GetSize().GetWidth(), 620);
        EXPECT_GE(dialog.GetSize().GetHeight(), 560);
        EXPECT_GE(dialog.rooms->GetSize().GetHeight(), 260);

        EXPECT_EQ(strings_of(*dialog.rooms), c.rooms);
        EXPECT_TRUE(dialog.values().name.empty()) << "as opened";
        EXPECT_TRUE(dialog.values().rooms.empty()) << "as opened";

        dialog.name->SetValue(wxString::FromUTF8(c.name));
        for (unsigned row : c.ticked) dialog.rooms->Check(row, true);
        // Unticking has to follow ticking: in the third case rows 1 and 2 are ticked, row 1 is
        // cleared again, and Cellar alone is left.
        for (unsigned row : c.unticked) dialog.rooms->Check(row, false);
        EXPECT_EQ(dialog.values().name, c.name);
        EXPECT_EQ(dialog.values().rooms, c.answer);
        // Reading the values must not use them up or change them.
        EXPECT_EQ(dialog.values().rooms, c.answer) << "read again";
    }
}

}  // namespace
}  // namespace quill::creator_ui::dialogs
