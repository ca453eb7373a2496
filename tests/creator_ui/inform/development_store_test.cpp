/*
 * Exercises DevelopmentStore, which keeps a project's snapshots, build records, test scripts and
 * transcripts in a hidden folder inside the project, together with the naming and command-trimming
 * helpers it relies on. Most tests build a throwaway project, call the store, then check both what
 * it returns and what lies on disk, so the file layout and JSON member order are pinned as well as
 * the behaviour. Others plant damaged or foreign files by hand and check that reading skips them
 * or falls back. Listing order rests on modification times, so several tests set those times
 * explicitly instead of waiting for the clock.
 */
#include <chrono>
#include <set>

#include <gtest/gtest.h>

#include "creator_ui/inform/development_studio.h"
#include "support/temp_dir.h"
#include "util/errors.h"
#include "util/json_file.h"
#include "util/regex.h"

namespace quill::creator_ui {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// Eight, six and six digits with two hyphens make 22 characters, the length the snapshot tests cut
// off the front of a file name.
const Regex STAMP(R"(\d{8}-\d{6}-\d{6})");

// A project folder with a story source whose modification time lies in the past.
struct Project {
    // Members are initialised in the order they are declared, so dir has to come before root, and
    // root before story, since each path is built from the one above it.
    TempDir dir;
    fs::path root = dir / "My Story";
    fs::path story = root / "Source" / "story.ni";

    Project() {
        write_file(story, "\"My Story\" by Me.\n\nThe Hall is a room.\n");
        // The age is set after the write, because writing gives the file a fresh modification
        // time. Two days in the past makes a copied time easy to tell from the time of copying.
        set_age(story, std::chrono::hours(48));
    }
    // Static, so that a test can age other files too, such as a snapshot that has to sort last.
    static void set_age(const fs::path& p, std::chrono::seconds age) {
        fs::last_write_time(p, fs::file_time_type::clock::now() - age);
    }
};

// Returns the keys in stored order. ordered_json keeps insertion order, so comparing this list
// checks the order of members in the file and not just their presence.
std::vector<std::string> member_names(const ordered_json& o) {
    std::vector<std::string> out;
    for (auto it = o.begin(); it != o.end(); ++it) out.push_back(it.key());
    return out;
}

std::vector<std::string> file_names(const std::vector<fs::path>& paths) {
    std::vector<std::string> out;
    for (const auto& p : paths) out.push_back(p.filename().string());
    return out;
}

// Reads a JSON file and checks it is written as the store writes every JSON file.
ordered_json read_store_json(const fs::path& p) {
    // The raw bytes are kept beside the parsed document, so that dumping the document again can be
    // compared with exactly what was on disk.
    std::string bytes = read_file(p);
    auto doc = parse_json(bytes);
    EXPECT_TRUE(doc) << p;
    // A fatal ASSERT needs a function returning void, so this helper records the failure with
    // EXPECT and then leaves by hand before the empty result is dereferenced.
    if (!doc) return {};
    EXPECT_EQ(bytes, dump_json(*doc) + "\n") << "indent of two and one final line break";
    return *doc;
}

// ---------------------------------------------------------------- names

TEST(SafeFilename, KeepsOnlyTheSafeSetAndFallsBackWhenNothingIsLeft) {
    // The expected values fit one rule: each run of characters outside ASCII letters, digits, dot,
    // underscore and hyphen becomes one hyphen, then dots, underscores and hyphens are trimmed
    // from both ends. "../../etc/passwd" turns into "..-..-etc-passwd" and ends as "etc-passwd". A
    // name with nothing left becomes "item".
    struct Case {
        const char* value;
        const char* expected;
    } cases[] = {
        {"Before build", "Before-build"},
        {"  Walk  through \t", "Walk-through"},
        {"a b", "a-b"},
        {"a-b", "a-b"},
        {"v1.2_final", "v1.2_final"},
        {"../../etc/passwd", "etc-passwd"},
        {"..", "item"},
        {"-._-", "item"},
        {"?!*", "item"},
        {"", "item"},
        {"Ärger im Büro", "rger-im-B-ro"},
        {"日本語", "item"},
        {"a/b\\c:d", "a-b-c-d"},
        {"_.hidden._", "hidden"},
    };
    for (const auto& c : cases) EXPECT_EQ(safe_filename(c.value), c.expected) << c.value;
    // The second argument replaces "item" as the fallback. Snapshots depend on this, as a label of
    // "!!!" shows further down.
    EXPECT_EQ(safe_filename("***", "snapshot"), "snapshot");
}

TEST(TestScript, NormalisedCommandsDropBlankAndCommentLinesAndTrimTheRest) {
    // The indented "#" line counts as a comment although it starts with blanks, whereas "say #1"
    // survives because its "#" is not the first visible character.
    TestScript script("Walk", {"look", "", "   # go the long way", "  north  ", "\t", "say #1"});
    EXPECT_EQ(script.normalised_commands(), (std::vector<std::string>{"look", "north", "say #1"}));
    EXPECT_EQ(script.commands.size(), 6u) << "the stored lines stay as entered";
    // No time was passed in, so the constructor must have filled one in, with a UTC offset. The
    // fraction of a second is optional in the pattern.
    EXPECT_TRUE(Regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{6})?\+00:00)").fullmatch(script.modified))
        << script.modified;
}

