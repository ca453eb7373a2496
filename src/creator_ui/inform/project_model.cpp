/*
 * Stamps project records with the current UTC time as text.
 */
#include "creator_ui/inform/project_model.h"

#include <utility>

#include "util/time.h"

namespace quill::creator_ui {

// open_project overwrites both stamps afterwards; a new project keeps created, while save_project
// renews modified.
CreatorProject::CreatorProject(std::filesystem::path root_, std::string title_)
    : root(std::move(root_)), title(std::move(title_)), created(time::utc_now_iso()), modified(time::utc_now_iso()) {}

void CreatorProject::touch() { modified = time::utc_now_iso(); }

}  // namespace quill::creator_ui
