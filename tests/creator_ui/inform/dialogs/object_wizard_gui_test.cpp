/*
 * Drives the object wizard's form without showing it: controls are set directly, the enabling
 * rules are run by hand, and the result is read back through values(). The tests cover the opening
 * state, which controls a kind enables, how the carried box reacts to the backdrop, and what
 * disabled controls still report. The last test passes the answers on to object_source() and
 * compares the generated text, so form and generator are checked together.
 */
#include "creator_ui/inform/dialogs/object_wizard.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <wx/dialog.h>

#include "creator_ui/inform/inform_objects.h"
#include "creator_ui/inform/wizard_rules.h"

namespace quill::creator_ui::dialogs {
namespace {

// The braces fill ObjectControls by position, so the order here must match its members and the
// rows of the table in EachKindEnablesItsRowOfTheTable.
ObjectControls enabled_on(const ObjectWizardDialog& d) {
    return {d.portable->IsEnabled(),    d.openable->IsEnabled(), d.container_state->IsEnabled(),
            d.switched_on->IsEnabled(), d.unlocks->IsEnabled(),  d.backdrop_everywhere->IsEnabled()};
}

// Every field of an answer, to compare and to print.
std::string fields(const ObjectAnswers& a) {
    // Brackets around the texts make blanks and empty strings visible in a failure message; the
    // flags print as 0 or 1.
    std::ostringstream out;
    out << '[' << a.name << "][" << a.location << "][" << a.description << "] portable " << a.portable << " container "
        << a.container << " supporter " << a.supporter << " openable " << a.openable << " [" << a.kind << "]["
        << a.initial_state << "] on " << a.switched_on << " [" << a.unlocks << "] everywhere " << a.backdrop_everywhere;
    return out.str();
}

// Selecting from code sends no event, so the update that a user's click would cause is called
// directly. The kind is an index into OBJECT_TYPES.
void choose(ObjectWizardDialog& dialog, int kind) {
    dialog.kind->SetSelection(kind);
    dialog._update_controls();
}

TEST(ObjectWizardForm, OpensEmptyAsAnOrdinaryThingThatCanBeCarried) {
    ObjectWizardDialog dialog(nullptr, {"Kitchen", "Cellar", "Kitchen"}, {"oak door", "chest"});
    EXPECT_EQ(dialog.GetTitle(), "Add an object");
    EXPECT_EQ(dialog.GetName(), "Add an object");
    EXPECT_EQ(dialog.GetSize(), wxSize(680, 780));
    EXPECT_EQ(dialog.GetMinSize(), wxSize(620, 650));
    // No kind is cut off at the form's width.
    EXPECT_LE(dialog.kind->GetBestSize().GetWidth() + 2 * 8 + 2 * 8, 680);
    ASSERT_EQ(dialog.kind->GetCount(), OBJECT_TYPES.size());
    for (unsigned i = 0; i < OBJECT_TYPES.size(); ++i)
        EXPECT_EQ(dialog.kind->GetString(i).utf8_string(), OBJECT_TYPES[i]);
    const std::vector<std::string> locations = {"Kitchen", "Cellar", "Kitchen"};  // duplicates kept
    ASSERT_EQ(dialog.location->GetCount(), locations.size());
    for (unsigned i = 0; i < locations.size(); ++i)
        EXPECT_EQ(dialog.location->GetString(i).utf8_string(), locations[i]);
    ASSERT_EQ(dialog.unlocks->GetCount(), 2u);
    EXPECT_EQ(dialog.unlocks->GetString(1), "chest");
    EXPECT_EQ(dialog.container_state->GetStringSelection(), "Closed");
    // An ordinary thing leaves just the carried box enabled among the six controls that depend on
    // the kind.
    EXPECT_EQ(enabled_on(dialog), (ObjectControls{true, false, false, false, false, false}));
    EXPECT_TRUE(dialog.name->IsEnabled() && dialog.location->IsEnabled() && dialog.description->IsEnabled());
    // Members not named here keep their defaults, so the closed state read from the form must
    // equal the default initial_state. The location is expected to be empty although three rooms
    // are offered: none is preselected.
    EXPECT_EQ(fields(dialog.values()), fields({.name = "", .portable = true, .kind = "thing"}));
}

TEST(ObjectWizardForm, EachKindEnablesItsRowOfTheTable) {
    // Carried, opened and closed, container state, switched on, unlocks, everywhere.
    constexpr ObjectControls THING{true, false, false, false, false, false};
    // Rows are indexed by kind, as is words below. The test loops up to OBJECT_TYPES.size(), so a
    // new kind needs an entry in both arrays, at the same position.
    const ObjectControls table[] = {THING,
                                    {true, true, true, false, false, false},
                                    THING,
                                    THING,
                                    THING,
                                    {true, false, false, true, false, false},
                                    {true, false, false, false, true, false},
                                    {false, false, false, false, false, true}};
    const char* words[] = {"thing", "container", "supporter", "wearable", "edible", "device", "key", "backdrop"};
    ObjectWizardDialog dialog(nullptr);
    // Twice round, so that each kind is also reached from another one.
    for (int round = 0; round < 2; ++round)
        for (int kind = 0; kind < static_cast<int>(OBJECT_TYPES.size()); ++kind) {
            SCOPED_TRACE(OBJECT_TYPES[kind]);
            choose(dialog, kind);
            EXPECT_EQ(enabled_on(dialog), table[kind]);
            EXPECT_EQ(dialog.values().kind, words[kind]);
            EXPECT_TRUE(dialog.name->IsEnabled() && dialog.location->IsEnabled() && dialog.kind->IsEnabled());
        }
}

TEST(ObjectWizardForm, OnlyLeavingABackdropTicksTheCarriedBoxAgain) {
    ObjectWizardDialog dialog(nullptr);
    // Positions in OBJECT_TYPES, the same numbering as the rows of the table in the test above.
    const int CONTAINER = 1, KEY = 6, BACKDROP = 7, DEVICE = 5;
    dialog.portable->SetValue(false);
    choose(dialog, CONTAINER);
    choose(dialog, KEY);
    EXPECT_FALSE(dialog.portable->GetValue()) << "an untick survives the other kinds";
    EXPECT_FALSE(dialog.values().portable);
    choose(dialog, BACKDROP);
    EXPECT_FALSE(dialog.portable->IsEnabled());
    EXPECT_FALSE(dialog.portable->GetValue());
    choose(dialog, BACKDROP);  // again, with the box already disabled
    EXPECT_FALSE(dialog.portable->GetValue());
    choose(dialog, DEVICE);
    EXPECT_TRUE(dialog.portable->IsEnabled());
    EXPECT_TRUE(dialog.portable->GetValue()) << "ticked again on leaving the backdrop";
    // The tick comes back once, on the change away from the backdrop. An untick made after that
    // survives the change from device to thing.
    dialog.portable->SetValue(false);
    choose(dialog, 0);
    EXPECT_FALSE(dialog.portable->GetValue());
}

// Each control is set while its own kind is chosen, then left behind by the next choice. The
// supporter chosen last disables all of them except the carried box, yet values() must still
// report what they hold.
TEST(ObjectWizardForm, DisabledControlsStillAnswerAndTheStateIsTheFoldedLabel) {
    ObjectWizardDialog dialog(nullptr, {}, {});
    choose(dialog, 1);
    dialog.openable->SetValue(true);
    dialog.container_state->SetSelection(2);
    choose(dialog, 5);
    dialog.switched_on->SetValue(true);
    choose(dialog, 6);
    dialog.unlocks->SetValue("oak door");  // typed, not among the choices
    choose(dialog, 7);
    dialog.backdrop_everywhere->SetValue(true);
    choose(dialog, 2);
    dialog.name->SetValue("  shelf ");
    dialog.location->SetValue(" Hall, Attic ");
    dialog.description->SetValue("Dusty.\nOld.");
    // Blanks and the line break come back untouched, so values() doesn't trim. The carried box is
    // true without being set here, because going from kind 7 to kind 2 leaves the backdrop.
    EXPECT_EQ(fields(dialog.values()), fields({.name = "  shelf ",
                                               .location = " Hall, Attic ",
                                               .description = "Dusty.\nOld.",
                                               .portable = true,
                                               .openable = true,
                                               .kind = "supporter",
                                               .initial_state = "locked",
                                               .switched_on = true,
                                               .unlocks = "oak door",
                                               .backdrop_everywhere = true}));
    const char* states[] = {"closed", "open", "locked"};
    for (int i = 0; i < 3; ++i) {
        dialog.container_state->SetSelection(i);
        EXPECT_EQ(dialog.values().initial_state, states[i]);
    }
}

// The form filled in and read back gives the generator's text for each kind,
// and what a kind disables changes nothing in it.
TEST(ObjectWizardForm, EachAnswerWritesTheGeneratorsTextForItsKind) {
    struct Case {
        int kind;
        const char* name;
        const char* location;
        bool untick_carried;
        bool openable;
        // Index into the container states: 0 closed, 1 open, 2 locked.
        int state;
        bool switched_on;
        const char* unlocks;
        bool everywhere;
        std::string expected;
    };
    // Some rows show the generator's own rules. The chest leaves openable unticked, yet the locked
    // state alone yields "openable, lockable, and locked". The key's " The  oak door " loses its
    // article and spare blanks, and the river's "Bank, Ford" is split at the comma into "Bank and
    // Ford".
    const std::vector<Case> cases = {
        {0, "pebble", "Beach", false, false, 0, false, "", false, "The pebble is a thing in Beach.\n"},
        {0, "statue", "Hall", true, false, 0, false, "", false,
         "The statue is a thing in Hall.\nThe statue is fixed in place.\n"},
        {1, "box", "Hall", false, true, 1, false, "", false,
         "The box is a container in Hall.\nThe box is openable and open.\n"},
        {1, "chest", "Hall", false, false, 2, false, "", false,
         "The chest is a container in Hall.\nThe chest is openable, lockable, and locked.\n"},
        {2, "table", "Hall", false, false, 0, false, "", false, "The table is a supporter in Hall.\n"},
        {3, "cloak", "Hall", false, false, 0, false, "", false, "The cloak is a wearable thing in Hall.\n"},
        {4, "apple", "Orchard", false, false, 0, false, "", false, "The apple is an edible thing in Orchard.\n"},
        {5, "lamp", "Hall", false, false, 0, true, "", false,
         "The lamp is a device in Hall.\nThe lamp is switched on.\n"},
        {6, "brass key", "Hall", false, false, 0, false, " The  oak door ", false,
         "The brass key is a thing in Hall.\nThe brass key unlocks the oak door.\n"},
        {7, "sky", "", false, false, 0, false, "", true, "The sky is a backdrop.\nThe sky is everywhere.\n"},
        {7, "river", "Bank, Ford", false, false, 0, false, "", false,
         "The river is a backdrop.\nThe river is in Bank and Ford.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectWizardDialog dialog(nullptr, {"Hall"}, {"oak door"});
        // Passing through all eight kinds ends on the backdrop, so choosing kinds 0 to 6 next
        // ticks the carried box again, while kind 7 keeps it unticked.
        for (int other = 0; other < 8; ++other) choose(dialog, other);
        choose(dialog, c.kind);
        dialog.openable->SetValue(c.openable);
        dialog.container_state->SetSelection(c.state);
        dialog.switched_on->SetValue(c.switched_on);
        dialog.unlocks->SetValue(c.unlocks);
        dialog.backdrop_everywhere->SetValue(c.everywhere);
        // A leftover in every control the kind disables.
        const ObjectControls on = enabled_on(dialog);
        // These overwrite the row's own values, but only where the kind disables the control. The
        // pebble, for instance, gets openable, locked, switched on, "gate" and everywhere, and
        // must still produce its single sentence.
        if (!on.openable) dialog.openable->SetValue(true);
        if (!on.container_state) dialog.container_state->SetSelection(2);
        if (!on.switched_on) dialog.switched_on->SetValue(true);
        if (!on.unlocks) dialog.unlocks->SetValue("gate");
        if (!on.backdrop_everywhere) dialog.backdrop_everywhere->SetValue(true);
        // Has to come after the walk through the kinds, since leaving the backdrop would tick the
        // box again and the statue would lose "fixed in place".
        if (c.untick_carried) dialog.portable->SetValue(false);
        dialog.name->SetValue(c.name);
        dialog.location->SetValue(c.location);
        const ObjectWizardValues answer = dialog.values();
        // The form reports containers and supporters through kind alone; the two separate flags
        // stay false even for the box and the table.
        EXPECT_FALSE(answer.container || answer.supporter);
        EXPECT_EQ(object_source(answer), c.expected);
    }
}

}  // namespace
}  // namespace quill::creator_ui::dialogs