// ---------------------------------------------------------------- folders and snapshots

TEST(DevelopmentStore, ConstructionMakesTheStoreFoldersAndCanBeRepeated) {
    TempDir dir;
    // Neither "new" nor "project" exists yet, so construction has to make the whole chain of
    // parent folders.
    fs::path project = dir / "new" / "project";
    DevelopmentStore store(project);
    EXPECT_EQ(store.root, project / ".quill-development");
    EXPECT_EQ(store.history_path(), store.root / "build-history.json");
    for (const char* sub : {"builds", "snapshots", "tests", "transcripts"})
        EXPECT_TRUE(fs::is_directory(store.root / sub)) << sub;
    // Opening a store makes folders but no history; that file first appears when a build is
    // recorded.
    EXPECT_FALSE(fs::exists(store.history_path()));

    // A file planted between two constructions shows that opening an existing store leaves its
    // contents alone.
    write_file(store.tests_directory / "kept.json", "{}");
    DevelopmentStore again(project);
    EXPECT_EQ(read_file(again.tests_directory / "kept.json"), "{}");
}

TEST(DevelopmentStore, SnapshotsCopyTheSourceWithItsTimeAndListLatestFirst) {
    Project p;
    DevelopmentStore store(p.root);
    fs::path first = store.create_snapshot(p.story);
    fs::path second = store.create_snapshot(p.story, "Before test Walk through");

    EXPECT_EQ(first.parent_path(), store.snapshots_directory);
    std::string name = first.filename().string();
    // This must be a fatal check, since substr(22) below throws if the name is shorter than the
    // stamp.
    ASSERT_EQ(name.size(), 22u + std::string("-Before-build.ni").size()) << name;
    EXPECT_TRUE(STAMP.fullmatch(name.substr(0, 22))) << name;
    EXPECT_EQ(name.substr(22), "-Before-build.ni");
    EXPECT_EQ(second.filename().string().substr(22), "-Before-test-Walk-through.ni");
    EXPECT_EQ(read_file(first), read_file(p.story));
    // The copy carries the source's time of two days ago, not the moment of copying. The ordering
    // below relies on that.
    EXPECT_EQ(fs::last_write_time(first), fs::last_write_time(p.story));

    // Unchanged source: equal times, and the later snapshot comes first.
    EXPECT_EQ(store.list_snapshots(), (std::vector<fs::path>{second, first}));

    // The source's save time decides, not the name: an older time goes last.
    write_file(p.story, "The Hall is a room. The Cellar is a room.\n");
    // "!!!" has no character that may stand in a file name, so the label falls back to "snapshot".
    fs::path third = store.create_snapshot(p.story, "!!!");
    EXPECT_EQ(third.filename().string().substr(22), "-snapshot.ni");
    // At 72 hours this snapshot is older than the other two, which took over the source's 48
    // hours. It therefore goes last even though the stamp in its name is the latest.
    Project::set_age(third, std::chrono::hours(72));
    // A file without the .ni extension in the same folder must not show up in the list.
    write_file(store.snapshots_directory / "notes.txt", "not a snapshot");
    EXPECT_EQ(store.list_snapshots(), (std::vector<fs::path>{second, first, third}));
}

