/*
 * Tests a plan that feeds a list of commands to a game, one for each line prompt. Creating a plan
 * cleans its name and commands; after that each prompt both returns a decision and moves the
 * plan's state on, so the tests check the two together after every step.
 */
#include "services/test_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quill {
namespace {

TEST(TestRunPlan, KeepsTheCleanedCommandsInOrderAndNamesABlankTest) {
    // Five entries leave three commands: the ends are trimmed and the two blank entries dropped,
    // so remaining() starts at 3.
    TestRunPlan plan = TestRunPlan::create("  smoke test \t", {" look ", "", "   ", "take lamp", "\nnorth\n"});
    EXPECT_EQ(plan.name, "smoke test");
    EXPECT_EQ(plan.commands, (std::vector<std::string>{"look", "take lamp", "north"}));
    EXPECT_EQ(plan.next_index, 0);
    EXPECT_FALSE(plan.waiting_for_response);
    EXPECT_FALSE(plan.finished);
    EXPECT_EQ(plan.remaining(), 3);
    // A no-break space counts as blank too, so this name falls back to the default.
    EXPECT_EQ(TestRunPlan::create(" \u00a0 ", {}).name, "Unnamed test");
}

TEST(TestRunPlan, AnswersEachPromptAsTheRunStands) {
    using A = TestPromptAction;
    // One prompt's mode, the decision it should bring and the plan's state afterwards.
    struct Prompt {
        const char* mode;
        TestPromptDecision decision;
        int next_index;
        bool waiting;
        bool finished;
        int remaining;
    };
    struct Case {
        const char* name;
        std::vector<std::string> commands;
        std::vector<Prompt> prompts;
    };
    // In the first case remaining goes 2 - 1 = 1, then 2 - 2 = 0, and one more line prompt
    // completes the run. Once finished, a plan answers WAIT, even to a single-key prompt.
    const Case cases[] = {
        {"every line prompt hands out one command, the one after the last completes",
         {"look", "north"},
         {{"line", {A::SEND, "look"}, 1, true, false, 1},
          {"unavailable", {A::WAIT, std::nullopt}, 1, true, false, 1},
          {"line", {A::SEND, "north"}, 2, true, false, 0},
          {"line", {A::COMPLETE, std::nullopt}, 2, false, true, 0},
          {"line", {A::WAIT, std::nullopt}, 2, false, true, 0},
          {"char", {A::WAIT, std::nullopt}, 2, false, true, 0}}},
        {"an empty plan completes at its first line prompt", {}, {{"line", {A::COMPLETE, std::nullopt}, 0, false, true, 0}}},
        {"a single key fails the run at any point, counting what was handed out",
         {"look", "north"},
         {{"line", {A::SEND, "look"}, 1, true, false, 1},
          {"char", {A::FAIL, SINGLE_KEY_REFUSED}, 1, true, true, 1},
          {"line", {A::WAIT, std::nullopt}, 1, true, true, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One plan serves all prompts of a case, so each row depends on the rows before it and
        // their order matters.
        TestRunPlan plan = TestRunPlan::create("t", c.commands);
        for (const Prompt& p : c.prompts) {
            SCOPED_TRACE(p.mode);
            EXPECT_EQ(plan.prompt_action(p.mode), p.decision);
            EXPECT_EQ(plan.next_index, p.next_index);
            EXPECT_EQ(plan.waiting_for_response, p.waiting);
            EXPECT_EQ(plan.finished, p.finished);
            EXPECT_EQ(plan.remaining(), p.remaining);
        }
    }
    // The table compares against the constant itself and would not notice a changed wording, so
    // the text is spelled out here.
    EXPECT_EQ(std::string(SINGLE_KEY_REFUSED),
              "The game requested single-key input. Automated tests currently support line commands only.");

    TestRunPlan overrun = TestRunPlan::create("t", {"look"});
    // One command less an index of 5 would give -4.
    overrun.next_index = 5;
    EXPECT_EQ(overrun.remaining(), 0) << "never below nothing";
}

}  // namespace
}  // namespace quill
