#include "creator_ui/hub/project_routing.h"

#include <optional>
#include <system_error>

#include "creator_ui/gamebook/storage.h"
#include "creator_ui/inform/project_storage.h"
#include "creator_ui/tads/storage.h"
#include "platform/paths.h"
#include "util/errors.h"
#include "util/json_file.h"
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

namespace {

// The folder's own marker says it is a gamebook: then a story that cannot be
// read is that gamebook's fault to report, not a sign of another kind.
bool marked_gamebook(const fs::path& folder) {
    std::error_code error;
    const fs::path marker = folder / "quill-project.json";
    if (!fs::is_regular_file(marker, error)) return false;
    const std::optional<ordered_json> document = read_json(marker);
    if (!document || !document->is_object()) return false;
    const auto type = document->find("project_type");
    return type != document->end() && type->is_string() && type->get_ref<const std::string&>() == "gamebook";
}

// The project the folder itself holds, nothing when it holds none.
std::optional<AnyProject> project_in(const fs::path& folder) {
    if (marked_gamebook(folder) || gamebook::is_gamebook_project(folder)) return gamebook::open_gamebook(folder);
    if (tads::is_tads_project(folder)) return tads::open_tads_project(folder);
    try {
        return open_project(folder);
    } catch (const NotFoundError&) {
        return std::nullopt;
    }
}

}  // namespace

AnyProject open_any_project(const fs::path& folder) {
    std::error_code error;
    fs::path start = fs::absolute(folder, error);
    if (error) start = folder;
    start = start.lexically_normal();
    if (!start.has_filename() && start.has_parent_path()) start = start.parent_path();
    if (fs::is_regular_file(start, error)) {
        // A project file chosen itself: the folder it is in.
        if (auto project = project_in(start)) return std::move(*project);
        start = start.parent_path();
    }
    // A folder inside a project (its Build or Source folder) opens that project.
    for (fs::path candidate = start;; candidate = candidate.parent_path()) {
        if (auto project = project_in(candidate)) return std::move(*project);
        if (candidate == candidate.root_path() || !candidate.has_parent_path()) break;
    }
    throw NotFoundError("The folder " + start.string() + " is not an Inform, TADS 3 or gamebook project.");
}

fs::path folder_key(const fs::path& folder) {
    std::error_code error;
    fs::path key = platform::resolved_path(folder, error);
    if (error) key = key.lexically_normal();
    if (!key.has_filename() && key.has_parent_path() && key != key.root_path()) key = key.parent_path();
    return key;
}

}  // namespace quill::creator_ui
