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

const fs::path FAKE_TADS = fs::path(QUILL_TOOLS_DIR) / "fake_tads";

struct FakeTadsGame {
    explicit FakeTadsGame(const std::string& story_name = "game.t3") {
        story = dir / "games" / story_name;
        write_script(story, {});
        fs::create_directories(dir / "save");
    }
    void script(const std::vector<std::string>& lines) const { write_script(story, lines); }
    std::unique_ptr<TadsAdapter> adapter(GameRecorder& recorder) const {
        return std::make_unique<TadsAdapter>(FAKE_TADS, recorder.output(), recorder.exit());
    }
    fs::path save() const { return dir / "save"; }
    fs::path file(const std::string& name) const { return dir / name; }

    TempDir dir;
    fs::path story;
};

TEST(TadsAdapter, TellsItsStoriesBySuffix) {
    for (const char* name : {"game.t3", "GAME.T3", "Old.GAM", "old.gam"}) EXPECT_TRUE(TadsAdapter::supports(name)) << name;
    for (const char* name : {"game.t3x", "game", "game.z5", "t3"}) EXPECT_FALSE(TadsAdapter::supports(name)) << name;
}

TEST(TadsAdapter, IsWhatTheRegistryBuildsForTadsStories) {
    TempDir dir;
    GameRecorder recorder;
    AdapterRegistry registry(dir.path());
    for (const char* story : {"game.t3", "OLD.GAM"}) {
        auto adapter = registry.create_for(story, recorder.output(), recorder.exit());
        auto* tads = dynamic_cast<TadsAdapter*>(adapter.get());
        ASSERT_NE(tads, nullptr) << story;
        EXPECT_EQ(tads->executable, dir / "engines" / (std::string(story) == "game.t3" ? "t3run" : "tr32"));
    }
}

TEST(TadsAdapter, RunsTheRunnerInTheSaveFolderAndDeliversItsPassages) {
    FakeTadsGame game;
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
    EXPECT_EQ(adapter->poll(), std::nullopt);
    // The story is named relative to our own folder; the runner gets it absolute.
    fs::path relative = fs::relative(game.story);
    adapter->start(relative, game.save());
    ASSERT_TRUE(recorder.wait_for_prompts(1));
    EXPECT_EQ(adapter->input_mode(), "line");
    adapter->send("xyzzy");
    ASSERT_TRUE(recorder.wait_for_exit());

    EXPECT_EQ(testing_support::read_json_file(game.file("args.json")).get<std::vector<std::string>>(),
              (std::vector<std::string>{"-plain", "-cs", "UTF-8", fs::absolute(relative).string()}));
    EXPECT_EQ(read_file(game.file("cwd.txt")), fs::canonical(game.save()).string() + "\n");
    GameRecord record = recorder.record();
    EXPECT_THAT(record.passages, ::testing::ElementsAre("Welcome to the runner.", "Nothing happens here.", ">",
                                                        "You said xyzzy.", "Caf\ufffd"));
    ASSERT_EQ(record.exits.size(), 1u);
    EXPECT_EQ(record.exits[0].code, 0);
    EXPECT_EQ(record.exits[0].error, "");
    EXPECT_EQ(adapter->poll(), 0);
}

TEST(TadsAdapter, WritesLinesAndKeysAsTheRunnerReadsThem) {
    FakeTadsGame game;
    game.script({"log " + game.file("input.bin").string(), "serve"});
    GameRecorder recorder;
    auto adapter = game.adapter(recorder);
    adapter->start(game.story, game.save());

    struct Key {
        const char* key;
        const char* error;  // empty when the key is sent
    };
    const std::vector<Key> keys = {
        {"Return", ""},  {"q", ""},       {"Q", ""},        {"escape", ""},
        {"backspace", ""}, {"DELETE", ""}, {"tab", ""},     {"enter", ""},
        {"up", "Unsupported TADS key: up"},     {"left", "Unsupported TADS key: left"},
        {"pagedown", "Unsupported TADS key: pagedown"}, {"home", "Unsupported TADS key: home"},
        {"end", "Unsupported TADS key: end"},   {"f1", "Unsupported TADS key: f1"},
        {"F12", "Unsupported TADS key: F12"},   {"ab", "Unsupported TADS key: ab"},
        {"", "Unsupported TADS key: "},
    };
    for (const Key& k : keys) {
        try {
            adapter->send_key(k.key);
            EXPECT_STREQ(k.error, "") << k.key;
        } catch (const ValueError& e) {
            EXPECT_STREQ(e.what(), k.error) << k.key;
        }
    }
    for (const char* line : {"", "a\r\nb", "end\n", "caf\xff"}) adapter->send(line);
    try {
        adapter->send("restore\n/saves/a\nb.sav");
        FAIL() << "a restore path with a line break was sent";
    } catch (const ValueError& e) {
        EXPECT_THAT(e.what(), ::testing::StartsWith("The restore file path holds a line break"));
    }
    adapter->send("quit");
    ASSERT_TRUE(recorder.wait_for_exit());
    // Named keys are single bytes; characters and lines end in a line feed.
    EXPECT_EQ(read_file(game.file("input.bin")), "\nq\nQ\n\x1b\x08\x7f\t\n\na\nb\nend\n\ncaf?\nquit\n");
}

