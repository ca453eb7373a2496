// Running a toolchain on a project folder: fake programs for the runner's own
// rules, and the real Inform 6 compiler and Z-machine interpreter end to end.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "creator_ui/inform/build_diagnostics.h"
#include "creator_ui/inform/inform_backend.h"
#include "platform/process.h"
#include "support/temp_dir.h"
#include "util/json_file.h"
#include "util/text.h"

namespace quill::creator_ui {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

const fs::path FAKE = fs::path(QUILL_TOOLS_DIR) / "fake_inform";

// The program comes last so that it can default to the fake; the braces put the three values back
// into the order of the struct's members.
InformBuildStep step(std::string name, std::vector<std::string> arguments, fs::path program = FAKE) {
    return {std::move(name), std::move(program), std::move(arguments)};
}

// Builds a toolchain that runs named steps. The output path is relative and build_project resolves
// it against the project folder, which is why the results are compared with Project::game.
InformToolchain pipeline(std::vector<InformBuildStep> steps, fs::path output = "Build/output.ulx") {
    InformToolchain toolchain;
    // Reads the first step before steps is moved from below; after the move front() could no
    // longer be relied on. An empty list falls back to the fake.
    toolchain.compiler = steps.empty() ? FAKE : steps.front().executable;
    toolchain.output_file = std::move(output);
    toolchain.steps = std::move(steps);
    return toolchain;
}

// Fills command in place of steps, which sends build_project down its other route, with different
// failure messages and no step names in the output.
InformToolchain single_command(std::vector<std::string> command, fs::path output = "Build/output.ulx") {
    InformToolchain toolchain;
    toolchain.compiler = FAKE;
    toolchain.command = std::move(command);
    toolchain.output_file = std::move(output);
    return toolchain;
}

// A project folder with Source but no Build, so a build has to make the output folder itself. The
// members are initialised in the order they stand: root needs dir, and game needs root.
struct Project {
    TempDir dir;
    fs::path root = dir / "Cave.inform";
    fs::path game = root / "Build" / "output.ulx";
    Project() { fs::create_directories(root / "Source"); }

