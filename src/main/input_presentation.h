#pragma once
// How the game screen's input line and status line look to a screen-reader
// user for what the game waits for.
#include <string>

#include "services/session_window.h"

namespace quill {

// The presentation for "char", "line" and every other mode (the game is busy).
InputPresentation input_presentation(const std::string& mode);

// What the status line shows while the game has given no status.
inline constexpr const char* NO_STATUS_TEXT = "No status information available.";

}  // namespace quill
