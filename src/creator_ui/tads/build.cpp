/*
 * Runs t3make on the open project and decides from its exit code and the game file whether a build
 * succeeded. A build goes through fixed stages: save, check the generated files, find a compiler,
 * run it, show the results; a stage that fails ends it with an empty result. Packaging and playing
 * both start from a release build and go on only when it returned the game's path. The small
 * helpers at the top throw IoError with a sentence fit for the user, which the build and the
 * packaging catch and show in a message box.
 */
#include "creator_ui/tads/build.h"

#include <fstream>
#include <system_error>
#include <utility>

#include "creator_ui/common/toolchain_preferences.h"
#include "creator_ui/tads/build_diagnostics.h"
#include "creator_ui/tads/preflight.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/text.h"
#include "services/uuid.h"
#include "services/zip_writer.h"

namespace quill::creator_ui::tads {
namespace fs = std::filesystem;

namespace {

const char* const NOT_FOUND_QUESTION =
    "Quillmere could not find the TADS 3 Author's Kit automatically.\n\n"
    "TADS is only required for creating/building TADS games; playing TADS games does not require the "
    "Author's Kit.\n\n"
    "Would you like to locate t3make now?";
const char* const WRONG_COMPILER_MESSAGE = "Choose t3make from the installed TADS 3 Author's Kit.";
// How the author picks another compiler: the Build menu's command.
const char* const CHOOSE_AGAIN = "To use another, choose \"Choose TADS 3 compiler...\" on the Build menu.";

bool any_file(const std::vector<fs::path>& candidates) {
    for (const fs::path& candidate : candidates) {
        if (is_file(candidate)) return true;
    }
    return false;
}

// The error names the path and the system's reason, because _run_build shows its text to the user
// as it stands.
std::string read_generated(const fs::path& path) {
    std::error_code ec;
    auto bytes = read_file_bytes(path, ec);
    if (!bytes) throw IoError("The generated file " + path.string() + " could not be read: " + ec.message() + ".");
    return *bytes;
}

void make_folder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The folder test also covers a path that is taken by something other than a folder while no
    // error code was set; the message then has its own wording, since an empty code has no useful
    // text.
    if (ec || !is_folder(folder)) {
        throw IoError("The folder " + folder.string() + " could not be made: " +
                      (ec ? ec.message() : std::string("a file of that name is in the way")) + ".");
    }
}

// Part seconds are dropped: 10000 ms gives "10 seconds", 1999 ms gives "1 second" and 999 ms gives
// "0 seconds".
std::string seconds_text(std::chrono::milliseconds limit) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
    return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

// The read-me as a file of its own, for the archive writer, which packs
// files; removed with its folder when the release is done.
class TemporaryReadme {
public:
    // The fresh identifier in the folder name keeps this read-me apart from that of another
    // release made at the same time.
    explicit TemporaryReadme(const std::string& text)
        : _folder(fs::temp_directory_path() / ("quill-tads-release-" + uuid4())) {
        make_folder(_folder);
        std::ofstream out(file(), std::ios::binary);
        out << text;
        // Closing before the test matters: buffered text may reach the disk only now, and a failed
        // write then shows in the stream's state.
        out.close();
        if (!out) throw IoError("The read-me could not be written to " + file().string() + ".");
    }
    ~TemporaryReadme() {
        // With an error code remove_all reports a failed deletion without throwing, which a
        // destructor must not do; such a failure is ignored.
        std::error_code ec;
        fs::remove_all(_folder, ec);
    }
    // A copy would delete the folder that the other object still uses, so copying is ruled out.
    TemporaryReadme(const TemporaryReadme&) = delete;
    TemporaryReadme& operator=(const TemporaryReadme&) = delete;
    fs::path file() const { return _folder / "README.txt"; }

private:
    fs::path _folder;
};

}  // namespace

