/*
 * Steps an automated test through its commands, one for each line prompt. create cleans the list;
 * prompt_action then advances next_index and sets the flags at each prompt. Once finished is set,
 * it answers WAIT without touching the plan.
 */
#include "services/test_run.h"

#include <algorithm>
#include <utility>

#include "util/story_terms.h"
#include "util/text.h"

namespace quill {

TestRunPlan TestRunPlan::create(const std::string& name, const std::vector<std::string>& commands) {
    TestRunPlan plan;
    plan.name = text::strip(name);
    if (plan.name.empty()) plan.name = "Unnamed test";
    for (const std::string& command : commands) {
        std::string cleaned = text::strip(command);
        if (!cleaned.empty()) plan.commands.push_back(std::move(cleaned));
    }
    return plan;
}

int TestRunPlan::remaining() const { return std::max(0, static_cast<int>(commands.size()) - next_index); }

TestPromptDecision TestRunPlan::prompt_action(const std::string& input_mode) {
    if (finished) return {TestPromptAction::WAIT, std::nullopt};
    if (input_mode == INPUT_MODE_CHAR) {
        finished = true;
        return {TestPromptAction::FAIL, SINGLE_KEY_REFUSED};
    }
    if (input_mode != INPUT_MODE_LINE) return {TestPromptAction::WAIT, std::nullopt};
    // Cleared before the end check, so a completed run is not left waiting. Completion takes one
    // line prompt more than there are commands: two give SEND, SEND, COMPLETE.
    waiting_for_response = false;
    if (next_index >= static_cast<int>(commands.size())) {
        finished = true;
        return {TestPromptAction::COMPLETE, std::nullopt};
    }
    waiting_for_response = true;
    return {TestPromptAction::SEND, commands[static_cast<std::size_t>(next_index++)]};
}

}  // namespace quill
