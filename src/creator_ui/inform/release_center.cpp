/*
 * Judges whether a story is ready for release, and builds the release folder and its ZIP archive.
 * The checklist is worked out afresh from the project record and the development store on each
 * call; packaging uses it first to refuse blockers and later to fill the manifest. Packaging then
 * runs in a fixed order: clear the old folder, copy the game and resources, write the manifest and
 * readme, and archive what the folder holds on disk. The manifest also marks the folder as a
 * release, which is what lets a later run delete it. A failing step throws, and earlier steps are
 * not undone.
 */
#include "creator_ui/inform/release_center.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "creator_ui/inform/counted_words.h"
#include "creator_ui/common/release_folder.h"
#include "creator_ui/inform/story_health.h"
#include "platform/paths.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/json_file.h"
#include "util/regex.h"
#include "util/text.h"
#include "services/zip_writer.h"

namespace quill::creator_ui {
namespace fs = std::filesystem;

namespace {

// White space as the program's text rules count it: PCRE2's \s leaves out
// U+001C..U+001F.
#define WS R"([\s\x{1c}-\x{1f}])"

// Searched anywhere in the whole text; a word boundary leads only the first
// alternative and ends only the last.
struct Patterns {
    Regex ending{R"(\bend the story(?: finally)?\b)", Regex::IGNORECASE};
    // `Understand "help" as helping.` matches the second alternative. White space there may
    // include a line break, but the quoted word must come straight after "understand".
    Regex help{R"(\bhelping is an action|understand)" WS R"(+"help"|instead of helping\b)", Regex::IGNORECASE};
    Regex about{R"(\babouting is an action|understand)" WS R"(+"about"|instead of abouting\b)", Regex::IGNORECASE};
};

#undef WS

// The expressions are compiled on the first call and shared by later ones.
const Patterns& patterns() {
    static const Patterns compiled;
    return compiled;
}

// Besides naming the metadata file, this is the mark clear_release_folder looks for before it
// deletes a folder. Under another name, releases made earlier would no longer be recognised and
// would be refused.
const char* const MANIFEST_NAME = "release.json";
const char* const README_NAME = "README.txt";
// Looked for directly under the project root; the order here is also their order in the manifest.
const char* const RESOURCE_FOLDERS[] = {"Materials", "Resources"};

// The success flag records the past, while the file may have been moved or deleted since, so the
// disk is asked on each call.
bool usable(const BuildRecord& record) {
    return record.success && !record.output_file.empty() && is_file(fs::path(record.output_file));
}

// A blank version packages as "1.0", though the checklist still warns that none is set; that
// warning does not stop a release.
std::string release_version(const CreatorProject& project) {
    std::string version = text::strip(project.release_version);
    return version.empty() ? std::string("1.0") : version;
}

// ---------------------------------------------------------------- files

// "~" and "~/…" name the home folder; the result is absolute, links resolved as far as the path exists.
fs::path output_root(const fs::path& given) {
    std::error_code ec;
    fs::path absolute = platform::resolved_path(platform::expand_home(given), ec);
    if (ec) throw IoError("The output folder " + given.string() + " could not be found: " + ec.message() + ".");
    return absolute;
}

// A folder that already exists is not an error for create_directories, and missing parents are
// made too.
void make_folder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw IoError("The folder " + folder.string() + " could not be created: " + ec.message() + ".");
}

// One step of a planned copy: a folder entry only creates the folder, and the files in it have
// entries of their own.
struct PendingCopy {
    fs::path from;
    fs::path to;
    bool folder = false;
};

// Everything below a folder, links followed (a copy holds what they point
// at). Listed whole before anything is copied, so a release folder made
// inside the copied folder is copied as it stands, not into itself forever.
void list_tree(const fs::path& from, const fs::path& to, std::vector<fs::path>& enclosing,
               std::vector<PendingCopy>& out) {
    // The folder is listed before its contents, so copying in list order finds each parent already
    // made, and an empty folder is kept.
    out.push_back({from, to, true});
    std::error_code ec;
    fs::directory_iterator it(from, ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        std::error_code status_ec;
        // status follows links, so a link to a file is listed as that file. A link whose target is
        // gone is neither a folder nor a regular file and ends in the refusal below.
        const fs::file_status status = fs::status(path, status_ec);
        if (fs::is_directory(status)) {
            // The real path makes a folder reached through a link compare equal to the same folder
            // reached directly.
            const fs::path real = fs::canonical(path, status_ec);
            if (status_ec)
                throw IoError("The folder " + path.string() + " could not be read: " + status_ec.message() + ".");
            // If Materials/a/back links to Materials, its real path is already in the chain, and
            // the copy is refused instead of descending without end. Only the folders now being
            // walked are compared, so two links side by side to one folder are both copied.
            if (std::find(enclosing.begin(), enclosing.end(), real) != enclosing.end())
                throw IoError("The folder " + path.string() +
                              " links back to a folder that holds it, so it cannot be copied into the release.");
            enclosing.push_back(real);
            list_tree(path, to / path.filename(), enclosing, out);
            // Taken off again so that the chain holds just the folders above the next entry;
            // otherwise a second link to a finished folder would be taken for a loop.
            enclosing.pop_back();
        } else if (fs::is_regular_file(status)) {
            out.push_back({path, to / path.filename(), false});
        } else {
            throw IoError("The file " + path.string() +
                          " cannot be copied into the release: it is not a regular file or folder (or a link to one).");
        }
    }
    // Reached with an error both when the folder could not be opened and when stepping to the next
    // entry failed, so a partly read folder is not passed off as complete.
    if (ec) throw IoError("The folder " + from.string() + " could not be read: " + ec.message() + ".");
}

void copy_tree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // The chain starts with the top folder itself, so a link back to it is caught on the first
    // meeting.
    std::vector<fs::path> enclosing{fs::canonical(from, ec)};
    if (ec) throw IoError("The folder " + from.string() + " could not be read: " + ec.message() + ".");
    std::vector<PendingCopy> copies;
    list_tree(from, to, enclosing, copies);
    for (const PendingCopy& copy : copies) {
        if (copy.folder)
            make_folder(copy.to);
        else
            copy_file_as_it_is(copy.from, copy.to);
    }
}

