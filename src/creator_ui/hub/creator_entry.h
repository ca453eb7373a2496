#pragma once
// The creator's one entry from the player: the contract number and the
// operation that opens the creator window. This header pulls in nothing of
// the creator's windows, so the player can read the version and name the
// callback types (common/callbacks.h) without them; the window is built on
// the first call.
#include <filesystem>

#include "creator_ui/common/callbacks.h"

class wxWindow;

namespace quill::creator_ui {

class CreatorWindow;

// The player keeps its own copy and opens the creator only when both agree.
inline constexpr int CREATOR_API_VERSION = 1;

// Opens the one creator window, or raises and focuses it when it is already
// on screen, and returns it. The values are handed on unchanged; nothing is
// caught, so a failure to build the window reaches the caller.
CreatorWindow* open_creator(wxWindow* parent, const std::filesystem::path& application_directory,
                            const std::filesystem::path& data_directory, PlayGameCallback play_game = {},
                            RunTestCallback run_test = {});

}  // namespace quill::creator_ui
