#pragma once
// Releasing a parser story: the release checklist the release centre shows,
// and packaging a release as a folder (the newest usable game file, copies of
// the project's "Materials" and "Resources", "release.json" and "README.txt")
// with a ZIP archive of it beside the folder.
//
// Everything runs on the GUI thread and reads the project record and its
// development store without changing them.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "creator_ui/inform/development_studio.h"
#include "creator_ui/inform/project_model.h"

namespace quill::creator_ui {

// One item of the release checklist; the manifest stores the fields in this order.
struct ReleaseCheck {
    std::string key;     // "title", "author", "version", "build", "health", "tests", "ending", "help", "about"
    std::string state;   // "pass", "warning" or "blocker" (packaging is refused)
    std::string title;   // the check's name as shown
    std::string detail;  // one sentence or value explaining the state

    bool operator==(const ReleaseCheck&) const = default;
};

// The nine checks, always all nine in the order of the keys above. Only the
// title, the build and story health can block. Writes nothing and raises
// nothing of its own; what the store cannot read counts as absent.
std::vector<ReleaseCheck> release_checks(const CreatorProject& project, const DevelopmentStore& store);

// The game file of the newest usable build (successful, with an output file
// that exists as a regular file now), as the history stores it; an older
// build's file when the newer ones are gone; nothing when there is none.
std::optional<std::filesystem::path> latest_successful_game(const DevelopmentStore& store);

// Where a finished release lies.
struct ReleasePackageResult {
    std::filesystem::path folder;     // "{base}" in the output folder
    std::filesystem::path archive;    // "{base}.zip" beside it
    std::filesystem::path game_file;  // the copied game inside the folder
    std::filesystem::path manifest;   // the folder's "release.json"
    std::filesystem::path readme;     // the folder's "README.txt"
};

// Packages a release into the output folder (a leading "~" is the home
// folder), base being the safe form of "{title}-{version}", version "1.0"
// when none is set. A release folder of the same name made earlier (one
// holding a "release.json") is replaced whole, and so is the archive.
//
// Refusals, before anything is written or deleted: a ValueError "Release
// blockers remain: {titles joined by "; "}" while a check blocks; a
// ValueError when no usable build is left; an AlreadyExistsError when a
// folder of the release's name holds no "release.json" (it is not an earlier
// release, and it is left as it is); an IoError when a file or a link stands
// where the release folder goes. Any failure to delete, copy or write is an
// IoError, and what was written before it stays.
//
// The game copied is `game` when given (the release's own build), else the
// newest usable build's.
ReleasePackageResult package_release(const CreatorProject& project, const DevelopmentStore& store,
                                     const std::filesystem::path& output_directory,
                                     const std::optional<std::filesystem::path>& game = std::nullopt);

// Throws the ValueError "Release blockers remain: {titles joined by "; "}"
// while a check blocks.
void refuse_release_blockers(const CreatorProject& project, const DevelopmentStore& store);

}  // namespace quill::creator_ui
