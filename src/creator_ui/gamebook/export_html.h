#pragma once
// The web release of a gamebook: a folder holding a self-contained reader page
// ("index.html"), the story data ("story.json"), a "README.txt" and, when the
// author chose a local stylesheet, a copy of it; and a ZIP archive of that
// folder beside it. The page plays the book in any current browser with no
// server. Story texts reach the page as data and are shown as plain text.
#include <filesystem>
#include <string>
#include <string_view>

#include "creator_ui/gamebook/model.h"

namespace quill::creator_ui::gamebook {

// A file-name-safe form of a title or version: trimmed, every run of
// characters other than ASCII letters, digits, ".", "_" and "-" made one "-",
// "-" stripped from both ends; "gamebook" when nothing is left.
std::string safe_name(std::string_view value);

// What the page's stylesheet link points to: "" for none, a web address as
// it stands, or the bare file name of a local CSS file (relative paths taken
// under the project root), which is copied into `destination` with its times.
// Throws ValueError when a local stylesheet is missing, or is not a regular
// CSS file (a link, a folder or a name not ending in ".css" in any case).
std::string _stylesheet(const GamebookProject& project, const std::filesystem::path& destination);

// Writes the release folder safe_name(title) + "-" + safe_name(version) under
// `output_directory`, replacing an earlier one whole, and its ".zip" beside
// it; returns the path of its "index.html". Refused with a ValueError, before
// anything on disk is touched, while the story health reports an error or
// the stylesheet cannot be used, and with an IoError when the output folder
// or the release folder is a symbolic link (or a file stands in the way).
// Other file-system failures are IoErrors; nothing is rolled back.
// The project is only read: in the release, names in conditions and effects
// take the spelling of the variable or item they match by case folding.
std::filesystem::path build_html(const GamebookProject& project, const std::filesystem::path& output_directory);

}  // namespace quill::creator_ui::gamebook