TEST(DevelopmentStore, RestoringCopiesTheSnapshotBackWithItsTime) {
    Project p;
    DevelopmentStore store(p.root);
    std::string original = read_file(p.story);
    fs::path snapshot = store.create_snapshot(p.story);
    // The rewrite changes both text and modification time, so the checks below can pass only if
    // restoring brings back both.
    write_file(p.story, "Everything rewritten.\n");

    store.restore_snapshot(snapshot, p.story);
    EXPECT_EQ(read_file(p.story), original);
    EXPECT_EQ(fs::last_write_time(p.story), fs::last_write_time(snapshot));
    EXPECT_EQ(store.list_snapshots().size(), 1u) << "no snapshot of the replaced text is taken";
}

TEST(DevelopmentStore, RestoringRefusesAnythingButASnapshotOfThisStore) {
    Project p;
    DevelopmentStore store(p.root);
    fs::path real = store.create_snapshot(p.story);
    write_file(p.root / "elsewhere.ni", "Planted text.\n");
    write_file(p.dir / "outside.ni", "Planted text.\n");
    // The link itself sits in the snapshots folder under a fitting name, so comparing the path as
    // written would accept it. It is refused because of where it leads.
    fs::create_symlink(p.dir / "outside.ni", store.snapshots_directory / "link.ni");
    // A second store beside the first gives a genuine snapshot, made the regular way, that still
    // belongs to another project.
    DevelopmentStore other(p.dir / "Other Story");
    fs::path foreign = other.create_snapshot(p.story);

    // The climbing path goes from snapshots up to the store folder, then up to the project, and so
    // names the existing elsewhere.ni. Its refusal comes from its place, not from a missing file.
    const fs::path refused[] = {
        p.root / "elsewhere.ni",                               // in the project, not a snapshot
        store.snapshots_directory / "gone.ni",                 // no longer exists
        store.snapshots_directory / ".." / ".." / "elsewhere.ni",  // climbs out
        store.snapshots_directory / "link.ni",                 // links to a file outside
        store.snapshots_directory,                             // the folder itself
        foreign,                                               // another project's snapshot
    };
    std::string before = read_file(p.story);
    for (const auto& path : refused) {
        // The exception is caught by hand because its message is checked too. ADD_FAILURE does not
        // end the test, so one wrongly accepted path does not hide the results for the others.
        try {
            store.restore_snapshot(path, p.story);
            ADD_FAILURE() << "restored " << path;
        } catch (const ValueError& e) {
            EXPECT_STREQ(e.what(), "The selected file is not a project snapshot.") << path;
        }
        EXPECT_EQ(read_file(p.story), before) << path;
    }
    // A relative path that names a real snapshot is fine.
    fs::path cwd = fs::current_path();
    // The working directory belongs to the whole process. EXPECT_NO_THROW catches what the restore
    // might throw, so the line that puts the directory back is still reached.
    fs::current_path(p.root);
    EXPECT_NO_THROW(store.restore_snapshot(fs::relative(real, p.root), p.story));
    fs::current_path(cwd);
}

// ---------------------------------------------------------------- builds