std::string t3make_wildcard() {
    std::string pattern;
    // The system's file dialogs compare patterns letter for letter.
    for (char c : std::string_view(T3MAKE_PROGRAM)) {
        // A lower-case letter becomes a pair, so "t" turns into "[tT]"; digits, dots and other
        // characters are kept as they are.
        if (c >= 'a' && c <= 'z') pattern += std::string("[") + c + static_cast<char>(c - 'a' + 'A') + "]";
        else pattern += c;
    }
    return std::string("TADS compiler (") + T3MAKE_PROGRAM + ")|" + pattern + "|All files|*";
}

bool is_t3make_name(const fs::path& file) {
    return text::casefold(file.filename().string()) == text::casefold(T3MAKE_PROGRAM);
}

std::optional<std::string> t3make_refusal(const fs::path& program, std::chrono::milliseconds limit) {
    platform::ProcessOptions options;
    // A wrongly chosen program that waits for input meets its end at once instead of holding the
    // window until the limit.
    options.stdin_from_null = true;
    options.working_folder = program.parent_path();
    platform::RunResult result;
    try {
        result = platform::run({program.string(), "-help"}, options, limit);
    } catch (const Error& error) {
        return "The chosen file " + program.string() + " could not be run as the TADS 3 compiler: " + error.what();
    }
    // Tested before the output, so a program that prints a usage line but does not end in time is
    // refused as well.
    if (result.timed_out)
        return "The chosen program " + program.string() + " did not answer within " + seconds_text(limit) +
               " when asked for its help (-help), as the TADS 3 compiler does at once.";
    // Both streams are searched, so it does not matter which one carries the usage line. The line
    // feed between them keeps the last line of one from running into the first line of the other.
    const std::string said = text::strip(decode_output(result.std_out + "\n" + result.std_err));
    // The usage line may stand anywhere in the output, after a banner for example, and in any
    // letter case. The exit code plays no part in accepting the program; it is only quoted in the
    // refusal.
    if (text::casefold(said).find("usage: t3make") != std::string::npos) return std::nullopt;
    // The output is already trimmed, so its first line has text whenever there is any output; the
    // empty case is split off because front() needs at least one line.
    std::string first = said.empty() ? std::string() : text::strip(text::split_lines(said).front());
    // A line of 100 characters is quoted whole; one of 101 is cut to its first 100 and followed by
    // dots.
    if (text::length(first) > 100) first = text::take(first, 100) + "...";
    return "The chosen program " + program.string() +
           " is not the TADS 3 compiler: asked for its help (-help), it " +
           (first.empty() ? std::string("printed nothing") : "printed \"" + first + "\"") +
           " and ended with exit code " + std::to_string(result.exit_code) +
           ", where t3make prints its usage line (\"usage: t3make [options] module ...\").";
}

std::vector<std::string> _tads_toolchain_notes(const fs::path& compiler) {
    // Without the compiler there is no point in looking for libraries beside it, so this note
    // stands alone.
    if (!is_file(compiler)) return {std::string(T3MAKE_PROGRAM) + " is missing."};
    // The search starts from the resolved location, while the notes name the path as it was given.
    // For /opt/tads/bin/t3make the two roots are /opt/tads/bin and /opt/tads, so
    // /opt/tads/lib/system.tl is among the places tried; for /usr/bin/t3make the packaged place is
    // /usr/share/frobtads/tads3/lib.
    const fs::path folder = platform::resolved_path(compiler).parent_path();
    const fs::path parent = folder.parent_path();
    // A packaged install keeps the libraries in its shared data folder.
    const fs::path packaged = parent / "share" / "frobtads" / "tads3" / "lib";
    std::vector<fs::path> system, adv3;
    for (const fs::path& root : {folder, parent}) {
        system.insert(system.end(), {root / "lib" / "system.tl", root / "system.tl"});
        adv3.insert(adv3.end(), {root / "lib" / "adv3" / "adv3.tl", root / "adv3" / "adv3.tl", root / "lib" / "adv3.tl"});
    }
    system.push_back(packaged / "system.tl");
    adv3.push_back(packaged / "adv3" / "adv3.tl");
    std::vector<std::string> notes;
    const std::string where = " was found beside " + compiler.string();
    // One hit among the candidates is enough; a note is added only when none of them is a file.
    if (!any_file(system))
        notes.push_back("No TADS system library (system.tl)" + where +
                        "; t3make may still find it through its own configuration.");
    if (!any_file(adv3))
        notes.push_back("No Adv3 library (adv3.tl)" + where + "; the games made here need it (-lib adv3/adv3).");
    // The notes are advice and do not stop a build: _run_build puts them on the status line and
    // goes on, and a failed build repeats them in its summary.
    return notes;
}