    // A game file from an earlier build, an hour old.
    void leave_old_game() {
        write_file(game, "old game");
        // An hour back, so that a file written during the test has a clearly different time even
        // where file times are coarse.
        fs::last_write_time(game, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
};

// ---------------------------------------------------------------- placeholders

TEST(BuildPlaceholders, ReplacedInOrderEveryOccurrenceExactCaseOnly) {
    // The program and project paths contain placeholders themselves, so the result shows in which
    // order the replacements are made.
    const fs::path program = "/tools/{output}/i6";
    const fs::path project = "/p/{compiler}";
    const fs::path output = "/p/{compiler}/Build/g.ulx";
    // {toolchain} is the folder of the program and {build} the folder of the output file, while
    // {source} is Source/story.ni in the project. The paths are only text here and need not exist.
    auto parts = _replace_placeholders(
        {"{compiler}", "{toolchain}", "{project}/Build/auto.inf", "{source}", "{output}", "{build}", "{build}{build}",
         "{Project}", "-x"},
        program, project, output);
    EXPECT_EQ(parts, (std::vector<std::string>{
                         // Text brought in by {compiler} meets {output} later; {compiler} in the project's
                         // name comes in after {compiler} was done and stays.
                         "/tools//p/{compiler}/Build/g.ulx/i6",
                         "/tools//p/{compiler}/Build/g.ulx",
                         "/p/{compiler}/Build/auto.inf",
                         "/p/{compiler}/Source/story.ni",
                         "/p/{compiler}/Build/g.ulx",
                         "/p/{compiler}/Build",
                         "/p/{compiler}/Build/p/{compiler}/Build",
                         "{Project}",
                         "-x",
                     }));
}

// ---------------------------------------------------------------- pipelines

TEST(BuildProject, PipelineRunsStepsInTheProjectFolderWithPlaceholdersFilled) {
    // The first step writes Build/auto.inf by a relative path, which works only because steps run
    // in the project folder and Build exists before they start.
    Project p;
    auto toolchain = pipeline({
        step("Translate", {"--args-to", "{build}/args.json", "--out", "translated\n", "--write", "Build/auto.inf", "!"}),
        step("Compile", {"--out", "compiled", "--err", "one warning\r\n", "--write", "{output}", "game"}),
    });
    auto result = build_project(toolchain, p.root);
    EXPECT_TRUE(result.success) << result.message;
    EXPECT_EQ(result.message, "Build completed.");
    EXPECT_EQ(result.return_code, 0);
    EXPECT_EQ(result.output_file, p.game);
    // Each step's output follows its name in brackets. The line end that the first step printed is
    // kept, and together with the break between the parts it makes the blank line.
    EXPECT_EQ(result.stdout_text, "[Translate]\ntranslated\n\n[Compile]\ncompiled");
    EXPECT_EQ(result.stderr_text, "[Compile]\none warning\n") << "a step silent on a stream adds no part to it";

    // The first step's own record of how it was called: argv[0] is the program, argv[1] is
    // --args-to and argv[2] is the path with {build} filled in.
    auto record = parse_json(read_file(p.root / "Build" / "args.json"));
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["cwd"], p.root.string());
    EXPECT_EQ((*record)["argv"][0], FAKE.string());
    EXPECT_EQ((*record)["argv"][2], (p.root / "Build" / "args.json").string());
}

// The project is given as the relative name of a link; the step's folder and the reported game
// file must both use the real path.
TEST(BuildProject, RelativeProjectFolderIsMadeAbsoluteWithLinksResolved) {
    Project p;
    fs::create_directory_symlink(p.root, p.dir / "link");
    auto toolchain = pipeline({step("Only", {"--args-to", "args.json", "--write", "{output}", "game"})});
    // The current folder belongs to the whole process, so it is put back right after the build and
    // before any check that could leave the test early.
    auto here = fs::current_path();
    fs::current_path(p.dir.path());
    auto result = build_project(toolchain, "link");
    fs::current_path(here);
    EXPECT_TRUE(result.success) << result.message;
    EXPECT_EQ(result.output_file, p.game);
    auto record = parse_json(read_file(p.root / "args.json"));
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["cwd"], p.root.string());
}

// The third step would write the game file if it ran, so the missing file at the end shows that
// the pipeline stopped at the second.
TEST(BuildProject, FailingStepStopsThePipelineAndKeepsEarlierOutput) {
    Project p;
    auto toolchain = pipeline({
        step("Translate", {"--out", "first"}),
        step("Compile", {"--err", "bad", "--exit", "1"}),
        step("Never", {"--write", "{output}", "game"}),
    });
    auto result = build_project(toolchain, p.root);
    EXPECT_FALSE(result.success);
    EXPECT_FALSE(result.output_file);
    EXPECT_EQ(result.return_code, 1);
    EXPECT_EQ(result.message, "Compile failed with exit code 1.");
    EXPECT_EQ(result.stdout_text, "[Translate]\nfirst");
    EXPECT_EQ(result.stderr_text, "[Compile]\nbad");
    EXPECT_FALSE(fs::exists(p.game));
}

TEST(BuildProject, ProgramThatCannotStartFailsWithTheSystemsReason) {
    Project p;
    auto toolchain = pipeline({step("Translate", {"--out", "first"}), step("Compile", {}, p.dir / "missing-i6")});
    auto result = build_project(toolchain, p.root);
    EXPECT_FALSE(result.success);
    // No exit code exists for a program that never started, and -1 takes its place. The output of
    // the step before it is still reported.
    EXPECT_EQ(result.return_code, -1);
    EXPECT_EQ(result.message, "The program " + (p.dir / "missing-i6").string() + " could not be found.");
    EXPECT_EQ(result.stdout_text, "[Translate]\nfirst");
}

// Each block has its own project. Without any game file the message names the missing path; with
// an old one left untouched it speaks of no new game file. Both keep return code 0, because the
// step itself succeeded.
TEST(BuildProject, AllStepsSucceedingIsNotEnoughWithoutANewGameFile) {
    {
        Project p;
        auto result = build_project(pipeline({step("Compile", {"--out", "done"})}), p.root);
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.return_code, 0);
        EXPECT_EQ(result.message, "The Inform tools ran successfully but did not create " + p.game.string() + ".");
        EXPECT_EQ(result.stdout_text, "[Compile]\ndone");
    }
    {
        // The game of an earlier build must not be taken for this one's.
        Project p;
        // The file exists when the build ends, so a check for existence alone would pass here.
        p.leave_old_game();
        auto result = build_project(pipeline({step("Compile", {"--out", "done"})}), p.root);
        EXPECT_FALSE(result.success);
        EXPECT_FALSE(result.output_file);
        EXPECT_EQ(result.return_code, 0);
        EXPECT_EQ(result.message, "The Inform tools ran successfully but did not produce a new game file.");
    }
    {
        Project p;
        p.leave_old_game();
        // Writes the very text that leave_old_game wrote, so size and content are equal and only
        // the file time tells the two apart.
        auto result = build_project(pipeline({step("Compile", {"--write", "{output}", "old game"})}), p.root);
        EXPECT_TRUE(result.success) << "same size, new time: " << result.message;
        EXPECT_EQ(result.output_file, p.game);
    }
}