TEST(DevelopmentStore, ABuildWithoutToolchainIsStoredWithEmptyOutputsAndShowsItsMessage) {
    Project p;
    DevelopmentStore store(p.root);
    // The arguments run: success, return code, standard output, standard error, message, output
    // file, problem count, snapshot. An absent output file or snapshot is passed as nullopt and
    // stored as an empty string.
    BuildRecord r = store.record_build(false, -1, "", "", "Inform compiler not configured.", std::nullopt, 0,
                                       std::nullopt);
    EXPECT_TRUE(Regex(R"(build-\d{8}-\d{6}-\d{6})").fullmatch(r.id)) << r.id;
    EXPECT_EQ(r.output_file, "");
    EXPECT_EQ(r.snapshot_file, "");
    // Stream files are recorded relative to the store folder with forward slashes, so they have to
    // be joined to store.root before they can be read.
    EXPECT_EQ(r.stdout_file, "builds/" + r.id + "/stdout.txt");
    EXPECT_EQ(r.stderr_file, "builds/" + r.id + "/stderr.txt");
    EXPECT_EQ(read_file(store.root / r.stdout_file), "");
    EXPECT_EQ(read_file(store.root / r.stderr_file), "");
    // With nothing in either stream, the record's message is what the user gets to see.
    EXPECT_EQ(store.build_output(r), "Inform compiler not configured.");

    ordered_json doc = read_store_json(store.history_path());
    EXPECT_EQ(member_names(doc), (std::vector<std::string>{"version", "builds"}));
    EXPECT_EQ(doc["version"], 1);
    ASSERT_EQ(doc["builds"].size(), 1u);
    const ordered_json& entry = doc["builds"][0];
    // The list fixes the order of the ten members as well as their names, so adding or moving a
    // field in the written record breaks this test.
    EXPECT_EQ(member_names(entry),
              (std::vector<std::string>{"id", "created", "success", "return_code", "output_file", "message",
                                        "problem_count", "stdout_file", "stderr_file", "snapshot_file"}));
    EXPECT_TRUE(entry["success"].is_boolean());
    EXPECT_EQ(entry["return_code"], -1);
    EXPECT_EQ(entry["problem_count"], 0);
    EXPECT_EQ(entry["created"], r.created);
    // No file with the history's name plus ".part" may be left beside it once the build has been
    // recorded.
    EXPECT_FALSE(fs::exists(store.history_path().string() + ".part"));
}

TEST(DevelopmentStore, ABuildKeepsItsOutputsOutputFileAndSnapshot) {
    Project p;
    DevelopmentStore store(p.root);
    fs::path snapshot = store.create_snapshot(p.story);
    // The game file is never created here: recording stores the path without needing the file to
    // exist.
    fs::path game = p.root / "Build" / "output.ulx";
    BuildRecord r = store.record_build(true, 0, "\n\n  Compiled 3 rooms.\n\n", "\n  Problem: one.  \n\n", "Built.",
                                       game, 2, snapshot);
    // The output file keeps its full path, while the snapshot below is stored relative to the
    // store folder.
    EXPECT_EQ(r.output_file, game.string());
    EXPECT_EQ(r.snapshot_file, "snapshots/" + snapshot.filename().string());
    EXPECT_EQ(r.problem_count, 2);
    // The file on disk keeps the stream exactly as it was given, blank lines included; trimming
    // happens when the output is shown.
    EXPECT_EQ(read_file(store.root / r.stdout_file), "\n\n  Compiled 3 rooms.\n\n");
    // Each stream is trimmed at both ends, errors come first, and one blank line separates the
    // two. Here "Problem: one." stands before "Compiled 3 rooms." although standard output was
    // passed first.
    EXPECT_EQ(store.build_output(r), "Problem: one.\n\nCompiled 3 rooms.");

    std::vector<BuildRecord> builds = store.list_builds();
    ASSERT_EQ(builds.size(), 1u);
    EXPECT_EQ(builds[0].id, r.id);
    EXPECT_TRUE(builds[0].success);
    EXPECT_EQ(builds[0].output_file, r.output_file);
    EXPECT_EQ(builds[0].snapshot_file, r.snapshot_file);
    EXPECT_EQ(builds[0].message, "Built.");

    // Only one of the two streams holds text: that one alone.
    BuildRecord only_out = store.record_build(true, 0, "Out\r\nline\r\n", " \n ", "", std::nullopt, 0, std::nullopt);
    EXPECT_EQ(store.build_output(only_out), "Out\nline");
    // The message "Failed." stays out of the result, because it is used only when both streams are
    // blank.
    BuildRecord only_err = store.record_build(false, 1, "", "Err", "Failed.", std::nullopt, 1, std::nullopt);
    EXPECT_EQ(store.build_output(only_err), "Err");
}

