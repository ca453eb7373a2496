// The creator's build commands: the output format, building and playing,
// story health, and saved test runs through the player.
#include <algorithm>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "creator_ui/inform/creator_commands.h"
#include "creator_ui/inform/counted_words.h"
#include "creator_ui/inform/project_storage.h"
#include "creator_ui/common/toolchain_preferences.h"
#include "platform/shell.h"
#include "util/errors.h"
#include "util/text.h"

namespace quill::creator_ui {
namespace fs = std::filesystem;
namespace {

constexpr const char* GLULX_CHOICE = "Glulx (.ulx)";
constexpr const char* Z8_CHOICE = "Z-machine Version 8 (.z8)";
// This title is shared by the question in _choose_toolchain and the warning in the folder loop, so
// both boxes are headed alike.
constexpr const char* NOT_CONFIGURED = "Inform compiler not configured";

// Anything but exactly "z8" builds Glulx.
std::string build_format(const CreatorProject& project) { return project.output_format == "z8" ? "z8" : "glulx"; }

// Standard error, then standard output, each trimmed, the empty ones left out.
std::string raw_output_of(const BuildResult& result) {
    // With "E1" on standard error and "ok" on standard output the result is "E1\nok"; with only
    // one of them filled there is no newline at all. If both are blank the result is empty, and
    // the callers then show the build's own message instead.
    std::string raw;
    for (const std::string& part : {text::strip(result.stderr_text), text::strip(result.stdout_text)}) {
        if (part.empty()) continue;
        if (!raw.empty()) raw += '\n';
        raw += part;
    }
    return raw;
}

// Both halves are needed: a build reported as successful but without an output file counts as
// failed. Callers dereference output_file only after this has returned true.
bool built(const BuildResult& result) { return result.success && result.output_file.has_value(); }

// A snapshot that cannot be written does not stop the build: the record then has none.
std::optional<fs::path> try_snapshot(DevelopmentStore& store, const fs::path& source, const std::string& label) {
    // Only these two kinds of failure are swallowed. Any other exception leaves through here and
    // ends the whole command in the caller's own catch block.
    try {
        return store.create_snapshot(source, label);
    } catch (const IoError&) {
        return std::nullopt;
    } catch (const fs::filesystem_error&) {
        return std::nullopt;
    }
}

// Makes the same split as build_format, so any format other than "z8" gets the default manifest.
const char* manifest_name(const std::string& format) { return format == "z8" ? TOOLCHAIN_MANIFEST_Z8 : TOOLCHAIN_MANIFEST; }

// The toolchain of the format's manifest in the folder, when it holds a usable one.
std::optional<InformToolchain> manifest_in(const fs::path& folder, const fs::path& project_root,
                                           const std::string& format) {
    const fs::path manifest = folder / manifest_name(format);
    // The error_code overload does not throw, so a folder that cannot be examined counts as one
    // without a manifest.
    std::error_code ec;
    if (!fs::is_regular_file(manifest, ec)) return std::nullopt;
    try {
        // A manifest that is present but fails to load with an Error is treated like a missing
        // one, which lets the lookup go on to its next source.
        return _load_manifest(manifest, project_root);
    } catch (const Error&) {
        return std::nullopt;
    }
}

constexpr const char* CHOOSE_QUESTION =
    "\n\nInform 7 is only needed to build stories; playing them does not need it.\n\n"
    "Would you like to choose the Inform folder now? It is the folder that holds the inform7 and inform6 programs "
    "and the Internal folder.";

}  // namespace

// The same list feeds the search in _toolchain_for_project and the explanation in
// _choose_toolchain, so the problem described concerns the folders that were searched. Keep the
// two on this one list.
std::vector<fs::path> CreatorCommands::_search_roots() const {
    return {_shell.application_directory(), _shell.data_directory()};
}

std::optional<DevelopmentStore> CreatorCommands::_development_store() const {
    const CreatorProject* project = _shell.project();
    if (!project) return std::nullopt;
    // The store is constructed in place inside the optional from the project's root. An empty
    // result means that no project is open, and callers stop on it.
    return std::optional<DevelopmentStore>(std::in_place, project->root);
}

// Tries the sources in a fixed order without asking the author anything: the remembered folder as
// a distribution, the same folder as the home of a manifest, a detected distribution, and last a
// manifest in the search roots. The first one that yields a toolchain wins. An empty result is the
// caller's cue to ask through _choose_toolchain.
std::optional<InformToolchain> CreatorCommands::_toolchain_for_project(bool release) {
    const CreatorProject* project = _shell.project();
    if (!project) return std::nullopt;
    const std::string format = build_format(*project);
    const ToolchainPreferences preferences(_shell.data_directory());
    if (const std::optional<fs::path> remembered = preferences.get_path(INFORM_ROOT_KEY)) {
        // One that no longer holds a distribution is passed over and kept.
        if (const std::optional<fs::path> folder = normalise_inform_root(*remembered))
            if (std::optional<InformToolchain> toolchain =
                    toolchain_from_inform_distribution(*folder, project->root, format, release))
                return toolchain;
        // The author may have chosen a folder holding a manifest.
        if (std::optional<InformToolchain> toolchain = manifest_in(*remembered, project->root, format))
            return toolchain;
    }
    if (const std::optional<fs::path> detected = detect_inform_root()) {
        if (std::optional<InformToolchain> toolchain =
                toolchain_from_inform_distribution(*detected, project->root, format, release)) {
            // Stored only once the folder has given a toolchain, so a detected folder that cannot
            // build this format is not remembered. The next lookup then finds it in the first
            // step.
            preferences.set_path(INFORM_ROOT_KEY, *detected);
            return toolchain;
        }
    }
    return find_toolchain(_search_roots(), project->root, manifest_name(format));
}

std::optional<InformToolchain> CreatorCommands::_choose_toolchain() {
    const CreatorProject* project = _shell.project();
    if (!project) return std::nullopt;
    // Declining gives the same empty result as cancelling the folder dialog later, so callers need
    // only one check for both.
    if (!_prompter.ask("Inform is not ready to build this project.\n\n" + describe_toolchain_problem(_search_roots()) +
                           CHOOSE_QUESTION,
                       NOT_CONFIGURED, MessageKind::INFORMATION, false))
        return std::nullopt;
    return _choose_inform_folder_until_usable();
}

// Picks where the folder dialog opens: the remembered folder if it still exists, then a detected
// distribution, then a likely folder among the program roots, then the home folder. It only
// suggests a place, so nothing here checks that the folder can build.
fs::path CreatorCommands::_inform_chooser_start() const {
    std::error_code ec;
    if (const std::optional<fs::path> remembered = ToolchainPreferences(_shell.data_directory()).get_path(INFORM_ROOT_KEY))
        if (fs::is_directory(*remembered, ec)) return *remembered;
    if (const std::optional<fs::path> detected = detect_inform_root()) return *detected;
    // Where a distribution is installed by hand: a folder named for Inform
    // among the searched ones, else the first of them that holds one.
    for (const fs::path& root : _program_files_roots()) {
        if (!fs::is_directory(root, ec)) continue;
        // Construction and increment both take the error code, so an unreadable folder ends the
        // scan of that root instead of throwing. A range-based for would advance with the throwing
        // operator. The name is tested before the type: a folder "Inform 7" is returned, while a
        // file "inform.txt" is passed over. Directory order is unspecified, so with several
        // matches the first one met is used.
        for (fs::directory_iterator entry(root, fs::directory_options::skip_permission_denied, ec), end;
             !ec && entry != end; entry.increment(ec))
            if (text::contains_casefold(entry->path().filename().string(), "inform") && entry->is_directory(ec))
                return entry->path();
    }
    return platform::home_folder();
}

// Leaves the loop in only two ways apart from an exception: Cancel, which returns nothing and
// leaves the preference alone, or a folder that gives a toolchain, which is remembered before it
// is returned.
std::optional<InformToolchain> CreatorCommands::_choose_inform_folder_until_usable() {
    const CreatorProject* project = _shell.project();
    if (!project) return std::nullopt;
    const std::string format = build_format(*project);
    fs::path start = _inform_chooser_start();
    while (true) {
        const std::optional<fs::path> chosen = _dialogs.inform_folder(start);
        if (!chosen) return std::nullopt;
        std::optional<InformToolchain> toolchain;
        std::optional<fs::path> remembered;
        // A distribution is remembered by its normalised root, which may differ from the folder
        // picked. A folder accepted for its manifest is remembered exactly as chosen, because the
        // later lookup searches for the manifest directly inside it.
        if (const std::optional<fs::path> root = normalise_inform_root(*chosen)) {
            toolchain = toolchain_from_inform_distribution(*root, project->root, format);
            remembered = root;
        } else if ((toolchain = manifest_in(*chosen, project->root, format))) {
            remembered = chosen;
        }
        if (toolchain) {
            // Written only after a toolchain exists, so a wrong choice never replaces the folder
            // remembered before. Here remembered has been set in whichever branch produced the
            // toolchain.
            ToolchainPreferences(_shell.data_directory()).set_path(INFORM_ROOT_KEY, *remembered);
            return toolchain;
        }
        std::error_code ec;
        // Decides which explanation fits: with a manifest present the trouble is described from
        // that folder, otherwise the missing parts are listed. The conditional binds more loosely
        // than the plus signs, so the advice to choose another folder belongs to the second text
        // alone.
        const bool has_manifest = fs::is_regular_file(*chosen / manifest_name(format), ec);
        _prompter.message(has_manifest ? describe_toolchain_problem({*chosen}) : missing_inform_parts(*chosen) +
                                             " Choose the folder of an Inform 7 distribution, or one holding " +
                                             manifest_name(format) + ".",
                          NOT_CONFIGURED, MessageKind::WARNING);
        // Offered again where the wrong folder was, until a usable one or Cancel.
        start = *chosen;
    }
}

void CreatorCommands::choose_inform_folder() {
    if (!_shell.project()) return;
    if (!_choose_inform_folder_until_usable()) return;
    // The path is read back from the preferences because the toolchain returned is not the folder
    // itself, and the status then names what was really stored.
    if (const std::optional<fs::path> remembered = ToolchainPreferences(_shell.data_directory()).get_path(INFORM_ROOT_KEY))
        _shell.set_status("Inform folder set to " + remembered->string() + ".");
}

void CreatorCommands::choose_output_format() {
    CreatorProject* project = _shell.project();
    if (!project) return;
    std::string label;
    try {
        // The answer is an index into this list, so its order is binding: 0 is Glulx and 1 is Z8,
        // both for the preselected entry and for the test below. Cancel gives no index and changes
        // nothing.
        const std::optional<int> chosen =
            _dialogs.output_format({GLULX_CHOICE, Z8_CHOICE}, project->output_format == "z8" ? 1 : 0);
        if (!chosen) return;
        project->output_format = *chosen == 1 ? "z8" : "glulx";
        // The record's own source goes with it, not the editor's text.
        save_project(*project);
        label = project->output_format == "z8" ? "Z-machine Version 8" : "Glulx";
    } catch (const std::exception& error) {
        _show_error(error.what(), "Could not save project");
        return;
    }
    // Reached only after a successful save, since both Cancel and an exception return earlier.
    _shell.set_status("Build output set to " + label + ".");
}

void CreatorCommands::_run_build(bool play_after) {
    CreatorProject* project = _shell.project();
    if (!project) return;
    try {
        // Saving comes first because the snapshot and the build are given paths on disk, not the
        // editor's text. If the save does not go through, nothing is built or recorded.
        if (_shell.dirty() && !_shell.save()) return;
        std::optional<DevelopmentStore> store = _development_store();
        if (!store) return;
        // Taken before the toolchain is sought, so even an attempt that ends for want of a
        // compiler has its snapshot in the record.
        const std::optional<fs::path> snapshot = try_snapshot(*store, project->source_path(), "Before build");
        std::optional<InformToolchain> toolchain = _toolchain_for_project();
        if (!toolchain) toolchain = _choose_toolchain();
        if (!toolchain) {
            // An attempt without a compiler is still recorded as a failed build, with return code
            // -1, empty output and no problems.
            store->record_build(false, -1, "", "", "Inform compiler not configured.", std::nullopt, 0, snapshot);
            return;
        }
        // Must precede build_project, which holds up this function until the compiler is done.
        _shell.announce_before_blocking("Building game...");
        const BuildResult result = build_project(*toolchain, project->root);
        const std::string raw = raw_output_of(result);
        const std::vector<BuildProblem> problems = parse_build_problems(result.stdout_text, result.stderr_text);
        // Recorded before success is tested, so failed and successful builds both enter the
        // history.
        store->record_build(built(result), result.return_code, result.stdout_text, result.stderr_text, result.message,
                            result.output_file, static_cast<int>(problems.size()), snapshot);
        if (!built(result)) {
            // A compiler that printed nothing would leave the dialog blank, so the result's
            // message stands in for the raw output.
            _dialogs.build_results(problems, raw.empty() ? result.message : raw, _line_jump());
            _shell.set_status("Build failed with " + counted(problems.size(), "recognised compiler problem") + ".");
            return;
        }
        const fs::path output = *result.output_file;
        const std::string completed = "Build completed: " + output.filename().string() + ".";
        // Heard once: the box that follows says it where no game is played.
        if (play_after)
            _shell.set_status(completed);
        else
            _shell.show_status_quietly(completed);
        // A successful build can still have recognised problems; they are shown before the
        // completion box or the player appears.
        if (!problems.empty()) _dialogs.build_results(problems, raw, _line_jump());
        if (!play_after) {
            _prompter.message("Build completed successfully.\n\n" + output.string(), "Build completed",
                              MessageKind::INFORMATION);
            return;
        }
        // The callback may be empty, in which case the author is told where the built file is
        // instead.
        if (const PlayGameCallback play = _shell.play_game()) {
            // The player tells nothing back, not even a game it was told not to replace.
            play(output);
            _shell.set_status("Game opened in the player. Close it to continue editing.");
        } else {
            _prompter.message(output.string(), "Build completed", MessageKind::INFORMATION);
        }
    } catch (const std::exception& error) {
        _show_error(error.what(), "Could not build game");
    }
}

void CreatorCommands::check_story_health() {
    if (!_shell.has_project()) return;
    std::vector<HealthIssue> issues;
    try {
        // Works on the text supplied by the shell and neither saves nor builds.
        issues = analyse_story(_shell.source_text());
        _dialogs.story_health(issues, _line_jump());
    } catch (const std::exception& error) {
        _show_error(error.what(), "Could not check story health");
        return;
    }
    // Two errors and one warning are reported as 2, 1 and 0. An issue of any other severity is
    // passed to the dialog but adds to none of these totals.
    int errors = 0, warnings = 0, notices = 0;
    for (const HealthIssue& issue : issues) {
        if (issue.severity == "error") ++errors;
        if (issue.severity == "warning") ++warnings;
        if (issue.severity == "notice") ++notices;
    }
    _shell.set_status("Story Health completed: " + counted(errors, "error") + ", " + counted(warnings, "warning") +
                      ", and " + counted(notices, "notice") + ".");
}

void CreatorCommands::run_saved_test(const TestScript& script) {
    CreatorProject* project = _shell.project();
    if (!project) return;
    // Checked before anything is saved or built, so no work is spent on a test that the player
    // cannot run.
    const RunTestCallback run_test = _shell.run_test_game();
    if (!run_test) {
        _prompter.message("This player build does not expose the automated test-run API.",
                          "Automated testing unavailable", MessageKind::INFORMATION);
        return;
    }
    try {
        if (_shell.dirty() && !_shell.save()) return;
        const std::vector<std::string> commands = script.normalised_commands();
        // Tested after normalising, so a script whose commands all drop out there stops before a
        // snapshot or a build is made.
        if (commands.empty()) {
            _prompter.message("This test contains no commands.", "Empty test", MessageKind::INFORMATION);
            return;
        }
        std::optional<DevelopmentStore> store = _development_store();
        if (!store) return;
        const std::optional<fs::path> snapshot =
            try_snapshot(*store, project->source_path(), "Before test " + script.name);
        std::optional<InformToolchain> toolchain = _toolchain_for_project();
        if (!toolchain) toolchain = _choose_toolchain();
        if (!toolchain) return;
        _shell.announce_before_blocking("Building test: " + script.name + "...");
        const BuildResult result = build_project(*toolchain, project->root);
        const std::string raw = raw_output_of(result);
        const std::vector<BuildProblem> problems = parse_build_problems(result.stdout_text, result.stderr_text);
        // The "Test build:" prefix with the script's name sets these entries apart from ordinary
        // builds in the same history.
        store->record_build(built(result), result.return_code, result.stdout_text, result.stderr_text,
                            "Test build: " + script.name + ". " + result.message, result.output_file,
                            static_cast<int>(problems.size()), snapshot);
        if (!built(result)) {
            _dialogs.build_results(problems, raw.empty() ? result.message : raw, _line_jump());
            _shell.set_status("Test build failed: " + script.name + ".");
            return;
        }
        _shell.set_status("Running test: " + script.name + "...");
        // The outcome belongs to this project, whichever is open when it comes.
        run_test(*result.output_file, script.name, commands, _shell.test_run_completion(project->root, script.name));
    } catch (const std::exception& error) {
        _show_error(error.what(), "Could not run test");
    }
}

// Receives the outcome of a run started by run_saved_test: stores the transcript, reports the
// result, then offers a comparison if the test has been run before.
void CreatorCommands::_test_run_completed(const fs::path& project_root, const std::string& test_name,
                                          const TestRunOutcome& outcome) {
    if (!_shell.has_project()) return;
    std::string details;
    std::vector<fs::path> earlier;
    fs::path saved;
    try {
        // Opened from the root handed in, not through _development_store, which would use the
        // project open now and could file the transcript under the wrong one.
        DevelopmentStore store(project_root);
        // Listed before this run's file exists, so the newest is the previous run.
        earlier = store.list_transcripts(test_name);
        saved = store.save_transcript(test_name, outcome.transcript);
    } catch (const std::exception& error) {
        _show_error(error.what(), "Could not record test run");
        return;
    }
    const std::string sent = std::to_string(outcome.commands_sent);
    const std::string total = std::to_string(outcome.commands_total);
    // A negative total is raised to 0 before the cast, since -1 would otherwise become an enormous
    // unsigned number.
    _shell.set_status("Test " + test_name + " " + (outcome.success ? "completed" : "stopped") + ": " + sent + " of " +
                      counted(static_cast<std::size_t>(std::max(outcome.commands_total, 0)), "command") + " sent.");
    details = "Test: " + test_name + "\nResult: " + (outcome.success ? "Passed" : "Did not complete") +
              "\nCommands sent: " + sent + " of " + total + "\nTranscript: " + saved.string() + "\n\n" +
              outcome.message;
    const MessageKind icon = outcome.success ? MessageKind::INFORMATION : MessageKind::WARNING;
    // On a first run there is nothing to compare with, so the result is shown as a plain message
    // and not as a question.
    if (earlier.empty()) {
        _prompter.message(details, "Test result", icon);
        return;
    }
    if (!_prompter.ask(details + "\n\nCompare this transcript with the previous run?", "Test result", icon, false))
        return;
    try {
        // The earlier transcript is passed first and the new one second. A failure here affects
        // only the comparison, as the transcript is already saved.
        _dialogs.compare_transcripts(earlier.front(), saved);
    } catch (const std::exception& error) {
        _show_error(error.what(), "Could not compare transcripts");
    }
}

}  // namespace quill::creator_ui
