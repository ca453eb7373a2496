#pragma once
// A TADS 3 project on disk: the folder "NAME.tads3" holding the project file
// "quill-tads-project.json", the generated "story.t" and "makefile.t3m", and
// Build/obj and Build/sym for the compiler. The project file is the only
// store of the project; the two generated files are rewritten by every save
// and never read back. Every message raised here is written for the user and
// names the file or folder concerned; the creator window shows it unchanged.
#include <filesystem>
#include <string>
#include <string_view>

#include "creator_ui/common/project_folders.h"
#include "creator_ui/tads/model.h"

namespace quill::creator_ui::tads {

// The same nine characters, and the same name rules, as an Inform project.
using creator_ui::INVALID_FILENAME;

// The name without surrounding white space; ValueError as
// validate_project_name gives it.
std::string validate_name(std::string_view name);

// Makes "NAME.tads3" under parent_directory ("~" expanded, links resolved)
// with one starting room and saves it. An existing empty folder is used; a
// non-empty one throws AlreadyExistsError. When the first save fails, what it
// wrote is removed again, and the folder too when it was made here, so that
// the same name can be tried again.
TadsProject create_tads_project(const std::filesystem::path& parent_directory, std::string_view name,
                                std::string_view author = "");

// Makes the folders, renews modified, then writes "story.t" and
// "makefile.t3m" in place and the project file through its sibling
// "quill-tads-project.json.part", which replaces it in one step. Both texts
// are generated before anything is written. The first step that fails ends
// the save with its IoError; what earlier steps wrote stays.
void save_tads_project(TadsProject& project);
// The same save of the project as it is, modified left unchanged; only
// reads the project, so a copy of it can be written on another thread.
void write_tads_project(const TadsProject& project);

// Whether path, taken as it is, is a folder holding the project file as a
// regular file. Reads nothing; false for any file, the project file included.
bool is_tads_project(const std::filesystem::path& path);

// Reads the project in the folder path names ("~" expanded, links resolved),
// or in the folder of the file it names. NotFoundError when the folder holds
// no project file; ValueError naming the file for a file that cannot be
// read, a list member that is no array, a record that cannot be built or a
// format_version that is no whole number. Writes nothing.
TadsProject open_tads_project(const std::filesystem::path& path);

}  // namespace quill::creator_ui::tads