// Clears the way for the release folder. Only a folder an earlier release
// made (one holding a "release.json") may be deleted: the user may have
// chosen an output folder that already holds a folder of that name with
// other work in it.
void clear_release_folder(const fs::path& folder) {
    if (!release_folder_exists(folder)) return;
    // This test has to come before remove_all, which deletes the folder with everything in it.
    // remove_all removes links themselves, not what they point at.
    if (!is_file(folder / MANIFEST_NAME))
        throw AlreadyExistsError("The folder " + folder.string() +
                                 " already exists and is not an earlier release (it holds no release.json), so it "
                                 "was left as it is. Move it away or choose another output folder.");
    std::error_code ec;
    fs::remove_all(folder, ec);
    if (ec) throw IoError("The earlier release " + folder.string() + " could not be deleted: " + ec.message() + ".");
}

// The files below the release folder in archive order: by path, component
// by component, each lower-cased; names equal but for case by their bytes,
// so that the order never depends on how the folder lists them.
std::vector<std::pair<std::vector<std::string>, fs::path>> archive_order(const fs::path& folder) {
    // Each file keeps its path split into parts beside its full path: the parts decide the order
    // here and later make the name inside the archive.
    std::vector<std::pair<std::vector<std::string>, fs::path>> files;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, ec);
    for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code type_ec;
        // Folders get no entry of their own, so an empty folder is in the release folder but not
        // in the archive.
        if (!it->is_regular_file(type_ec)) continue;
        std::vector<std::string> parts;
        for (const fs::path& part : it->path().lexically_relative(folder)) parts.push_back(part.string());
        files.emplace_back(std::move(parts), it->path());
    }
    if (ec) throw IoError("The release folder " + folder.string() + " could not be read: " + ec.message() + ".");
    auto lowered = [](const std::vector<std::string>& parts) {
        std::vector<std::string> out;
        for (const std::string& part : parts) out.push_back(text::lower(part));
        return out;
    };
    // Comparing part by part puts "a/z" before "a-b/c", because "a" is less than "a-b"; as joined
    // strings they would sort the other way, since "-" comes before "/". Names that differ only in
    // case tie on the lowered parts and fall through to the exact ones.
    std::sort(files.begin(), files.end(), [&](const auto& a, const auto& b) {
        const auto la = lowered(a.first), lb = lowered(b.first);
        if (la != lb) return la < lb;
        return a.first < b.first;
    });
    return files;
}

// ---------------------------------------------------------------- the two files

