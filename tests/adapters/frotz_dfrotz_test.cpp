// The Z-machine adapter with Debian's real dfrotz (which the build lays out as
// engines/dfrotz only where Node.js 20 is missing), on a two-room game compiled
// from tests/fixtures with Debian's inform6 and its Inform 6 library.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adapters/frotz.h"
#include "adapters/game_recorder.h"
#include "adapters/registry.h"
#include "support/temp_dir.h"
#include "support/two_rooms.h"
#include "util/errors.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using testing_support::GameRecord;
using testing_support::GameRecorder;
using testing_support::compile_two_rooms;
using testing_support::TempDir;
using testing_support::write_file;

const fs::path DEBIAN_DFROTZ = "/usr/games/dfrotz";

bool have_real_peers() {
    std::error_code error;
    return fs::exists(testing_support::INFORM6, error) && fs::exists(DEBIAN_DFROTZ, error);
}

// A program folder whose engines folder holds a link to Debian's dfrotz.
struct DfrotzFolder {
    DfrotzFolder() {
        fs::create_directories(folder / "engines");
        fs::create_symlink(DEBIAN_DFROTZ, folder / "engines" / FROTZ_ENGINE);
    }
    TempDir folder;
};

std::unique_ptr<GameAdapter> create(const AdapterRegistry& registry, const fs::path& story, GameRecorder& recorder) {
    return registry.create_for(story, recorder.output(), recorder.exit(), recorder.status(), recorder.input_mode());
}

TEST(FrotzWithDfrotz, PlaysTheTwoRoomGameToItsEnd) {
    if (!have_real_peers()) GTEST_SKIP() << testing_support::NO_INFORM6_OR_DFROTZ;
    TempDir dir;
    fs::path story = compile_two_rooms(dir.path());
    DfrotzFolder program;
    AdapterRegistry registry(program.folder.path());
    GameRecorder recorder;
    auto adapter = create(registry, story, recorder);
    ASSERT_NE(dynamic_cast<FrotzAdapter*>(adapter.get()), nullptr);
    adapter->start(story, dir.path());

    // This interpreter (Debian 12's dfrotz 2.54) leaves out everything the
    // game prints in bold: the story's title "Two Rooms" and the room
    // headings "Entrance Hall" and "Storeroom" never arrive. Its own start-up
    // lines (the formatting mode, the story's path) are not the game's.
    ASSERT_TRUE(recorder.wait_for_prompts(1));
    EXPECT_THAT(recorder.record().turn(0),
                ElementsAre("You have come to the old house at last.", "A small test of the player.",
                            ::testing::StartsWith("Release 1 / Serial number "),
                            "You stand in a draughty entrance hall.", "A narrow passage leads north.", ">"));

    struct Turn {
        std::string command;
        std::vector<std::string> passages;
    };
    const fs::path saved = dir / "hall.sav";
    const std::vector<Turn> turns = {
        {"look", {"You stand in a draughty entrance hall.", "A narrow passage leads north.", ">"}},
        // Game text that speaks of the time is no status line.
        {"examine clock", {"The clock face reads: Time: half past nine.", ">"}},
        // The session's save and restore: the interpreter's question for the
        // file, which the path answers, is not shown.
        {"save\n" + saved.string(), {"Ok.", ">"}},
        {"north",
         {"Bare shelves line the walls of this cramped storeroom.", "The hall lies to the south.",
          "You can see a brass lamp here.", ">"}},
        {"take lamp", {"Taken.", ">"}},
        {"inventory", {"You're carrying: a brass lamp", ">"}},
        {"restore\n" + saved.string(), {"Ok.", ">"}},
        {"inventory", {"You're carrying nothing.", ">"}},
    };
    for (std::size_t i = 0; i < turns.size(); ++i) {
        adapter->send(turns[i].command);
        ASSERT_TRUE(recorder.wait_for_prompts(i + 2)) << turns[i].command;
        EXPECT_EQ(recorder.record().turn(i + 1), turns[i].passages) << turns[i].command;
    }

    std::size_t before_quit = recorder.record().passages.size();
    adapter->send("quit");
    ASSERT_TRUE(recorder.wait_for([&](const GameRecord& r) { return r.passages.size() > before_quit; }));
    EXPECT_EQ(recorder.record().passages.back(), "Are you sure you want to quit?");
    adapter->send("y");
    ASSERT_TRUE(recorder.wait_for_exit());
    adapter.reset();

    GameRecord record = recorder.record();
    ASSERT_EQ(record.exits.size(), 1u);
    EXPECT_EQ(record.exits[0].code, 0);
    EXPECT_EQ(record.exits[0].error, "");
    EXPECT_EQ(record.passages.size(), before_quit + 1);
    EXPECT_TRUE(record.statuses.empty());
    EXPECT_TRUE(record.modes.empty());
}

