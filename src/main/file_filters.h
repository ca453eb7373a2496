#pragma once
// The file choosers' filters, in the toolkit's form "label|patterns|label|
// patterns", with the patterns made here from the suffix tables. The file
// dialogs of this system compare patterns letter for letter, so each suffix
// becomes a pattern that matches it in any letter case ("*.[zZ]5"), and
// "All files" lists every file, names without a dot included.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

inline constexpr const char* ALL_FILES_LABEL = "All files";
// Matches every name, with or without a dot.
inline constexpr const char* ALL_FILES_PATTERN = "*";

// The suffixes of the games the player saves itself and of the Glulx
// interpreter's saved games.
inline constexpr const char* SAVED_GAME_SUFFIXES[] = {".glksave", ".sav"};

// "*" and the suffix with each ASCII letter as a bracket of its two cases:
// "*.[zZ][bB][lL][oO][rR][bB]" for ".zblorb"; other characters as they are.
std::string any_case_pattern(std::string_view suffix);

struct FileFilter {
    std::string label;
    std::vector<std::string> suffixes;
};

// The filters in order, each suffix as any_case_pattern and joined by ";",
// then "All files".
std::string file_wildcard(const std::vector<FileFilter>& filters);

// "Open game": every supported game, then each kind's games, then all
// files; or, for one format ("glulx", "tads", anything else Z-code), that
// format's games and all files.
std::string open_game_wildcard(const std::optional<std::string>& game_format);

// The interpreter's file prompt: saved games and all files for a saved
// game, all files alone for anything else.
std::string file_prompt_wildcard(bool saved_game);

}  // namespace quill
