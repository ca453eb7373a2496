// The TADS build without the toolkit: a project in a temporary folder built
// with the fake compiler, its location remembered, detected or chosen
// through a scripted prompter, the results told to recording dialogs, the
// game handed to a recording player and the release archive read back.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "creator_ui/tads/build.h"
#include "creator_ui/tads/storage.h"
#include "creator_ui/common/toolchain_preferences.h"
#include "main/session_fakes.h"
#include "support/scoped_environment.h"
#include "support/shared_tools.h"
#include "support/tads_dialogs.h"
#include "support/temp_dir.h"
#include "support/zip_tools.h"

namespace quill::creator_ui::tads {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::ScopedEnvironment;
using testing_support::ScriptedPrompter;
using testing_support::TempDir;
using testing_support::write_file;

// QUILL_TOOLS_DIR has to be defined as a string when the tests are compiled. The program is copied
// under different names and folders by BuildBench::install, so one fake serves as each compiler a
// test needs.
const fs::path FAKE_T3MAKE = fs::path(QUILL_TOOLS_DIR) / "fake_t3make";

// What the results dialog and the player were given, in one sequence.
struct Results {
    std::string title;
    std::string summary;
    std::vector<TadsBuildProblem> problems;
    std::string raw_output;
};
struct RecordingDialogs : testing_support::UnansweredTadsDialogs {
    std::vector<Results> shown;
    // Not owned. BuildBench points it at its own list, which the player callback also writes to,
    // so the order of results and play can be compared.
    std::vector<std::string>* events = nullptr;
    // The row Enter is pressed on, by number; none when the dialog is closed.
    std::optional<std::size_t> enter_on;
    std::optional<TadsBuildProblem> build_results(const std::string& title, const std::string& summary,
                                                  const std::vector<TadsBuildProblem>& problems,
                                                  const std::string& raw_output) override {
        // Recorded before the answer is chosen, so the dialog counts as shown even when it is
        // closed without Enter.
        shown.push_back({title, summary, problems, raw_output});
        if (events) events->push_back("results: " + title);
        // A row past the end of the problems counts as closing the dialog, which keeps the index
        // below within bounds.
        if (!enter_on || *enter_on >= problems.size()) return std::nullopt;
        return problems[*enter_on];
    }
};

struct StatusView : TadsWorkspaceView {
    std::vector<std::string> statuses;
    void show_explorer(const std::vector<TadsNode>&) override {}
    void show_source(const std::string&, std::size_t) override {}
    void show_status(const std::string& text) override { statuses.push_back(text); }
    void select_node(const TadsNodePath&) override {}
    std::optional<TadsNodePath> selected_node() override { return {}; }
    void focus_explorer() override {}
    std::vector<std::pair<std::size_t, std::string>> source_lines;
    void show_source_line(std::size_t line, const std::string& status) override {
        source_lines.emplace_back(line, status);
    }
    // Set, what waits for the status line to be told is held here.
    bool holds_until_told = false;
    // A test calls these itself to act out the moment when the status line has been told.
    std::vector<std::function<void()>> waiting_until_told;
    void once_status_told(std::function<void()> then) override {
        // Without the hold the continuation runs at once, inside the caller's own call, so most
        // tests need not think of it.
        if (holds_until_told)
            waiting_until_told.push_back(std::move(then));
        else
            then();
    }
};

// A project "Cave" by Ann, a data folder, and program-files folders and a
// PATH that hold no compiler, so that detection finds only what a test puts
// there.
struct BuildBench {
    // The order of the members matters, since they are initialised from top to bottom: the paths
    // and the project are made inside this folder, and the builder further down is given the
    // project, prompter, dialogs and view. Moving one of those below the builder would hand it an
    // object not yet constructed.
    TempDir dir;
    ScopedEnvironment env;
    fs::path data = dir / "data";
    fs::path program_files = dir / "Program Files";
    TadsProject project = create_tads_project(dir.path(), "Cave", "Ann");
    ScriptedPrompter prompter;
    RecordingDialogs dialogs;
    StatusView view;
    std::vector<std::string> events;
    int saves = 0;
    // Captures this, as the builder's save callback does, so a bench has to stay where it was
    // made: a copy's callbacks would still write to the first bench.
    PlayGameCallback play_game = [this](const fs::path& game) { events.push_back("play: " + game.string()); };
    TadsBuilder builder{project, prompter, dialogs, view,
                        [this] {
                            // Counts the saves and really writes the project, so the compiler run
                            // finds the files on disk. Returning true tells the builder that the
                            // save succeeded.
                            ++saves;
                            save_tads_project(project);
                            return true;
                        },
                        data, play_game};

