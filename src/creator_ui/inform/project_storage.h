#pragma once
// The Inform project folder on disk: "NAME.inform" holding Source/story.ni,
// Build/, uuid.txt and the metadata file "quill-project.json". Every message
// raised here is written for the user; the creator window shows it unchanged.
#include <filesystem>
#include <string>
#include <string_view>

#include "creator_ui/inform/project_model.h"
#include "util/json_file.h"
#include "util/regex.h"

namespace quill::creator_ui {

// One of the nine characters that Windows refuses in a folder name:
// < > : " / \ | ? *  (control characters are not among them).
extern const Regex INVALID_FILENAME;

// The name without surrounding white space. Throws ValueError "Enter a project
// name." when nothing is left, and "The project name contains characters
// Windows cannot use in a folder name." for "." and ".." and for a name
// holding an INVALID_FILENAME character.
std::string validate_project_name(std::string_view name);

// Throws AlreadyExistsError "A non-empty folder already exists at FOLDER"
// when the folder holds any entry, hidden ones included; a missing or empty
// folder passes. IoError when an existing one cannot be listed.
void refuse_non_empty_folder(const std::filesystem::path& folder);

// The shared rules of a project folder's files, also used by the TADS storage.

// Writes bytes whole to path, replacing what is there in place; IoError
// naming the file.
void write_whole_file(const std::filesystem::path& path, std::string_view bytes);

// The project file's top-level object. Refuses with a sentence naming the
// file: IoError when it cannot be read, ValueError for a leading byte-order
// mark, text that is not UTF-8, broken JSON and a top level that is no object.
ordered_json read_project_file(const std::filesystem::path& file);

// The member format_version as a whole number: a fraction cut toward zero,
// true and false as 1 and 0, a text holding a whole decimal number parsed;
// `missing` when there is no such member. Anything else, null included,
// throws ValueError naming the file.
int read_format_version(const ordered_json& meta, const std::filesystem::path& file, int missing);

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
// never lost; throws IoError or ValueError.
void save_project(CreatorProject& project);

// The project root for a chosen folder, Source/story.ni or quill-project.json
// (names compared without letter case). A folder, or a path where nothing
// exists, comes back resolved; any other file throws ValueError.
std::filesystem::path locate_project(const std::filesystem::path& path);

// The text as reading the story file gives it: a carriage return, alone or
// before a line feed, made one line feed.
std::string line_feeds_only(std::string_view text);

// Reads the project at what locate_project finds. The names "Source",
// "story.ni" and "quill-project.json" are found in any letter case, the exact
// spelling first. Missing metadata gives the record's defaults; metadata that
// cannot be read or parsed makes opening fail. Writes nothing.
CreatorProject open_project(const std::filesystem::path& path);

}  // namespace quill::creator_ui