std::string tads_readme_text(const std::string& title, const std::string& author) {
    // Without an author the line stays empty, which leaves two blank lines under the title instead
    // of one.
    const std::string author_line = author.empty() ? std::string() : "by " + author;
    const std::string text = title + "\n" + author_line +
                             "\n\nThis is a TADS 3 interactive fiction game.\n"
                             "Open the included .t3 file in a TADS 3-compatible interpreter.\n";
    // Trimming also removes the leading line feed when the title is empty, so the text then starts
    // with the author line.
    return text::strip(text) + "\n";
}

TadsBuilder::TadsBuilder(TadsProject& project, Prompter& prompter, TadsDialogs& dialogs, TadsWorkspaceView& view,
                         std::function<bool()> save, const fs::path& data_directory,
                         const PlayGameCallback& play_game)
    : _project(project),
      _prompter(prompter),
      _dialogs(dialogs),
      _view(view),
      _save(std::move(save)),
      _data_directory(data_directory),
      _play_game(play_game) {}

void TadsBuilder::_fail(const std::string& text, const char* caption) {
    _prompter.message(text, caption, MessageKind::FAILURE);
}

std::optional<fs::path> TadsBuilder::build() { return _run_build(false); }

std::optional<fs::path> TadsBuilder::build_debug() { return _run_build(true); }

void TadsBuilder::build_and_play() {
    const auto game = build();
    // An empty result has already been explained to the user, so nothing more is said here.
    if (!game || !_play_game) return;
    // "Built release game: ..." is heard first, in the creator window, whose
    // focus has come back from the results dialog: the player then knows
    // which window the game returns to.
    _view.once_status_told([this, story = *game] {
        // The callback is tested again because it is held by reference and may have been emptied
        // since. The path was copied into the closure, as the local game is gone by now; the
        // builder itself must still exist when this runs.
        if (_play_game) _play_game(story);
    });
}

std::optional<fs::path> TadsBuilder::_find_t3make() {
    const ToolchainPreferences preferences(_data_directory);
    // The file is looked for at each build, as it may have been moved or removed since it was
    // remembered. Neither a remembered nor a detected compiler is asked for its usage line here;
    // only _choose_t3make does that.
    if (auto stored = preferences.get_path(T3MAKE_KEY); stored && is_file(*stored)) return platform::resolved_path(*stored);
    auto found = detect_t3make();
    // A stale entry stays when nothing is found: the user may bring the
    // compiler back where it was.
    if (found) preferences.set_path(T3MAKE_KEY, *found);
    return found;
}

std::optional<fs::path> TadsBuilder::_choose_t3make() {
    auto chosen = _prompter.choose_file_to_open(T3MAKE_CHOOSER_MESSAGE, t3make_wildcard());
    if (!chosen) return std::nullopt;
    // The name is checked first, so that a file with another name is refused without being
    // started.
    if (!is_t3make_name(*chosen)) {
        _fail(WRONG_COMPILER_MESSAGE, WRONG_COMPILER_CAPTION);
        return std::nullopt;
    }
    if (const std::optional<std::string> refusal = t3make_refusal(*chosen)) {
        _fail(*refusal, WRONG_COMPILER_CAPTION);
        return std::nullopt;
    }
    // Stored only after both checks, so a refused program leaves the earlier choice in place. The
    // path is stored as picked and resolved for the caller; _find_t3make resolves it again at each
    // use.
    ToolchainPreferences(_data_directory).set_path(T3MAKE_KEY, *chosen);
    return platform::resolved_path(*chosen);
}

