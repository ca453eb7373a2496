#pragma once
// The calls a creator window is handed: the player's two operations on a
// built story (play it, or run a saved test through it) and the line jump
// that a result dialog calls on the window that opened it. Types only; the
// player's side fills them, a creator window calls them on the GUI thread.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "services/test_run.h"

namespace quill::creator_ui {

// How an automated test run in the player ended.
using quill::TestRunOutcome;

// Called once, on the GUI thread, when a test run has ended.
using TestRunCompleteCallback = std::function<void(const TestRunOutcome& outcome)>;

// Moves the creator's source editor to a 1-based line of the story; a
// line of 0 or less, or one the editor does not have, moves nothing.
using LineJumpCallback = std::function<void(int line)>;

// Opens a built story file in the player. Empty when the player gives none.
using PlayGameCallback = std::function<void(const std::filesystem::path& story)>;

// Plays a built story file with the commands, one per input prompt, and
// returns at once; on_complete (which may be empty) is called later. Empty
// when the player gives none.
using RunTestCallback =
    std::function<void(const std::filesystem::path& story, const std::string& test_name,
                       const std::vector<std::string>& commands, TestRunCompleteCallback on_complete)>;

}  // namespace quill::creator_ui
