/*
 * Checks the start-up path without a real GUI: which folders are chosen for saves and catalogue
 * games, how the command line and the crash report address are read, and what run_player does when
 * a step fails. The folders are real ones, laid out in a temporary directory by build_layout.
 * FakeGui stands in for the toolkit: its hooks record each call, and deferred work is queued until
 * a test runs it, so a test can look at the state both before and after the first turn of the
 * event loop. The table-driven suites each take a case struct whose name ends up in the test's
 * name.
 */
#include "main/startup.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>

#include "crash_reporter/crash_reporter.h"
#include "crash_reporter/fake_toolkit.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::write_file;

// The marker is portable.ini. The last value is kept out of the SaveDirectory table, because no
// save folder can be made there; the RunPlayer tests use it for the failure.
enum class Layout { MarkerAndGames, GamesOnly, MarkerIsFolder, Nothing, MarkerButDataIsAFile };

struct SaveDirCase {
    const char* name;
    Layout layout;
    const char* save_relative;       // relative to the program folder, or to home when `under_home`
    bool under_home;
    const char* catalogue_relative;  // same rule; empty means "the save directory"
};

// Prepares the program folder only. Neither the home folder nor the save folder is created here,
// so a test that finds them afterwards knows start-up made them.
void build_layout(const fs::path& app, Layout layout) {
    fs::create_directories(app);
    switch (layout) {
        case Layout::MarkerAndGames:
            write_file(app / "portable.ini", "");
            fs::create_directories(app / "games");
            break;
        case Layout::GamesOnly: fs::create_directories(app / "games"); break;
        // A directory with the marker's name must not count as the marker: the table expects this
        // layout to end up under home, just as with no marker at all.
        case Layout::MarkerIsFolder: fs::create_directories(app / "portable.ini"); break;
        case Layout::Nothing: break;
        // The marker sends saves to "data", but a plain file already has that name, so the folder
        // cannot be created.
        case Layout::MarkerButDataIsAFile:
            write_file(app / "portable.ini", "[portable]");
            write_file(app / "data", "not a folder");
            break;
    }
}

class SaveDirectory : public ::testing::TestWithParam<SaveDirCase> {};

TEST_P(SaveDirectory, FollowsThePortableMarkers) {
    const SaveDirCase& c = GetParam();
    TempDir tmp;
    fs::path app = tmp / "program";
    fs::path home = tmp / "home";
    build_layout(app, c.layout);

    fs::path expected = (c.under_home ? home : app) / c.save_relative;
    // This has to run before the expected path is made canonical: fs::canonical throws on a
    // missing path, and for most cases the folder exists only once this call has made it.
    fs::path save = choose_save_directory(app, home);
    EXPECT_EQ(save, fs::canonical(expected));
    EXPECT_TRUE(fs::is_directory(save));

    fs::path catalogue = choose_catalogue_games_directory(save, app);
    // In the marker_and_games case saves go to program/data and the catalogue to program/games, so
    // the two differ; with an empty field the catalogue must be the save folder itself.
    if (std::string(c.catalogue_relative).empty()) EXPECT_EQ(catalogue, save);
    else EXPECT_EQ(catalogue, fs::canonical(app / c.catalogue_relative));
}