TEST(DevelopmentStore, ASnapshotOutsideTheStoreIsRefusedBeforeAnythingIsWritten) {
    Project p;
    DevelopmentStore store(p.root);
    // The story file exists but is no snapshot of this store. The checks after it show that the
    // refusal comes before a build folder or a history entry is made, so a failed call leaves
    // nothing half recorded.
    EXPECT_THROW(store.record_build(true, 0, "out", "", "", std::nullopt, 0, p.story), ValueError);
    EXPECT_FALSE(fs::exists(store.history_path()));
    EXPECT_TRUE(fs::is_empty(store.builds_directory));
}

TEST(DevelopmentStore, TheTwoHundredAndFirstBuildDropsTheOldestRecordButNotItsFolder) {
    Project p;
    DevelopmentStore store(p.root);
    std::vector<std::string> ids;
    // The index runs from 0 to 200 and goes into the output, message, return code and problem
    // count, so each record can be traced to the call that made it.
    for (int i = 0; i < 201; ++i)
        ids.push_back(store.record_build(i % 2 == 0, i, "out " + std::to_string(i), "", "Build " + std::to_string(i),
                                         std::nullopt, i, std::nullopt)
                          .id);
    // A set drops duplicates, so its size falls below 201 if two builds recorded in quick
    // succession share an id.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 201u) << "every build has its own id";

    std::vector<BuildRecord> builds = store.list_builds();
    ASSERT_EQ(builds.size(), 200u);
    // The latest build is listed first. Of ids 0 to 200 the history keeps 200 down to 1, which
    // puts ids[1] at the back.
    EXPECT_EQ(builds.front().id, ids.back());
    EXPECT_EQ(builds.front().message, "Build 200");
    EXPECT_EQ(builds.back().id, ids[1]);
    for (const auto& b : builds) EXPECT_NE(b.id, ids[0]);
    // Trimming the history touches the records alone: the output of build 0 can still be read from
    // its own folder.
    EXPECT_EQ(read_file(store.builds_directory / ids[0] / "stdout.txt"), "out 0");
    EXPECT_EQ(read_store_json(store.history_path())["builds"].size(), 200u);
}

TEST(DevelopmentStore, HistoryEntriesThatAreNotRecordsAreSkipped) {
    Project p;
    DevelopmentStore store(p.root);
    // Entries a and g survive. The others fail in turn on an unknown member, a missing created,
    // not being an object, a success given as text, and a fractional return code. The text of
    // created is not checked for its form, since g passes with "c".
    write_file(store.history_path(), R"({"version": 1, "builds": [
        {"id": "build-a", "created": "2026-01-01T00:00:00+00:00", "success": true, "return_code": 0},
        {"id": "build-b", "created": "c", "success": true, "return_code": 0, "colour": "red"},
        {"id": "build-c", "success": true, "return_code": 0, "message": "no time"},
        "build-d",
        {"id": "build-e", "created": "c", "success": "yes", "return_code": 0},
        {"id": "build-f", "created": "c", "success": false, "return_code": 2.5},
        {"id": "build-g", "created": "c", "success": false, "return_code": 3, "message": "Kept.",
         "problem_count": 4, "stdout_file": "builds/build-g/stdout.txt"}
    ]})");
    std::vector<BuildRecord> builds = store.list_builds();
    ASSERT_EQ(builds.size(), 2u);
    EXPECT_EQ(builds[0].id, "build-a");
    // Members left out of an accepted entry take defaults: here an empty message and zero
    // problems.
    EXPECT_EQ(builds[0].message, "");
    EXPECT_EQ(builds[0].problem_count, 0);
    EXPECT_EQ(builds[1].id, "build-g");
    EXPECT_EQ(builds[1].return_code, 3);
    EXPECT_EQ(builds[1].problem_count, 4);
    EXPECT_EQ(store.build_output(builds[1]), "Kept.") << "a missing output file reads as empty";
}

