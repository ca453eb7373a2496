#pragma once
// Words the interpreter adapters and the services both use about a story and
// its interpreter: the story file's suffix and the names of the input modes.
// Kept here, beneath both, so that neither folder has to include the other.
#include <filesystem>
#include <string>

namespace quill {

// What the interpreter waits for: one of the three INPUT_MODE_ texts.
using InputMode = std::string;
inline constexpr const char* INPUT_MODE_LINE = "line";              // a typed line, through send
inline constexpr const char* INPUT_MODE_CHAR = "char";              // a single key, through send_key
inline constexpr const char* INPUT_MODE_UNAVAILABLE = "unavailable";  // nothing the player can type

// The suffix of the story file's name as the name writes it: from its last
// dot on, when that dot is not the name's first character. So "story." has
// the suffix "." and ".z5" none; a name without a suffix gives "".
std::string story_suffix(const std::filesystem::path& game_path);

// story_suffix, case-folded: the form every suffix table is compared in.
std::string folded_story_suffix(const std::filesystem::path& game_path);

}  // namespace quill
