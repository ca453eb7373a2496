/*
 * Builds the plain-text diagnostics report for throwaway installations and checks its wording. One
 * test compares a copied fixture installation with a stored report, after putting the paths and
 * times of this run into the template and taking the machine's own lines out of the report. The
 * others start from a nearly empty directory, add the one catalogue, engine link or error list
 * they are about, and search the report for the lines it must give. Catalogues and engines that
 * cannot be read must show up as text in the report, since no test expects an exception.
 */
#include "services/diagnostics.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/process.h"
#include "support/temp_dir.h"
#include "util/regex.h"
#include "util/text.h"
#include "util/time.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// QUILL_FIXTURES_DIR is a macro that must be defined when this is compiled. The tests only read
// from this directory; the one that changes file times works on a copy.
const fs::path FIXTURE = fs::path(QUILL_FIXTURES_DIR) / "diagnostics";

// Puts the catalogue directory and both JSON files under the save directory, so a test controls
// everything through two paths. Neither has to exist: several tests pass paths that were never
// created.
std::string build(const fs::path& program, const fs::path& save, const std::vector<std::string>& errors = {}) {
    return build_diagnostics(program, save, save / "catalogues", save / "recent_games.json", save / "settings.json",
                             errors, std::string("3.2.2"));
}

std::vector<std::string> lines_of(const std::string& report) { return text::split(report, "\n"); }

// Replaces the lines that name this machine and this moment by their
// placeholders, after checking their form.
std::string with_machine_lines_replaced(const std::string& report) {
    // The line numbers are fixed positions in the report's head: 1, 4 and 6 counted from zero. A
    // line added above them shifts all three. A report that is too short makes at() throw, which
    // fails the test instead of reading past the end.
    std::vector<std::string> lines = lines_of(report);
    EXPECT_TRUE(Regex(R"(Created: \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)").fullmatch(lines.at(1))) << lines[1];
    EXPECT_TRUE(Regex(R"(Runtime: C\+\+20, built with \S.*)").fullmatch(lines.at(4))) << lines[4];
    EXPECT_TRUE(Regex(R"(Platform: Linux \S.*)").fullmatch(lines.at(6))) << lines[6];
    // The checks above do not stop the test, so the placeholders go in even when a form was wrong,
    // and the comparison that follows still shows the other differences.
    lines[1] = "Created: {CREATED}";
    lines[4] = "{RUNTIME}";
    lines[6] = "{PLATFORM}";
    return text::join(lines, "\n");
}

TEST(Diagnostics, ReportsTheFixtureInstallationLineByLine) {
    TempDir dir;
    fs::copy(FIXTURE, dir.path(), fs::copy_options::recursive);
    const fs::path program = dir / "program";
    const fs::path save = dir / "save";
    // Given in UTC, while the report shows local time. The expected text therefore goes through
    // local_iso_seconds below, and the test holds in whatever time zone it runs.
    const time::Clock::time_point modified =
        std::chrono::sys_days{std::chrono::year{2025} / 11 / 30} + std::chrono::hours(8);
    // A copied file gets the time of the copy, so the engines need a known one before the report
    // is built. The file clock may count from another epoch than the system clock, hence the
    // conversion.
    for (const char* engine : {"dfrotz", "remglk-glulxe"}) {
        fs::last_write_time(program / "engines" / engine, std::chrono::file_clock::from_sys(modified));
    }
    std::vector<std::string> errors;
    // Goes past the twenty problems that a later test lists in full. The two-digit seconds make
    // each entry distinct, from 01 to 25.
    for (int i = 1; i <= 25; ++i) {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "2026-03-05T14:07:%02d", i);
        errors.push_back(std::string(stamp) + ": Problem " + std::to_string(i));
    }

    std::string report = build(program, save, errors);

    // The stored report holds placeholders where a path or time depends on this run. They are
    // filled in here, while the lines in the report's head are turned into placeholders, so both
    // sides meet in the same form.
    std::string expected = read_file(FIXTURE / "report.txt");
    expected = text::replace_all(expected, "{PROGRAM}", program.string());
    expected = text::replace_all(expected, "{SAVE}", save.string());
    expected = text::replace_all(expected, "{MODIFIED}", time::local_iso_seconds(modified));
    EXPECT_EQ(with_machine_lines_replaced(report), expected);

    // The digests are those the system's own tool computes.
    for (const char* engine : {"dfrotz", "remglk-glulxe"}) {
        fs::path file = program / "engines" / engine;
        // The tool prints the digest as 64 hexadecimal digits followed by the file name, so only
        // the first 64 characters are compared. The time limit keeps a hanging tool from blocking
        // the tests.
        platform::RunResult sum = platform::run({"sha256sum", file.string()}, {}, std::chrono::seconds(20));
        ASSERT_EQ(sum.exit_code, 0);
        EXPECT_NE(report.find("Path: " + file.string() + "\nState: installed\nSize: "), std::string::npos);
        EXPECT_NE(report.find("SHA-256: " + sum.std_out.substr(0, 64) + "\n"), std::string::npos) << engine;
    }
}