    BuildBench() {
        fs::create_directories(program_files);
        fs::create_directories(dir / "bin");
        // Each of these could lead detection to a compiler installed on the machine running the
        // tests, so all are replaced or unset. PATH holds one empty folder, which also means that
        // scripts run by a test find no outside commands by name.
        env.set("ProgramFiles", program_files.string())
            .set("ProgramFiles(x86)", std::nullopt)
            .set("ProgramW6432", std::nullopt)
            .set("HOME", (dir / "home").string())
            .set("PATH", (dir / "bin").string());
        dialogs.events = &events;
    }

    // A copy of the fake compiler at path, executable.
    fs::path install(const fs::path& path) {
        // copy_file does not create folders, so the parent comes first.
        fs::create_directories(path.parent_path());
        // copy_file carries the file's permissions along, and with them the right to execute.
        // Overwriting lets a test install twice at one path.
        fs::copy_file(FAKE_T3MAKE, path, fs::copy_options::overwrite_existing);
        return path;
    }
    // The fake, remembered as the compiler.
    fs::path remembered() {
        fs::path compiler = install(dir / "tads" / "bin" / "t3make");
        // Written through a separate preferences object on the same data folder, so the builder
        // meets the path as if an earlier session had stored it.
        ToolchainPreferences(data).set_path(T3MAKE_KEY, compiler);
        return compiler;
    }
    // Tells the fake what to do in its next run: make a game, print, sleep, or exit with a code.
    // It goes into the project root because that is the folder the compiler is run in.
    void tell(const nlohmann::json& told) { write_file(project.root / "fake_t3make.json", told.dump()); }
    // The fake writes this file when it runs, so its absence shows that no compiler was started.
    nlohmann::json arguments() const { return nlohmann::json::parse(read_file(project.root / "fake_t3make.args.json")); }
    // Opens the preferences afresh on each call, so a test sees what was stored in the data
    // folder.
    std::optional<fs::path> stored() const { return ToolchainPreferences(data).get_path(T3MAKE_KEY); }
};

// Success takes both an exit code of 0 and a game made by this run. Each row gives what the fake
// does and what the user must then be shown in the results dialog, the status line and the
// returned path.
TEST(TadsBuild, EachCompilerRunAndWhatComesOfIt) {
    struct Case {
        const char* what;
        nlohmann::json told;
        bool older_game = false;
        bool debug = false;
        std::optional<std::string> title;  // of the results; none when a box tells instead
        std::string summary;
        std::string raw_output;
        std::string last_status;
    };
    const std::string built = "Built release game: Cave.t3.";
    // The exit code is 0 and no error was printed, yet the build counts as failed because no new
    // game came of it.
    const std::string failed0 = "Build failed. t3make exit code 0; 0 parsed error(s), 0 warning(s).";
    // Problems are counted over both output streams: one error and one warning on standard output
    // and one error on standard error give 2 and 1. The streams are joined by a line break, line
    // ends become LF, and the outer blanks are trimmed. The bad byte is written as an escape for
    // the fake to turn into a real byte, because nlohmann::json throws when asked to dump invalid
    // UTF-8.
    const std::vector<Case> cases{
        {"success", {{"game", true}, {"stdout", "Compiling story.t\n"}}, false, false, "TADS build succeeded",
         "Build succeeded with 0 warning(s).", "Compiling story.t", built},
        {"exit 0 and no game", {{"stdout", "done"}}, false, false, "TADS build failed", failed0, "done", ""},
        {"exit 0 leaving the older game unchanged", {}, true, false, "TADS build failed", failed0, "", ""},
        {"an error exit beside an older game",
         {{"game", false},
          {"exit", 2},
          {"stdout", "story.t(3): error: Bad token\nstory.t(9): warning: Unused\n"},
          {"stderr", "error: giving up"}},
         true, false, "TADS build failed", "Build failed. t3make exit code 2; 2 parsed error(s), 1 warning(s).",
         "story.t(3): error: Bad token\nstory.t(9): warning: Unused\nerror: giving up", ""},
        {"standard error only", {{"game", true}, {"stderr", "\n  warning: Odd spacing  \n"}}, false, false,
         "TADS build succeeded", "Build succeeded with 1 warning(s).", "warning: Odd spacing", built},
        {"no output", {{"game", true}}, false, false, "TADS build succeeded", "Build succeeded with 0 warning(s).",
         "", built},
        {"decoded output", {{"game", true}, {"stdout", "a\r\nb\rc"}, {"stderr", "bad \\xff byte"}}, false, false,
         "TADS build succeeded", "Build succeeded with 0 warning(s).", "a\nb\nc\nbad \xEF\xBF\xBD byte", built},
        {"debug", {{"game", true}}, false, true, "TADS build succeeded", "Build succeeded with 0 warning(s).", "",
         "Built debug game: Cave.t3."},
        {"one that reads its input", {{"game", true}, {"read_input", true}}, false, false, "TADS build succeeded",
         "Build succeeded with 0 warning(s).", "", built},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new bench for each row, so that a game, a saved project or a recorded dialog from one
        // row cannot satisfy the next.
        BuildBench bench;
        const fs::path compiler = bench.remembered();
        bench.tell(c.told);
        // Put in place before the build, so the builder has to notice that the file was not
        // renewed and cannot go by its mere existence.
        if (c.older_game) write_file(bench.project.output_path(), "an older game");
        const auto game = c.debug ? bench.builder.build_debug() : bench.builder.build();
        const bool success = c.title == "TADS build succeeded";
        // The path is returned for a success alone; a game left from before is not offered after a
        // failure.
        EXPECT_EQ(game, success ? std::optional<fs::path>(bench.project.output_path()) : std::nullopt);
        ASSERT_EQ(bench.dialogs.shown.size(), 1u);
        EXPECT_EQ(bench.dialogs.shown[0].title, *c.title);
        if (success) {
            EXPECT_EQ(bench.dialogs.shown[0].summary, c.summary);
        } else {
            // The failed compiler named, what it lacks, and how to choose another.
            const std::string& summary = bench.dialogs.shown[0].summary;
            // rfind with position 0 tests for a prefix. The rest of the summary is left open
            // because the library notes are checked in full by LibraryNotesOverEachLayout.
            EXPECT_EQ(summary.rfind(c.summary + " The compiler was " + compiler.string() + ". No TADS system library", 0), 0u)
                << summary;
            EXPECT_TRUE(summary.ends_with(" To use another, choose \"Choose TADS 3 compiler...\" on the Build menu."))
                << summary;
        }
        EXPECT_EQ(bench.dialogs.shown[0].raw_output, c.raw_output);
        // With a compiler that ran to its end, the results dialog does all the telling and no
        // message box opens.
        EXPECT_TRUE(bench.prompter.messages.empty());
        // The fake sits in a bare folder: both library notes, then the game.
        ASSERT_FALSE(bench.view.statuses.empty());
        EXPECT_EQ(bench.view.statuses.front().rfind("TADS toolchain warning: No TADS system library (system.tl) "
                                                    "was found beside ",
                                                    0),
                  0u);
        // The library warning is one status and a built game adds a second. A failure adds none,
        // so the warning remains the last thing shown.
        EXPECT_EQ(bench.view.statuses.size(), success ? 2u : 1u);
        if (success) {
            EXPECT_EQ(bench.view.statuses.back(), c.last_status);
        }
        // The whole argument list is compared in order; a debug build differs from a release build
        // by the final -d alone.
        nlohmann::json expected = {"-a", "-f", bench.project.makefile_path().string()};
        if (c.debug) expected.push_back("-d");
        EXPECT_EQ(bench.arguments()["argv"], expected);
        // The working folder must be the project root, where the fake also looks for its
        // instructions.
        EXPECT_EQ(fs::path(bench.arguments()["cwd"].get<std::string>()), bench.project.root);
        // The project is saved once per build, so the compiler works on what the author sees.
        EXPECT_EQ(bench.saves, 1);
        // The builder makes both folders before the compiler needs them.
        EXPECT_TRUE(fs::is_directory(bench.project.object_directory()));
        EXPECT_TRUE(fs::is_directory(bench.project.symbol_directory()));
    }
}

TEST(TadsBuild, EnterOnAProblemShowsTheGeneratedSourceAtItsLine) {
    // Taken from a throwaway project at another path and with another name, then used for Cave.
    // This holds as long as the generated source has the same file name in every project.
    const std::string source = fs::path(TadsProject(fs::path("/p"), "P").source_path()).filename().string();
    const struct {
        std::size_t row;
        std::vector<std::pair<std::size_t, std::string>> shown;
    } cases[] = {
        {0, {{3, "Line 3 of the generated source: Bad token"}}},
        {1, {}},  // in a file the view does not show
        {2, {}},  // without a line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        BuildBench bench;
        bench.remembered();
        bench.tell({{"exit", 2},
                    {"stdout", source + "(3): error: Bad token\nadv3.tl(9): error: Missing\nerror: giving up\n"}});
        // Has to be set before build, because the dialog answers during that call.
        bench.dialogs.enter_on = c.row;
        bench.builder.build();
        EXPECT_EQ(bench.view.source_lines, c.shown);
    }
}

TEST(TadsBuild, ACompilerThatCannotRunOrNeverEndsIsToldAndEndsTheBuild) {
    {
        BuildBench bench;
        const fs::path compiler = bench.remembered();
        bench.tell({{"game", true}, {"sleep_ms", 60000}});
        // The fake would sleep for 60 seconds, so the limit of one second is what ends it. The
        // message is also checked for the singular "1 second".
        bench.builder.time_limit = std::chrono::seconds(1);
        EXPECT_FALSE(bench.builder.build());
        ASSERT_EQ(bench.prompter.messages.size(), 1u);
        EXPECT_EQ(bench.prompter.messages[0].text, "t3make did not finish within 1 second and was stopped.");
        EXPECT_EQ(bench.prompter.messages[0].caption, "TADS build failed");
        EXPECT_EQ(bench.prompter.messages[0].kind, MessageKind::FAILURE);
        // A run that was cut short gives no results dialog, only the failure box.
        EXPECT_TRUE(bench.dialogs.shown.empty());
    }
    {
        BuildBench bench;
        const fs::path compiler = bench.remembered();
        // The file still exists and is still the remembered one, so it is chosen as usual and the
        // failure comes when it is started.
        fs::permissions(compiler, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_FALSE(bench.builder.build());
        ASSERT_EQ(bench.prompter.messages.size(), 1u);
        EXPECT_EQ(bench.prompter.messages[0].text.rfind("Could not start t3make.\n\n", 0), 0u);
        // Longer than the fixed opening, so some reason must follow it. The reason's wording is
        // left open because it depends on the system.
        EXPECT_GT(bench.prompter.messages[0].text.size(), std::string("Could not start t3make.\n\n").size());
        EXPECT_EQ(bench.prompter.messages[0].caption, "TADS build failed");
        EXPECT_TRUE(bench.dialogs.shown.empty());
    }
    {
        // The build folder cannot be made: a file stands where it goes.
        BuildBench bench;
        bench.remembered();
        // A save that writes nothing, so that the file stays in the way.
        TadsBuilder builder(bench.project, bench.prompter, bench.dialogs, bench.view, [] { return true; }, bench.data,
                            bench.play_game);
        // Clears the way first, since a file cannot be written where a folder stands; remove_all
        // does no harm when the folder does not exist.
        fs::remove_all(bench.project.build_directory());
        write_file(bench.project.build_directory(), "");
        EXPECT_FALSE(builder.build());
        ASSERT_EQ(bench.prompter.messages.size(), 1u);
        EXPECT_EQ(bench.prompter.messages[0].caption, "TADS build failed");
        // The fake left no record of its arguments, so the build ended before the compiler was
        // started.
        EXPECT_FALSE(fs::exists(bench.project.root / "fake_t3make.args.json"));
    }
}

TEST(TadsBuild, AStructuralErrorStopsBeforeTheCompiler) {
    BuildBench bench;
    bench.remembered();
    // A second copy of the first room has the same identifier, which the check before the build
    // reports as an error. The builder sees this change although it was constructed earlier,
    // because it works on the bench's own project.
    bench.project.rooms.push_back(bench.project.rooms.front());
    EXPECT_FALSE(bench.builder.build());
    ASSERT_EQ(bench.prompter.messages.size(), 1u);
    EXPECT_EQ(bench.prompter.messages[0].caption, "TADS preflight failed");
    EXPECT_NE(bench.prompter.messages[0].text.find("ERROR: Duplicate TADS identifier: "), std::string::npos);
    EXPECT_FALSE(fs::exists(bench.project.root / "fake_t3make.args.json"));
}

// The search goes from the remembered path to detection and then to the user. Each block stops it
// at a different step and checks what is stored afterwards.
TEST(TadsBuild, LocatingTheCompiler) {
    {
        // A remembered compiler is used as it is; detection would find another.
        BuildBench bench;
        const fs::path compiler = bench.remembered();
        bench.install(bench.program_files / "TADS 3" / "t3make");
        // The store's text is compared before and after, which shows that using a remembered
        // compiler does not change the preferences.
        const std::string store = read_file(ToolchainPreferences(bench.data).path);
        EXPECT_EQ(bench.builder._find_t3make(), compiler);
        EXPECT_EQ(read_file(ToolchainPreferences(bench.data).path), store);
    }
    {
        // A stale one gives way to a detected compiler, which is remembered.
        BuildBench bench;
        // The file was never created, so the remembered path leads nowhere and detection takes
        // over.
        ToolchainPreferences(bench.data).set_path(T3MAKE_KEY, bench.dir / "gone" / "t3make");
        const fs::path detected = bench.install(bench.program_files / "TADS 3" / "t3make");
        EXPECT_EQ(bench.builder._find_t3make(), detected);
        EXPECT_EQ(bench.stored(), detected);
    }
    {
        // Nothing found: the stale entry stays, the user is asked, No ends it.
        BuildBench bench;
        const fs::path stale = bench.dir / "gone" / "t3make";
        ToolchainPreferences(bench.data).set_path(T3MAKE_KEY, stale);
        bench.prompter.answers = {false};
        EXPECT_FALSE(bench.builder.build());
        ASSERT_EQ(bench.prompter.asked.size(), 1u);
        EXPECT_EQ(bench.prompter.asked[0].caption, "TADS compiler not found");
        // Yes is the default answer, so pressing Enter goes on to the file chooser.
        EXPECT_FALSE(bench.prompter.asked[0].no_is_default);
        EXPECT_NE(bench.prompter.asked[0].text.find("Would you like to locate t3make now?"), std::string::npos);
        // The chooser was not opened after the No.
        EXPECT_TRUE(bench.prompter.wildcards.empty());
        EXPECT_TRUE(bench.prompter.messages.empty());
        EXPECT_TRUE(bench.view.statuses.empty());
        // The old path is kept when nothing replaces it, so a compiler on a drive that is absent
        // for now is found again later.
        EXPECT_EQ(bench.stored(), stale);
    }
    {
        // Chosen in any letter case, remembered, and built with.
        BuildBench bench;
        // Named in capitals, which the chooser's pattern has to match: it lists both cases of each
        // letter because file names on Linux are case-sensitive.
        const fs::path chosen = bench.install(bench.dir / "kit" / "T3MAKE");
        bench.tell({{"game", true}});
        bench.prompter.answers = {true};
        bench.prompter.files = {chosen};
        EXPECT_EQ(bench.builder.build(), bench.project.output_path());
        EXPECT_EQ(bench.prompter.wildcards,
                  std::vector<std::string>{
                      "Locate the TADS 3 compiler (t3make)|TADS compiler (t3make)|[tT]3[mM][aA][kK][eE]|All files|*"});
        // The path is stored with the letter case the file has on disk.
        EXPECT_EQ(bench.stored(), chosen);
    }
    {
        // Another program is refused, and nothing is remembered.
        BuildBench bench;
        bench.prompter.answers = {true};
        // This is a copy of the same fake compiler, so its file name is the one reason left for
        // refusing it.
        bench.prompter.files = {bench.install(bench.dir / "kit" / "t3run")};
        EXPECT_FALSE(bench.builder.build());
        ASSERT_EQ(bench.prompter.messages.size(), 1u);
        EXPECT_EQ(bench.prompter.messages[0].text, "Choose t3make from the installed TADS 3 Author's Kit.");
        EXPECT_EQ(bench.prompter.messages[0].caption, "Wrong compiler file");
        EXPECT_FALSE(bench.stored());
    }
    {
        // Cancelling the chooser ends the build with nothing more.
        BuildBench bench;
        // Yes to the question, but no file is scripted for the chooser, which then returns
        // nothing.
        bench.prompter.answers = {true};
        EXPECT_FALSE(bench.builder.build());
        EXPECT_TRUE(bench.prompter.messages.empty());
        EXPECT_FALSE(bench.stored());
    }
}

// A chosen program is remembered only once it has answered as t3make
// does; the Build menu's choice replaces the remembered one at any time.
TEST(TadsBuild, AChosenCompilerIsKeptOnlyOnceItAnswersAsTheCompiler) {
    // The real one, with the search path as it is.
    if (const auto tads3 = testing_support::shared_tool("tads3"))
        EXPECT_EQ(t3make_refusal(*tads3 / "bin" / "t3make"), std::nullopt) << "the real compiler answers so";
    BuildBench bench;
    // Kept for comparison: each refused choice below must leave this path in the store.
    const fs::path first = bench.remembered();
    // A file named t3make that is something else.
    const fs::path impostor = bench.dir / "other" / "t3make";
    // Uses only commands built into the shell, since PATH leads to an empty folder. It answers,
    // but without the usage line, so its output and exit code are quoted in the refusal.
    write_file(impostor, "#!/bin/sh\necho 'not a compiler'\nexit 3\n");
    fs::permissions(impostor, fs::perms::owner_all);
    const fs::path silent = bench.dir / "silent" / "t3make";
    // An exit code of 0 is not enough: without the usage line this one is refused as well.
    write_file(silent, "#!/bin/sh\nexit 0\n");
    fs::permissions(silent, fs::perms::owner_all);
    const fs::path unrunnable = bench.dir / "text" / "t3make";
    // Given no permission to execute, unlike the two scripts above, so it fails on being started
    // and is told with a different message.
    write_file(unrunnable, "just words\n");
    const fs::path real = bench.install(bench.dir / "kit" / "t3make");

    // The chooser hands these out one for each call. The fourth is a cancelled choice, so four
    // calls give three messages.
    bench.prompter.files = {impostor, silent, unrunnable, std::nullopt, real};
    for (int i = 0; i < 4; ++i) bench.builder.choose_compiler();
    EXPECT_EQ(bench.stored(), first) << "nothing replaces the remembered compiler";
    ASSERT_EQ(bench.prompter.messages.size(), 3u);
    for (const auto& message : bench.prompter.messages) EXPECT_EQ(message.caption, "Wrong compiler file");
    EXPECT_EQ(bench.prompter.messages[0].text,
              "The chosen program " + impostor.string() +
                  " is not the TADS 3 compiler: asked for its help (-help), it printed \"not a compiler\" and ended "
                  "with exit code 3, where t3make prints its usage line (\"usage: t3make [options] module ...\").");
    EXPECT_NE(bench.prompter.messages[1].text.find("it printed nothing and ended with exit code 0"),
              std::string::npos)
        << bench.prompter.messages[1].text;
    EXPECT_TRUE(bench.prompter.messages[2].text.starts_with("The chosen file " + unrunnable.string() +
                                                            " could not be run as the TADS 3 compiler: "))
        << bench.prompter.messages[2].text;
    // Refused and cancelled choices leave the status line alone, so the single status found
    // further down comes from the accepted compiler.
    EXPECT_TRUE(bench.view.statuses.empty());

    // The fifth call gets the real copy of the fake, which answers as t3make does and so replaces
    // the first path.
    bench.builder.choose_compiler();
    EXPECT_EQ(bench.stored(), real);
    EXPECT_EQ(bench.view.statuses, std::vector<std::string>{"TADS 3 compiler: " + real.string() + "."});
    EXPECT_EQ(bench.prompter.messages.size(), 3u);
    EXPECT_EQ(t3make_refusal(real), std::nullopt);
}

// The notes depend on which files lie near the compiler, so the rows try the compiler's own
// folder, its parent, flat and nested library folders and a packaged layout. Each library is
// judged separately, and the system note comes before the Adv3 note.
TEST(TadsBuild, LibraryNotesOverEachLayout) {
    struct Case {
        const char* what;
        std::vector<std::string> files;  // below the kit folder, whose bin/ holds the compiler
        std::vector<std::string> notes;  // "system" or "adv3", in order
    };
    const std::vector<Case> cases{
        {"bare", {}, {"system", "adv3"}},
        {"beside the compiler", {"bin/lib/system.tl", "bin/lib/adv3/adv3.tl"}, {}},
        {"in the parent", {"system.tl", "adv3/adv3.tl"}, {}},
        {"flat library folder", {"lib/system.tl", "lib/adv3.tl"}, {}},
        {"a packaged install", {"share/frobtads/tads3/lib/system.tl", "share/frobtads/tads3/lib/adv3/adv3.tl"}, {}},
        {"system only", {"lib/system.tl"}, {"adv3"}},
        {"Adv3 only", {"bin/adv3/adv3.tl"}, {"system"}},
        {"folders, not files", {"lib/system.tl/x", "lib/adv3/adv3.tl/x"}, {"system", "adv3"}},
    };
    for (const Case& c : cases) {
        TempDir kit;
        const std::string beside = " was found beside " + (kit / "bin" / "t3make").string();
        const std::string system_note =
            "No TADS system library (system.tl)" + beside + "; t3make may still find it through its own configuration.";
        const std::string adv3_note = "No Adv3 library (adv3.tl)" + beside + "; the games made here need it (-lib adv3/adv3).";
        std::vector<std::string> notes;
        for (const std::string& note : c.notes) notes.push_back(note == "system" ? system_note : adv3_note);
        // An empty file is enough, because the notes look at what lies on disk and do not run the
        // compiler.
        write_file(kit / "bin" / "t3make", "");
        // Parent folders are made along the way. For "lib/system.tl/x" this makes system.tl itself
        // a folder, which must not pass for the library file.
        for (const std::string& file : c.files) write_file(kit / file, "");
        EXPECT_EQ(_tads_toolchain_notes(kit / "bin" / "t3make"), notes) << c.what;
    }
    TempDir empty;
    // When the compiler itself is not there, this is the one note; its libraries are not
    // mentioned.
    EXPECT_EQ(_tads_toolchain_notes(empty / "t3make"), std::vector<std::string>{"t3make is missing."});
}

TEST(TadsBuild, BuildAndPlayPlaysOnlyASuccessAfterItsResults) {
    {
        BuildBench bench;
        bench.remembered();
        bench.tell({{"game", true}});
        // The game waits until the build's result has been told.
        bench.view.holds_until_told = true;
        // The results have been shown and the status told, but the play step sits in
        // waiting_until_told, so no play event is recorded yet.
        bench.builder.build_and_play();
        EXPECT_EQ(bench.events, std::vector<std::string>{"results: TADS build succeeded"});
        ASSERT_FALSE(bench.view.statuses.empty());
        EXPECT_EQ(bench.view.statuses.back(),
                  "Built release game: " + bench.project.output_path().filename().string() + ".");
        ASSERT_EQ(bench.view.waiting_until_told.size(), 1u);
        // Acts as the status line finishing; only now does the game start.
        bench.view.waiting_until_told.front()();
        EXPECT_EQ(bench.events, (std::vector<std::string>{"results: TADS build succeeded",
                                                          "play: " + bench.project.output_path().string()}));
    }
    {
        BuildBench bench;
        bench.remembered();
        // The fake makes a game and still exits with 1. The exit code decides, so the game is not
        // played.
        bench.tell({{"exit", 1}, {"game", true}});
        bench.builder.build_and_play();
        EXPECT_EQ(bench.events, std::vector<std::string>{"results: TADS build failed"});
    }
    {
        // With no player to hand it to, a success shows nothing more.
        BuildBench bench;
        bench.remembered();
        bench.tell({{"game", true}});
        // The builder was constructed while the callback was set, yet it sees this change, because
        // it refers to the bench's callback and keeps no copy. A project without a player thus
        // needs no special builder.
        bench.play_game = nullptr;
        bench.builder.build_and_play();
        EXPECT_EQ(bench.events, std::vector<std::string>{"results: TADS build succeeded"});
        EXPECT_TRUE(bench.prompter.messages.empty());
    }
}

// Without an author the second line stays empty, so the title is followed by three line breaks.
// Without a title and an author the read-me starts directly with the fixed text, with no blank
// lines before it.
TEST(TadsRelease, TheReadMeByteForByte) {
    const std::string tail =
        "This is a TADS 3 interactive fiction game.\nOpen the included .t3 file in a TADS 3-compatible "
        "interpreter.\n";
    EXPECT_EQ(tads_readme_text("Cave", "Ann"), "Cave\nby Ann\n\n" + tail);
    EXPECT_EQ(tads_readme_text("Cave", ""), "Cave\n\n\n" + tail);
    EXPECT_EQ(tads_readme_text("", ""), tail);
}

TEST(TadsRelease, TheArchiveHoldsTheGameAndTheReadMe) {
    BuildBench bench;
    bench.remembered();
    const fs::path reference = bench.dir / "then";
    write_file(reference, "");
    // A date far from today, so the stamp checked in the archive can only come from the game file.
    // Its seconds are even, since ZIP stores time in steps of two seconds and an odd value would
    // be changed.
    fs::last_write_time(reference, testing_support::local_file_time(2001, 2, 3, 4, 5, 6));
    bench.tell({{"game", true}, {"game_time_of", reference.string()}});
    // Taken before the packing, as the lower bound for the read-me's date.
    const std::time_t before = std::time(nullptr);
    bench.builder.create_release_package();
    const fs::path archive = bench.project.release_directory() / "Cave.zip";
    ASSERT_EQ(bench.prompter.messages.size(), 1u);
    EXPECT_EQ(bench.prompter.messages[0].text, "Release package created:\n\n" + archive.string());
    EXPECT_EQ(bench.prompter.messages[0].caption, "TADS release created");
    EXPECT_EQ(bench.prompter.messages[0].kind, MessageKind::INFORMATION);
    EXPECT_EQ(bench.view.statuses.back(), "Created release package: Cave.zip.");

    EXPECT_TRUE(testing_support::unzip_tests_clean(archive));
    const auto rows = testing_support::zipinfo_rows(archive);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Cave.t3");
    EXPECT_EQ(rows[1].name, "README.txt");
    // zipinfo writes a deflated entry as "def" and a letter for the level, so three characters are
    // enough to show that it is compressed.
    for (const auto& row : rows) EXPECT_EQ(row.method.substr(0, 3), "def") << row.name;
    EXPECT_EQ(rows[0].stamp, "20010203.040506");
    // The read-me is dated when it was packed (ZIP keeps even seconds).
    char stamp[32];
    std::tm local{};
    // Rounded down to an even second in the same way as the archive's own stamp: 1001 becomes
    // 1000. Otherwise a read-me packed in the same second could appear older than the start of the
    // test.
    const std::time_t even = before - before % 2;
    localtime_r(&even, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d.%H%M%S", &local);
    // Year, month, day and time have fixed widths, so comparing the texts compares the times.
    EXPECT_GE(rows[1].stamp, std::string(stamp));
    // unzip -p writes the bare contents to standard output, which lets the packed bytes be
    // compared without unpacking to disk.
    const auto readme = testing_support::run_tool({testing_support::UNZIP.string(), "-p", archive.string(), "README.txt"});
    EXPECT_EQ(readme.std_out, tads_readme_text("Cave", "Ann"));
    const auto game = testing_support::run_tool({testing_support::UNZIP.string(), "-p", archive.string(), "Cave.t3"});
    EXPECT_EQ(game.std_out, read_file(bench.project.output_path()));

    // A second release replaces it whole.
    bench.tell({{"game", true}});
    // The archive exists already, so appending to it would give four entries; two show that it was
    // written anew.
    bench.builder.create_release_package();
    EXPECT_EQ(testing_support::zipinfo_rows(archive).size(), 2u);
    EXPECT_EQ(testing_support::run_tool({testing_support::UNZIP.string(), "-p", archive.string(), "Cave.t3"}).std_out,
              read_file(bench.project.output_path()));
}

TEST(TadsRelease, AFailedBuildOrFolderLeavesTheReleaseAsItWas) {
    {
        BuildBench bench;
        bench.remembered();
        bench.tell({{"exit", 1}});
        // Stands where the new archive would go, so its text tells whether the failed build
        // touched it.
        write_file(bench.project.release_directory() / "Cave.zip", "the earlier release");
        bench.builder.create_release_package();
        EXPECT_EQ(read_file(bench.project.release_directory() / "Cave.zip"), "the earlier release");
        // The failed build was told in the results dialog, so the release adds no second box.
        EXPECT_TRUE(bench.prompter.messages.empty());
        EXPECT_EQ(bench.dialogs.shown.size(), 1u);
    }
    {
        BuildBench bench;
        bench.remembered();
        bench.tell({{"game", true}});
        // The build succeeds here and the failure comes later, when the release folder is to be
        // made and a file has its name.
        write_file(bench.project.release_directory(), "a file in the way");
        bench.builder.create_release_package();
        ASSERT_EQ(bench.prompter.messages.size(), 1u);
        EXPECT_EQ(bench.prompter.messages[0].caption, "Could not create TADS release");
        EXPECT_EQ(bench.prompter.messages[0].kind, MessageKind::FAILURE);
        // The file in the way is neither deleted nor replaced to make room.
        EXPECT_EQ(read_file(bench.project.release_directory()), "a file in the way");
    }
}

// With the real TADS 3 compiler of the shared tools.
TEST(TadsBuild, ARealCompilerBuildsAFixtureProject) {
    // Skips with an explanation where the real toolkit is not installed, so the other tests do not
    // depend on it.
    const auto tads3 = testing_support::shared_tool("tads3");
    if (!tads3) GTEST_SKIP() << testing_support::shared_tool_missing("tads3");
    // Read before the bench is made, because the bench replaces PATH. It is copied into a string
    // at once, as the pointer from getenv may no longer hold once the environment changes.
    const char* path = std::getenv("PATH");
    const std::string search_path = path ? path : "/usr/bin:/bin";
    BuildBench bench;
    // The compiler's own launcher needs the system's tools.
    bench.env.set("PATH", search_path);
    // Stored as the remembered compiler, so the build neither searches nor asks.
    ToolchainPreferences(bench.data).set_path(T3MAKE_KEY, *tads3 / "bin" / "t3make");
    EXPECT_EQ(bench.builder._run_build(), bench.project.output_path());
    ASSERT_EQ(bench.dialogs.shown.size(), 1u);
    // With no warnings expected either, this also holds the generated source to what the real
    // compiler accepts. The raw output is printed on failure, since the summary gives only counts.
    EXPECT_EQ(bench.dialogs.shown[0].summary, "Build succeeded with 0 warning(s).") << bench.dialogs.shown[0].raw_output;
}

}  // namespace
}  // namespace quill::creator_ui::tads
