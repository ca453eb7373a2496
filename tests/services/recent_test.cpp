/*
 * Drives the recent games list through real files in temporary folders and checks both the text on
 * disk and the entries that come back. Most tests build a store on a JSON file, call add with a
 * clock that steps by one second, then load and compare order, paths and times. Because add stamps
 * each entry from that clock, the number of earlier adds decides the expected time. Expected paths
 * go through real, since the store records resolved paths while the tests often pass unresolved
 * ones. The last test checks the text of a single entry's label and needs no file.
 */
#include "services/recent.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "util/errors.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// 2026-03-05 14:07:09 UTC, then one second later at every call.
RecentGamesStore::Now ticking_clock() {
    // The time point sits behind a shared pointer so that copies of the returned function advance
    // one common sequence. Held by value, each copy would start again at 14:07:09.
    auto next = std::make_shared<time::Clock::time_point>(std::chrono::sys_days{std::chrono::year{2026} / 3 / 5} +
                                                         std::chrono::hours(14) + std::chrono::minutes(7) +
                                                         std::chrono::seconds(9));
    return [next] {
        // The old value is returned and the stored one then advanced, so the first call gives
        // 14:07:09 and the sixteenth 14:07:24.
        auto now = *next;
        *next += std::chrono::seconds(1);
        return now;
    };
}

// The temporary folder with its links resolved, as add records paths.
fs::path real(const TempDir& dir) { return fs::canonical(dir.path()); }

// Runs a test step in another working folder and goes back whatever happens.
class WorkingFolder {
public:
    // The initialiser list runs before the body, so the old folder is noted before the move. If
    // the move throws, the object never exists and its destructor does not run.
    explicit WorkingFolder(const fs::path& path) : _previous(fs::current_path()) { fs::current_path(path); }
    ~WorkingFolder() { fs::current_path(_previous); }

private:
    // An absolute path, so returning works wherever the process stands by then.
    fs::path _previous;
};

// Keeps the order of the list, so comparing the result also checks which game comes first.
std::vector<std::string> paths_of(const std::vector<RecentGame>& games) {
    std::vector<std::string> out;
    for (const RecentGame& g : games) out.push_back(g.path);
    return out;
}

// Pins the layout byte for byte: two-space indents, newest entry first, valid non-ASCII text
// written as UTF-8 rather than as escapes, and no newline after the last brace.
TEST(RecentGamesStore, WritesTheFileExactlyWithoutAFinalNewline) {
    TempDir dir;
    // Only the games folder is made. The game files are never created, so add must accept paths to
    // files that do not exist.
    fs::create_directories(dir / "games");
    fs::path games = real(dir) / "games";
    // Neither save nor deeper exists yet, so the first add has to create both folders.
    RecentGamesStore store(dir / "save" / "deeper" / "recent_games.json", RECENT_GAMES_LIMIT, ticking_clock());
    store.add(games / "Lantern.z5", "zcode");
    store.add(games / "Caf\u00e9 \u00e0 minuit.gblorb", "glulx");

    const std::string g = games.string();
    EXPECT_EQ(read_file(store.path),
              "{\n"
              "  \"version\": 1,\n"
              "  \"games\": [\n"
              "    {\n"
              "      \"path\": \"" + g + "/Caf\u00e9 \u00e0 minuit.gblorb\",\n"
              "      \"title\": \"Caf\u00e9 \u00e0 minuit\",\n"
              "      \"format\": \"glulx\",\n"
              "      \"last_opened\": \"2026-03-05T14:07:10+00:00\"\n"
              "    },\n"
              "    {\n"
              "      \"path\": \"" + g + "/Lantern.z5\",\n"
              "      \"title\": \"Lantern\",\n"
              "      \"format\": \"zcode\",\n"
              "      \"last_opened\": \"2026-03-05T14:07:09+00:00\"\n"
              "    }\n"
              "  ]\n"
              "}");
    // Writing goes through a sibling with .tmp added to the name, and nothing of it may remain
    // once add returns.
    EXPECT_FALSE(fs::exists(store.path.string() + ".tmp"));
}

