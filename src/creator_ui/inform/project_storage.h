#pragma once
// The Inform project folder on disk: "NAME.inform" holding Source/story.ni,
// Build/, uuid.txt and the metadata file ".quill-project.json" (older projects
// have "quill-project.json", read until the next save moves it). The folder and
// file rules all creators keep are in common/project_folders and
// common/json_records. Every message raised here is written for the user; the
// creator window shows it unchanged.
#include <filesystem>
#include <string>
#include <string_view>

#include "creator_ui/common/json_records.h"
#include "creator_ui/common/project_folders.h"
#include "creator_ui/inform/project_model.h"

namespace quill::creator_ui {

// The starter story: the title line, an empty line and one room with its
// description, each line ended by a line feed.
std::string initial_source(std::string_view title, std::string_view author = "");

// Makes "NAME.inform" under parent_directory ("~" and links resolved), its
// uuid.txt and the first save. An existing empty folder is used; a non-empty
// one throws AlreadyExistsError. The title is the validated name, the author
// is stored trimmed.
CreatorProject create_project(const std::filesystem::path& parent_directory, std::string_view name,
                              std::string_view author = "");

// Writes the story, then the metadata, each through a ".part" sibling that
// replaces the target; sets modified first. Creates Source and Build when
// missing. A failed step leaves its ".part" file behind, so the new text is
// never lost; throws IoError or ValueError. Once the metadata is written, a
// metadata file under the old name is removed.
void save_project(CreatorProject& project);

// The project root for a chosen folder, Source/story.ni or either metadata file
// (names compared without letter case). A folder, or a path where nothing
// exists, comes back resolved; any other file throws ValueError.
std::filesystem::path locate_project(const std::filesystem::path& path);

// The text as reading the story file gives it: a carriage return, alone or
// before a line feed, made one line feed.
std::string line_feeds_only(std::string_view text);

// Reads the project at what locate_project finds. The names "Source",
// "story.ni" and the metadata names are found in any letter case, the exact
// spelling first, the new name before the old. Missing metadata gives the
// record's defaults; metadata that
// cannot be read or parsed makes opening fail. Writes nothing.
CreatorProject open_project(const std::filesystem::path& path);

}  // namespace quill::creator_ui
