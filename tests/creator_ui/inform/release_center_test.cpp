/*
 * Checks whether a project is ready for release, which built game would be shipped, and what
 * packaging writes to disk. World sets up a real project folder and development store in a
 * temporary directory; the tests change it and then call release_checks, latest_successful_game or
 * package_release. A build must be recorded before packaging, because a missing build is a
 * blocker. Archives are read back with the unzip and zipinfo programs, so the packaging tests are
 * skipped where those are not installed.
 */
#include "creator_ui/inform/release_center.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/zip_tools.h"
#include "util/errors.h"
#include "util/regex.h"

namespace quill::creator_ui {
namespace {

namespace fs = std::filesystem;
using testing_support::local_file_time;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;
using testing_support::ZipInfoRow;

// Passes every check: one room, a test command, an ending, HELP and ABOUT.
const char* const READY_SOURCE =
    "\"Ready\" by Tester\n\n"
    "The Hall is a room.\n"
    "Test me with \"look\".\n"
    "Every turn when the turn count is 5: end the story finally.\n"
    "Understand \"help\" as helping. Helping is an action applying to nothing.\n"
    "Instead of abouting: say \"By Tester.\"\n";

// An Inform project folder with its development store.
struct World {
    // The order of these members matters, since they are initialised as declared: root is made
    // from dir, and project, store and output are made from those. Moving dir down would leave the
    // others built on an unset path.
    TempDir dir;
    fs::path root = dir / "Lost Key.inform";
    CreatorProject project{root, "The Lost Key"};
    DevelopmentStore store{root};
    // Lies beside the project folder and not in it, so an ordinary release does not land among the
    // files it copies.
    fs::path output = dir / "releases";

    // Sets what the author and source checks need to pass. The output folder is created here
    // because tests call fs::canonical on it, which fails for a path that does not exist.
    World() {
        project.author = "Tester";
        project.source = READY_SOURCE;
        fs::create_directories(output);
    }

    // Records a build whose game file exists.
    fs::path build(const std::string& name, bool success = true) {
        // The file is written for a failed build too, so when such a build is passed over, the
        // reason is its recorded result and not a missing file. The name goes into the contents to
        // tell one game from another.
        const fs::path game = root / "Build" / name;
        write_file(game, "game " + name);
        store.record_build(success, success ? 0 : 1, "", "", success ? "Built." : "Failed.", game, 0, std::nullopt);
        return game;
    }

    // The transcript is saved under the test's own name, which ties the two together when tests
    // with transcripts are counted.
    void test_with_transcript(const std::string& name) {
        TestScript script(name, {"look"});
        store.save_test(script);
        store.save_transcript(name, "> look\nHall\n");
    }