TEST(DevelopmentStore, AnUnreadableHistoryReadsEmptyAndIsReplacedByTheNextBuild) {
    const char* contents[] = {
        "{\"version\": 1, \"builds\": [",           // broken JSON
        "[1, 2, 3]",                                 // not an object
        "{\"version\": 1, \"builds\": {}}",          // builds not a list
        "\xEF\xBB\xBF{\"version\": 1, \"builds\": []}",  // byte-order mark
        "{\"version\": 1}",                          // no builds member
    };
    for (const char* content : contents) {
        // Each content gets a fresh project, so the build recorded in one round cannot be counted
        // in the next.
        Project p;
        DevelopmentStore store(p.root);
        write_file(store.history_path(), content);
        EXPECT_TRUE(store.list_builds().empty()) << content;
        BuildRecord r = store.record_build(true, 0, "", "", "", std::nullopt, 0, std::nullopt);
        std::vector<BuildRecord> builds = store.list_builds();
        // A count of exactly one shows that the new history starts from empty and holds just the
        // build recorded after the damage.
        ASSERT_EQ(builds.size(), 1u) << content;
        EXPECT_EQ(builds[0].id, r.id);
    }
}

TEST(DevelopmentStore, BuildOutputReadsOnlyFilesOfThisStore) {
    Project p;
    DevelopmentStore store(p.root);
    write_file(p.dir / "secret.txt", "private");
    fs::create_symlink(p.dir / "secret.txt", store.builds_directory / "link.txt");
    // The record is filled by hand, because the paths under test are not ones that record_build
    // produces.
    BuildRecord r;
    r.message = "Nothing to show.";
    // Three ways lead to the same outside file: climbing two levels from the store folder, an
    // absolute path, which would replace the store folder when joined to it, and a link inside the
    // builds folder. In each case the stream reads as empty and the message is shown instead.
    for (const std::string& path : {std::string("../../secret.txt"), (p.dir / "secret.txt").string(), std::string("builds/link.txt")}) {
        r.stdout_file = path;
        EXPECT_EQ(store.build_output(r), "Nothing to show.") << path;
    }
}

// ---------------------------------------------------------------- tests

TEST(DevelopmentStore, SavingATestTrimsItsNameAndStampsTheCallersRecord) {
    Project p;
    DevelopmentStore store(p.root);
    TestScript script("  Walk through  ", {"look", "# comment", "", "  north "}, "The first walk.",
                      "2000-01-01T00:00:00+00:00");
    // The script is changed in place: the caller's own object comes back with its name trimmed and
    // a new time, which the checks below compare with the file.
    fs::path file = store.save_test(script);
    EXPECT_EQ(file, store.tests_directory / "Walk-through.json");
    EXPECT_EQ(script.name, "Walk through");
    EXPECT_NE(script.modified, "2000-01-01T00:00:00+00:00");

    ordered_json doc = read_store_json(file);
    EXPECT_EQ(member_names(doc), (std::vector<std::string>{"version", "name", "commands", "description", "modified"}));
    EXPECT_EQ(doc["version"], 1);
    EXPECT_EQ(doc["name"], "Walk through");
    // Comments, blank lines and outer spaces are stored as entered. They are dropped later, when
    // normalised_commands is asked for the list.
    EXPECT_EQ(doc["commands"], ordered_json({"look", "# comment", "", "  north "}));
    EXPECT_EQ(doc["modified"], script.modified);

    std::vector<TestScript> tests = store.list_tests();
    ASSERT_EQ(tests.size(), 1u);
    EXPECT_EQ(tests[0].name, "Walk through");
    EXPECT_EQ(tests[0].commands, script.commands);
    EXPECT_EQ(tests[0].description, "The first walk.");
    EXPECT_EQ(tests[0].modified, script.modified);
}

