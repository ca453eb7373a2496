// The TADS adapter against the fake runner, which plays a script.
#include "adapters/tads.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "adapters/game_recorder.h"
#include "adapters/registry.h"
#include "support/temp_dir.h"
#include "util/errors.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing_support::GameRecord;
using testing_support::GameRecorder;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_script;

// An executable that takes the place of the engine and reads the story file as a list of
// instructions, so these tests need no TADS installation.
const fs::path FAKE_TADS = fs::path(QUILL_TOOLS_DIR) / "fake_tads";

// A temporary folder with a story and a separate save folder. The two are kept apart so that a
// test can tell which of them the runner was started in.
struct FakeTadsGame {
    // The name can be changed because the suffix is part of what is tested. The script starts out
    // empty and is replaced by script() before the adapter is started.
    explicit FakeTadsGame(const std::string& story_name = "game.t3") {
        story = dir / "games" / story_name;
        write_script(story, {});
        fs::create_directories(dir / "save");
    }
    void script(const std::vector<std::string>& lines) const { write_script(story, lines); }
    // Built directly and not through the registry, which would choose an engine from the program
    // folder instead of the fake one.
    std::unique_ptr<TadsAdapter> adapter(GameRecorder& recorder) const {
        return std::make_unique<TadsAdapter>(FAKE_TADS, recorder.output(), recorder.exit());
    }
    fs::path save() const { return dir / "save"; }
    fs::path file(const std::string& name) const { return dir / name; }

    // Must stay ahead of story: members are built in the order of declaration, and the constructor
    // derives the paths from this folder.
    TempDir dir;
    fs::path story;
};

TEST(TadsAdapter, IsWhatTheRegistryBuildsForTadsStories) {
    TempDir dir;
    GameRecorder recorder;
    AdapterRegistry registry(dir.path());
    // Neither file exists and the engine folder is empty, so the choice rests on the name alone,
    // in upper case as well as lower.
    for (const char* story : {"game.t3", "OLD.GAM"}) {
        auto adapter = registry.create_for(story, recorder.output(), recorder.exit());
        auto* tads = dynamic_cast<TadsAdapter*>(adapter.get());
        ASSERT_NE(tads, nullptr) << story;
        EXPECT_EQ(tads->executable, dir / "engines" / (std::string(story) == "game.t3" ? "t3run" : "tr32"));
    }
}

TEST(TadsAdapter, RunsTheRunnerInTheSaveFolderAndDeliversItsPassages) {
    FakeTadsGame game;
    // The script writes down its arguments and working folder, prints two sentences and a prompt,
    // waits for a line and echoes it. The last item ends the output in the middle of a character:
    // C3 opens a two-byte UTF-8 sequence whose second byte never comes.
    game.script({
        "args " + game.file("args.json").string(),
        "cwd " + game.file("cwd.txt").string(),
        "out Welcome to the runner. Nothing happens here.",
        "raw >",
        "read",
        "out You said $LINE.",
        // An unfinished character at the very end becomes U+FFFD.
        "raw Caf\\xc3",
    });
    GameRecorder recorder;
    auto adapter = game.adapter(recorder);
    // No value before the start, and the exit code once the run has ended, as the last line of the
    // test checks.
    EXPECT_EQ(adapter->poll(), std::nullopt);
    // The story is named relative to our own folder; the runner gets it absolute.
    fs::path relative = fs::relative(game.story);
    adapter->start(relative, game.save());
    ASSERT_TRUE(recorder.wait_for_prompts(1));
    EXPECT_EQ(adapter->input_mode(), "line");
    adapter->send("xyzzy");
    // The files the script wrote are read only after the exit, when they are sure to be complete.
    ASSERT_TRUE(recorder.wait_for_exit());

    // The path must arrive absolute: the runner works in the save folder, where a path relative to
    // the test's own folder would lead somewhere else.
    EXPECT_EQ(testing_support::read_json_file(game.file("args.json")).get<std::vector<std::string>>(),
              (std::vector<std::string>{"-plain", "-cs", "UTF-8", fs::absolute(relative).string()}));
    // Canonical, because the temporary folder may be reached through a symbolic link while the
    // runner reports the resolved path.
    EXPECT_EQ(read_file(game.file("cwd.txt")), fs::canonical(game.save()).string() + "\n");
    GameRecord record = recorder.record();
    // One "out" line with two sentences becomes two passages, and the prompt is a passage of its
    // own although no newline follows it.
    EXPECT_THAT(record.passages, ::testing::ElementsAre("Welcome to the runner.", "Nothing happens here.", ">",
                                                        "You said xyzzy.", "Caf\ufffd"));
    ASSERT_EQ(record.exits.size(), 1u);
    EXPECT_EQ(record.exits[0].code, 0);
    EXPECT_EQ(record.exits[0].error, "");
    EXPECT_EQ(adapter->poll(), 0);
}

// A runner that says more on its error stream than a pipe holds must not
// stall: the stream is drained while the game runs.
TEST(TadsAdapter, ReportsARunThatEndsWithTextOnlyOnItsErrorStream) {
    FakeTadsGame game;
    // A Linux pipe holds 65,536 bytes by default, so 300,000 would block the runner in its write,
    // before the "exit 2", if nobody were reading.
    game.script({"flood 300000", "err The story file is damaged.", "exit 2"});
    GameRecorder recorder;
    auto adapter = game.adapter(recorder);
    adapter->start(game.story, game.save());
    ASSERT_TRUE(recorder.wait_for_exit());

    GameRecord record = recorder.record();
    EXPECT_TRUE(record.passages.empty());
    ASSERT_EQ(record.exits.size(), 1u);
    EXPECT_EQ(record.exits[0].code, 2);
    const std::string& error = record.exits[0].error;
    // The flood ends in a newline, which is taken off by the -1 and counted again at the start of
    // the second text: 299,999 + 27 = 300,026 characters. The newline after the very last line is
    // not kept.
    EXPECT_EQ(error.size(), 300000u - 1 + std::string("\nThe story file is damaged.").size());
    EXPECT_THAT(error, ::testing::StartsWith("Runner trace line"));
    EXPECT_THAT(error, ::testing::EndsWith("anything.\nThe story file is damaged."));
}

}  // namespace
}  // namespace quill