    // Reads the project and store afresh on each call, so changes made after construction are
    // seen.
    std::vector<ReleaseCheck> checks() const { return release_checks(project, store); }
};

// Every file below a folder with its bytes, to show that nothing changed.
std::map<std::string, std::string> files_below(const fs::path& folder) {
    // Keys are paths relative to the folder, so two copies of a tree in different places compare
    // equal. Empty folders leave no entry, and linked folders are not entered, as the iterator
    // does not follow them by default.
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) out[entry.path().lexically_relative(folder).string()] = read_file(entry.path());
    return out;
}

// ---------------------------------------------------------------- release checks

TEST(ReleaseChecks, GiveTheNineChecksForEachProjectState) {
    // The baseline for the cases below. The vectors are compared whole, so the order of the nine
    // checks and their titles are fixed here as well.
    const std::vector<ReleaseCheck> all_pass = {
        {"title", "pass", "Story title", "The Lost Key"},
        {"author", "pass", "Author", "Tester"},
        {"version", "pass", "Version", "1.0"},
        {"build", "pass", "Successful build", "Latest usable build: story.ulx"},
        {"health", "pass", "Story Health", "No Story Health errors or warnings."},
        {"tests", "pass", "Automated testing", "1 saved test has at least one transcript."},
        {"ending", "pass", "Story ending", "At least one ending rule was discovered."},
        {"help", "pass", "Help command", "A HELP command was discovered."},
        {"about", "pass", "About command", "An ABOUT command was discovered."},
    };
    // A change replaces only the state and detail of the check with this key; its title stays as
    // in the baseline.
    struct Change {
        const char* key;
        const char* state;
        const char* detail;
    };
    struct Case {
        const char* what;
        std::function<void(World&)> arrange;  // after a successful build of story.ulx and one tested test
        std::vector<Change> changes;          // the checks that differ from all passing
    };
    // An empty list of changes is a claim in itself: the arrangement must leave all nine checks
    // passing.
    const std::vector<Case> cases = {
        {"everything in place", [](World&) {}, {}},
        {"a title of blanks, padded author and version",
         [](World& w) {
             // A title of blanks counts as none and blocks the release, while a padded author or
             // version passes and is reported trimmed.
             w.project.title = " \t ";
             w.project.author = "  Ann Writer ";
             w.project.release_version = " 2.0 ";
         },
         {{"title", "blocker", "A title is required."}, {"author", "pass", "Ann Writer"}, {"version", "pass", "2.0"}}},
        {"no author, no release version",
         [](World& w) {
             // Unlike a missing title, a missing author or version only warns, so a release can
             // still be made.
             w.project.author = "";
             w.project.release_version = "";
         },
         {{"author", "warning", "No author name is set."}, {"version", "warning", "No release version is set."}}},
        {"no build at all",
         [](World& w) { fs::remove_all(w.store.root / "build-history.json"); },
         {{"build", "blocker", "Build the project successfully before creating a release."}}},
        {"the newest build failed: the older successful one counts",
         [](World& w) { w.build("broken.ulx", false); },
         {}},
        {"the newest successful build's file is gone: an older one counts",
         [](World& w) { fs::remove(w.build("newer.ulx")); },
         {}},
        {"every successful build's file is gone, or a build gave none",
         [](World& w) {
             // Covers both ways a successful build can be of no use: its file has been deleted, or
             // it was recorded without a game path.
             fs::remove(w.root / "Build" / "story.ulx");
             w.store.record_build(true, 0, "", "", "Built.", std::nullopt, 0, std::nullopt);
         },
         {{"build", "blocker", "Build the project successfully before creating a release."}}},
        {"notices only from story health",
         [](World& w) { w.project.source = text::replace_all(READY_SOURCE, "Test me with \"look\".\n", ""); },
         {}},
        {"warnings from story health",
         [](World& w) { w.project.source += "The Garden is a room.\n"; },
         {{"health", "warning", "0 errors and 2 warnings."}}},
        {"an empty source",
         [](World& w) { w.project.source = ""; },
         {{"health", "blocker", "1 error and 0 warnings."},
          {"ending", "warning", "No ending rule was discovered."},
          {"help", "warning", "No HELP command was discovered."},
          {"about", "warning", "No ABOUT command was discovered."}}},
        {"two more tests without transcripts",
         [](World& w) {
             // Only tests with a transcript are counted, so the detail still speaks of 1 saved
             // test although three are stored.
             TestScript a("second", {"x me"}), b("third", {"i"});
             w.store.save_test(a);
             w.store.save_test(b);
         },
         {}},
        {"tests that never ran",
         [](World& w) {
             // The folder is put back empty, so the saved test "walk" is still there but has no
             // transcript.
             fs::remove_all(w.store.transcripts_directory);
             fs::create_directories(w.store.transcripts_directory);
         },
         {{"tests", "warning", "No saved automated test has produced a transcript yet."}}},
        {"two tests with transcripts",
         [](World& w) { w.test_with_transcript("second"); },
         {{"tests", "pass", "2 saved tests have at least one transcript."}}},
        {"capital words, and the quoted words split from understand by blanks and a line break",
         [](World& w) {
             // The phrases are found whatever their case, and blanks or a line break may stand
             // between "Understand" and the quoted word.
             w.project.source =
                 "The Hall is a room.\nTest me with \"look\".\nWhen play ends: END THE STORY.\n"
                 "Understand   \n  \"help\" as helping.\nINSTEAD OF ABOUTING: say \"Hi.\"\n";
         },
         {}},
        {"near misses: ends the story, the story ends, helpme, abouting later",
         [](World& w) {
             // "ends the story" is not "end the story", "helpme" is not the word "help", and
             // "abouting" at the end of an Understand line for "about me" does not count as an
             // ABOUT command.
             w.project.source =
                 "The Hall is a room.\nTest me with \"look\".\nThat ends the story. The story ends.\n"
                 "Understand \"helpme\" as helping.\nUnderstand \"about me\" as abouting.\n";
         },
         {{"ending", "warning", "No ending rule was discovered."},
          {"help", "warning", "No HELP command was discovered."},
          {"about", "warning", "No ABOUT command was discovered."}}},
        {"instead of helping, and abouting declared as an action",
         [](World& w) {
             // Shows other accepted forms: a rule that begins "Instead of helping" serves without
             // an Understand line, and declaring "Abouting is an action" is enough for ABOUT.
             w.project.source =
                 "The Hall is a room.\nTest me with \"look\".\nend the story.\n"
                 "Instead of helping: say \"Try LOOK.\"\nAbouting is an action applying to nothing.\n";
         },
         {}},
    };
    for (const Case& c : cases) {
        // Each case gets a new World, so files deleted or builds recorded by one cannot affect the
        // next.
        World w;
        w.build("story.ulx");
        w.test_with_transcript("walk");
        // Runs after the baseline build and test, so that a case can delete them, and so that a
        // build it records is newer than story.ulx.
        c.arrange(w);
        // Starts from the all-passing list and overwrites the named checks, which keeps the cases
        // down to their differences.
        std::vector<ReleaseCheck> expected = all_pass;
        for (const Change& change : c.changes) {
            for (ReleaseCheck& check : expected) {
                if (check.key == change.key) {
                    check.state = change.state;
                    check.detail = change.detail;
                }
            }
        }
        EXPECT_EQ(w.checks(), expected) << c.what;
    }
}

// Walks back through the history one step at a time: no build at all, then the newest usable one,
// then the older one, then none.
TEST(ReleaseChecks, TheLatestUsableGameIsTheNewestBuildWhoseFileStillExists) {
    World w;
    EXPECT_EQ(latest_successful_game(w.store), std::nullopt);
    const fs::path older = w.build("older.ulx");
    const fs::path newer = w.build("newer.ulx");
    // The most recent record, and its file exists, so only its failure can rule it out.
    w.build("failed.ulx", false);
    EXPECT_EQ(latest_successful_game(w.store), newer);
    fs::remove(newer);
    EXPECT_EQ(latest_successful_game(w.store), older);
    fs::remove(older);
    fs::create_directories(older);  // a folder where the file was is no game
    EXPECT_EQ(latest_successful_game(w.store), std::nullopt);
}

// ---------------------------------------------------------------- packaging

class ReleasePackage : public ::testing::Test {
protected:
    // A skip raised in SetUp also keeps the test body from running. Reading the archives with
    // separate programs means the writing code is not checked against itself.
    void SetUp() override {
        if (!fs::exists(testing_support::UNZIP) || !fs::exists(testing_support::ZIPINFO))
            GTEST_SKIP() << "unzip and zipinfo are needed to read the archives back";
    }