// Sixteen adds against a limit of fifteen push out exactly one entry, the first.
TEST(RecentGamesStore, KeepsTheNewestFifteenNewestFirst) {
    TempDir dir;
    RecentGamesStore store(dir / "recent_games.json", RECENT_GAMES_LIMIT, ticking_clock());
    std::vector<std::string> expected;
    for (int i = 1; i <= 16; ++i) {
        store.add(dir / ("game" + std::to_string(i) + ".z5"), "zcode");
        // Inserting at the front mirrors what the store does, so expected ends as game16 down to
        // game1.
        expected.insert(expected.begin(), (real(dir) / ("game" + std::to_string(i) + ".z5")).string());
    }
    expected.pop_back();  // game1, the oldest, is gone
    std::vector<RecentGame> games = store.load();
    EXPECT_EQ(paths_of(games), expected);
    // The first add is stamped 14:07:09 and the sixteenth fifteen seconds later, hence :24.
    EXPECT_EQ(games.front().last_opened, "2026-03-05T14:07:24+00:00");
}

// The file lists /g/0.z5 to /g/19.z5. Loading keeps the first fifteen, so the last is number 14.
// Adding one game puts it in front and pushes number 14 out, which leaves 13 at the end.
TEST(RecentGamesStore, ReadsAnOverlongFileAsItsFirstEntriesAndWritesBackNoMore) {
    TempDir dir;
    std::string entries;
    for (int i = 0; i < 20; ++i) {
        // JSON allows no comma before the first entry or after the last.
        if (i) entries += ",";
        entries += "{\"path\": \"/g/" + std::to_string(i) + ".z5\"}";
    }
    write_file(dir / "recent_games.json", "{\"games\": [" + entries + "]}");
    RecentGamesStore store(dir / "recent_games.json", RECENT_GAMES_LIMIT, ticking_clock());
    ASSERT_EQ(store.load().size(), 15u);
    EXPECT_EQ(store.load().back().path, "/g/14.z5");

    store.add(dir / "new.z5", "zcode");
    std::vector<RecentGame> games = store.load();
    ASSERT_EQ(games.size(), 15u);
    EXPECT_EQ(games.front().path, (real(dir) / "new.z5").string());
    EXPECT_EQ(games.back().path, "/g/13.z5");
}

// Four adds, two games. The clock gives first :09 and second :10, then first again :11 and second
// again :12, so the final order is second, first with the two later times.
TEST(RecentGamesStore, LaunchingAGameAgainMovesItsOneEntryToTheTop) {
    TempDir dir;
    RecentGamesStore store(dir / "recent_games.json", RECENT_GAMES_LIMIT, ticking_clock());
    fs::create_directories(dir / "games");
    store.add(dir / "games" / "first.z5", "zcode");
    store.add(dir / "games" / "second.ulx", "glulx");
    // The same file through a relative path, a detour and a link.
    {
        // The relative path is resolved against the working folder at the time of the add. The
        // block ends right after it, so the remaining steps run in the old folder again.
        WorkingFolder inside(dir.path());
        store.add("games/../games/./first.z5", "zcode");
    }
    // The link is made after second.ulx was recorded. The file itself does not exist, so the match
    // depends on resolving the part of the path that does, from linked to games.
    fs::create_symlink(dir / "games", dir / "linked");
    store.add(dir / "linked" / "second.ulx", "glulx");

    std::vector<RecentGame> games = store.load();
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].path, (real(dir) / "games" / "second.ulx").string());
    EXPECT_EQ(games[0].last_opened, "2026-03-05T14:07:12+00:00");
    EXPECT_EQ(games[1].path, (real(dir) / "games" / "first.z5").string());
    EXPECT_EQ(games[1].last_opened, "2026-03-05T14:07:11+00:00");
}

