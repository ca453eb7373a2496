// The place wizards shown modally under the window manager with real key
// presses: the first field has the focus and keeps it once the toolkit has
// placed its own, Enter in a single-line field ends the form with OK and
// Escape with Cancel.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>

#include <wx/uiaction.h>

#include "creator_ui/inform/dialogs/connection_wizard.h"
#include "creator_ui/inform/dialogs/direction_wizard.h"
#include "creator_ui/inform/dialogs/door_wizard.h"
#include "creator_ui/inform/dialogs/region_wizard.h"
#include "creator_ui/inform/dialogs/room_wizard.h"
#include "dialogs/expect_dialog.h"
#include "support/event_loop.h"
#include "support/focus.h"

namespace quill::creator_ui::dialogs {
namespace {

using testing_support::holds_focus;

// A wizard, its first field, and a single-line field in which Enter is pressed.
struct Made {
    wxDialog* dialog;
    wxWindow* first;
    wxWindow* text_field;
};

struct WizardCase {
    const char* what;
    std::function<Made()> make;
    friend void PrintTo(const WizardCase& c, std::ostream* os) { *os << c.what; }
};

Made room_add() {
    auto* d = new RoomWizardDialog(nullptr, {}, false, {"Kitchen", "Hall"});
    return {d, d->name, d->name};
}
Made room_edit() {
    // Enter in the read-only name still ends the form.
    auto* d = new RoomWizardDialog(nullptr, {"Hall", "Big.", "north", "Kitchen"}, true, {"Kitchen", "Hall"});
    return {d, d->name, d->name};
}
Made directions() {
    auto* d = new DirectionWizardDialog(nullptr);
    return {d, d->name, d->opposite_aliases};
}
Made connection() {
    auto* d = new ConnectionWizardDialog(nullptr, {"Kitchen", "Hall"});
    return {d, d->first_room, d->second_room};
}
Made door_form() {
    auto* d = new DoorWizardDialog(nullptr, {"Kitchen", "Hall"}, {"brass key"});
    return {d, d->name, d->key_name};
}
Made region_form() {
    auto* d = new RegionWizardDialog(nullptr, {"Kitchen", "Hall"});
    return {d, d->name, d->name};
}

struct Outcome {
    int answer;
    bool focused;  // the first field had the focus once the form was up
    bool kept;     // and still had it a moment later
};

Outcome run(const Made& made, bool enter) {
    Outcome outcome{wxID_NONE, false, false};
    wxDialog* dialog = made.dialog;
    testing_support::when_ready(
        [&] { return dialog->IsModal() && dialog->IsActive() && holds_focus(made.first); },
        [&] {
            outcome.focused = holds_focus(made.first);
            const auto later = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
            testing_support::when_ready([later] { return std::chrono::steady_clock::now() > later; }, [&] {
                outcome.kept = holds_focus(made.first);
                if (!enter) {
                    wxUIActionSimulator().Char(WXK_ESCAPE);
                    return;
                }
                made.text_field->SetFocus();
                testing_support::when_ready([&] { return holds_focus(made.text_field); },
                                            [] { wxUIActionSimulator().Char(WXK_RETURN); });
            });
        });
    outcome.answer = dialog->ShowModal();
    return outcome;
}

class PlaceWizardKeys : public ::testing::TestWithParam<WizardCase> {};

TEST_P(PlaceWizardKeys, FirstFieldFocusedThenEnterIsOkAndEscapeCancel) {
    for (const bool enter : {true, false}) {
        SCOPED_TRACE(enter ? "Enter" : "Escape");
        const Made made = GetParam().make();
        const Outcome outcome = run(made, enter);
        EXPECT_TRUE(outcome.focused) << "the first focus";
        EXPECT_TRUE(outcome.kept) << "the toolkit's own first focus did not win";
        EXPECT_EQ(outcome.answer, enter ? wxID_OK : wxID_CANCEL);
        made.dialog->Destroy();
        testing_support::pump_once();
    }
}

INSTANTIATE_TEST_SUITE_P(Wizards, PlaceWizardKeys,
                         ::testing::Values(WizardCase{"room_add", room_add}, WizardCase{"room_edit", room_edit},
                                           WizardCase{"directions", directions},
                                           WizardCase{"connection", connection}, WizardCase{"door", door_form},
                                           WizardCase{"region", region_form}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace quill::creator_ui::dialogs