TEST(TadsAdapter, RefusesWritesWhileNoRunnerRunsAndMissingFiles) {
    FakeTadsGame game;
    game.script({"exit 0"});
    GameRecorder recorder;
    auto adapter = game.adapter(recorder);
    adapter->stop();
    const std::vector<std::function<void()>> writes = {[&] { adapter->send("look"); },
                                                       [&] { adapter->send_key("q"); },
                                                       [&] { adapter->send_key("escape"); }};
    for (const auto& write : writes) {
        try {
            write();
            ADD_FAILURE() << "a write before start";
        } catch (const StateError& e) {
            EXPECT_STREQ(e.what(), "The TADS interpreter is not running.");
        }
    }

    fs::path engine = game.file("engines/tr32");
    TadsAdapter missing_engine(engine, recorder.output(), recorder.exit());
    try {
        missing_engine.start(game.story, game.save());
        FAIL() << "started without a runner";
    } catch (const NotFoundError& e) {
        EXPECT_EQ(std::string(e.what()), "The TADS engine was not found at " + engine.string() +
                                             ". Use t3run for .t3 games, or tr32/t23run for .gam games, in the "
                                             "engines folder.");
    }
    try {
        adapter->start("games/gone.gam", game.save());
        FAIL() << "started without a story";
    } catch (const NotFoundError& e) {
        EXPECT_STREQ(e.what(), "The game was not found at games/gone.gam");
    }

    adapter->start(game.story, game.save());
    ASSERT_TRUE(recorder.wait_for_exit());
    try {
        adapter->send("look");
        FAIL() << "a line was sent to an ended runner";
    } catch (const StateError& e) {
        EXPECT_STREQ(e.what(), "The TADS interpreter is not running.");
    }
    adapter->stop();  // after the end: nothing happens
    EXPECT_EQ(recorder.record().exits.size(), 1u);
}

// A runner that says more on its error stream than a pipe holds must not
// stall: the stream is drained while the game runs.
TEST(TadsAdapter, ReportsARunThatEndsWithTextOnlyOnItsErrorStream) {
    FakeTadsGame game;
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
    EXPECT_EQ(error.size(), 300000u - 1 + std::string("\nThe story file is damaged.").size());
    EXPECT_THAT(error, ::testing::StartsWith("Runner trace line"));
    EXPECT_THAT(error, ::testing::EndsWith("anything.\nThe story file is damaged."));
}

TEST(TadsAdapter, StopEndsTheRunnerWithOneExitReportAndNoLaterPassages) {
    FakeTadsGame game;
    game.script({"chatter"});
    GameRecorder recorder;
    auto adapter = game.adapter(recorder);
    adapter->start(game.story, game.save());
    ASSERT_TRUE(recorder.wait_for([](const GameRecord& r) { return r.passages.size() >= 3; }));

    adapter->stop();
    recorder.stop_returned();
    adapter->stop();
    ASSERT_TRUE(recorder.wait_for_exit());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    adapter.reset();

    GameRecord record = recorder.record();
    EXPECT_TRUE(record.late_calls.empty()) << testing::PrintToString(record.late_calls);
    ASSERT_EQ(record.exits.size(), 1u);
    EXPECT_EQ(record.exits[0].code, -15);
    // The chatter's status lines went to the error stream, which the report carries.
    EXPECT_THAT(record.exits[0].error, ::testing::StartsWith(R"({"type":"window","lines":["Turn 1"]})"));
}

}  // namespace
}  // namespace quill