// Paths are compared by their exact characters. Neither file is created here, so spelling alone
// tells the two apart.
TEST(RecentGamesStore, TreatsPathsThatDifferOnlyInLetterCaseAsTwoGames) {
    TempDir dir;
    RecentGamesStore store(dir / "recent_games.json", RECENT_GAMES_LIMIT, ticking_clock());
    store.add(dir / "Story.z5", "zcode");
    store.add(dir / "STORY.z5", "zcode");
    EXPECT_EQ(paths_of(store.load()), (std::vector<std::string>{(real(dir) / "STORY.z5").string(), (real(dir) / "Story.z5").string()}));
}

TEST(RecentGamesStore, ReadsABrokenOrForeignFileAsEmptyAndReplacesItAtTheNextLaunch) {
    // Each case pairs a label for failure messages with the file's bytes; an absent value means no
    // file is written. A byte-order mark makes this list read as empty, whereas the settings store
    // reads past one.
    const std::vector<std::pair<const char*, std::optional<std::string>>> cases = {
        {"no file", std::nullopt},
        {"empty", ""},
        {"not JSON", "{\"games\": ["},
        {"not UTF-8", "{\"games\": [{\"path\": \"/g/\xff.z5\"}]}"},
        {"a byte-order mark", "\xEF\xBB\xBF{\"games\": [{\"path\": \"/g/a.z5\"}]}"},
        {"an array at the top", "[{\"path\": \"/g/a.z5\"}]"},
        {"games is a number", "{\"version\": 1, \"games\": 3}"},
        {"games is an object", "{\"games\": {\"path\": \"/g/a.z5\"}}"},
        {"no games", "{\"version\": 1}"},
    };
    for (const auto& [what, content] : cases) {
        TempDir dir;
        RecentGamesStore store(dir / "recent_games.json", RECENT_GAMES_LIMIT, ticking_clock());
        if (content) write_file(store.path, *content);
        EXPECT_TRUE(store.load().empty()) << what;
        // Both sides must agree: a file that was written is still there after loading, and one
        // that was missing has not been created.
        EXPECT_EQ(content.has_value(), fs::exists(store.path)) << what << ": loading changed the folder";
        store.add(dir / "new.z5", "zcode");
        // After the add the list holds the new game alone, so nothing of the old content was
        // merged in.
        EXPECT_EQ(paths_of(store.load()), std::vector<std::string>{(real(dir) / "new.z5").string()}) << what;
    }
}

// A path that is empty, null, false, zero or an empty list drops its entry, as does an entry that
// is no object. Other values of the wrong type are turned into text: 42 becomes "42" and a list
// becomes its JSON text.
TEST(RecentGamesStore, SkipsEntriesWithoutAPathAndFillsInTheRest) {
    TempDir dir;
    write_file(dir / "recent_games.json", R"({"games": [
        "not an entry", 7, null,
        {"title": "no path"}, {"path": ""}, {"path": null}, {"path": false}, {"path": 0}, {"path": []},
        {"path": "/g/Full.z5", "title": "Full", "format": "zcode", "last_opened": "2026-01-02T03:04:05+00:00"},
        {"path": "/g/bare.gblorb"},
        {"path": "/g/odd.t3", "title": "", "format": null, "last_opened": false},
        {"path": 42, "title": 7, "format": ["x"]}
    ]})");
    // Nothing is added here, so the default limit and clock will do.
    RecentGamesStore store(dir / "recent_games.json");
    std::vector<RecentGame> games = store.load();
    ASSERT_EQ(games.size(), 4u);
    auto fields = [](const RecentGame& g) { return std::vector<std::string>{g.path, g.title, g.format, g.last_opened}; };
    using F = std::vector<std::string>;
    EXPECT_EQ(fields(games[0]), (F{"/g/Full.z5", "Full", "zcode", "2026-01-02T03:04:05+00:00"}));
    // A missing title falls back to the file name with its extension, unlike add, which strips it.
    // A missing format becomes "unknown" and a missing time stays empty.
    EXPECT_EQ(fields(games[1]), (F{"/g/bare.gblorb", "bare.gblorb", "unknown", ""}));
    // Empty or null values fall back just as missing ones do, and a time of false reads as empty.
    EXPECT_EQ(fields(games[2]), (F{"/g/odd.t3", "odd.t3", "unknown", ""}));
    EXPECT_EQ(fields(games[3]), (F{"42", "7", "[\"x\"]", ""}));
}