TEST(Diagnostics, WithoutEnginesOrErrorsSaysSoAndEndsWithOneLineBreak) {
    TempDir dir;
    std::string report = build(dir / "program", dir / "save");
    std::vector<std::string> lines = lines_of(report);
    // The sizes are unsigned, so with fewer than three lines the subtraction below would wrap
    // round to a huge index. The assertion ends the test first.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "Recent errors");
    EXPECT_EQ(lines[lines.size() - 2], "No errors have been recorded during this run.");
    // Splitting text that ends in a line break leaves an empty last item. That accounts for one
    // break; the check on the last two characters rules out a second.
    EXPECT_EQ(lines.back(), "") << "the report must end with exactly one line break";
    EXPECT_NE(report.substr(report.size() - 2), "\n\n");

    std::size_t not_installed = 0;
    // The comparison counts as 1 when the line matches and 0 otherwise, so the sum is the number
    // of engines reported missing.
    for (const std::string& line : lines) not_installed += line == "State: not installed";
    EXPECT_EQ(not_installed, 6u);
    EXPECT_NE(report.find("\n\nTADS 2, older filename\nPath: " + (dir / "program" / "engines" / "t23run").string() +
                          "\nState: not installed\n"),
              std::string::npos);
    EXPECT_NE(report.find("\nzcode: no catalogue found\nglulx: no catalogue found\ntads: no catalogue found\n"),
              std::string::npos);
    EXPECT_NE(report.find("\nwxWidgets: 3.2.2\n"), std::string::npos);
}

TEST(Diagnostics, ListsAllProblemsWhenThereAreTwentyOrFewer) {
    TempDir dir;
    std::vector<std::string> errors;
    // Exactly twenty is the largest list that must appear whole, so the first entry has to follow
    // the heading directly.
    for (int i = 1; i <= 20; ++i) errors.push_back("Problem " + std::to_string(i));
    std::string report = build(dir / "program", dir / "save", errors);
    EXPECT_NE(report.find("\nRecent errors\nProblem 1\nProblem 2\n"), std::string::npos);
    // The expected ending is twelve characters long, counting both line breaks, so nothing may
    // follow the last problem.
    EXPECT_EQ(report.substr(report.size() - 12), "\nProblem 20\n");
}

TEST(Diagnostics, CountsCatalogueEntriesAsTheFileHoldsThem) {
    struct Case {
        const char* what;
        std::string content;
        std::string count;  // what follows "zcode: ", before " entries" or " (…)"
    };
    // A top-level array counts its items. An object counts what its games member holds, or its own
    // members when it has none: two for a and b. A games value that is neither array nor object
    // gives unknown, not zero.
    const std::vector<Case> cases = {
        {"an empty array", "[]", "0"},
        {"an array", "[{}, {}]", "2"},
        {"games member", R"({"games": [1, 2, 3], "other": [4]})", "3"},
        {"an object without games", R"({"a": 1, "b": 2})", "2"},
        {"games as an object", R"({"games": {"x": 1}})", "1"},
        {"games as text", R"({"games": "many"})", "unknown"},
        {"games as a number", R"({"games": 12})", "unknown"},
        {"games as null", R"({"games": null})", "unknown"},
        {"a number at the top", "7", "unknown"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        write_file(dir / "save" / "catalogues" / "zcode_games.json", c.content);
        std::string report = build(dir / "program", dir / "save");
        std::string line = "\nzcode: " + c.count + " entries from " +
                           (dir / "save" / "catalogues" / "zcode_games.json").string() + "\n";
        EXPECT_NE(report.find(line), std::string::npos) << c.what << "\n" << report;
    }
}

TEST(Diagnostics, ReportsACatalogueThatCannotBeReadWithTheReason) {
    struct Case {
        const char* what;
        std::string content;
        std::string reason_start;
    };
    // The three fail at different stages: the first is cut off inside an array, the second holds a
    // byte that cannot occur in UTF-8, and the third is a valid array behind a byte-order mark.
    // For the parser's error only the start is compared, since the rest is the library's own
    // wording.
    const std::vector<Case> cases = {
        {"not JSON", R"({"games": [)", "[json.exception.parse_error."},
        {"not UTF-8", "[\"\xff\"]", "the file is not valid UTF-8 text"},
        {"a byte-order mark", "\xEF\xBB\xBF[]", "the file begins with a byte-order mark"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        fs::path file = dir / "program" / "glulx_games.json";
        write_file(file, c.content);
        std::string report = build(dir / "program", dir / "save");
        std::string start = "\nglulx: could not read " + file.string() + " (" + c.reason_start;
        std::size_t at = report.find(start);
        ASSERT_NE(at, std::string::npos) << c.what << "\n" << report;
        // The search text itself begins with a line break, so the search for the line's end starts
        // one character later. The closing bracket must be the last character, which keeps the
        // whole reason on one line.
        std::size_t end = report.find('\n', at + 1);
        EXPECT_EQ(report[end - 1], ')') << c.what;
    }
}

TEST(Diagnostics, SaysWhenAnEngineCannotBeInspected) {
    TempDir dir;
    fs::create_directories(dir / "program" / "engines");
    // A link to a file whose reading fails with an I/O error.
    fs::create_symlink("/proc/self/mem", dir / "program" / "engines" / "t3run");
    std::string report = build(dir / "program", dir / "save");
    fs::path engine = dir / "program" / "engines" / "t3run";
    // The expected text runs on into the next engine's heading, which shows that one unreadable
    // engine does not cut the report short.
    EXPECT_NE(report.find("\nTADS 3\nPath: " + engine.string() + "\nState: could not inspect (The file " +
                          engine.string() + " could not be read: Input/output error.)\n\nTADS 2\n"),
              std::string::npos)
        << report;
}

TEST(Diagnostics, SaysTheToolkitVersionIsUnavailableWhenNotGiven) {
    TempDir dir;
    std::string report = build_diagnostics(dir / "p", dir / "s", dir / "c", dir / "r", dir / "t", {});
    EXPECT_NE(report.find("\nwxWidgets: unavailable (the GUI did not give its version)\n"), std::string::npos);
}

}  // namespace
}  // namespace quill