ordered_json manifest(const CreatorProject& project, const std::string& version, const std::string& game_name,
                      const std::vector<std::string>& resources, const std::vector<ReleaseCheck>& checks) {
    // The whole checklist is stored, passes and warnings included, so the manifest shows the state
    // the story was released in.
    ordered_json readiness = ordered_json::array();
    for (const ReleaseCheck& check : checks) {
        readiness.push_back(
            ordered_json{{"key", check.key}, {"state", check.state}, {"title", check.title}, {"detail", check.detail}});
    }
    // ordered_json keeps the fields in the order written here. The version is the one passed in,
    // with its default already applied, so it agrees with the readme and the folder name.
    return ordered_json{
        {"format_version", 1},      {"generated", utc_now()}, {"title", project.title},
        {"author", project.author}, {"version", version},     {"description", project.release_description},
        {"game_file", game_name},   {"resources", resources}, {"readiness", std::move(readiness)}};
}

std::string readme(const CreatorProject& project, const std::string& version, const std::string& game_name) {
    // The underline is as long as the title but at least three signs: "Io" gets "===" and "Cave"
    // gets "====".
    std::vector<std::string> lines{project.title,
                                   std::string(std::max<std::size_t>(3, text::length(project.title)), '='), ""};
    const std::string author = text::strip(project.author);
    if (!author.empty()) lines.push_back("By " + author);
    lines.push_back("Version " + version);
    lines.push_back("");
    const std::string description = text::strip(project.release_description);
    // The empty line after the description is added with it, so a missing description does not
    // leave two empty lines in a row.
    if (!description.empty()) {
        lines.push_back(description);
        lines.push_back("");
    }
    lines.push_back("Game file: " + game_name);
    lines.push_back("");
    lines.push_back("Open this game with a compatible interactive-fiction interpreter.");
    lines.push_back("The release.json file contains machine-readable release metadata.");
    // join puts line feeds only between items, so this empty last item is what ends the text with
    // one.
    lines.push_back("");
    return text::join(lines, "\n");
}

}  // namespace

// ---------------------------------------------------------------- checks

std::optional<fs::path> latest_successful_game(const DevelopmentStore& store) {
    // The first usable record wins, so the result is the newest build only as long as list_builds
    // gives the newest first. Failed builds and builds whose file is gone are passed over.
    for (const BuildRecord& record : store.list_builds()) {
        if (usable(record)) return fs::path(record.output_file);
    }
    return std::nullopt;
}

std::vector<ReleaseCheck> release_checks(const CreatorProject& project, const DevelopmentStore& store) {
    // Cleaned once, so that story health and the three patterns below read the same text.
    const std::string source = text::sanitize_utf8(project.source);
    std::vector<ReleaseCheck> checks;

    const std::string title = text::strip(project.title);
    // Judged after trimming: a title of spaces alone blocks the release.
    checks.push_back(
        {"title", title.empty() ? "blocker" : "pass", "Story title", title.empty() ? "A title is required." : title});
    const std::string author = text::strip(project.author);
    checks.push_back(
        {"author", author.empty() ? "warning" : "pass", "Author", author.empty() ? "No author name is set." : author});
    const std::string version = text::strip(project.release_version);
    checks.push_back({"version", version.empty() ? "warning" : "pass", "Version",
                      version.empty() ? "No release version is set." : version});

    const std::optional<fs::path> game = latest_successful_game(store);
    checks.push_back({"build", game ? "pass" : "blocker", "Successful build",
                      game ? "Latest usable build: " + game->filename().string()
                           : "Build the project successfully before creating a release."});

    // Issues of another severity are not counted and do not affect the result.
    std::size_t errors = 0, warnings = 0;
    for (const HealthIssue& issue : analyse_story(source)) {
        if (issue.severity == "error")
            ++errors;
        else if (issue.severity == "warning")
            ++warnings;
    }
    // One error blocks whatever the number of warnings; warnings alone give "warning". The detail
    // names both counts as soon as either is above zero.
    checks.push_back({"health",
                      errors     ? "blocker"
                      : warnings ? "warning"
                                 : "pass",
                      "Story Health",
                      errors || warnings
                          ? counted(errors, "error") + " and " + counted(warnings, "warning") + "."
                          : "No Story Health errors or warnings."});

    // Counts tests with at least one transcript, not transcripts, and one such test is enough to
    // pass. What a transcript says is not looked at, so this is no proof that the test succeeded.
    std::size_t tested = 0;
    for (const TestScript& test : store.list_tests()) {
        if (!store.list_transcripts(test.name).empty()) ++tested;
    }
    checks.push_back({"tests", tested ? "pass" : "warning", "Automated testing",
                      tested ? counted(tested, "saved test") + (tested == 1 ? " has" : " have") +
                                   " at least one transcript."
                             : "No saved automated test has produced a transcript yet."});

    // These three checks look for wording in the source, so they show that a phrase is present,
    // not that it works in play. A missing phrase is only a warning.
    const Patterns& p = patterns();
    const bool ending = p.ending.matches(source);
    checks.push_back({"ending", ending ? "pass" : "warning", "Story ending",
                      ending ? "At least one ending rule was discovered." : "No ending rule was discovered."});
    const bool help = p.help.matches(source);
    checks.push_back({"help", help ? "pass" : "warning", "Help command",
                      help ? "A HELP command was discovered." : "No HELP command was discovered."});
    const bool about = p.about.matches(source);
    checks.push_back({"about", about ? "pass" : "warning", "About command",
                      about ? "An ABOUT command was discovered." : "No ABOUT command was discovered."});
    return checks;
}