TEST(RecentGamesStore, TitlesANewGameWithoutItsLastExtension) {
    TempDir dir;
    RecentGamesStore store(dir / "recent_games.json", RECENT_GAMES_LIMIT, ticking_clock());
    for (const char* name : {"tale.gam", "double.tar.z5", ".hidden", "README"}) store.add(dir / name, "unknown");
    std::vector<std::string> titles;
    for (const RecentGame& g : store.load()) titles.push_back(g.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"README", ".hidden", "double.tar", "tale"}));
}

TEST(RecentGamesStore, KeepsTheBytesOfAStoryNameThatIsNotUtf8) {
    TempDir dir;
    // The bytes E9 and FF as used here are not valid UTF-8, so the name cannot go into JSON as it
    // stands.
    const fs::path story = real(dir) / "caf\xE9 \xFF.z5";
    write_file(story, "story");
    RecentGamesStore store(dir / "recent_games.json", RECENT_GAMES_LIMIT, ticking_clock());
    store.add(story, "zcode");
    store.add(real(dir) / "plain.z5", "zcode");
    // Each undecodable byte is written as the escape for 0xDC00 plus its value: E9 becomes udce9
    // and FF becomes udcff. This keeps the file valid and lets loading restore the byte.
    EXPECT_NE(read_file(dir / "recent_games.json").find("caf\\udce9 \\udcff.z5"), std::string::npos);
    // Read afresh, by another store, as the next start of the program does.
    std::vector<RecentGame> games = RecentGamesStore(dir / "recent_games.json").load();
    ASSERT_EQ(games.size(), 2u);
    // The story was added before plain.z5 and so comes second. Its path must return byte for byte,
    // or the file could not be opened from the list.
    EXPECT_EQ(games[1].path, story.string());
    EXPECT_TRUE(fs::exists(fs::path(games[1].path)));
    // The title is only for showing, so each bad byte becomes the replacement character and cannot
    // be turned back.
    EXPECT_EQ(games[1].title, "caf\uFFFD \uFFFD");
    // Launched again, it is the same game.
    store.add(story, "zcode");
    // A third entry here would mean that the restored path no longer equals the one passed to add.
    EXPECT_EQ(store.load().size(), 2u);
}

TEST(RecentGamesStore, ReportsAFileThatCannotBeWrittenAndKeepsTheOldOne) {
    TempDir dir;
    write_file(dir / "taken", "a file where the folder should be");
    // The parent of this path is an ordinary file, so the folder for the list cannot be created.
    RecentGamesStore blocked(dir / "taken" / "recent_games.json");
    EXPECT_THROW(blocked.add(dir / "a.z5", "zcode"), IoError);

    RecentGamesStore store(dir / "recent_games.json", RECENT_GAMES_LIMIT, ticking_clock());
    store.add(dir / "a.z5", "zcode");
    std::string before = read_file(store.path);
    // A folder with the temporary file's name makes the write fail before the real file is
    // touched, so the old text must survive unchanged.
    fs::create_directories(dir / "recent_games.json.tmp");  // the temporary file cannot be made
    EXPECT_THROW(store.add(dir / "b.z5", "zcode"), IoError);
    EXPECT_EQ(read_file(store.path), before);
}

