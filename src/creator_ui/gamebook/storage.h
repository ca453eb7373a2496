#pragma once
// The gamebook project folder: "story.json" holds the whole project,
// "quill-project.json" beside it is a short marker saying the folder holds a
// gamebook. Both are written through a ".json.part" sibling that then
// replaces the file. Every message raised here is written for the user: the
// creator windows show it as it stands.
#include <filesystem>
#include <string_view>

#include <nlohmann/json.hpp>

#include "creator_ui/gamebook/model.h"

namespace quill::creator_ui::gamebook {

// The story data: every field of the project and of each record in it, in
// declaration order, copied (nothing shared with the project). Holds no
// "project_type"; save_gamebook adds it.
nlohmann::ordered_json to_dict(const GamebookProject& project);

// A project read from story data by the tolerant reading rules: a key that is
// absent takes its default; a present key is read by its rule, so that loose
// types are taken over and "false" as text reads as true. Unknown keys are
// ignored; missing passage and choice ids are drawn afresh. Throws ValueError
// naming the place ("story.json: passage 2, choice 1, random outcome 1: the
// weight 'abc' is not a whole number.") for the first fault in reading order:
// every passage first, a passage's choices before its own keys.
GamebookProject from_dict(const nlohmann::ordered_json& data);

// Makes the folder named by the trimmed name under parent ("~" expanded,
// absolute, links resolved), a project titled by it with its first passage
// "Beginning", and saves it. Throws ValueError "Enter a valid project name."
// (blank, "." or "..", or an INVALID_FILENAME character), AlreadyExistsError
// "A non-empty folder already exists at FOLDER" (an empty one is used), or
// the save's IoError; after a failed save the files it wrote are removed, and
// the folder too when this call made it, so the same name can be tried again.
GamebookProject create_gamebook_project(const std::filesystem::path& parent, std::string_view name,
                                        std::string_view author = "");

// The project's story file: root joined with "story.json". Looks at nothing.
std::filesystem::path gamebook_path(const GamebookProject& project);

// Makes the root folder if missing, sets modified, writes the story file and
// then the marker. Throws IoError at the first failure; when the story file
// failed, the previous story.json and marker are left as they were.
void save_gamebook(GamebookProject& project);

// The project in the folder at path, or in the folder of the file path names
// ("~" expanded, absolute, links resolved); root becomes that folder. Throws
// NotFoundError "No story.json was found in FOLDER", IoError when it cannot
// be read, ValueError when it begins with a byte-order mark, is not UTF-8,
// is not JSON or breaks the reading rules.
GamebookProject open_gamebook(const std::filesystem::path& path);

// True when the folder at path (or of the file path names, taken as given)
// holds a story.json whose top-level "project_type" is exactly "gamebook".
// A story.json that is missing, unreadable, not UTF-8 (a byte-order mark
// included) or not JSON answers false; one whose top level is not an object
// throws ValueError.
bool is_gamebook_project(const std::filesystem::path& path);

}  // namespace quill::creator_ui::gamebook