void TadsBuilder::choose_compiler() {
    const std::optional<fs::path> chosen = _choose_t3make();
    // An empty result needs no word here: the user cancelled, or _choose_t3make has told the
    // refusal.
    if (chosen) _view.show_status("TADS 3 compiler: " + chosen->string() + ".");
}

void TadsBuilder::_show_build_results(bool success, const std::string& raw_output, int return_code,
                                      const fs::path& compiler) {
    const std::vector<TadsBuildProblem> problems = parse_t3make_output(raw_output);
    int errors = 0, warnings = 0;
    for (const TadsBuildProblem& problem : problems) {
        // The parser has already put severities in lower case, so an exact comparison is enough.
        if (problem.severity == "error") ++errors;
        if (problem.severity == "warning") ++warnings;
    }
    std::optional<TadsBuildProblem> chosen;
    // The outcome comes from the caller and not from the counts: a build can fail with 0 parsed
    // errors, for example when t3make ends normally but writes no game.
    if (success) {
        chosen = _dialogs.build_results(TADS_BUILD_SUCCEEDED_CAPTION,
                                        "Build succeeded with " + std::to_string(warnings) + " warning(s).",
                                        problems, raw_output);
    } else {
        // Which program failed, and how to choose another: a program that
        // answers as t3make may still be the wrong one.
        std::string summary = "Build failed. t3make exit code " + std::to_string(return_code) + "; " +
                              std::to_string(errors) + " parsed error(s), " + std::to_string(warnings) +
                              " warning(s). The compiler was " + compiler.string() + ".";
        for (const std::string& note : _tads_toolchain_notes(compiler)) summary += " " + note;
        summary += std::string(" ") + CHOOSE_AGAIN;
        chosen = _dialogs.build_results(TADS_BUILD_FAILED_CAPTION, summary, problems, raw_output);
    }
    // A problem in the generated source is shown at its line; the view holds
    // the same text as the file the compiler read.
    if (!chosen || !chosen->line || *chosen->line < 1) return;
    // Only the file names are compared, since the compiler may print the path in another form than
    // the project's. A problem in some other file, such as a library source, is left alone because
    // its line number would point to unrelated text in the view.
    if (!chosen->file.empty() && fs::path(chosen->file).filename() != _project.source_path().filename()) return;
    _view.show_source_line(static_cast<std::size_t>(*chosen->line),
                           "Line " + std::to_string(*chosen->line) + " of the generated source: " +
                               chosen->message);
}