// ---------------------------------------------------------------- packaging

void refuse_release_blockers(const CreatorProject& project, const DevelopmentStore& store) {
    // Collected in full before throwing, so the user learns of them together: no title and no
    // build give "Release blockers remain: Story title; Successful build".
    std::vector<std::string> blocking;
    for (const ReleaseCheck& check : release_checks(project, store)) {
        if (check.state == "blocker") blocking.push_back(check.title);
    }
    if (!blocking.empty()) throw ValueError("Release blockers remain: " + text::join(blocking, "; "));
}

ReleasePackageResult package_release(const CreatorProject& project, const DevelopmentStore& store,
                                     const fs::path& output_directory, const std::optional<fs::path>& release_game) {
    // Must stay ahead of the steps that touch the disk, so that a refused release leaves an
    // earlier one in place.
    refuse_release_blockers(project, store);

    // A given game replaces the choice of file only: the build check above still needs a usable
    // build in the store.
    const std::optional<fs::path> game = release_game ? release_game : latest_successful_game(store);
    if (!game) throw ValueError("No successful build output is available.");

    const std::string version = release_version(project);
    // One base names the folder, the archive and the top folder inside the archive. Title "Cave"
    // with no version set is passed on as "Cave-1.0".
    const std::string base = safe_filename(project.title + "-" + version, "story-release");
    const fs::path root = output_root(output_directory);
    const fs::path folder = root / base;

    // Cleared first, so that files of the earlier release which the new one lacks do not linger
    // and end up in the archive.
    clear_release_folder(folder);
    make_folder(folder);

    const std::string game_name = game->filename().string();
    const fs::path game_copy = folder / game_name;
    copy_file_as_it_is(*game, game_copy);

    // Holds the folders actually copied, so the manifest does not name one the project lacks. A
    // missing folder is not an error.
    std::vector<std::string> resources;
    for (const char* name : RESOURCE_FOLDERS) {
        if (!is_folder(project.root / name)) continue;
        copy_tree(project.root / name, folder / name);
        resources.emplace_back(name);
    }

    // refuse_release_blockers gives back no list, so the checks are run again for the manifest.
    const std::vector<ReleaseCheck> checks = release_checks(project, store);
    const fs::path manifest_path = folder / MANIFEST_NAME;
    write_json(manifest_path, manifest(project, version, game_name, resources, checks));
    const fs::path readme_path = folder / README_NAME;
    write_file_atomic(readme_path, readme(project, version, game_name));

    const fs::path archive = root / (base + ".zip");
    std::error_code ec;
    // symlink_status looks at the link and not its target, so a link under the archive's name is
    // removed itself, even one that points to a folder. A real folder there is refused, not
    // deleted.
    const fs::file_status archive_status = fs::symlink_status(archive, ec);
    if (fs::is_directory(archive_status))
        throw IoError("The archive " + archive.string() + " cannot be written, because a folder has that name.");
    if (fs::exists(archive_status) && !fs::remove(archive, ec))
        throw IoError("The earlier archive " + archive.string() + " could not be deleted: " + ec.message() + ".");
    std::vector<zip::ZipMember> members;
    // Archiving comes last because the members are read from the disk, manifest and readme
    // included. Names start with the base, such as "Cave-1.0/Materials/a.png", so unpacking gives
    // a single folder. The archive lies beside the folder and so does not list itself.
    for (const auto& [parts, path] : archive_order(folder))
        members.push_back({base + "/" + text::join(parts, "/"), path});
    zip::write_zip(archive, members);

    return {folder, archive, game_copy, manifest_path, readme_path};
}

}  // namespace quill::creator_ui
