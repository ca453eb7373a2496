/*
 * Checks how logic_rule_source turns the fields of a LogicRule into the text of one Inform rule,
 * and with which message it refuses fields that do not fit. Accepted rules are compared as whole
 * texts; refused ones go through refusal, which hands back the outcome as a string, either the
 * message or "(accepted)". The lists of choices in story_logic are also run through, so a choice
 * added there is tried without a new case here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creator_ui/inform/logic_blocks.h"
#include "creator_ui/inform/story_logic.h"
#include "support/refusal.h"

namespace quill::creator_ui {
namespace {

using story_logic::LogicRule;
using testing_support::refusal;

// The event gives the heading, with any condition after "when"; the body holds the message, the
// variable change and the follow-up in that order. Semicolons join the steps and a full stop
// closes the last, so adding a step at the end changes the punctuation of the one before it. In
// the Vault rule the move ends with a semicolon because "continue the action" still follows.
TEST(SingleFormRule, WritesWholeRules) {
    struct Case {
        LogicRule rule;
        std::string text;
    };
    // A comparison can stand in two places. With a condition variable it goes into the heading:
    // Score, "is at least" and 3 give "when Score is at least 3". Without one it tests the
    // variable just changed and guards the follow-up: Health at 5 is first lowered by 5, then 0 is
    // less than 1 and the story ends. Quotation marks in spoken text become [quotation mark],
    // since a bare one would close the Inform string.
    const std::vector<Case> cases = {
        {{.event_type = "Every turn", .message = " The clock \"ticks\". "},
         "Every turn:\n"
         "\tsay \"The clock [quotation mark]ticks[quotation mark].\".\n"},
        // An After rule on going would stop the new room's description.
        {{.event_type = " Player enters a room ", .subject = "  Cold   Cellar ", .message = "Brr."},
         "After going to Cold Cellar:\n"
         "\tsay \"Brr.\";\n"
         "\tcontinue the action.\n"},
        {{.event_type = "Player examines something",
          .subject = "old map",
          .variable = "Map read",
          .change_type = "Set",
          .change_value = " true "},
         "After examining the old map:\n"
         "\tnow Map read is true.\n"},
        // Inform's own rule refuses an attack before any After rule runs.
        {{.event_type = "Player attacks something",
          .subject = "troll",
          .variable = "Anger",
          .change_type = "Increase",
          .change_value = "2"},
         "Instead of attacking the troll:\n"
         "\tincrease Anger by 2.\n"},
        // The comparison tests the changed variable before the follow-up;
        // the nested block is indented with tabs, one per level.
        {{.event_type = "Player takes something",
          .subject = "coin",
          .variable = "Health",
          .change_type = "Decrease",
          .change_value = "5",
          .comparison = "is less than",
          .comparison_value = "1",
          .follow_up = "End the story"},
         "After taking the coin:\n"
         "\tdecrease Health by 5;\n"
         "\tif Health is less than 1:\n"
         "\t\tend the story saying \"The story has ended.\".\n"},
        {{.event_type = "Every turn",
          .condition_variable = "Score",
          .comparison = "is at least",
          .comparison_value = "3",
          .follow_up = "End the story finally",
          .follow_up_value = "You \"won\""},
         "Every turn when Score is at least 3:\n"
         "\tend the story finally saying \"You [quotation mark]won[quotation mark]\".\n"},
        {{.event_type = "Every turn", .message = "Tick.", .variable = "Lamp lit", .change_type = "Toggle"},
         "Every turn:\n"
         "\tsay \"Tick.\";\n"
         "\tif Lamp lit is true:\n"
         "\t\tnow Lamp lit is false;\n"
         "\totherwise:\n"
         "\t\tnow Lamp lit is true.\n"},
        {{.event_type = "Custom Inform event", .message = "No.", .custom_event = " Instead of jumping:: "},
         "Instead of jumping:\n"
         "\tsay \"No.\".\n"},
        {{.event_type = "Player enters a room",
          .subject = "Vault",
          .condition_variable = "Alarm",
          .comparison = " IS TRUE ",
          .follow_up = "Move the player to a room",
          .follow_up_value = " Cell "},
         "After going to Vault when Alarm is true:\n"
         "\tmove the player to Cell;\n"
         "\tcontinue the action.\n"},
        {{.event_type = "Every turn",
          .variable = "Mood",
          .change_type = "Set",
          .change_value = "2",
          .comparison = "equals",
          .comparison_value = "2",
          .follow_up = "Say another message",
          .follow_up_value = "Calm \"now\""},
         "Every turn:\n"
         "\tnow Mood is 2;\n"
         "\tif Mood is 2:\n"
         "\t\tsay \"Calm [quotation mark]now[quotation mark]\".\n"},
        // With nothing to follow, the comparison is the rule's condition alone.
        {{.event_type = "Every turn",
          .message = "Hm.",
          .variable = "Mood",
          .change_type = "Set",
          .change_value = "0",
          .condition_variable = "Mood",
          .comparison = "does not equal",
          .comparison_value = "0"},
         "Every turn when Mood is not 0:\n"
         "\tsay \"Hm.\";\n"
         "\tnow Mood is 0.\n"},
        // A message of spaces is no message.
        {{.event_type = "Every turn", .message = "  ", .follow_up = "Say another message", .follow_up_value = "Later;"},
         "Every turn:\n"
         "\tsay \"Later;\".\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(story_logic::logic_rule_source(c.rule), c.text) << c.text;
}

// Some cases break two rules at once, so the expected message fixes which check runs first. One
// sets a change without a variable and a condition on Score without a value: the condition's
// message is expected, so the condition is checked before the change.
TEST(SingleFormRule, RefusesWithTheFirstFailingStep) {
    // Starts with a space because the name of the field goes in front: "The room" plus this text
    // is the whole message for "Hall: east".
    const std::string COLON =
        " cannot contain a colon: Inform would take it as the start of a rule, and a section heading may not hold one.";
    const std::string BRACKETS = " cannot contain square brackets: Inform would read them as a comment.";
    struct Case {
        LogicRule rule;
        std::string message;
    };
    // Which fields are required depends on the choice made: a room event needs a subject, "Set"
    // needs a variable and a value, a move needs a destination. Spaces count as empty, and so does
    // a custom heading made only of colons, since nothing is left of " :: " once its ending colons
    // are dropped.
    const std::vector<Case> cases = {
        {{.event_type = "Player enters a room", .message = "m"}, "Enter a room."},
        {{.event_type = "Player examines something", .message = "m"}, "Enter an object."},
        {{.event_type = "Player takes something", .message = "m"}, "Enter an object."},
        {{.event_type = "Player attacks something", .message = "m"}, "Enter an object or character."},
        {{.event_type = "Player enters a room", .subject = "Hall: east", .message = "m"}, "The room" + COLON},
        {{.event_type = "Custom Inform event", .message = "m", .custom_event = "  "},
         "Enter the custom Inform event heading."},
        {{.event_type = "Custom Inform event", .message = "m", .custom_event = " :: "},
         "Enter the custom Inform event heading."},
        // The event is checked before the body, and compared with its letter case.
        {{.event_type = "player enters a room", .subject = "Hall"}, "Choose a recognised story event."},
        {{.event_type = "", .message = "m"}, "Choose a recognised story event."},
        {{.event_type = "Every turn", .change_type = "Set", .condition_variable = "Score", .comparison = "equals"},
         "Enter a value for the condition."},
        {{.event_type = "Every turn",
          .message = "m",
          .condition_variable = "Score [x]",
          .comparison = "equals",
          .comparison_value = "1"},
         "The condition variable" + BRACKETS},
        {{.event_type = "Every turn", .change_type = "Set"}, "Enter a variable to change."},
        {{.event_type = "Every turn", .variable = "Score", .change_type = "Set"},
         "Enter the value used by the variable change."},
        {{.event_type = "Every turn", .variable = "Score", .change_type = "Double", .change_value = "2"},
         "Choose a recognised variable change."},
        // A change given empty is not the default "No variable change".
        {{.event_type = "Every turn", .variable = "Score", .change_type = "", .change_value = "2"},
         "Choose a recognised variable change."},
        // The test of the changed variable needs its value as well.
        {{.event_type = "Every turn",
          .variable = "Score",
          .change_type = "Set",
          .change_value = "1",
          .comparison = "is at least",
          .follow_up = "End the story"},
         "Enter a value for the condition."},
        {{.event_type = "Every turn", .follow_up = "Say another message", .follow_up_value = " "},
         "Enter the follow-up message."},
        {{.event_type = "Every turn", .follow_up = "Move the player to a room"}, "Enter a destination room."},
        {{.event_type = "Every turn", .follow_up = "Move the player to a room", .follow_up_value = "[Hall]"},
         "The destination room" + BRACKETS},
        {{.event_type = "Every turn", .follow_up = "Jump"}, "Choose a recognised follow-up action."},
        {{.event_type = "Every turn", .follow_up = ""}, "Choose a recognised follow-up action."},
        {{.event_type = "Every turn"}, "Add a message, variable change, or follow-up action."},
        // Going on with the action is not something the author asked for.
        {{.event_type = "Player enters a room", .subject = "Hall"},
         "Add a message, variable change, or follow-up action."},
    };
    // A rule that is let through gives "(accepted)", which equals none of the messages, so a
    // missing refusal fails here just as a wrong message does.
    for (const Case& c : cases)
        EXPECT_EQ(refusal([&] { story_logic::logic_rule_source(c.rule); }), c.message) << c.message;
}

// Each loop varies one field over its list and fills the others with values that fit, so a refusal
// points to the choice under test. This catches a choice that is listed but that logic_rule_source
// does not handle.
TEST(SingleFormRule, EveryChoiceTheDialogOffersIsWritten) {
    for (const std::string& event : story_logic::EVENT_TYPES) {
        // Subject and custom_event are both filled because the events differ in what they need:
        // "Hall" serves as room, object or character, and the custom event takes its heading from
        // custom_event.
        const LogicRule rule{.event_type = event, .subject = "Hall", .message = "m", .custom_event = "Every turn"};
        EXPECT_EQ(refusal([&] { story_logic::logic_rule_source(rule); }), "(accepted)") << event;
    }
    for (const std::string& change : story_logic::CHANGE_TYPES) {
        // The message keeps the body from being empty for a choice that changes nothing, which
        // would otherwise be refused.
        const LogicRule rule{
            .event_type = "Every turn", .message = "m", .variable = "V", .change_type = change, .change_value = "1"};
        EXPECT_EQ(refusal([&] { story_logic::logic_rule_source(rule); }), "(accepted)") << change;
    }
    for (const std::string& comparison : story_logic::COMPARISON_TYPES) {
        // The condition variable puts the comparison in the heading. The value is there for
        // comparisons that need one; "is true" is written without it.
        const LogicRule rule{.event_type = "Every turn",
                             .message = "m",
                             .condition_variable = "V",
                             .comparison = comparison,
                             .comparison_value = "1"};
        EXPECT_EQ(refusal([&] { story_logic::logic_rule_source(rule); }), "(accepted)") << comparison;
    }
    for (const std::string& follow_up : story_logic::FOLLOW_UP_TYPES) {
        // "Hall" has to suit different follow-ups: it is the spoken text of a message, the closing
        // words of an ending or the destination of a move.
        const LogicRule rule{
            .event_type = "Every turn", .message = "m", .follow_up = follow_up, .follow_up_value = "Hall"};
        EXPECT_EQ(refusal([&] { story_logic::logic_rule_source(rule); }), "(accepted)") << follow_up;
    }
}

TEST(SingleFormRule, IsPlainInformTextWithoutABlockOfItsOwn) {
    const std::string text = story_logic::logic_rule_source({.event_type = "Every turn", .message = "m"});
    // The marker is searched for directly as well, so the check does not rest on what the
    // extractor recognises as a block.
    EXPECT_EQ(text.find(BLOCK_START), std::string::npos);
    EXPECT_TRUE(extract_logic_blocks(text).empty());
    // An empty result means there is no condition to write. A variable of spaces counts as missing
    // even beside a full comparison, and "No condition" overrides a variable and a value that are
    // filled in.
    EXPECT_EQ(story_logic::condition_text("  ", "equals", "1"), "");
    EXPECT_EQ(story_logic::condition_text("Score", "No condition", "1"), "");
}

}  // namespace
}  // namespace quill::creator_ui
