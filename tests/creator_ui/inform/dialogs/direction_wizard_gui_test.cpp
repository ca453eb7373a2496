/*
 * Drives the custom direction form without ever showing it. Each row of one table builds a dialog,
 * compares its title, outline, default button and size with fixed expectations, writes into the
 * four fields and reads the values back. The expected answers are the typed strings unchanged, so
 * trimming or splitting of aliases inside the form would fail here. Both sides of a comparison
 * pass through the same flattening helper, which fixes the field order for the whole test.
 */
#include "creator_ui/inform/dialogs/direction_wizard.h"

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

// Name, opposite, aliases, opposite aliases: the row's typed list and the array of controls follow
// the same order, so a new field has to be added to all of them.
std::vector<std::string> fields(const DirectionWizardValues& v) {
    return {v.name, v.opposite, v.aliases, v.opposite_aliases};
}

constexpr const char* ALIASES = "Short commands or aliases for the direction, optional; separate with commas";
constexpr const char* OPPOSITE_ALIASES =
    "Short commands or aliases for the opposite direction, optional; separate with commas";

// The std::string wrappers are needed because two plain C strings cannot be joined with +.
const std::vector<std::string> OUTLINE = {
    "label: Custom direction explanation = Inform directions come in opposite pairs. For example, port / starboard, "
    "turnwise / widdershins, or toward pub / away from pub.",
    "label: Direction name",
    "text: Direction name",
    "label: Opposite direction name",
    "text: Opposite direction name",
    std::string("label: ") + ALIASES,
    std::string("text: ") + ALIASES,
    std::string("label: ") + OPPOSITE_ALIASES,
    std::string("text: ") + OPPOSITE_ALIASES,
    // The button row in the platform's order, which on GTK puts OK last.
    "button: Cancel",
    "button: OK",
};

// Drops the pair's fifth value, 7 in the rows below, which has no counterpart among the form's
// four strings.
DirectionWizardValues from_pair(const CustomDirectionPair& pair) {
    return {pair.name, pair.opposite, pair.aliases, pair.opposite_aliases};
}

TEST(DirectionWizardForm, OpensAsAskedAndAnswersExactlyWhatIsTyped) {
    const struct {
        const char* what;
        DirectionWizardValues initial;
        bool editing;
        const char* title;
        std::vector<const char*> typed;  // the four fields, nullptr left alone
        DirectionWizardValues answer;
    } cases[] = {
        {"the add form", {}, false, "Add custom directions", {" Port ", "Starboard  ", "p, larboard; lb", " sb ;,"},
         {" Port ", "Starboard  ", "p, larboard; lb", " sb ;,"}},
        {"the add form left empty", {}, false, "Add custom directions", {nullptr, nullptr, nullptr, nullptr},
         {"", "", "", ""}},
        {"the edit form filled from the pair",
         from_pair({"port", "starboard", "p, larboard", "sb", 7}), true, "Edit custom directions",
         {nullptr, nullptr, nullptr, nullptr}, {"port", "starboard", "p, larboard", "sb"}},
        {"every field of the edit form can be changed, the names too",
         from_pair({"port", "starboard", "p, larboard", "sb", 7}), true, "Edit custom directions",
         {"larboard", "STARBOARD", "", "sb; stb"}, {"larboard", "STARBOARD", "", "sb; stb"}},
        {"a pair without aliases leaves their fields empty", {"widdershins", "deasil"}, true,
         "Edit custom directions", {nullptr, nullptr, nullptr, nullptr}, {"widdershins", "deasil", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DirectionWizardDialog dialog(nullptr, c.initial, c.editing);
        EXPECT_EQ(dialog.GetTitle(), c.title);
        EXPECT_EQ(dialog.GetName(), c.title);
        // Asserted, not just expected, because the next line dereferences the panel.
        ASSERT_NE(form_panel(dialog), nullptr);
        EXPECT_EQ(form_panel(dialog)->GetName(), "Custom direction details");
        EXPECT_EQ(form_outline(form_panel(dialog)), OUTLINE);
        EXPECT_EQ(default_button_id(dialog), wxID_OK);
        EXPECT_EQ(dialog.GetMinSize(), wxSize(700, 430));
        EXPECT_GE(dialog.GetSize().GetWidth(), 700);
        EXPECT_GE(dialog.GetSize().GetHeight(), 430);

        wxTextCtrl* controls[] = {dialog.name, dialog.opposite, dialog.aliases, dialog.opposite_aliases};
        EXPECT_EQ(fields(dialog.values()), fields(c.initial)) << "as opened";
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(controls[i]->IsEditable()) << i;
            // A nullptr keeps what the form opened with, while an empty string clears it: the
            // fourth row turns the aliases "p, larboard" into "".
            if (c.typed[i]) controls[i]->SetValue(wxString::FromUTF8(c.typed[i]));
        }
        EXPECT_EQ(fields(dialog.values()), fields(c.answer));
        // Reading must not change the form, so a second call has to give the same four strings.
        EXPECT_EQ(fields(dialog.values()), fields(c.answer)) << "read again";
    }
}

}  // namespace
}  // namespace quill::creator_ui::dialogs