TEST(DevelopmentStore, ABlankTestNameIsRefusedAndNothingIsWritten) {
    Project p;
    DevelopmentStore store(p.root);
    // The fixed old time serves as a marker: if a refused save had already stamped the record, the
    // last check would see it change.
    TestScript script(" \t ", {"look"}, "", "2000-01-01T00:00:00+00:00");
    try {
        store.save_test(script);
        FAIL() << "saved a blank name";
    } catch (const ValueError& e) {
        EXPECT_STREQ(e.what(), "Enter a test name.");
    }
    EXPECT_TRUE(fs::is_empty(store.tests_directory));
    EXPECT_EQ(script.modified, "2000-01-01T00:00:00+00:00");
}

TEST(DevelopmentStore, ANameThatMapsToAnotherTestsFileIsRefused) {
    Project p;
    DevelopmentStore store(p.root);
    // Both "a b" and "a-b" map to a-b.json, so saving the second would silently replace a
    // different test.
    TestScript first("a b", {"look"});
    store.save_test(first);
    store.save_transcript("a b", "> look\nA room.\n");

    TestScript clash("a-b", {"jump"}, "", "2000-01-01T00:00:00+00:00");
    try {
        store.save_test(clash);
        FAIL() << "a-b overwrote a b";
    } catch (const ValueError& e) {
        EXPECT_STREQ(e.what(),
                     "The test name \"a-b\" cannot be used, because the test \"a b\" is already saved in the file "
                     "a-b.json. Choose a name that differs in more than spaces or punctuation.");
    }
    // A refused save leaves the caller's record unstamped, as with a blank name.
    EXPECT_EQ(clash.modified, "2000-01-01T00:00:00+00:00");
    std::vector<TestScript> tests = store.list_tests();
    ASSERT_EQ(tests.size(), 1u);
    EXPECT_EQ(tests[0].name, "a b");
    EXPECT_EQ(tests[0].commands, std::vector<std::string>{"look"});

    // The same test in other letters replaces it, whatever case its file name has.
    TestScript same("A B", {"wait"});
    EXPECT_EQ(store.save_test(same), store.tests_directory / "a-b.json");
    TestScript renamed("Foo");
    store.save_test(renamed);
    store.save_transcript("Foo", "first run");
    TestScript upper("FOO", {"look"});
    EXPECT_EQ(store.save_test(upper), store.tests_directory / "Foo.json");
    tests = store.list_tests();
    ASSERT_EQ(tests.size(), 2u);
    EXPECT_EQ(tests[0].name, "A B");
    EXPECT_EQ(tests[1].name, "FOO");
    // The transcript was saved under "Foo" and is found under "FOO", so a change of case does not
    // cut a test off from its earlier runs.
    EXPECT_EQ(store.list_transcripts("FOO").size(), 1u) << "the transcripts stay with the test";

    // After the old test is deleted, its name's file is free again.
    EXPECT_TRUE(store.delete_test("A B"));
    // The very script refused above is accepted now, which shows that the refusal depended on the
    // other test's file and not on the name itself.
    EXPECT_NO_THROW(store.save_test(clash));
}

TEST(DevelopmentStore, TestFilesAreListedByFoldedNameAndBrokenOnesUnderTheirFileName) {
    Project p;
    DevelopmentStore store(p.root);
    // File names and test names sort in opposite ways here, a.json holding "Beta" and z.json
    // "alpha", so the expected order can come only from the names. A plain byte comparison would
    // put "Beta" first.
    write_file(store.tests_directory / "a.json", R"({"version": 1, "name": "Beta", "commands": ["x"]})");
    write_file(store.tests_directory / "z.json", R"({"version": 1, "name": "alpha", "commands": []})");
    write_file(store.tests_directory / "broken.json", R"({"name": "Lost", "commands": [)");
    write_file(store.tests_directory / "list.json", R"(["not", "an", "object"])");
    // Readable objects whose commands are a number or null are left out of the list altogether,
    // unlike files that cannot be parsed or hold no object, which stay visible under their file
    // name.
    write_file(store.tests_directory / "number.json", R"({"name": "Numbered", "commands": 3})");
    write_file(store.tests_directory / "nothing.json", R"({"name": "Nothing", "commands": null})");
    write_file(store.tests_directory / "unnamed.json", R"({"commands": ["look", 7]})");
    write_file(store.tests_directory / "notes.txt", "not a test");

    std::vector<std::string> names;
    for (const auto& t : store.list_tests()) names.push_back(t.name);
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Beta", "broken", "list", "unnamed"}));

    auto tests = store.list_tests();
    // This refers into the vector above, so the list must be held in a variable that outlives it.
    const TestScript& broken = tests[2];
    EXPECT_TRUE(broken.commands.empty());
    EXPECT_EQ(broken.description, "");
    EXPECT_EQ(broken.modified, "");
    // A command that is not text is turned into text, so the number 7 arrives as "7".
    EXPECT_EQ(tests[4].commands, (std::vector<std::string>{"look", "7"}));
}

