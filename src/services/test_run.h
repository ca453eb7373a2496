#pragma once
// The plan of an automated test run: which command goes at each input
// prompt, when the run is complete and when it cannot go on; and what the
// creator is told when a run ends. Plain data: the player's session does the
// sending, the timing and the reporting.
#include <optional>
#include <string>
#include <vector>

namespace quill {

// How an automated test run in the player ended.
struct TestRunOutcome {
    bool success = false;
    std::string message;
    // The session's transcript, with line feeds, naming the game by its stem.
    std::string transcript;
    int commands_sent = 0;
    int commands_total = 0;
};

enum class TestPromptAction { SEND, COMPLETE, WAIT, FAIL };

// The plan's answer to one prompt: the command to send, or the reason the
// run fails.
struct TestPromptDecision {
    TestPromptAction action = TestPromptAction::WAIT;
    std::optional<std::string> value;

    bool operator==(const TestPromptDecision&) const = default;
};

inline constexpr const char* SINGLE_KEY_REFUSED =
    "The game requested single-key input. Automated tests currently support line commands only.";

// What a test run will send, and how far the run has got.
struct TestRunPlan {
    std::string name;
    std::vector<std::string> commands;
    // The next command to hand out, which is also how many have been.
    int next_index = 0;
    // A command has been handed out and no line prompt has been seen since.
    bool waiting_for_response = false;
    // Completed or failed: every later prompt is told to wait.
    bool finished = false;

    // The name and commands stripped of white space at both ends, empty
    // commands left out; a blank name becomes "Unnamed test".
    static TestRunPlan create(const std::string& name, const std::vector<std::string>& commands);

    // The commands not handed out yet.
    int remaining() const;

    // What to do at a prompt for `input_mode` ("line", "char" or another):
    // a single key fails the run, a line prompt hands out the next command
    // or, with none left, completes it; anything else waits.
    TestPromptDecision prompt_action(const std::string& input_mode);
};

// The time-out of each wait for a prompt, the pause before a command is
// written, and the interval within which two reports of a prompt from
// different sources are one input request seen twice.
inline constexpr int TEST_PROMPT_TIMEOUT_MS = 30000;
inline constexpr int TEST_SEND_DELAY_MS = 75;
inline constexpr double TEST_DUPLICATE_PROMPT_SECONDS = 1.0;

}  // namespace quill
