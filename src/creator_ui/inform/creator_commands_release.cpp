// The Release Centre, Development Studio and snapshot restore commands of
// CreatorCommands.
#include <exception>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "creator_ui/inform/creator_commands.h"
#include "creator_ui/inform/project_storage.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/text.h"

namespace quill::creator_ui {
namespace fs = std::filesystem;

void CreatorCommands::show_release_center() {
    CreatorProject* project = _shell.project_record();
    if (!project) return;
    // save() has told the user why when it fails.
    if (_shell.is_dirty() && !_shell.save()) return;
    // One store for every pass: the checks and the packages read the same folder.
    DevelopmentStore store(project->root);
    const ReleaseBuilder build_release = [this, &store](const fs::path& output) {
        return _build_release_package(store, output);
    };
    for (;;) {
        const std::vector<ReleaseCheck> checks = release_checks(*project, store);
        const bool refresh = _dialogs.release_centre(*project, checks, build_release);
        try {
            save_project(*project);
        } catch (const std::exception& error) {
            // The details now live only in the record: marked changed, the
            // window asks to save them before they could be dropped.
            _shell.set_dirty(true);
            _shell._update_title();
            _show_error(error.what(), "Could not save project");
            return;
        }
        if (!refresh) return;
    }
}

ReleasePackageResult CreatorCommands::_build_release_package(DevelopmentStore& store, const fs::path& output) {
    CreatorProject* project = _shell.project_record();
    if (!project) throw ValueError("No project is open.");
    // The details the Release Centre has just applied reach the disk before packaging.
    save_project(*project);
    refuse_release_blockers(*project, store);
    // The builds for testing answer PURLOIN, GONEAR and SHOWME and end
    // their banner in "D": a release is built again without them.
    const std::optional<InformToolchain> toolchain = _toolchain_for_project(true);
    if (!toolchain)
        throw ValueError("A release is built again by Inform, without its testing commands, and Inform is not ready "
                         "to build this project. Build the project once (F8) to choose the Inform folder, then create "
                         "the release again.");
    std::error_code error;
    fs::create_directories(project->root / RELEASE_BUILD_FOLDER, error);
    if (error)
        throw IoError("The folder for the release build, " + (project->root / RELEASE_BUILD_FOLDER).string() +
                      ", could not be made: " + error.message() + ".");
    _shell.announce_before_blocking("Building the release...");
    const BuildResult built = build_project(*toolchain, project->root);
    if (!built.success || !built.output_file) {
        std::string said = text::strip(built.message);
        if (!said.empty() && said.back() != '.') said += '.';
        throw ValueError("The release could not be built" + (said.empty() ? std::string(".") : ": " + said) +
                         " Build the project (F8) to see Inform's problems.");
    }
    ReleasePackageResult result = package_release(*project, store, output, *built.output_file);
    // Heard once: the Release Centre's box that follows says it.
    _shell.show_status_quietly("Release created: " + result.archive.filename().string() + ".");
    return result;
}

void CreatorCommands::show_development_studio() {
    CreatorProject* project = _shell.project_record();
    if (!project) return;
    DevelopmentStore store(project->root);
    // Called while the studio is open, within this command.
    const SnapshotRestorer restore = [this](const fs::path& snapshot) { _restore_snapshot(snapshot); };
    _dialogs.development_studio(store, restore, _shell.saved_test_runner());
}

void CreatorCommands::_restore_snapshot(const fs::path& snapshot) {
    CreatorProject* project = _shell.project_record();
    if (!project) return;
    DevelopmentStore store(project->root);
    const std::string stem = snapshot.stem().string();
    const fs::path source_path = project->source_path();

    // Everything that can refuse comes before the first change.
    const fs::path checked = store.checked_snapshot(snapshot);
    const std::optional<std::string> bytes = read_file_bytes(checked);
    if (!bytes) throw IoError("The snapshot " + stem + " could not be read, so nothing was restored.");
    if (!text::is_valid_utf8(*bytes))
        throw ValueError("The snapshot " + stem + " is not UTF-8 text, so nothing was restored.");
    const std::string restored = line_feeds_only(*bytes);

    // The saved source may be in no snapshot yet; the copy below overwrites it.
    std::optional<fs::path> before;
    std::error_code error;
    if (fs::exists(source_path, error)) before = store.create_snapshot(source_path, "Before restore");
    try {
        store.restore_snapshot(checked, source_path);
    } catch (...) {
        if (before) fs::remove(*before, error);
        throw;
    }

    project->source = restored;
    _shell.set_source_quietly(restored);
    _shell.set_dirty(false);
    _shell._update_title();
    _shell.refresh_structure();
    _shell.set_status("Restored snapshot: " + stem + ".");
}

}  // namespace quill::creator_ui