TEST(DevelopmentStore, DeletingFindsATestByFoldedNameOrByFileName) {
    Project p;
    DevelopmentStore store(p.root);
    // Files with a name and no commands still count as tests, as the size of three below confirms.
    write_file(store.tests_directory / "Straße.json", R"({"name": "Straße"})");
    write_file(store.tests_directory / "old-name.json", R"({"name": "Renamed by hand"})");
    write_file(store.tests_directory / "keep.json", R"({"name": "Keep"})");

    EXPECT_FALSE(store.delete_test("Nothing like it"));
    EXPECT_FALSE(store.delete_test("OLD-NAME")) << "the file name counts letter case";
    EXPECT_EQ(store.list_tests().size(), 3u);

    // Full case folding turns "ß" into "ss", so "STRASSE" matches "Straße". Plain lower-casing
    // would not find it.
    EXPECT_TRUE(store.delete_test("STRASSE"));
    EXPECT_FALSE(fs::exists(store.tests_directory / "Straße.json"));
    // No test bears this name. It is found because "old name" turns into the file name "old-name",
    // although the test inside is called "Renamed by hand".
    EXPECT_TRUE(store.delete_test("old name"));
    EXPECT_FALSE(fs::exists(store.tests_directory / "old-name.json"));
    ASSERT_EQ(store.list_tests().size(), 1u);
    EXPECT_EQ(store.list_tests()[0].name, "Keep");
}

// ---------------------------------------------------------------- transcripts

TEST(DevelopmentStore, TranscriptsLandInTheTestsFolderAndListNewestFirst) {
    Project p;
    DevelopmentStore store(p.root);
    // Asking for a test that has no transcripts gives an empty list, not an error.
    EXPECT_TRUE(store.list_transcripts("Walk through").empty());
    EXPECT_FALSE(fs::exists(store.transcripts_directory / "Walk-through")) << "listing makes no folder";

    fs::path first = store.save_transcript("Walk through", "> look\nThe Hall.\n");
    fs::path second = store.save_transcript("Walk through", "> look\nThe Hall, lit.\n");
    fs::path third = store.save_transcript("Walk through", "ü\n");
    EXPECT_EQ(first.parent_path(), store.transcripts_directory / "Walk-through");
    // Unlike a snapshot, a transcript has nothing but the stamp in its name, because the folder
    // already tells which test it belongs to.
    EXPECT_TRUE(STAMP.fullmatch(first.stem().string())) << first;
    EXPECT_EQ(first.extension(), ".txt");
    EXPECT_EQ(read_file(first), "> look\nThe Hall.\n");
    EXPECT_EQ(read_file(third), "ü\n");

    // Equal times (files written within one clock tick) put the later stamp first.
    auto now = fs::file_time_type::clock::now();
    // Forcing one time on the three files makes the tie certain, whatever the resolution of the
    // file system's clock.
    for (const auto& f : {first, second, third}) fs::last_write_time(f, now);
    EXPECT_EQ(store.list_transcripts("Walk through"), (std::vector<fs::path>{third, second, first}));
    // Otherwise the modification time decides.
    fs::last_write_time(third, now - std::chrono::hours(1));
    // The blanks round the name do not matter, as it maps to the same folder. The third file is
    // now an hour older and drops to the end despite having the latest stamp.
    EXPECT_EQ(file_names(store.list_transcripts("  Walk through ")), file_names({second, first, third}));
}

}  // namespace
}  // namespace quill::creator_ui