    // Everything a release needs, with a version left empty.
    World& ready() {
        // With the version empty, the version check warns but does not block, and the release is
        // named with 1.0 instead.
        w.project.release_version = "";
        w.build("story.ulx");
        return w;
    }

    // GoogleTest makes a new fixture for each test, so every packaging test has its own temporary
    // folder.
    World w;
};

// The manifest's text with its time stamp replaced, after checking the stamp's form.
std::string without_stamp(const std::string& manifest) {
    // The time stamp differs on each run, so only its form is checked: date and time, an optional
    // six-digit fraction, and the UTC offset +00:00.
    static const Regex stamp(R"#("generated": "\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(?:\.\d{6})?\+00:00")#");
    EXPECT_TRUE(stamp.matches(manifest)) << manifest;
    // Puts a fixed mark in place of the stamp so that the rest of the manifest can be compared
    // exactly.
    return stamp.replace(manifest, "\"generated\": \"…\"");
}

// Follows one release from the project through the folder, the manifest and the read-me to the
// archive. The story has no ending, HELP or ABOUT and no tested script, which shows that warnings
// are recorded in the manifest but do not stop the release.
TEST_F(ReleasePackage, WritesTheFolderTheManifestTheReadMeAndTheArchive) {
    ready();
    w.project.author = "Zo\xC3\xAB \xC3\x85ng";
    // The padding is deliberate: the manifest keeps the description as stored, while the read-me
    // prints it trimmed.
    w.project.release_description = "  A short tale.\nIn two lines.  ";
    w.project.source = "The Attic is a room.\n";
    const fs::path game = w.root / "Build" / "story.ulx";
    // An unusual mode, so that a copy made with default permissions would be noticed. It should
    // come back from zipinfo as -rwxr-----.
    fs::permissions(game, fs::perms::owner_all | fs::perms::group_read);
    // The classic ZIP time field counts in steps of two seconds, so the even second 12 comes back
    // unchanged.
    fs::last_write_time(game, local_file_time(2022, 7, 8, 9, 10, 12));
    write_file(w.root / "Materials" / "cover.png", "PNG");
    // ZIP dates begin in 1980, so this time can be kept in the release folder but not in the
    // archive, where it becomes 1 January 1980.
    fs::last_write_time(w.root / "Materials" / "cover.png", local_file_time(1977, 5, 25, 12, 0, 0));
    write_file(w.root / "Resources" / "notes.txt", "Notes.\n");
    fs::last_write_time(w.root / "Resources" / "notes.txt", local_file_time(2001, 2, 3, 4, 5, 6));

    const ReleasePackageResult result = package_release(w.project, w.store, w.output);

    // The returned paths are resolved ones, so the expected path is made canonical too; the two
    // could differ where the temporary directory is reached through a link.
    const fs::path folder = fs::canonical(w.output) / "The-Lost-Key-1.0";
    EXPECT_EQ(result.folder, folder);
    EXPECT_EQ(result.archive, fs::canonical(w.output) / "The-Lost-Key-1.0.zip");
    EXPECT_EQ(result.game_file, folder / "story.ulx");
    EXPECT_EQ(result.manifest, folder / "release.json");
    EXPECT_EQ(result.readme, folder / "README.txt");

    EXPECT_EQ(read_file(result.game_file), "game story.ulx");
    EXPECT_EQ(fs::status(result.game_file).permissions(), fs::perms::owner_all | fs::perms::group_read);
    EXPECT_EQ(fs::last_write_time(result.game_file), fs::last_write_time(game));
    EXPECT_EQ(fs::last_write_time(folder / "Materials" / "cover.png"), local_file_time(1977, 5, 25, 12, 0, 0));

    // The whole text is compared, so the order of keys and the indentation count. The version
    // reads 1.0 while the version check below it still warns that none is set, because the check
    // looks at the project's own empty field.
    EXPECT_EQ(
        without_stamp(read_file(result.manifest)),
        "{\n"
        "  \"format_version\": 1,\n"
        "  \"generated\": \"…\",\n"
        "  \"title\": \"The Lost Key\",\n"
        "  \"author\": \"Zo\xC3\xAB \xC3\x85ng\",\n"
        "  \"version\": \"1.0\",\n"
        "  \"description\": \"  A short tale.\\nIn two lines.  \",\n"
        "  \"game_file\": \"story.ulx\",\n"
        "  \"resources\": [\n"
        "    \"Materials\",\n"
        "    \"Resources\"\n"
        "  ],\n"
        "  \"readiness\": [\n"
        "    {\n      \"key\": \"title\",\n      \"state\": \"pass\",\n      \"title\": \"Story title\",\n"
        "      \"detail\": \"The Lost Key\"\n    },\n"
        "    {\n      \"key\": \"author\",\n      \"state\": \"pass\",\n      \"title\": \"Author\",\n"
        "      \"detail\": \"Zo\xC3\xAB \xC3\x85ng\"\n    },\n"
        "    {\n      \"key\": \"version\",\n      \"state\": \"warning\",\n      \"title\": \"Version\",\n"
        "      \"detail\": \"No release version is set.\"\n    },\n"
        "    {\n      \"key\": \"build\",\n      \"state\": \"pass\",\n      \"title\": \"Successful build\",\n"
        "      \"detail\": \"Latest usable build: story.ulx\"\n    },\n"
        "    {\n      \"key\": \"health\",\n      \"state\": \"pass\",\n      \"title\": \"Story Health\",\n"
        "      \"detail\": \"No Story Health errors or warnings.\"\n    },\n"
        "    {\n      \"key\": \"tests\",\n      \"state\": \"warning\",\n      \"title\": \"Automated testing\",\n"
        "      \"detail\": \"No saved automated test has produced a transcript yet.\"\n    },\n"
        "    {\n      \"key\": \"ending\",\n      \"state\": \"warning\",\n      \"title\": \"Story ending\",\n"
        "      \"detail\": \"No ending rule was discovered.\"\n    },\n"
        "    {\n      \"key\": \"help\",\n      \"state\": \"warning\",\n      \"title\": \"Help command\",\n"
        "      \"detail\": \"No HELP command was discovered.\"\n    },\n"
        "    {\n      \"key\": \"about\",\n      \"state\": \"warning\",\n      \"title\": \"About command\",\n"
        "      \"detail\": \"No ABOUT command was discovered.\"\n    }\n"
        "  ]\n"
        "}\n");
    // The title has 12 characters and so 12 equals signs beneath it.
    EXPECT_EQ(read_file(result.readme),
              "The Lost Key\n"
              "============\n"
              "\n"
              "By Zo\xC3\xAB \xC3\x85ng\n"
              "Version 1.0\n"
              "\n"
              "A short tale.\nIn two lines.\n"
              "\n"
              "Game file: story.ulx\n"
              "\n"
              "Open this game with a compatible interactive-fiction interpreter.\n"
              "The release.json file contains machine-readable release metadata.\n");

    // Sorted by lower-cased components: the Materials folder's file first, the game last.
    const std::vector<std::string> names = {"The-Lost-Key-1.0/Materials/cover.png", "The-Lost-Key-1.0/README.txt",
                                            "The-Lost-Key-1.0/release.json", "The-Lost-Key-1.0/Resources/notes.txt",
                                            "The-Lost-Key-1.0/story.ulx"};
    // Plain byte order would put "Resources" before "release.json", as capitals sort before small
    // letters; in lower case "release.json" comes first, since l precedes s.
    EXPECT_EQ(testing_support::unzip_listing(result.archive), names);
    EXPECT_TRUE(testing_support::unzip_tests_clean(result.archive));
    const std::vector<ZipInfoRow> rows = testing_support::zipinfo_rows(result.archive);
    ASSERT_EQ(rows.size(), names.size());
    // defX is how zipinfo shows deflate at its maximum compression.
    for (const ZipInfoRow& row : rows) EXPECT_EQ(row.method, "defX") << row.name;
    // Rows follow the order of names: 0 is the cover, 3 the notes and 4 the game. The read-me and
    // the manifest are written during the run, so their times are not compared.
    EXPECT_EQ(rows[0].stamp, "19800101.000000") << "a time before 1980 is stored as its first moment";
    EXPECT_EQ(rows[3].stamp, "20010203.040506");
    EXPECT_EQ(rows[4].stamp, "20220708.091012");
    EXPECT_EQ(rows[4].mode, "-rwxr-----");

    // Unpacks the archive and compares names and bytes with the release folder, which catches
    // damage that a listing alone would not show.
    const fs::path back = w.dir / "unzipped";
    const auto unzipped = testing_support::run_tool(
        {testing_support::UNZIP.string(), "-q", result.archive.string(), "-d", back.string()});
    ASSERT_EQ(unzipped.exit_code, 0) << unzipped.std_err;
    EXPECT_EQ(files_below(back / "The-Lost-Key-1.0"), files_below(folder));
}

// The author line and the description are left out altogether when blank, without leaving an empty
// paragraph behind.
TEST_F(ReleasePackage, WritesTheReadMeFromWhatIsSet) {
    struct Case {
        const char* what;
        std::string title, author, description;
        std::string expected;
    };
    const std::string tail =
        "Game file: story.ulx\n\n"
        "Open this game with a compatible interactive-fiction interpreter.\n"
        "The release.json file contains machine-readable release metadata.\n";
    // The underline is as long as the title but at least three signs, so "Al" gets 3. "Café Noir"
    // is 9 characters in 10 bytes and gets 9. " Twelve chars" keeps its leading blank and gets 13.
    const std::vector<Case> cases = {
        {"a two-character title, no author, no description", "Al", "", "", "Al\n===\n\nVersion 1.0\n\n" + tail},
        {"the underline counts characters, not bytes; the author is trimmed; a blank description is none",
         "Caf\xC3\xA9 Noir", "  Bo  ", " \n ", "Caf\xC3\xA9 Noir\n=========\n\nBy Bo\nVersion 1.0\n\n" + tail},
        {"the title as stored, blanks and all", " Twelve chars", "", "",
         " Twelve chars\n=============\n\nVersion 1.0\n\n" + tail},
    };
    ready();
    for (const Case& c : cases) {
        w.project.title = c.title;
        w.project.author = c.author;
        w.project.release_description = c.description;
        const ReleasePackageResult result = package_release(w.project, w.store, w.output);
        EXPECT_EQ(read_file(result.readme), c.expected) << c.what;
    }
}

// The base name is the title and version joined by a hyphen, with a version of blanks replaced by
// 1.0.
TEST_F(ReleasePackage, NamesTheReleaseAfterTitleAndVersion) {
    struct Case {
        std::string title, version, base;
    };
    // A run of unusable characters becomes one hyphen: in "Café: Noir!" the é, colon and blank
    // give one, and the "!" gives another that stands beside the joining hyphen, hence
    // "Caf-Noir--2.1-beta". When nothing usable is left, the name is "story-release".
    const std::vector<Case> cases = {
        {"The Lost Key", "", "The-Lost-Key-1.0"},
        {"The Lost Key", "  ", "The-Lost-Key-1.0"},
        {"  Caf\xC3\xA9: Noir!  ", " 2.1 beta ", "Caf-Noir--2.1-beta"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE2\x80\x94", "story-release"},
    };
    ready();
    for (const Case& c : cases) {
        w.project.title = c.title;
        w.project.release_version = c.version;
        const ReleasePackageResult result = package_release(w.project, w.store, w.output);
        EXPECT_EQ(result.folder.filename(), c.base) << c.title;
        // The suffix is added to the full name. Replacing the extension would take the ".0" of
        // "1.0" for one and cut it off.
        EXPECT_EQ(result.archive.filename(), c.base + ".zip") << c.title;
        EXPECT_TRUE(fs::is_regular_file(result.archive));
    }
}

// An earlier release is recognised by the release.json in its folder, so packaging again under the
// same name is allowed and starts from an empty folder.
TEST_F(ReleasePackage, ReplacesAnEarlierReleaseWholeAndLeavesTheRestOfTheOutputFolder) {
    ready();
    const ReleasePackageResult first = package_release(w.project, w.store, w.output);
    // Must be gone afterwards, which shows that the folder is replaced and not merged.
    write_file(first.folder / "added by hand.txt", "mine");
    // Not a readable archive, so the listing below can only succeed if the archive was written
    // anew.
    write_file(first.archive, "an old archive");
    write_file(w.output / "other.txt", "other");

    const ReleasePackageResult second = package_release(w.project, w.store, w.output);
    EXPECT_EQ(second.folder, first.folder);
    EXPECT_FALSE(fs::exists(second.folder / "added by hand.txt"));
    EXPECT_EQ(testing_support::unzip_listing(second.archive),
              (std::vector<std::string>{"The-Lost-Key-1.0/README.txt", "The-Lost-Key-1.0/release.json",
                                        "The-Lost-Key-1.0/story.ulx"}))
        << "no Materials or Resources: the game and the two files alone";
    EXPECT_NE(read_file(w.output / "other.txt").find("other"), std::string::npos);
    // With nothing to copy, the list is still present in the manifest, written as an empty one on
    // the same line.
    EXPECT_NE(read_file(second.manifest).find("\"resources\": [],"), std::string::npos);
}

// A refusal must come before anything is written. Each case compares the whole temporary tree
// before and after the call.
TEST_F(ReleasePackage, RefusesAndTouchesNothingWhenItCannotReleaseThere) {
    struct Case {
        const char* what;
        std::function<void(World&)> arrange;
        std::string refusal;  // the start of the message
    };
    // The messages name the resolved output path, so the expected text is built from the canonical
    // one.
    const std::string folder = (fs::canonical(w.output) / "The-Lost-Key-1.0").string();
    const std::vector<Case> cases = {
        {"title and build block",
         [](World& w) {
             // Two blockers at once show how they are joined: by their titles, in the order of the
             // checks, with a semicolon between.
             w.project.title = "  ";
             fs::remove(w.root / "Build" / "story.ulx");
         },
         "Release blockers remain: Story title; Successful build"},
        {"health blocks", [](World& w) { w.project.source = ""; }, "Release blockers remain: Story Health"},
        {"a folder of the release's name that is not a release",
         [](World& w) { write_file(w.output / "The-Lost-Key-1.0" / "my novel.txt", "years of work"); },
         "The folder " + folder +
             " already exists and is not an earlier release (it holds no release.json), so it was left as it is."},
        {"a file where the release folder goes", [](World& w) { write_file(w.output / "The-Lost-Key-1.0", "a file"); },
         "The release folder " + folder + " cannot be created, because a file or link of that name is in the way."},
        {"a link where the release folder goes",
         [](World& w) {
             // The link's target holds a release.json, so it would pass for an earlier release if
             // the link were followed. It must be refused for being a link.
             write_file(w.dir / "elsewhere" / "release.json", "{}");
             fs::create_directory_symlink(w.dir / "elsewhere", w.output / "The-Lost-Key-1.0");
         },
         "The release folder " + folder + " cannot be created, because a file or link of that name is in the way."},
    };
    ready();
    // Has the name the new archive would get, so its presence in the snapshots shows that a
    // refused release does not overwrite it.
    write_file(w.output / "The-Lost-Key-1.0.zip", "an archive left alone");
    for (const Case& c : cases) {
        c.arrange(w);
        // Taken after the arrangement, so that only what package_release does can make a
        // difference.
        const auto before = files_below(w.dir.path());
        std::string message = "(accepted)";
        try {
            package_release(w.project, w.store, w.output);
        } catch (const Error& e) {
            message = e.what();
        }
        // Only the start is compared, so a message may go on after the part given in the table.
        EXPECT_TRUE(message.starts_with(c.refusal)) << c.what << ": " << message;
        EXPECT_EQ(files_below(w.dir.path()), before) << c.what;
        // Undo the arrangement for the next case.
        w.project.title = "The Lost Key";
        w.project.source = READY_SOURCE;
        // The build is still in the history, so writing its file back is enough to make it usable
        // again.
        write_file(w.root / "Build" / "story.ulx", "game story.ulx");
        std::error_code ec;
        // Removes a folder, a file or a link alike; for a link, only the link goes and not what it
        // points to. The error code keeps a failure here from throwing.
        fs::remove_all(w.output / "The-Lost-Key-1.0", ec);
    }
}

// Covers two ways in which copying a folder could go on without end: the release being written
// inside the folder it copies, and a link that leads back up.
TEST_F(ReleasePackage, CopiesMaterialsThatHoldTheOutputFolderOnceAndRefusesALinkLoop) {
    ready();
    write_file(w.root / "Materials" / "cover.png", "PNG");
    // The output folder is Materials itself, so the release folder lies in a folder that has to be
    // copied into it. The nested copy holds only story.ulx, because the manifest and the read-me
    // were not yet written.
    const ReleasePackageResult inside = package_release(w.project, w.store, w.root / "Materials");
    // The release folder was copied as it stood when the copy began: holding the game alone.
    EXPECT_EQ(testing_support::unzip_listing(inside.archive),
              (std::vector<std::string>{
                  "The-Lost-Key-1.0/Materials/cover.png", "The-Lost-Key-1.0/Materials/The-Lost-Key-1.0/story.ulx",
                  "The-Lost-Key-1.0/README.txt", "The-Lost-Key-1.0/release.json", "The-Lost-Key-1.0/story.ulx"}));

    // Clears away the release made inside Materials, so that the link is the only loop left.
    fs::remove_all(w.root / "Materials");
    write_file(w.root / "Materials" / "cover.png", "PNG");
    // Points at the folder that holds it, so following it would lead to again/again/again and so
    // on.
    fs::create_directory_symlink(w.root / "Materials", w.root / "Materials" / "again");
    try {
        package_release(w.project, w.store, w.output);
        // Reached only if no exception was thrown. Without this line the test would pass when the
        // loop was accepted.
        ADD_FAILURE() << "accepted";
    } catch (const IoError& e) {
        EXPECT_EQ(std::string(e.what()), "The folder " + (w.root / "Materials" / "again").string() +
                                             " links back to a folder that holds it, so it cannot be copied into the "
                                             "release.");
    }
}

// HOME is pointed at the temporary directory, so "~/releases" stands for the same folder as
// w.output.
TEST_F(ReleasePackage, ExpandsTheHomeFolder) {
    ready();
    const char* saved = std::getenv("HOME");
    // Copied before setenv, because the text that getenv points to may change or go away when the
    // variable is set. Later on, saved is only tested for null.
    const std::string saved_home = saved ? saved : "";
    setenv("HOME", w.dir.path().c_str(), 1);
    ReleasePackageResult result;
    // HOME belongs to the whole process, so it is restored on the throwing path as well as the
    // normal one; otherwise later tests would run with a deleted folder as their home.
    try {
        result = package_release(w.project, w.store, "~/releases");
    } catch (...) {
        saved ? setenv("HOME", saved_home.c_str(), 1) : unsetenv("HOME");
        throw;
    }
    // A variable that was not set is removed again and not left empty, since the two are different
    // states.
    saved ? setenv("HOME", saved_home.c_str(), 1) : unsetenv("HOME");
    EXPECT_EQ(result.folder, fs::canonical(w.output) / "The-Lost-Key-1.0");
}

}  // namespace
}  // namespace quill::creator_ui
