// The development studio's pages without the toolkit, over a real store on a
// temporary project: its rows, the saving of new and edited test scripts, the
// exported command files (played by the real dfrotz) and the comparison of
// two real transcripts.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "creator_ui/inform/development_studio.h"
#include "creator_ui/inform/studio_pages.h"
#include "platform/process.h"
#include "support/refusal.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"
#include "support/two_rooms.h"
#include "util/errors.h"

namespace quill::creator_ui {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::ScopedEnvironment;
using testing_support::TempDir;
using testing_support::write_file;

// The dfrotz test looks for engines/dfrotz below this folder, so the interpreter has to be in
// place there before that test can play anything.
const fs::path PROGRAM_FOLDER = QUILL_BINARY_DIR;

// A directory iterator promises no order, so the names are sorted before they are compared. The
// sort goes by bytes, which puts capitals first: Smoke.json comes before a-b.json. Subfolders
// would be listed as well.
std::vector<std::string> file_names(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// The rows stay in the order list_tests gives, so comparing them checks the store's sorting too.
// That order ignores letter case, unlike file_names: "a-b" comes before "Quiet", and "Quiet"
// before "Walk through".
std::vector<std::string> test_rows(const DevelopmentStore& store) {
    std::vector<std::string> out;
    for (const TestScript& script : store.list_tests()) out.push_back(test_row(script));
    return out;
}

// The message of any error the call raises, "(saved)" when it returns.
template <class Call>
std::string failure_of(Call&& call) {
    // Only Error is turned into text. An exception of another type passes through and fails the
    // running test, so an unexpected kind of failure cannot be mistaken for a refusal message.
    try {
        call();
    } catch (const Error& e) {
        return e.what();
    }
    return "(saved)";
}

TEST(StudioPages, BuildRowsNewestFirstAndTheirOutput) {
    TempDir dir;
    DevelopmentStore store(dir / "Story");
    // The failed build is recorded first and the successful one second, so newest first means that
    // builds[0] is the successful one.
    store.record_build(false, 1, "", "", "Inform 7 was not found.", std::nullopt, 0, std::nullopt);
    store.record_build(true, 0, "  Compiled 3 rooms.\n", "\nwarning: a dull room\n", "Build completed.",
                       dir / "story.z8", 1, std::nullopt);
    std::vector<BuildRecord> builds = store.list_builds();
    ASSERT_EQ(builds.size(), 2u);
    EXPECT_EQ(build_row(builds[0]), readable_stamp(builds[0].created) + ", Succeeded, 1 problem, Build completed.");
    EXPECT_EQ(build_row(builds[1]), readable_stamp(builds[1].created) + ", Failed, 0 problems, Inform 7 was not found.");
    // readable_stamp hands back a stamp it cannot read unchanged, and the two row checks above
    // call it for their expected text. They would therefore pass with a raw stamp too; this line
    // rules that out.
    EXPECT_NE(readable_stamp(builds[0].created), builds[0].created) << "the stored stamp is read";
    // The fourth argument of record_build comes out ahead of the third, each trimmed at its ends,
    // with one blank line between them.
    EXPECT_EQ(store.build_output(builds[0]), "warning: a dull room\n\nCompiled 3 rooms.");
    EXPECT_EQ(store.build_output(builds[1]), "Inform 7 was not found.") << "both outputs empty: the message";

    // The test creates no such snapshot, so the row has to come from the file name alone. The six
    // digits after the time are left out, and the hyphens of the label become spaces.
    fs::path snapshot = dir / "Story" / ".quill-development" / "snapshots" / "20261227-100000-000001-Before-build.ni";
    EXPECT_EQ(snapshot_row(snapshot), "27 December 2026, 10:00:00, Before build");
}

// A listener hears "2026-12-27T17:09:52.272297+00:00" as a run of numbers:
// the rows read a date and a time, in the author's own time zone.
TEST(StudioPages, StampsAreReadAsADateAndATime) {
    {
    // The inner block exists for this object's lifetime: TZ has to be put back before the tzset
    // after the block, or the process would keep the test's zone for later tests.
    ScopedEnvironment env;
    // EST5 is five hours behind UTC and has no summer time, so the expected times hold in every
    // month: noon at +02:00 in June is 10:00 UTC and reads 05:00. Three hours past midnight UTC on
    // 1 January falls on the evening before, in the previous year.
    env.set("TZ", "EST5");
    tzset();
    // The last three stamps must come back as they are: a word, a month 13, and a stamp without an
    // offset, which names no definite moment to convert.
    const std::pair<std::string, std::string> stamps[] = {
        {"2026-12-27T17:09:52.272297+00:00", "27 December 2026, 12:09:52"},
        {"2026-12-27T17:09:52+00:00", "27 December 2026, 12:09:52"},
        {"2026-01-01T03:00:00Z", "31 December 2025, 22:00:00"},
        {"2026-06-01T12:00:00+02:00", "1 June 2026, 05:00:00"},
        {"yesterday", "yesterday"},
        {"2026-13-01T00:00:00+00:00", "2026-13-01T00:00:00+00:00"},
        {"2026-12-27T17:09:52", "2026-12-27T17:09:52"},
    };
    for (const auto& [stored, shown] : stamps) EXPECT_EQ(readable_stamp(stored), shown) << stored;
    }
    tzset();  // the time zone the environment had again

    // The time in a snapshot's name is shown digit for digit, with no shift between zones, so
    // these rows are the same on a machine in any time zone. Without a label only the date and
    // time remain, and without a stamp the bare name does.
    const std::pair<std::string, std::string> snapshots[] = {
        {"20261227-172152-980556-Before-test-smoke.ni", "27 December 2026, 17:21:52, Before test smoke"},
        {"20260301-090501-000000.ni", "1 March 2026, 09:05:01"},
        {"notes.ni", "notes"},
    };
    for (const auto& [file, shown] : snapshots) EXPECT_EQ(snapshot_row(file), shown) << file;
}

TEST(StudioPages, NewAndEditedTestsLeaveTheirFiles) {
    TempDir dir;
    DevelopmentStore store(dir / "Story");
    const fs::path folder = store.tests_directory;
    // The steps share one store and run in order, each starting from the files the one before
    // left. "a b" and "a-b" both map to a-b.json: a test may take the other spelling of its own
    // name, but a different test is refused that file.
    const struct Step {
        const char* what;
        const char* old_name;  // nullptr: a new test
        TestScript script;
        const char* failure;  // nullptr: saved
        // The whole content of the tests folder after the step, in byte order. A rename that left
        // its old file behind would show up here as an extra name.
        std::vector<std::string> files;
        std::vector<std::string> rows;
    } steps[] = {
        {"new", nullptr, TestScript("Smoke", {"look", "north"}), nullptr, {"Smoke.json"}, {"Smoke, 2 commands"}},
        {"letter case only", "Smoke", TestScript("smoke", {"look"}), nullptr, {"Smoke.json"}, {"smoke, 1 command"}},
        {"a second test", nullptr, TestScript("a b", {"wait"}), nullptr, {"Smoke.json", "a-b.json"},
         {"a b, 1 command", "smoke, 1 command"}},
        {"into a name of the same file", "a b", TestScript("a-b", {"wait", "wait"}), nullptr,
         {"Smoke.json", "a-b.json"}, {"a-b, 2 commands", "smoke, 1 command"}},
        {"a new name", "smoke", TestScript(" Walk through ", {"look"}, " first "), nullptr,
         {"Walk-through.json", "a-b.json"}, {"a-b, 2 commands", "Walk through, 1 command"}},
        {"the name cleared", "a-b", TestScript("  ", {"jump"}), "Enter a test name.",
         {"Walk-through.json", "a-b.json"}, {"a-b, 2 commands", "Walk through, 1 command"}},
        {"a new test without a name", nullptr, TestScript(""), "Enter a test name.",
         {"Walk-through.json", "a-b.json"}, {"a-b, 2 commands", "Walk through, 1 command"}},
        {"onto the file of another test", "Walk through", TestScript("a b"),
         "The test name \"a b\" cannot be used, because the test \"a-b\" is already saved in the file a-b.json. "
         "Choose a name that differs in more than spaces or punctuation.",
         {"Walk-through.json", "a-b.json"}, {"a-b, 2 commands", "Walk through, 1 command"}},
        {"blank and comment lines count nothing", nullptr, TestScript("Quiet", {"", "   ", "# note", "  #x"}), nullptr,
         {"Quiet.json", "Walk-through.json", "a-b.json"},
         {"a-b, 2 commands", "Quiet, 0 commands", "Walk through, 1 command"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        std::string failure = failure_of([&] {
            // The old name tells the store which saved test the script replaces; without one the
            // script is saved as an additional test.
            if (step.old_name)
                save_edited_test(store, step.old_name, step.script);
            else
                save_new_test(store, step.script);
        });
        EXPECT_EQ(failure, step.failure ? step.failure : "(saved)");
        // Files and rows are compared after the refused steps as well, where they must equal those
        // of the step before: a refusal changes nothing on disk.
        EXPECT_EQ(file_names(folder), step.files);
        EXPECT_EQ(test_rows(store), step.rows);
    }
    // What was edited is kept as typed, trimmed only in its name.
    std::optional<fs::path> walk = store.test_file("WALK THROUGH");
    // The search ignored letter case to get here. The assertion stops the test before an empty
    // optional is dereferenced.
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->filename(), "Walk-through.json");
    // Index 2 is "Walk through", listed after "a-b" and "Quiet". Its name lost the outer spaces
    // while the description kept them.
    EXPECT_EQ(store.list_tests()[2].description, " first ");
    EXPECT_FALSE(store.test_file("Nothing like it"));
}

TEST(StudioPages, AFailedSaveKeepsTheEditedTest) {
    TempDir dir;
    DevelopmentStore store(dir / "Story");
    save_new_test(store, TestScript("Walk", {"look", "north"}));
    // A folder where the new name's file would go.
    fs::create_directories(store.tests_directory / "Broken.json");
    // A rename that removed Walk.json before Broken.json was written would lose the test at this
    // point. The checks below find it still saved, with both of its commands.
    std::string failure = failure_of([&] { save_edited_test(store, "Walk", TestScript("Broken", {"jump"})); });
    EXPECT_NE(failure, "(saved)");
    EXPECT_NE(failure.find("Broken.json"), std::string::npos) << failure;
    // The folder named Broken.json is still there, yet it must not be listed as a test.
    EXPECT_EQ(test_rows(store), std::vector<std::string>{"Walk, 2 commands"});
    EXPECT_EQ(store.list_tests()[0].commands, (std::vector<std::string>{"look", "north"}));
}

TEST(StudioPages, TheEditorsCommandsTextRoundTrips) {
    // A line end closes a line and does not open another, so "look\n" is one command and a lone
    // "\n" is one empty command. The carriage return goes with its line feed, while spaces, blank
    // lines and comment lines stay as typed.
    const struct {
        const char* text;
        std::vector<std::string> commands;
    } cases[] = {
        {"", {}},
        {"look\n", {"look"}},
        {"look\n\nnorth", {"look", "", "north"}},
        {"  look \r\n# note\rnorth\n", {"  look ", "# note", "north"}},
        {"\n", {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(commands_from_text(c.text), c.commands);
    }
    // In the other direction the lines are joined without a final line end, and an empty list
    // gives an empty text.
    EXPECT_EQ(commands_text({"look", "", "# note", "north"}), "look\n\n# note\nnorth");
    EXPECT_EQ(commands_text({}), "");
}

TEST(StudioPages, ExportedCommandFiles) {
    // The exported file holds only what the game should receive: commands are trimmed, blank and
    // comment lines dropped, and each command ends with a line feed. A script with no command left
    // still yields a single line feed, not an empty file.
    const struct {
        std::vector<std::string> commands;
        const char* bytes;
    } cases[] = {
        {{"look", "  north ", "", "# a comment", "take lamp"}, "look\nnorth\ntake lamp\n"},
        {{"", "# only notes"}, "\n"},
        {{}, "\n"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        TestScript script("Walk", c.commands);
        EXPECT_EQ(exported_commands(script), c.bytes);
        // Every case writes to the same path. The first leaves three lines and the next only one
        // byte, so text left over from the longer file would be noticed.
        export_test_commands(script, dir / "walk.txt");
        EXPECT_EQ(read_file(dir / "walk.txt"), c.bytes) << "an existing file is replaced";
    }
    // A slash in the test's name would be read as a folder separator and is replaced by a hyphen.
    // The colon below stays.
    EXPECT_EQ(export_file_name(TestScript("north/south walk")), "north-south walk.txt");
    EXPECT_EQ(export_file_name(TestScript("Walk: the hall")), "Walk: the hall.txt") << "not made file-safe";

    // A plain file stands where the export needs a folder, so the write has to fail and be
    // reported as an Error.
    write_file(dir / "a file", "x");
    std::string failure = failure_of([&] { export_test_commands(TestScript("Walk"), dir / "a file" / "walk.txt"); });
    EXPECT_NE(failure.find("could not be"), std::string::npos) << failure;
}

TEST(StudioPages, TranscriptComparisonOfFiles) {
    TempDir dir;
    write_file(dir / "one.txt", "> look\nA hall.\n");
    write_file(dir / "same.txt", "> look\r\nA hall.");
    // The literal is split because "a" is a hexadecimal digit and would otherwise be read as part
    // of the escape. The byte FF never occurs in UTF-8; it is read as U+FFFD, the bytes EF BF BD
    // expected below, and does not make the comparison fail.
    write_file(dir / "bad.txt", "> look\nA h\xff" "all.\n");
    TranscriptComparison same = read_transcript_comparison(dir / "one.txt", dir / "same.txt");
    EXPECT_TRUE(same.diff.equal);
    EXPECT_EQ(same.summary, "No differences.");
    EXPECT_EQ(same.differences, "The transcripts are identical.");

    TranscriptComparison bad = read_transcript_comparison(dir / "one.txt", dir / "bad.txt");
    EXPECT_EQ(bad.summary, "0 added, 0 removed, 1 changed line.");
    EXPECT_NE(bad.differences.find("+A h\xEF\xBF\xBD" "all."), std::string::npos) << bad.differences;

    // The fields are equal, added, removed, changed and the unified text. Only the last number
    // decides between "line" and "lines", and zero takes the plural.
    EXPECT_EQ(comparison_summary({false, 2, 0, 1, "x"}), "2 added, 0 removed, 1 changed line.");
    EXPECT_EQ(comparison_summary({false, 0, 1, 0, "x"}), "0 added, 1 removed, 0 changed lines.");

    // One path does not exist and the other is a folder. Searching backwards from position 0 tests
    // for a beginning, so the reason after the colon may differ between systems.
    for (const fs::path& missing : {dir / "gone.txt", dir.path()}) {
        SCOPED_TRACE(missing);
        std::string failure = failure_of([&] { read_transcript_comparison(dir / "one.txt", missing); });
        EXPECT_EQ(failure.rfind("The transcript " + missing.string() + " could not be read: ", 0), 0u) << failure;
    }
}

// The real dfrotz plays the two-room game with an exported command file on
// its standard input; two runs make the transcripts the comparison reads.
TEST(StudioPages, DfrotzPlaysAnExportAndTwoRunsCompare) {
    if (!testing_support::have_inform6_and_dfrotz(PROGRAM_FOLDER))
        GTEST_SKIP() << testing_support::NO_INFORM6_OR_DFROTZ;
    TempDir dir;
    fs::path story = testing_support::compile_two_rooms(dir.path());
    DevelopmentStore store(dir / "Story");
    // One run from export to saved transcript: the script is written to a file, the bytes of that
    // file become the interpreter's standard input, and its output is stored under the script's
    // name.
    auto play = [&](const TestScript& script) {
        fs::path commands = dir / export_file_name(script);
        export_test_commands(script, commands);
        platform::ProcessOptions options;
        options.working_folder = dir.path();
        platform::RunResult result = platform::run({(PROGRAM_FOLDER / "engines" / "dfrotz").string(), story.string()},
                                                   options, std::chrono::seconds(30), read_file(commands));
        EXPECT_EQ(result.exit_code, 0) << result.std_err;
        return store.save_transcript(script.name, result.std_out);
    };
    // Only "north" and "take lamp" reach the game, since the comment and the blank line are
    // dropped in the export.
    TestScript first("Walk", {"# into the storeroom", "north", "", "take lamp"});
    fs::path one = play(first);
    std::string played = read_file(one);
    EXPECT_NE(played.find("Bare shelves line the walls of this cramped storeroom."), std::string::npos) << played;
    EXPECT_NE(played.find("Taken."), std::string::npos) << played;

    // The second script bears the same name, so both transcripts are filed under "Walk" and can be
    // listed together.
    TestScript second("Walk", {"north", "take clock"});
    fs::path two = play(second);
    std::vector<fs::path> transcripts = store.list_transcripts("Walk");
    ASSERT_EQ(transcripts.size(), 2u);
    // The studio compares the second newest with the newest.
    TranscriptComparison comparison = read_transcript_comparison(transcripts[1], transcripts[0]);
    // The expected result is built with the first run as the previous text. It matches only if
    // list_transcripts put the newest first, which makes transcripts[1] the first run.
    TranscriptDiff expected = compare_transcripts(read_file(one), read_file(two));
    EXPECT_FALSE(comparison.diff.equal);
    // Both scripts send two commands and differ only in the second, so a single reply line
    // differs: "Taken." gives way to the answer about the clock.
    EXPECT_EQ(comparison.diff.changed, 1) << comparison.differences;
    EXPECT_EQ(comparison.summary, comparison_summary(expected));
    EXPECT_EQ(comparison.summary, "0 added, 0 removed, 1 changed line.");
    EXPECT_EQ(comparison.differences, expected.unified_text);
    EXPECT_NE(comparison.differences.find("-Taken."), std::string::npos) << comparison.differences;

    TranscriptComparison again = read_transcript_comparison(one, one);
    EXPECT_EQ(again.summary, "No differences.");
    EXPECT_EQ(again.differences, "The transcripts are identical.");
}

}  // namespace
}  // namespace quill::creator_ui