// A reply longer than the interpreter's page is never held back for a key
// that nobody knows to press: it comes whole, and the game asks again.
TEST(FrotzWithDfrotz, AReplyLongerThanAPageComesWholeAndThePromptAfterIt) {
    if (!have_real_peers()) GTEST_SKIP() << testing_support::NO_INFORM6_OR_DFROTZ;
    TempDir dir;
    const fs::path story = testing_support::compile_inform6("games/zcode_checks.inf", dir / "checks.z5");
    DfrotzFolder program;
    AdapterRegistry registry(program.folder.path());
    GameRecorder recorder;
    auto adapter = create(registry, story, recorder);
    adapter->start(story, dir.path());
    ASSERT_TRUE(recorder.wait_for_prompts(1));
    const std::size_t before = recorder.record().passages.size();
    adapter->send("listing");
    ASSERT_TRUE(recorder.wait_for_prompts(2)) << testing_support::joined(recorder.record().passages, before);
    const std::string reply = testing_support::joined(recorder.record().passages, before);
    std::size_t at = 0;
    for (int line = 1; line <= 150; ++line) {
        at = reply.find("Line " + std::to_string(line) + " of the listing", at);
        ASSERT_NE(at, std::string::npos) << "line " << line << " in order in:\n" << reply;
    }
    EXPECT_NE(reply.find("The listing ends here.", at), std::string::npos) << reply;
    EXPECT_EQ(reply.find("MORE"), std::string::npos) << reply;
}

TEST(FrotzWithDfrotz, ExplainsAStoryFileThatIsNotZCode) {
    if (!have_real_peers()) GTEST_SKIP() << "dfrotz is not installed";
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;  // "PATH" stands for the story's path
    };
    const std::vector<Case> cases = {
        // Long enough for a header, but text: its first byte is "T".
        {std::string(50 * 40, 'T'),
         {"Fatal error: Unknown Z-code version",
          "The story header's version byte is 84; Quillmere supports versions 1 through 8."}},
        // Too short for a header.
        {"This is not a story.",
         {"Fatal error: Story file read error", "Story path: PATH", "Quillmere can read this file (20 bytes).",
          "The first byte is 84, which is not a valid Z-machine version (expected 1 through 8).",
          "Because Quillmere can open the file but Frotz cannot, this may be an interpreter/path compatibility "
          "problem rather than a missing file."}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        fs::path story = dir / "not_a_story.z5";
        write_file(story, c.bytes);
        GameRecorder recorder;
        DfrotzFolder program;
        auto adapter = create(AdapterRegistry(program.folder.path()), story, recorder);
        adapter->start(story, dir.path());
        ASSERT_TRUE(recorder.wait_for_exit());
        std::string expected;
        for (const std::string& line : c.lines) {
            if (!expected.empty()) expected += "\n";
            expected += line == "Story path: PATH" ? "Story path: " + fs::weakly_canonical(story).string() : line;
        }
        ASSERT_EQ(recorder.record().exits.size(), 1u);
        EXPECT_EQ(recorder.record().exits[0].code, 1);
        EXPECT_EQ(recorder.record().exits[0].error, expected);
    }
}

TEST(FrotzWithDfrotz, RefusesToStartWithoutItsStoryOrItsEngine) {
    if (!have_real_peers()) GTEST_SKIP() << "dfrotz is not installed";
    TempDir dir;
    GameRecorder recorder;
    DfrotzFolder program;
    auto adapter = create(AdapterRegistry(program.folder.path()), dir / "gone.z5", recorder);
    try {
        adapter->start(dir / "gone.z5", dir.path());
        FAIL() << "started without a story";
    } catch (const NotFoundError& e) {
        EXPECT_EQ(std::string(e.what()), "The game was not found at " + fs::weakly_canonical(dir / "gone.z5").string());
    }

    // A program folder without engines: the launcher the build writes is
    // named, not the 32-bit fallback, which is not there either.
    fs::path story = dir / "story.z5";
    write_file(story, "\x05");
    auto without_engine = create(AdapterRegistry(dir / "program"), story, recorder);
    try {
        without_engine->start(story, dir.path());
        FAIL() << "started without an engine";
    } catch (const NotFoundError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The Z-machine engine could not start: its launcher " +
                      fs::weakly_canonical(dir / "program" / "engines" / "dfrotz").string() +
                      " is missing. Run scripts/setup again.");
    }
    EXPECT_TRUE(recorder.record().exits.empty());
}

}  // namespace
}  // namespace quill
