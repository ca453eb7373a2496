#pragma once
// Which creator a project folder belongs to, and making a new project of the
// kind the new-project dialog asks for: the hub's decisions, without the
// toolkit. The folder key by which the hub keeps one window per project
// folder is here too. The GUI thread.
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "creator_ui/gamebook/model.h"
#include "creator_ui/inform/project_model.h"
#include "creator_ui/tads/model.h"

namespace quill::creator_ui {

// The new-project dialog's answer, in the order the new-project command reads it.
struct NewProjectValues {
    std::string name;                 // as typed
    std::string author;               // as typed; empty when left blank
    std::filesystem::path directory;  // as typed; empty for a blank field
    std::string project_type;         // "parser", "tads3" or "gamebook"
    bool operator==(const NewProjectValues&) const = default;
};

// The kind of project made for the story type at index of the new-project
// dialog's radio box: "parser", "tads3" or "gamebook"; "parser" for any index
// outside 0 to 2, none chosen included.
std::string project_type_for(int index);

// The folder typed into the new-project dialog as a path, not validated. An
// empty or blank field gives an empty path rather than ".", so that the
// project is never made in whatever folder the program was started from; a
// relative folder stays relative.
std::filesystem::path project_folder_from(std::string_view text);

// A project as it was made or opened, of one of the three kinds.
using AnyProject = std::variant<CreatorProject, tads::TadsProject, gamebook::GamebookProject>;

// Makes the project the answer asks for, under its folder. ValueError
// "Choose a folder for the new project." for a blank folder (which would
// make the project wherever the program was started); otherwise what the
// kind's own creation refuses or fails with.
AnyProject create_new_project(const NewProjectValues& values);

// Opens the project in a chosen folder, or in the nearest folder above it
// that holds one (a project's Build or Source folder opens the project): a
// gamebook (its marker or its story.json says so), a TADS 3 project or an
// Inform project, tested in that order. Throws what the opening refuses or
// fails with (a marked gamebook whose story.json cannot be read says why),
// and NotFoundError "The folder ... is not an Inform, TADS 3 or gamebook
// project." when no folder holds one.
AnyProject open_any_project(const std::filesystem::path& folder);

// The same folder however it was reached: through a link, with "..", or
// with a trailing separator.
std::filesystem::path folder_key(const std::filesystem::path& folder);

}  // namespace quill::creator_ui