TEST(BuildProject, OutputFolderThatCannotBeMadeIsAFailedResult) {
    Project p;
    // A plain file with the folder's name makes creating the folder fail.
    write_file(p.root / "Build", "a file where the folder should be");
    auto result = build_project(pipeline({step("Compile", {"--write", "marker", "ran"})}), p.root);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.return_code, -1);
    // Only the start is compared, since the system's own reason follows it.
    EXPECT_TRUE(result.message.starts_with("The folder " + (p.root / "Build").string() +
                                           " for the game file could not be created: "))
        << result.message;
    EXPECT_FALSE(fs::exists(p.root / "marker")) << "nothing runs";
}

// The toolchain has a compiler but neither steps nor a command, so there is nothing to run. The
// folder check at the end fixes the order: Build is made before the refusal.
TEST(BuildProject, BareCompilerIsRefusedAfterTheOutputFolderIsMade) {
    Project p;
    InformToolchain bare;
    bare.compiler = FAKE;
    bare.output_file = "Build/output.ulx";
    auto result = build_project(bare, p.root);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.return_code, -1);
    EXPECT_EQ(result.message,
              "An Inform compiler executable was found, but no usable toolchain.json configuration was loaded.");
    EXPECT_TRUE(fs::is_directory(p.root / "Build"));
}

// ---------------------------------------------------------------- single command

TEST(BuildProject, SingleCommandOutcomes) {
    // A build counts as successful only with exit code 0 and a new game file. The row that writes
    // the game and then exits 3 fails for that reason and reports no output file.
    struct Case {
        const char* label;
        // Whether a game from an earlier build is in place first; it changes the message from
        // "playable game" to "new game file".
        bool old_game;
        std::vector<std::string> command;
        bool success;
        int return_code;
        std::string message;
    } cases[] = {
        {"writes the game", false, {"{compiler}", "--out", "ok", "--write", "{output}", "g"}, true, 0, "Build completed."},
        {"exits 0 without a game", false, {"{compiler}", "--out", "ok"}, false, 0,
         "The compiler did not produce a playable game."},
        {"leaves an old game", true, {"{compiler}"}, false, 0, "The compiler did not produce a new game file."},
        {"exits 3 after writing", false, {"{compiler}", "--write", "{output}", "g", "--exit", "3"}, false, 3,
         "The compiler did not produce a playable game."},
        {"cannot start", false, {"{toolchain}/missing"}, false, -1,
         "The program " QUILL_TOOLS_DIR "/missing could not be found."},
    };
    for (const auto& c : cases) {
        // A new project for each row, so a game written by one cannot count as the old game of the
        // next.
        Project p;
        if (c.old_game) p.leave_old_game();
        auto result = build_project(single_command(c.command), p.root);
        EXPECT_EQ(result.success, c.success) << c.label;
        EXPECT_EQ(result.return_code, c.return_code) << c.label;
        EXPECT_EQ(result.message, c.message) << c.label;
        // The path is present exactly when the build succeeded, so callers can take it as the sign
        // of a usable game.
        EXPECT_EQ(result.output_file.has_value(), c.success) << c.label;
    }
}

