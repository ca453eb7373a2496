// The built program's own command line, run as a user would run it.
#include <gtest/gtest.h>

#include "platform/process.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using namespace std::chrono_literals;

platform::RunResult run_player(const std::vector<std::string>& args, const std::filesystem::path& home) {
    std::vector<std::string> argv{std::string(QUILL_BINARY_DIR) + "/quillmere"};
    argv.insert(argv.end(), args.begin(), args.end());
    platform::ProcessOptions options;
    // No display: the program reaches the point where it needs its windows
    // and stops there, after everything the command line decides.
    options.environment_changes = {{"DISPLAY", std::nullopt},
                                   {"WAYLAND_DISPLAY", std::nullopt},
                                   {"QUILLMERE_DEBUG", std::nullopt},
                                   {"HOME", home.string()},
                                   // Never a real speech server, which would outlive the test.
                                   {"SPEECHD_ADDRESS", "unix_socket:/nonexistent/quillmere-tests/speechd.sock"},
                                   {"ASAN_OPTIONS", "detect_leaks=0"}};
    return platform::run(argv, options, 60s);
}

TEST(PlayerCommandLine, HelpNamesTheDebugSwitchAndEndsWithZero) {
    testing_support::TempDir home;
    for (const char* help : {"--help", "-h"}) {
        auto r = run_player({help}, home.path());
        EXPECT_EQ(r.exit_code, 0) << help;
        EXPECT_NE(r.std_out.find("--debug"), std::string::npos);
        EXPECT_NE(r.std_out.find("Print engine protocol and UI debug information to the console."), std::string::npos);
    }
}

TEST(PlayerCommandLine, AValueOnTheDebugSwitchIsAUsageError) {
    testing_support::TempDir home;
    auto r = run_player({"--debug=1"}, home.path());
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_TRUE(r.std_out.empty());
    EXPECT_NE(r.std_err.find("--debug"), std::string::npos);
}

TEST(PlayerCommandLine, AnAbbreviatedSwitchTurnsDebugOnAndStoryPathsAreIgnored) {
    testing_support::TempDir home;
    auto r = run_player({"--deb", "/nowhere/story.z5"}, home.path());
    EXPECT_EQ(r.std_out, "[Quillmere DEBUG] Debug mode enabled.\n");
    auto quiet = run_player({"/nowhere/story.z5"}, home.path());
    EXPECT_TRUE(quiet.std_out.empty()) << "without --debug nothing is written to the standard output";
}

}  // namespace
}  // namespace quill
