/*
 * Drives the verb wizard dialog by writing its public controls, with no window shown and no user
 * input. The tests read the form back through values(), and the last one hands that result to
 * verb_source and compares the Inform sentences it writes. Two choices, the target and the
 * outcome, decide which of the other controls are enabled, and the tests make them through one
 * helper that also refreshes that state. Answers are compared as a single line of text, so an
 * answer that differs shows next to the ones that agree.
 */
#include "creator_ui/inform/dialogs/verb_wizard.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <wx/dialog.h>

#include "creator_ui/inform/inform_verbs.h"
#include "creator_ui/inform/wizard_rules.h"

namespace quill::creator_ui::dialogs {
namespace {

// Puts the seven answers into one string so that a single comparison covers them all and a failure
// prints both sides. The brackets make empty answers and stray spaces visible: the verb " slap "
// prints as "[ slap ]", and people_only prints as 0 or 1.
std::string fields(const VerbAnswers& a) {
    std::ostringstream out;
    out << '[' << a.verb << "][" << a.synonyms << "][" << a.applies_to << "] people " << a.people_only << " ["
        << a.response << "][" << a.outcome << "][" << a.ending_message << ']';
    return out.str();
}

// Target 0 is one thing and 1 is nothing; outcome 0 continues, 1 wins and 2 loses. A selection set
// from code sends no event in wxWidgets, so without the last call the two dependent controls would
// keep the enabled state of the choice before.
void choose(VerbWizardDialog& dialog, int target, int outcome) {
    dialog.applies_to->SetSelection(target);
    dialog.outcome->SetSelection(outcome);
    dialog._update_enabled();
}

// Makes no choice at all, so the enabled states seen here are the ones the constructor leaves.
TEST(VerbWizardForm, OpensWithATargetContinuingAndNoEndingMessage) {
    VerbWizardDialog dialog(nullptr);
    EXPECT_EQ(dialog.GetTitle(), "Add a verb");
    EXPECT_EQ(dialog.GetName(), "Add a verb");
    EXPECT_EQ(dialog.applies_to->GetStringSelection(), "One thing or character");
    EXPECT_EQ(dialog.applies_to->GetName(), "What does the verb apply to?") << "as its label reads";
    EXPECT_EQ(dialog.outcome->GetStringSelection(), "Continue playing");
    EXPECT_TRUE(dialog.people_only->IsEnabled());
    EXPECT_FALSE(dialog.people_only->GetValue());
    EXPECT_FALSE(dialog.ending_message->IsEnabled());
    EXPECT_TRUE(dialog.ending_message->IsEmpty());
    EXPECT_EQ(dialog.GetMinSize(), wxSize(680, 600));
    // Members not named on the right take the struct's own defaults, so an untouched form has to
    // give those defaults apart from the two preselected answers.
    EXPECT_EQ(fields(dialog.values()), fields({.applies_to = "one thing", .outcome = "continue"}));
}

// One dialog lives through all the steps, so text or a tick lost in one step would show in a later
// one.
TEST(VerbWizardForm, TheTargetAndTheOutcomeEnableAndMaskButNeverClear) {
    VerbWizardDialog dialog(nullptr);
    dialog.verb->SetValue(" slap ");
    dialog.synonyms->SetValue("smack, hit");
    dialog.response->SetValue("Smack!\nOuch.");
    dialog.ending_message->SetValue("The end.");  // typed into the disabled field
    // The rows run in order. The third repeats the first after a target of nothing, so a control
    // that was disabled has to come back enabled.
    const struct {
        int target;
        int outcome;
        bool tick;  // set before the choice
        bool people_enabled;
        bool ending_enabled;
        // The answer expected from values(): the tick counts only with target 0, so a tick with
        // target 1 gives false although the box stays ticked.
        bool people_only;
        const char* applies_to;
        const char* outcome_word;
    } steps[] = {
        {0, 0, true, true, false, true, "one thing", "continue"},
        {1, 0, true, false, false, false, "nothing", "continue"},  // masked, not unticked
        {0, 0, true, true, false, true, "one thing", "continue"},
        {0, 1, false, true, true, false, "one thing", "win"},
        {1, 2, true, false, true, false, "nothing", "lose"},
        {0, 2, true, true, true, true, "one thing", "lose"},
        {1, 0, false, false, false, false, "nothing", "continue"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << s.target << ' ' << s.outcome << ' ' << s.tick);
        // The tick goes in before the choice so that _update_enabled meets it; if disabling
        // cleared the box, the GetValue check below would fail.
        dialog.people_only->SetValue(s.tick);
        choose(dialog, s.target, s.outcome);
        EXPECT_EQ(dialog.people_only->IsEnabled(), s.people_enabled);
        EXPECT_EQ(dialog.ending_message->IsEnabled(), s.ending_enabled);
        EXPECT_EQ(dialog.people_only->GetValue(), s.tick) << "disabling keeps the tick";
        // Only people_only is masked. The ending message is answered as "The end." even under
        // "continue", with its field disabled, and the verb keeps its outer spaces, so trimming
        // and dropping are left to verb_source.
        EXPECT_EQ(fields(dialog.values()), fields({.verb = " slap ",
                                                   .response = "Smack!\nOuch.",
                                                   .synonyms = "smack, hit",
                                                   .applies_to = s.applies_to,
                                                   .people_only = s.people_only,
                                                   .outcome = s.outcome_word,
                                                   .ending_message = "The end."}));
    }
}

// Each case gets a dialog of its own, so nothing carries over between them.
TEST(VerbWizardForm, EachOutcomeWritesTheGeneratorsText) {
    const struct {
        int target;
        int outcome;
        bool people_only;
        // Holds the typed texts only; target, outcome and people_only go in through their
        // controls, so the words for them come from the form.
        VerbAnswers typed;
        // The cases fix several rules of the text. "  HUG " is trimmed and lower-cased, then
        // capitalised at the start of a sentence. A win without an ending message says "You win!".
        // A people_only tick with target nothing writes no Check rule. Of the synonyms "Give
        // a\tSalute, wave" only the single word gets an "as something new" sentence, and the white
        // space inside the phrase stays.
        std::string expected;
    } cases[] = {
        {0,
         0,
         false,
         {.verb = "  HUG ", .response = "You hug [the noun]."},
         "Hug custom action is an action applying to one thing.\n"
         "Understand the command \"hug\" as something new.\n"
         "Understand \"hug [something]\" as hug custom action.\n"
         "Carry out hug custom action:\n"
         "    say \"You hug [the noun].\".\n"},
        {0,
         1,
         true,
         {.verb = "slap", .response = "Smack!"},
         "Slap custom action is an action applying to one thing.\n"
         "Understand the command \"slap\" as something new.\n"
         "Understand \"slap [something]\" as slap custom action.\n"
         "Check slap custom action when the noun is not a person:\n"
         "    say \"You can only slap a person.\" instead.\n"
         "Carry out slap custom action:\n"
         "    say \"Smack!\";\n"
         "    end the story finally saying \"You win!\".\n"},
        {1,
         2,
         true,
         {.verb = "jump", .response = "You leap \"high\".", .ending_message = "  You fell \"down\".  "},
         "Jump custom action is an action applying to nothing.\n"
         "Understand the command \"jump\" as something new.\n"
         "Understand \"jump\" as jump custom action.\n"
         "Carry out jump custom action:\n"
         "    say \"You leap [quotation mark]high[quotation mark].\";\n"
         "    end the story saying \"You fell [quotation mark]down[quotation mark].\".\n"},
        {0,
         0,
         false,
         {.verb = "salute", .response = "You salute.", .synonyms = "Give  a\tSalute, wave"},
         "Salute custom action is an action applying to one thing.\n"
         "Understand the command \"salute\" as something new.\n"
         "Understand the command \"wave\" as something new.\n"
         "Understand \"salute [something]\" as salute custom action.\n"
         "Understand \"give  a\tsalute [something]\" as salute custom action.\n"
         "Understand \"wave [something]\" as salute custom action.\n"
         "Carry out salute custom action:\n"
         "    say \"You salute.\".\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.verb);
        VerbWizardDialog dialog(nullptr);
        dialog.verb->SetValue(c.typed.verb);
        dialog.synonyms->SetValue(c.typed.synonyms);
        dialog.response->SetValue(c.typed.response);
        dialog.people_only->SetValue(c.people_only);
        // An ending typed and then left behind by going back to continuing.
        choose(dialog, c.target, 1);
        // Outcome 1 has just enabled the field. For a continuing case the expected text has no
        // "Left over.", although values() still carries it.
        dialog.ending_message->SetValue(c.outcome == 0 ? "Left over." : c.typed.ending_message);
        choose(dialog, c.target, c.outcome);
        EXPECT_EQ(verb_source(dialog.values()), c.expected);
    }
}

}  // namespace
}  // namespace quill::creator_ui::dialogs