// Both "\r\n" and a lone "\r" become "\n", so "a\r\nb\rc" reads as three lines. The byte \xff is
// not valid UTF-8 and turns into U+FFFD, the three bytes EF BF BD.
TEST(BuildProject, OutputIsDecodedWithLineEndsMadeOne) {
    Project p;
    auto result = build_project(single_command({"{compiler}", "--out", "a\r\nb\rc\xff", "--err", "x\r"}), p.root);
    EXPECT_EQ(result.stdout_text, "a\nb\nc\xEF\xBF\xBD") << "kept unchanged apart from decoding";
    EXPECT_EQ(result.stderr_text, "x\n");
}

// ---------------------------------------------------------------- time limit

bool process_gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// The state letter of a process in /proc; 0 once it has been reaped.
char process_state(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    // The file disappears when the process is reaped, so a failed read means that it is gone.
    if (!std::getline(in, stat)) return 0;
    // The second field is the program name in parentheses and may itself contain spaces or
    // parentheses, so the search runs from the end. In "12 (a) b) S 1" the last parenthesis is
    // followed by a space and then the state S.
    auto close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? 0 : stat[close + 2];
}

// Our children that have ended but were never reaped.
std::vector<std::string> our_zombies() {
    std::vector<std::string> zombies;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        // Many entries of /proc are not processes and have no such file to read; they are skipped.
        if (!std::getline(in, stat)) continue;
        auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        // Starts after the parenthesis and the space, so the next two fields are the state and the
        // parent's id.
        std::istringstream rest(stat.substr(close + 2));
        char state;
        pid_t parent;
        rest >> state >> parent;
        // Only direct children count, because only their parent can reap them; orphans handed to
        // another process are left out.
        if (state == 'Z' && parent == getpid()) zombies.push_back(entry.path().filename().string());
    }
    return zombies;
}

