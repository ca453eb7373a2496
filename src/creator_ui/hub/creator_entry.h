#pragma once
// The creator's one entry from the player: the contract number and the
// operation that opens the creator window. This header pulls in nothing of
// the creator's windows, so the player can read the version and name the
// callback types without them; the window is built on the first call.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "services/test_run.h"

class wxWindow;

namespace quill::creator_ui {

class CreatorWindow;

// The player keeps its own copy and opens the creator only when both agree.
inline constexpr int CREATOR_API_VERSION = 1;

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

// Opens the one creator window, or raises and focuses it when it is already
// on screen, and returns it. The values are handed on unchanged; nothing is
// caught, so a failure to build the window reaches the caller.
CreatorWindow* open_creator(wxWindow* parent, const std::filesystem::path& application_directory,
                            const std::filesystem::path& data_directory, PlayGameCallback play_game = {},
                            RunTestCallback run_test = {});

}  // namespace quill::creator_ui
