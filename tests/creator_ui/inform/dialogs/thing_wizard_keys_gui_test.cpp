// The thing and people wizards worked from the keyboard, shown modally under
// the window manager with real key presses: the first focus, Enter and
// Escape, and a kind, target or outcome changed by its keys changing the
// enabled controls at once.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "creator_ui/inform/dialogs/character_wizard.h"
#include "creator_ui/inform/dialogs/conversation_wizard.h"
#include "creator_ui/inform/dialogs/object_wizard.h"
#include "creator_ui/inform/dialogs/verb_wizard.h"
#include "creator_ui/inform/wizard_rules.h"
#include "dialogs/expect_dialog.h"
#include "support/event_loop.h"
#include "support/focus.h"

namespace quill::creator_ui::dialogs {
namespace {

using testing_support::holds_focus;
using testing_support::settled;
using testing_support::when_ready;

// One thing to do in the modal loop once ready() holds (or after a few
// seconds, when act's own checks then fail).
struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
};

// Returns at once; the work happens in the event loop. A step is scheduled only after the one
// before it has acted, so its condition is never tested too early. The callbacks share ownership
// of the vector, which keeps the steps alive after the caller has returned, and an index past the
// end stops the chain.
void run_from(std::shared_ptr<std::vector<Step>> steps, std::size_t at) {
    if (at >= steps->size()) return;
    // Generous: a loaded machine may be slow to show and activate the dialog.
    when_ready(
        (*steps)[at].ready,
        [steps, at] {
            (*steps)[at].act();
            run_from(steps, at + 1);
        },
        std::chrono::seconds(15));
}

// Shows dialog modally, runs steps in it in turn, and gives what ShowModal
// returned; the last step must end the dialog.
int run(wxDialog* dialog, std::vector<Step> steps) {
    // A key that never arrives fails the test instead of leaving it waiting.
    wxWeakRef<wxDialog> alive(dialog);
    // The added last step waits for the dialog to end. If it is still modal after the 15 seconds,
    // the step records a failure and ends it with wxID_ABORT, which is neither of the answers the
    // tests expect. The weak reference turns null when the dialog is deleted, so a late call does
    // not touch a dead window.
    steps.push_back({[alive] { return !alive || !alive->IsModal(); },
                     [alive] {
                         if (!alive || !alive->IsModal()) return;
                         ADD_FAILURE() << "the dialog did not end";
                         alive->EndModal(wxID_ABORT);
                     }});
    // Has to come before ShowModal(), which blocks until the dialog has ended.
    run_from(std::make_shared<std::vector<Step>>(std::move(steps)), 0);
    const int answer = dialog->ShowModal();
    // The dialog belongs to this function from here on: callers must not use their pointer after
    // run() returns.
    dialog->Destroy();
    testing_support::pump_once();
    return answer;
}

// The dialog up, active and its first focus held for a moment: keys pressed
// while the window manager is still settling its activation may be lost.
Step once_up(wxDialog* dialog, wxWindow* first) {
    // The lambdas copy the two pointers, because the step outlives this call.
    return {settled([=] { return dialog->IsModal() && dialog->IsActive() && holds_focus(first); }),
            [=] { EXPECT_TRUE(holds_focus(first)) << "the first focus is on " << first->GetName(); }};
}

// Only asks for the focus and does not wait for it to arrive. The step that follows must wait, as
// press() does.
Step focus(wxWindow* control) {
    return {[] { return true; }, [=] { control->SetFocus(); }};
}

// The simulated key goes to whatever window has the focus, hence the wait and the second check.
// Nothing here waits for the key's effect, so a step that depends on it needs its own condition.
Step press(wxWindow* focused, int key) {
    return {[=] { return holds_focus(focused); },
            [=] {
                EXPECT_TRUE(holds_focus(focused)) << focused->GetName();
                wxUIActionSimulator().Char(key);
            }};
}

// first is where the focus must land on opening, and single_line is a text field in which Enter
// must mean OK. They can differ: the conversation form starts on person, but Enter is pressed in
// topic.
struct Made {
    wxDialog* dialog;
    wxWindow* first;
    wxTextCtrl* single_line;
};

// Holds a function and not a finished dialog, because run() destroys what it shows and each test
// needs new ones. PrintTo makes gtest print the case's name in place of raw bytes. That name also
// ends the test's name, so it may hold only letters, digits and underscores.
struct FormCase {
    const char* what;
    std::function<Made()> make;
    friend void PrintTo(const FormCase& c, std::ostream* os) { *os << c.what; }
};

Made object_form() {
    auto* d = new ObjectWizardDialog(nullptr, {"Kitchen"}, {"oak door"});
    return {d, d->name, d->name};
}
Made character_add() {
    auto* d = new CharacterWizardDialog(nullptr, {"Kitchen"});
    return {d, d->name, d->name};
}
// Opened on an existing person, to show that the name still gets the first focus and still takes
// Enter when editing.
Made character_edit() {
    auto* d = new CharacterWizardDialog(nullptr, {"Kitchen"}, {"Ann", "woman", "Kitchen"}, true);
    return {d, d->name, d->name};
}
Made conversation_form() {
    auto* d = new ConversationWizardDialog(nullptr, {"Ann", "Bob"});
    return {d, d->person, d->topic};
}
Made verb_form() {
    auto* d = new VerbWizardDialog(nullptr);
    return {d, d->verb, d->synonyms};
}

class WizardKeys : public ::testing::TestWithParam<FormCase> {};

TEST_P(WizardKeys, FirstFocusThenEnterInAFieldIsOkAndEscapeCancels) {
    Made made = GetParam().make();
    EXPECT_EQ(run(made.dialog,
                  {once_up(made.dialog, made.first), focus(made.single_line), press(made.single_line, WXK_RETURN)}),
              wxID_OK);
    // The first dialog is gone by now, so Escape gets a new one.
    made = GetParam().make();
    EXPECT_EQ(run(made.dialog, {once_up(made.dialog, made.first), press(made.first, WXK_ESCAPE)}), wxID_CANCEL);
}

INSTANTIATE_TEST_SUITE_P(Forms, WizardKeys,
                         ::testing::Values(FormCase{"object", object_form}, FormCase{"character_add", character_add},
                                           FormCase{"character_edit", character_edit},
                                           FormCase{"conversation", conversation_form}, FormCase{"verb", verb_form}),
                         [](const auto& info) { return std::string(info.param.what); });

// The values are given by position, so they must follow the order of the members of
// ObjectControls.
ObjectControls enabled_on(const ObjectWizardDialog& d) {
    return {d.portable->IsEnabled(),    d.openable->IsEnabled(), d.container_state->IsEnabled(),
            d.switched_on->IsEnabled(), d.unlocks->IsEnabled(),  d.backdrop_everywhere->IsEnabled()};
}

// Starts on kind 0 and follows the selection through the kinds, comparing the controls with
// object_kind_rule() after each key. The expected states come from the same rules table for each
// kind, so a changed rule needs no change here.
TEST(WizardKindKeys, ArrowKeysWalkTheObjectKindsAndEachEnablesItsControlsAtOnce) {
    auto* dialog = new ObjectWizardDialog(nullptr);
    std::vector<Step> steps = {once_up(dialog, dialog->name),
                               focus(dialog->kind),
                               {[=] { return holds_focus(dialog->kind); }, [=] { dialog->portable->SetValue(false); }}};
    // Down through every kind to the backdrop, then Up to the key.
    std::vector<std::pair<int, int>> walk;
    // Seven Down presses lead from kind 0 to kind 7, one kind for each press.
    for (int kind = 1; kind < 8; ++kind) walk.push_back({WXK_DOWN, kind});
    // Kind 6 is thus visited twice. Reached by Down, portable is still unticked, as set above;
    // reached by Up from kind 7, it must be ticked. The check below tells the two visits apart by
    // the key.
    walk.push_back({WXK_UP, 6});
    for (const std::pair<int, int>& move : walk) {
        const int key = move.first;
        const int kind = move.second;
        steps.push_back(press(dialog->kind, key));
        // The key is handled later by the event loop, so the checks wait until the selection has
        // moved.
        steps.push_back({[=] { return dialog->kind->GetSelection() == kind; },
                         [=] {
                             SCOPED_TRACE(OBJECT_TYPES[kind]);
                             EXPECT_EQ(dialog->kind->GetSelection(), kind);
                             EXPECT_EQ(enabled_on(*dialog), object_kind_rule(kind, false).enabled);
                             // Unticked by the author until the backdrop, ticked again after it.
                             EXPECT_EQ(dialog->portable->GetValue(), kind == 6 && key == WXK_UP);
                             EXPECT_EQ(dialog->values().kind, object_kind_word(kind));
                         }});
    }
    // The walk leaves the dialog open, and run() needs a last step that ends it.
    steps.push_back(press(dialog->kind, WXK_ESCAPE));
    EXPECT_EQ(run(dialog, std::move(steps)), wxID_CANCEL);
}

TEST(WizardKindKeys, TheVerbsTargetByArrowAndOutcomeByTheChoicesKeys) {
    auto* dialog = new VerbWizardDialog(nullptr);
    // Checks both controls and both answers each time, so a key that changes one choice is also
    // shown to leave the other alone. dialog is captured by value, because copies of this lambda
    // run later, inside the steps.
    auto expect = [=](bool people, bool ending, const char* applies_to, const char* outcome) {
        EXPECT_EQ(dialog->people_only->IsEnabled(), people);
        EXPECT_EQ(dialog->ending_message->IsEnabled(), ending);
        EXPECT_EQ(dialog->values().applies_to, applies_to);
        EXPECT_EQ(dialog->values().outcome, outcome);
    };
    // people_only follows the target and ending_message the outcome, independently. Right moves to
    // "nothing" and disables people_only; Down to "win" enables ending_message, and "lose" keeps
    // it enabled. Left, back to "one thing", enables people_only again while "lose" still keeps
    // ending_message enabled.
    std::vector<Step> steps = {
        once_up(dialog, dialog->verb),
        focus(dialog->applies_to),
        press(dialog->applies_to, WXK_RIGHT),
        {[=] { return dialog->applies_to->GetSelection() == 1; }, [=] { expect(false, false, "nothing", "continue"); }},
        focus(dialog->outcome),
        press(dialog->outcome, WXK_DOWN),
        {[=] { return dialog->outcome->GetSelection() == 1; }, [=] { expect(false, true, "nothing", "win"); }},
        press(dialog->outcome, WXK_DOWN),
        {[=] { return dialog->outcome->GetSelection() == 2; }, [=] { expect(false, true, "nothing", "lose"); }},
        focus(dialog->applies_to),
        press(dialog->applies_to, WXK_LEFT),
        {[=] { return dialog->applies_to->GetSelection() == 0; }, [=] { expect(true, true, "one thing", "lose"); }},
        press(dialog->applies_to, WXK_ESCAPE),
    };
    EXPECT_EQ(run(dialog, std::move(steps)), wxID_CANCEL);
}

TEST(WizardKindKeys, TheCharacterKindAndTheConversationModeByTheirKeys) {
    auto* character = new CharacterWizardDialog(nullptr, {"Kitchen"});
    // One Down moves from entry 0 to entry 1, which is answered as "man".
    EXPECT_EQ(run(character, {once_up(character, character->name),
                              focus(character->kind),
                              press(character->kind, WXK_DOWN),
                              {[=] { return character->kind->GetSelection() == 1; },
                               [=] { EXPECT_EQ(character->values().kind, "man"); }},
                              press(character->kind, WXK_ESCAPE)}),
              wxID_CANCEL);

    auto* conversation = new ConversationWizardDialog(nullptr, {"Ann"});
    // Ends with Enter pressed in the mode control itself, so Enter must mean OK outside the text
    // fields too.
    EXPECT_EQ(run(conversation, {once_up(conversation, conversation->person),
                                 focus(conversation->mode),
                                 press(conversation->mode, WXK_DOWN),
                                 {[=] { return conversation->mode->GetSelection() == 1; },
                                  [=] { EXPECT_EQ(conversation->values().mode, "tell"); }},
                                 press(conversation->mode, WXK_DOWN),
                                 {[=] { return conversation->mode->GetSelection() == 2; },
                                  [=] { EXPECT_EQ(conversation->values().mode, "both"); }},
                                 press(conversation->mode, WXK_RETURN)}),
              wxID_OK);
}

}  // namespace
}  // namespace quill::creator_ui::dialogs