// The step sleeps for 30 seconds under a limit of one and has a child of its own, so killing only
// the step would leave that child running.
TEST(BuildProject, StepPastItsLimitIsKilledWithEverythingItStarted) {
    Project p;
    auto toolchain = pipeline({
        step("Translate", {"--out", "first"}),
        step("Compile", {"--pids-to", "{build}/pids", "--out", "started", "--sleep", "30"}),
    });
    auto result = build_project(toolchain, p.root, std::chrono::seconds(1));
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.return_code, -1);
    // The message quotes the whole command as a list, after the placeholders were filled in.
    EXPECT_EQ(result.message, "Command '['" + FAKE.string() + "', '--pids-to', '" + (p.root / "Build").string() +
                                  "/pids', '--out', 'started', '--sleep', '30']' timed out after 1 seconds");
    EXPECT_EQ(result.stdout_text, "[Translate]\nfirst") << "the output of the killed step is not kept";

    // The file holds the step's id first and its child's second. Both start at 0 so that a missing
    // or short file fails the checks below; those must stop the test, as kill with id 0 addresses
    // our own process group.
    pid_t step_pid = 0, child_pid = 0;
    std::istringstream(read_file(p.root / "Build" / "pids")) >> step_pid >> child_pid;
    ASSERT_GT(step_pid, 0);
    ASSERT_GT(child_pid, 0);
    // Signal 0 only asks whether the process exists. One that has ended but was not reaped still
    // exists, so this also proves the reaping.
    EXPECT_TRUE(process_gone(step_pid)) << "the step was killed and reaped";
    // The step's own child now belongs to whoever adopts orphans, which
    // reaps it in its own time: dead is enough.
    auto dead = [&] { char state = process_state(child_pid); return state == 0 || state == 'Z'; };
    // Waits at most 500 times 10 milliseconds, about five seconds, and stops as soon as the child
    // is dead.
    for (int i = 0; i < 500 && !dead(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(dead()) << "what the step started was killed too";
    EXPECT_EQ(our_zombies(), std::vector<std::string>{});
}

// ---------------------------------------------------------------- the real compiler

const fs::path INFORM6 = "/usr/bin/inform6";
// Fixed paths of the installed packages; the tests below skip themselves when the programs are not
// there.
const fs::path INFORM6_LIBRARY = "/usr/share/inform6/library";
const fs::path DFROTZ = "/usr/games/dfrotz";
const fs::path FIXTURES = fs::path(QUILL_FIXTURES_DIR) / "inform_build";

// A program folder whose manifest runs the Debian compiler on Build/auto.inf.
struct RealToolchain {
    // The two folders searched for a toolchain. The manifest goes into app only, and data stays
    // empty.
    TempDir app, data;
    RealToolchain() {
        // A list of pairs that each begin with a string becomes a JSON object, and the extra
        // braces around the step make "steps" an array with one object in it. The placeholders
        // stay as text here and are filled in by build_project.
        ordered_json manifest = {
            {"output", "Build/output.z8"},
            {"steps",
             {{{"name", "Inform 6 compilation"},
               {"executable", INFORM6.string()},
               {"args", {"-E2wSDv8", "+include_path=" + INFORM6_LIBRARY.string(), "{project}/Build/auto.inf", "{output}"}}}}},
        };
        write_file(app / "engines" / "inform" / TOOLCHAIN_MANIFEST_Z8, dump_json(manifest));
    }
    // The result is empty when no manifest is found, so the tests check it before they use it.
    std::optional<InformToolchain> find(const fs::path& project) {
        return find_toolchain({app.path(), data.path()}, project, TOOLCHAIN_MANIFEST_Z8);
    }
};

TEST(RealInform6, SmallGameCompilesAndPlays) {
    if (!fs::exists(INFORM6) || !fs::exists(DFROTZ)) GTEST_SKIP() << "inform6 or dfrotz is not installed";
    Project p;
    // The manifest's only step compiles Build/auto.inf, and no earlier step writes that file here,
    // so the fixture is put in its place.
    write_file(p.root / "Build" / "auto.inf", read_file(FIXTURES / "cellar.inf"));
    RealToolchain tools;
    auto toolchain = tools.find(p.root);
    ASSERT_TRUE(toolchain);

    auto result = build_project(*toolchain, p.root);
    // Stops the test on failure, because the output path is dereferenced below, and prints what
    // the compiler said.
    ASSERT_TRUE(result.success) << result.message << "\n" << result.stdout_text << "\n" << result.stderr_text;
    EXPECT_EQ(result.message, "Build completed.");
    EXPECT_EQ(result.output_file, p.root / "Build" / "output.z8");
    EXPECT_TRUE(parse_build_problems(result.stdout_text, result.stderr_text).empty());

    platform::ProcessOptions options;
    // The input examines the lamp, then quits and confirms with y, so the interpreter ends by
    // itself; the limit of 20 seconds is there in case it does not.
    auto play = platform::run({DFROTZ.string(), "-m", "-p", "-q", result.output_file->string()}, options,
                              std::chrono::seconds(20), "examine lamp\nquit\ny\n");
    EXPECT_FALSE(play.timed_out);
    // The cellar text needs no command, while the lamp's description answers "examine lamp", so
    // the pair shows that the game both starts and takes input.
    EXPECT_NE(play.std_out.find("A low cellar with a brass lamp on the floor."), std::string::npos) << play.std_out;
    EXPECT_NE(play.std_out.find("The lamp is old but polished."), std::string::npos) << play.std_out;
}

TEST(RealInform6, BrokenSourceFailsWithTheCompilersProblems) {
    if (!fs::exists(INFORM6)) GTEST_SKIP() << "inform6 is not installed";
    Project p;
    write_file(p.root / "Build" / "auto.inf", read_file(FIXTURES / "broken.inf"));
    RealToolchain tools;
    auto toolchain = tools.find(p.root);
    ASSERT_TRUE(toolchain);

    auto result = build_project(*toolchain, p.root);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.return_code, 1);
    EXPECT_EQ(result.message, "Inform 6 compilation failed with exit code 1.");
    EXPECT_TRUE(result.stdout_text.starts_with("[Inform 6 compilation]\n")) << result.stdout_text;

    auto problems = parse_build_problems(result.stdout_text, result.stderr_text);
    // Must stop the test when the list is empty, since front() is used from here on.
    ASSERT_FALSE(problems.empty()) << result.stdout_text;
    EXPECT_EQ(problems.front().severity, "error");
    EXPECT_EQ(problems.front().line, 17);
    EXPECT_NE(problems.front().message.find("No such constant as \"Celar\""), std::string::npos)
        << problems.front().message;
    // Passes only the first problem, so the counts do not depend on what else the compiler
    // reports; the summary writes "1 error" but "0 warnings".
    EXPECT_EQ(build_problem_summary({problems.front()}), "1 error, 0 warnings, and 0 notices.");
}

}  // namespace
}  // namespace quill::creator_ui
