#include "creator_ui/hub/project_routing.h"

#include <system_error>

#include "creator_ui/gamebook/storage.h"
#include "creator_ui/inform/project_storage.h"
#include "creator_ui/tads/storage.h"
#include "platform/paths.h"
#include "util/errors.h"
#include "util/text.h"

namespace quill::creator_ui {
namespace fs = std::filesystem;

std::string project_type_for(int index) {
    switch (index) {
        case 1:
            return "tads3";
        case 2:
            return "gamebook";
        default:
            return "parser";
    }
}

fs::path project_folder_from(std::string_view text) {
    if (text::strip(text).empty()) return {};
    return fs::path(std::string(text));
}

AnyProject create_new_project(const NewProjectValues& values) {
    if (values.directory.empty()) throw ValueError("Choose a folder for the new project.");
    if (values.project_type == "gamebook")
        return gamebook::create_gamebook_project(values.directory, values.name, values.author);
    if (values.project_type == "tads3") return tads::create_tads_project(values.directory, values.name, values.author);
    return create_project(values.directory, values.name, values.author);
}

AnyProject open_any_project(const fs::path& folder) {
    if (gamebook::is_gamebook_project(folder)) return gamebook::open_gamebook(folder);
    if (tads::is_tads_project(folder)) return tads::open_tads_project(folder);
    return open_project(folder);
}

fs::path folder_key(const fs::path& folder) {
    std::error_code error;
    fs::path key = platform::resolved_path(folder, error);
    if (error) key = key.lexically_normal();
    if (!key.has_filename() && key.has_parent_path() && key != key.root_path()) key = key.parent_path();
    return key;
}

}  // namespace quill::creator_ui