std::optional<fs::path> TadsBuilder::_run_build(bool debug) {
    // Saving comes first because it writes the generated files that the next steps and the
    // compiler read from disk.
    if (!_save()) return std::nullopt;
    const fs::path output = _project.output_path();
    std::optional<fs::path> compiler;
    try {
        const std::string source = read_generated(_project.source_path());
        const std::string makefile = read_generated(_project.makefile_path());
        const std::vector<PreflightIssue> issues = check_generated_project(_project, source, makefile);
        for (const PreflightIssue& issue : issues) {
            // One error is enough to stop, but the whole list goes into the box. Issues that are
            // all of lesser severity are passed over and the build goes on.
            if (issue.severity == "error") {
                _fail(format_preflight(issues), TADS_PREFLIGHT_CAPTION);
                return std::nullopt;
            }
        }
        // Sought only after the check, so that nobody is asked to locate a compiler for a project
        // that could not be built anyway.
        compiler = _find_t3make();
        if (!compiler) {
            if (!_prompter.ask(NOT_FOUND_QUESTION, T3MAKE_NOT_FOUND_CAPTION, MessageKind::INFORMATION, false)) {
                return std::nullopt;
            }
            compiler = _choose_t3make();
            if (!compiler) return std::nullopt;
        }
        const std::vector<std::string> notes = _tads_toolchain_notes(*compiler);
        if (!notes.empty()) _view.show_status("TADS toolchain warning: " + text::join(notes, " "));
        // Made inside the try, so a folder that cannot be created ends the build with a message
        // before the compiler is started.
        make_folder(_project.build_directory());
        make_folder(_project.object_directory());
        make_folder(_project.symbol_directory());
    } catch (const Error& error) {
        _fail(error.what(), TADS_BUILD_FAILED_CAPTION);
        return std::nullopt;
    }

    // The -a option makes t3make rebuild everything even when it is up to date. The success test
    // below depends on this: a game that was left untouched would count as a failure.
    std::vector<std::string> command{compiler->string(), "-a", "-f", _project.makefile_path().string()};
    // Debug and release builds share one output path, so each replaces the game of the other.
    if (debug) command.emplace_back("-d");
    platform::ProcessOptions options;
    options.working_folder = _project.root;
    // The program has no console to read from: a compiler that asks for
    // input sees its end at once instead of freezing the window.
    options.stdin_from_null = true;
    // Must be taken before the run, as it is what the game file is compared with afterwards.
    const auto before = file_state(output);
    platform::RunResult result;
    try {
        result = platform::run(command, options, time_limit);
    } catch (const Error& error) {
        _fail(std::string("Could not start ") + T3MAKE_PROGRAM + ".\n\n" + error.what(), TADS_BUILD_FAILED_CAPTION);
        return std::nullopt;
    }
    // A stopped run ends here, before the game file is looked at, so a partly written game is not
    // taken for a result.
    if (result.timed_out) {
        _fail(std::string(T3MAKE_PROGRAM) + " did not finish within " + seconds_text(time_limit) +
                  " and was stopped.",
              TADS_BUILD_FAILED_CAPTION);
        return std::nullopt;
    }

    std::vector<std::string> streams;
    // Standard output comes first, then standard error. An empty stream is left out, so the joined
    // text has no stray blank line at either end.
    for (const std::string* stream : {&result.std_out, &result.std_err}) {
        std::string text = text::strip(decode_output(*stream));
        if (!text.empty()) streams.push_back(std::move(text));
    }
    const std::string raw_output = text::join(streams, "\n");
    // A game left over from an earlier build is not this build's.
    const auto after = file_state(output);
    // Three things must hold: exit code 0, a game file present, and a state that differs from the
    // one before. On a first build the earlier state is empty, so any file counts as new; an old
    // game that the run did not touch fails the last test.
    const bool success = result.exit_code == 0 && after && after != before;
    _show_build_results(success, raw_output, result.exit_code, *compiler);
    if (!success) return std::nullopt;
    // Comes after the results have been shown, and before build_and_play registers for the status
    // line.
    _view.show_status(std::string("Built ") + (debug ? "debug" : "release") + " game: " +
                      output.filename().string() + ".");
    return output;
}

void TadsBuilder::create_release_package() {
    // Building anew means the archive gets the release game just compiled, not a debug game or one
    // from before the last edits.
    const auto game = build();
    if (!game) return;
    const fs::path archive = _project.release_directory() / (_project.safe_title() + ".zip");
    try {
        make_folder(_project.release_directory());
        // Must live until write_zip has read the file; it is destroyed at the end of the try
        // block, which removes its folder also when writing the archive throws.
        const TemporaryReadme readme(tads_readme_text(_project.title, _project.author));
        // Each entry pairs a name inside the archive with a file on disk. The bare file name puts
        // the game at the top level, beside the read-me, without the project's folders.
        zip::write_zip(archive, {{game->filename().string(), *game}, {"README.txt", readme.file()}});
    } catch (const Error& error) {
        _fail(error.what(), RELEASE_FAILED_CAPTION);
        return;
    }
    _view.show_status("Created release package: " + archive.filename().string() + ".");
    _prompter.message("Release package created:\n\n" + archive.string(), RELEASE_CREATED_CAPTION,
                      MessageKind::INFORMATION);
}

}  // namespace quill::creator_ui::tads