// The marker wins over an existing games folder; without the marker, a games folder takes both the
// saves and the catalogue. GoogleTest accepts only letters, digits and underscores in the
// generated names.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveDirectory,
    ::testing::Values(SaveDirCase{"marker_and_games", Layout::MarkerAndGames, "data", false, "games"},
                      SaveDirCase{"games_only", Layout::GamesOnly, "games", false, "games"},
                      SaveDirCase{"marker_is_a_folder", Layout::MarkerIsFolder, "Documents/Quillmere", true, ""},
                      SaveDirCase{"nothing", Layout::Nothing, "Documents/Quillmere", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The hooks capture `this`, so the FakeGui must outlive every copy of them and any function still
// waiting in `later`.
struct FakeGui {
    std::vector<std::pair<std::string, std::string>> errors;
    std::vector<fs::path> windows;
    int deferred = 0;
    int loops = 0;
    std::vector<std::function<void()>> later;
    std::vector<std::tuple<std::string, std::string, int>> update_checks;
    // What the first turn of the loop started, in order.
    std::vector<std::string> started;

    StartupHooks hooks() {
        StartupHooks h;
        h.show_error = [this](const std::string& m, const std::string& c) { errors.emplace_back(m, c); };
        h.build_main_window = [this](const fs::path& p) { windows.push_back(p); };
        // Queued rather than run, so a test decides when the first turn of the loop happens.
        h.call_after = [this](std::function<void()> fn) {
            ++deferred;
            later.push_back(std::move(fn));
        };
        h.connect_speech = [this] { started.push_back("speech"); };
        // Records first and throws afterwards: the call is still seen, and the test that runs the
        // deferred function fails if the exception gets out of it.
        h.start_update_check = [this](const std::string& title, const std::string& version, int portable) {
            started.push_back("update check");
            update_checks.emplace_back(title, version, portable);
            throw std::runtime_error("ignored by start-up");
        };
        // Returns at once; its 0 is the exit code the successful runs expect from run_player.
        h.run_event_loop = [this] {
            ++loops;
            return 0;
        };
        return h;
    }
};

TEST(RunPlayer, ASaveDirectoryThatCannotBeCreatedEndsWithOopsAndCodeOne) {
    TempDir tmp;
    fs::path app = tmp / "program";
    build_layout(app, Layout::MarkerButDataIsAFile);
    FakeGui gui;
    EXPECT_EQ(run_player(gui.hooks(), app, tmp / "home"), 1);
    ASSERT_EQ(gui.errors.size(), 1u);
    // Each recorded pair holds the message first and the caption second.
    EXPECT_EQ(gui.errors[0].second, "Oops.");
    // The file in the way is named, with what to do about it.
    EXPECT_EQ(gui.errors[0].first,
              "The program was unable to create its save directory and cannot run.\n\nThe file " +
                  (fs::absolute(app) / "data").string() +
                  " stands where the save folder, or a folder it lies in, should be. Move or rename that file, then "
                  "start the program again.");
    EXPECT_TRUE(gui.windows.empty());
    EXPECT_EQ(gui.deferred, 0) << "no speech connection nor update check without a main window";
    EXPECT_EQ(gui.loops, 0);
}

// The obstacle is one level up: the save folder would be inside Documents, which is a file here.
// The message must name Documents, not the folder that could not be made below it.
TEST(RunPlayer, AFileInPlaceOfAFolderAboveTheSaveDirectoryIsNamed) {
    TempDir tmp;
    fs::path app = tmp / "program";
    build_layout(app, Layout::Nothing);
    write_file(tmp / "home" / "Documents", "a file, not the documents folder");
    FakeGui gui;
    EXPECT_EQ(run_player(gui.hooks(), app, tmp / "home"), 1);
    ASSERT_EQ(gui.errors.size(), 1u);
    EXPECT_NE(gui.errors[0].first.find("\n\nThe file " + (tmp / "home" / "Documents").string() + " stands where"),
              std::string::npos)
        << gui.errors[0].first;

}

// The address file gives the crash reporter an endpoint, so there is a reporter to offer the
// error. The exception leaves the window hook, one dialog is shown, and the loop is never entered.
TEST(RunPlayer, AnErrorThatEscapesIsOfferedWhileTheReporterStillLivesAndGivesOne) {
    TempDir tmp;
    fs::path app = tmp / "program";
    build_layout(app, Layout::Nothing);
    write_file(app / "crash_report_url.txt", "https://reports.example.org/logerrors.php\n");
    FakeGui gui;
    StartupHooks hooks = gui.hooks();
    // Shared with the hooks, so the dialog count can still be read after run_player has returned.
    auto toolkit = std::make_shared<testing_support::FakeCrashToolkit>();
    hooks.crash_toolkit = toolkit;
    hooks.build_main_window = [](const fs::path&) { throw IoError("The main window could not be built."); };
    EXPECT_EQ(run_player(hooks, app, tmp / "home"), 1);
    EXPECT_EQ(toolkit->dialogs, 1);
    EXPECT_EQ(gui.loops, 0);
}

TEST(RunPlayer, BuildsTheWindowDefersSpeechAndTheUpdateCheckAndRunsTheLoop) {
    TempDir tmp;
    fs::path app = tmp / "program";
    build_layout(app, Layout::Nothing);
    FakeGui gui;
    EXPECT_EQ(run_player(gui.hooks(), app, tmp / "home"), 0);
    ASSERT_EQ(gui.windows.size(), 1u);
    EXPECT_EQ(gui.windows[0], fs::canonical(tmp / "home" / "Documents" / "Quillmere"));
    // One deferred function does both jobs, speech first and then the update check, which is why
    // the count is 1 and not 2.
    EXPECT_EQ(gui.deferred, 1);
    EXPECT_EQ(gui.loops, 1);
    EXPECT_TRUE(gui.errors.empty());
    EXPECT_TRUE(gui.started.empty()) << "neither the speech connection nor the check holds up the first window";
    gui.later.at(0)();
    EXPECT_EQ(gui.started, (std::vector<std::string>{"speech", "update check"}));
    EXPECT_EQ(gui.update_checks, (std::vector<std::tuple<std::string, std::string, int>>{{"Quillmere", "2.1", 0}}));
}

// The last value of the recorded tuple is the portable flag: 1 here, where portable.ini exists,
// and 0 in the test above, where it does not.
TEST(RunPlayer, TheUpdateCheckLearnsOfPortableModeFromTheProgramFolder) {
    TempDir tmp;
    fs::path app = tmp / "program";
    build_layout(app, Layout::MarkerAndGames);
    FakeGui gui;
    EXPECT_EQ(run_player(gui.hooks(), app, tmp / "home"), 0);
    for (auto& fn : gui.later) fn();
    EXPECT_EQ(gui.update_checks, (std::vector<std::tuple<std::string, std::string, int>>{{"Quillmere", "2.1", 1}}));
    // A build whose GUI gives no check starts none.
    _start_updater(nullptr, app);
}

// An empty exit_code means that start-up goes on; 0 ends it after the help text, and 2 ends it
// with a message on standard error.
struct CommandLineCase {
    const char* name;
    std::vector<std::string> args;
    bool debug;
    std::optional<int> exit_code;
};

class CommandLineParsing : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineParsing, ReadsOnlyItsOwnSwitches) {
    const auto& c = GetParam();
    CommandLine cl = parse_command_line(c.args);
    EXPECT_EQ(cl.debug, c.debug);
    EXPECT_EQ(cl.exit_code, c.exit_code);
    // An empty optional equals neither 0 nor 2, so cases that go on to start skip both text
    // checks.
    if (cl.exit_code == 0) {
        EXPECT_NE(cl.standard_output.find("--debug"), std::string::npos);
        EXPECT_NE(cl.standard_output.find(DEBUG_HELP), std::string::npos);
    }
    if (cl.exit_code == 2) {
        EXPECT_FALSE(cl.standard_error.empty());
    }
}

// A shortened switch such as --deb counts as --debug, but --debug takes no value, so --debug=1
// gives code 2 and leaves debug off. Unknown switches and story paths pass without an error, and
// after "--" even --debug is no longer read as a switch.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineParsing,
    ::testing::Values(CommandLineCase{"none", {}, false, std::nullopt},
                      CommandLineCase{"debug", {"--debug"}, true, std::nullopt},
                      CommandLineCase{"twice", {"--debug", "--debug"}, true, std::nullopt},
                      CommandLineCase{"prefix", {"--deb"}, true, std::nullopt},
                      CommandLineCase{"with_value", {"--debug=1"}, false, 2},
                      CommandLineCase{"prefix_with_value", {"--de=yes"}, false, 2},
                      CommandLineCase{"short_help", {"-h"}, false, 0},
                      CommandLineCase{"long_help", {"--help"}, false, 0},
                      CommandLineCase{"story_path", {"/games/story.z5"}, false, std::nullopt},
                      CommandLineCase{"unknown_switch", {"--fullscreen", "story.z5"}, false, std::nullopt},
                      CommandLineCase{"after_separator", {"--", "--debug"}, false, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// For `file`, nullopt means that no address file is written, while an empty string means that one
// is there with nothing in it; the two give different results.
struct EndpointCase {
    const char* name;
    std::optional<std::string> file;
    std::optional<std::string> expected;
};

class CrashEndpoint : public ::testing::TestWithParam<EndpointCase> {};

// The reporter must exist exactly when there is an endpoint; otherwise _install_crash_reporter
// returns null.
TEST_P(CrashEndpoint, ComesFromTheFileOrTheBuildSetting) {
    const auto& c = GetParam();
    TempDir app;
    if (c.file) write_file(app / "crash_report_url.txt", *c.file);
    EXPECT_EQ(crash_report_endpoint(app.path()), c.expected);
    auto reporter = _install_crash_reporter(app.path());
    EXPECT_EQ(reporter != nullptr, c.expected.has_value());
    if (reporter) {
        EXPECT_EQ(reporter->url(), *c.expected);
    }
}

// Works out the expected address from the build's own setting, so the "absent" case holds whether
// or not a host was configured.
std::optional<std::string> built_in_endpoint() {
    std::string host = QUILL_CRASH_REPORT_HOST;
    if (host.empty()) return std::nullopt;
    return "https://" + host + "/logerrors.php";
}

// A file that is present always decides: when it is empty, blank or unusable the result is no
// endpoint, not the built-in one. Surrounding whitespace is dropped, as with_newline shows, and
// plain http is refused. The byte 0xff can never occur in valid UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, CrashEndpoint,
    ::testing::Values(EndpointCase{"absent", std::nullopt, built_in_endpoint()},
                      EndpointCase{"empty", std::string(""), std::nullopt},
                      EndpointCase{"blank", std::string(" \n\t "), std::nullopt},
                      EndpointCase{"with_newline", std::string("https://reports.example.org/logerrors.php\n"),
                                   std::string("https://reports.example.org/logerrors.php")},
                      EndpointCase{"plain_http", std::string("http://reports.example.org/logerrors.php"), std::nullopt},
                      EndpointCase{"not_an_address", std::string("file:///etc/passwd"), std::nullopt},
                      EndpointCase{"not_utf8", std::string("https://\xff/x"), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InvalidFilename, MatchesTheCharactersAPortableNameCannotHold) {
    // The NUL is built with a count, since a string made from the literal "\0" would be empty. The
    // bytes 0x01 and 0x1f stand for the control characters.
    for (const std::string& bad : std::vector<std::string>{"<", ">", ":", "\"", "/", "\\", "|", "?", "*", "\x01", "\x1f", std::string(1, '\0')})
        EXPECT_TRUE(INVALID_FILENAME.matches(bad)) << static_cast<int>(bad[0]);
    // 0x7f is accepted, so the control characters refused are those below the space; the bytes of
    // a non-ASCII letter pass too.
    for (const std::string& good : std::vector<std::string>{"save 1", "café", "a.b-c_d", "\x7f"}) EXPECT_FALSE(INVALID_FILENAME.matches(good)) << good;
}

}  // namespace
}  // namespace quill