TEST(RecentGamesStore, AFileThatCannotBeReadOrIsTooLargeIsKeptBesideItselfBeforeTheNextLaunchWrites) {
    // Empty last_opened is valid, so the cases below fail for their own reason and not because of
    // this entry.
    const std::string entry = R"({"path": "/g/Lantern.z5", "title": "Lantern", "format": "zcode", "last_opened": ""})";
    const std::string whole = R"({"version": 1, "games": [)" + entry + "]}";
    // Valid JSON, just far larger than fifteen entries can be.
    std::string huge = R"({"version": 1, "games": [)" + entry;
    while (huge.size() <= RECENT_GAMES_FILE_LIMIT) huge += ", " + entry;
    // The loop stops once the text is longer than the limit, and the closing brackets add two more
    // bytes.
    huge += "]}";
    struct Case {
        const char* name;
        std::optional<std::string> content;  // nothing: a folder in its place
        std::string reason;
    };
    // Dropping the last seven characters removes the colon, the empty time and the closing
    // brackets, so the text ends right after the last_opened key. Each case carries the exact
    // reason that the store must report.
    const Case cases[] = {
        {"cut short", whole.substr(0, whole.size() - 7), "it is not valid JSON text (it may have been cut short)"},
        {"a list", std::string("[1]"), "it does not hold a list of recent games"},
        {"games is a number", std::string(R"({"games": 3})"), "it does not hold a list of recent games"},
        {"too large", huge,
         "it is " + std::to_string(huge.size()) + " bytes long, more than it can ever need (" +
             std::to_string(RECENT_GAMES_FILE_LIMIT) + " bytes)"},
        {"a folder", std::nullopt, "it is a folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        RecentGamesStore store(dir / "recent_games.json", RECENT_GAMES_LIMIT, ticking_clock());
        if (c.content)
            write_file(store.path, *c.content);
        else
            fs::create_directories(store.path / "inside");
        EXPECT_TRUE(store.load().empty());
        // An assertion that stops the test, because the next line dereferences the result.
        ASSERT_TRUE(store.unreadable());
        EXPECT_EQ(store.unreadable()->reason, c.reason);

        // add first moves what it could not read to the .unreadable name and only then writes the
        // new list. In the other order the user's old content would be lost.
        store.add(dir / "new.z5", "zcode");
        const fs::path kept = dir / "recent_games.json.unreadable";
        if (c.content)
            EXPECT_EQ(read_file(kept), *c.content);
        else
            EXPECT_TRUE(fs::exists(kept / "inside"));
        EXPECT_EQ(paths_of(store.load()), std::vector<std::string>{(real(dir) / "new.z5").string()});
        // Once the old file has been put aside and a good one written, there is nothing left to
        // report.
        EXPECT_FALSE(store.unreadable());
    }
}

// The store reuses the list it has read while the file's size and modification time stay the same.
// Changing one letter in place and restoring the time must therefore go unnoticed; moving the time
// by a second must not.
TEST(RecentGamesStore, AnUnchangedFileIsNotReadAgain) {
    TempDir dir;
    RecentGamesStore store(dir / "recent_games.json", RECENT_GAMES_LIMIT, ticking_clock());
    store.add(dir / "a.z5", "zcode");
    const std::vector<std::string> first = paths_of(store.load());
    // Other bytes of the same length and time: the list is the one already read.
    std::string text = read_file(store.path);
    // Taken before the rewrite, since writing the file changes the time that has to be put back.
    const fs::file_time_type modified = fs::last_write_time(store.path);
    // The first match lies in the path. The title is just "a", without an extension, so only the
    // path changes.
    const std::size_t at = text.find("a.z5");
    text[at] = 'b';
    write_file(store.path, text);
    fs::last_write_time(store.path, modified);
    EXPECT_EQ(paths_of(store.load()), first);
    // Changed as a writer changes it: read again.
    fs::last_write_time(store.path, modified + std::chrono::seconds(1));
    EXPECT_EQ(paths_of(store.load()), std::vector<std::string>{(real(dir) / "b.z5").string()});
}

// The T between date and time becomes a blank in the time field alone: the T of Tower stays, and
// so does a lowercase t. An empty time leaves the dash and its trailing blank.
TEST(RecentGameLabel, ShowsTitleFormatAndTimeWithBlanksForTheLetterT) {
    EXPECT_EQ(recent_game_label({"/g/Lantern.z5", "Lantern", "zcode", "2026-03-05T14:07:09+00:00"}),
              "Lantern (zcode) \u2014 2026-03-05 14:07:09+00:00");
    EXPECT_EQ(recent_game_label({"/g/x", "x", "unknown", ""}), "x (unknown) \u2014 ");
    EXPECT_EQ(recent_game_label({"/g/T", "Tower", "tads", "t"}), "Tower (tads) \u2014 t");
}

}  // namespace
}  // namespace quill
