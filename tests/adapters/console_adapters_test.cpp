// What the Z-machine and the TADS adapter share, each against its fake
// interpreter (which plays a script): the stories they take, how lines and
// keys reach the interpreter, writes refused while nothing runs, and stop.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "adapters/frotz.h"
#include "adapters/game_recorder.h"
#include "adapters/sound_log.h"
#include "adapters/tads.h"
#include "support/temp_dir.h"
#include "util/errors.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing_support::GameRecord;
using testing_support::GameRecorder;
using testing_support::read_file;
using testing_support::recording_sound;
using testing_support::SoundLog;
using testing_support::TempDir;
using testing_support::write_script;

// The test parameter: each test below runs once for each value and takes its expectations from
// facts().
enum class Kind { FROTZ, TADS };

// weakly_canonical accepts a path whose last parts do not exist, which the messages about missing
// files need.
std::string resolved_text(const fs::path& path) { return fs::weakly_canonical(path).string(); }

// One key name and the exact exception text it must give.
struct Key {
    const char* key;
    const char* error;  // empty when the key is sent
};

// One game in a temporary folder: the story, its script and a save folder.
struct FakeGame {
    // The story gets an empty script at first, so that the file exists. A test that runs the game
    // replaces the script before it calls start.
    explicit FakeGame(const std::string& story_name) {
        story = dir / "games" / story_name;
        write_script(story, {});
        fs::create_directories(dir / "save");
    }
    void script(const std::vector<std::string>& lines) const { write_script(story, lines); }
    fs::path save() const { return dir / "save"; }
    fs::path file(const std::string& name) const { return dir / name; }

    TempDir dir;
    fs::path story;
};

// What sets the kinds apart, and what each says where they differ.
struct KindFacts {
    // Also becomes the last part of the test names, so it must be made of letters and digits.
    const char* name;
    // The fake interpreter, given to the adapter as its engine.
    fs::path fake;
    const char* story_name;
    bool (*supports)(const fs::path&);
    std::vector<const char*> supported;
    std::vector<const char*> unsupported;
    std::vector<Key> keys;
    std::vector<std::string> lines;
    // A save or restore whose path holds a line break, and its refusal.
    std::string broken_path_input;
    std::string broken_path_refusal;
    // What the fake read of the keys and lines above, then "quit".
    std::string input;
    // Keys the adapter accepts while a game runs, so a refusal can come only from the missing
    // game.
    std::vector<std::string> keys_while_stopped;
    const char* not_running;  // before start
    const char* ended;        // after the end
    // The engine and story paths that are not there, as the adapter is given them.
    const char* missing_engine;
    // Builds the expected message from the path, because the temporary folder differs from run to
    // run.
    std::string (*missing_engine_text)(const fs::path& engine);
    fs::path (*missing_story)(const FakeGame& game);
    std::string (*missing_story_text)(const fs::path& story);
    std::unique_ptr<GameAdapter> (*make)(const fs::path& engine, GameRecorder& recorder, SoundManagerFactory sound);
};

// The tables are static, so the returned reference stays valid for the fixture and for the test
// names.
const KindFacts& facts(Kind kind) {
    // For Frotz each key that is sent ends in a line feed: escape arrives as \x1b\n, and RETURN as
    // a bare line feed. Among the lines, "wait\r" arrives as "wait" and an empty line, and the
    // invalid byte in "caf\xff" arrives as a question mark. Refused keys add nothing to the
    // expected input.
    static const KindFacts FROTZ{
        "Frotz",
        fs::path(QUILL_TOOLS_DIR) / "fake_frotz",
        "story.z5",
        &FrotzAdapter::supports,
        {"GAME.Z5", "x.z1", "x.z8", "x.zblorb", "x.blb", "x.Blorb"},
        {"x.ulx", "x.z9", "x.t3", "z5", "x.z5.txt"},
        {
            {"RETURN", ""}, {"enter", ""}, {"escape", ""}, {"backspace", ""}, {"Delete", ""}, {"\u00e9", ""},
            {"q", ""},      {"Q", ""},     {"left", "This Frotz build cannot send the left key."},
            {"up", "This Frotz build cannot send the up key."},
            {"pagedown", "This Frotz build cannot send the pagedown key."},
            {"home", "This Frotz build cannot send the home key."},
            {"end", "This Frotz build cannot send the end key."},
            {"F1", "This Frotz build cannot send the F1 key."},
            {"tab", "This Frotz build cannot send the tab key."},
            {"ab", "This Frotz build cannot send the ab key."},
            {"", "This Frotz build cannot send the  key."},
        },
        {"", "north\r\nsouth", "wait\r", "caf\xff", "restore\n/saves/one.sav"},
        "save\n/saves/two\nquit.sav",
        "The save file path holds a line break, so it cannot be given to the game. Choose a file whose name has no "
        "line breaks.",
        "\n\n\x1b\n\x08\n\x7f\n\xc3\xa9\nq\nQ\n"
        "\nnorth\nsouth\nwait\n\ncaf?\nrestore\n/saves/one.sav\nquit\n",
        {"y"},
        "No game is running.",
        "The game has already stopped.",
        "engines/dfrotz",
        [](const fs::path& engine) {
            // The Frotz messages name the resolved path, while the TADS messages below repeat the
            // path as it was given.
            return "The Z-machine engine could not start: its launcher " + resolved_text(engine) +
                   " is missing. Run scripts/setup again.";
        },
        [](const FakeGame& game) { return game.file("games/gone.z5"); },
        [](const fs::path& story) { return "The game was not found at " + resolved_text(story); },
        [](const fs::path& engine, GameRecorder& recorder, SoundManagerFactory sound) -> std::unique_ptr<GameAdapter> {
            return std::make_unique<FrotzAdapter>(engine, recorder.output(), recorder.exit(), recorder.status(),
                                                  recorder.input_mode(), std::move(sound));
        },
    };
    // For TADS escape, backspace, DELETE and tab arrive as four bytes in a row with no line feed
    // between them, while q arrives as "q\n". The line "end\n" gives "end" and then an empty line.
    static const KindFacts TADS{
        "Tads",
        fs::path(QUILL_TOOLS_DIR) / "fake_tads",
        "game.t3",
        &TadsAdapter::supports,
        {"game.t3", "GAME.T3", "Old.GAM", "old.gam"},
        {"game.t3x", "game", "game.z5", "t3"},
        {
            {"Return", ""},
            {"q", ""},
            {"Q", ""},
            {"escape", ""},
            {"backspace", ""},
            {"DELETE", ""},
            {"tab", ""},
            {"enter", ""},
            {"up", "Unsupported TADS key: up"},
            {"left", "Unsupported TADS key: left"},
            {"pagedown", "Unsupported TADS key: pagedown"},
            {"home", "Unsupported TADS key: home"},
            {"end", "Unsupported TADS key: end"},
            {"f1", "Unsupported TADS key: f1"},
            {"F12", "Unsupported TADS key: F12"},
            {"ab", "Unsupported TADS key: ab"},
            {"", "Unsupported TADS key: "},
        },
        {"", "a\r\nb", "end\n", "caf\xff"},
        "restore\n/saves/a\nb.sav",
        "The restore file path holds a line break, so it cannot be given to the game. Choose a file whose name has "
        "no line breaks.",
        // Named keys are single bytes; characters and lines end in a line feed.
        "\nq\nQ\n\x1b\x08\x7f\t\n\na\nb\nend\n\ncaf?\nquit\n",
        {"q", "escape"},
        "The TADS interpreter is not running.",
        "The TADS interpreter is not running.",
        "engines/tr32",
        [](const fs::path& engine) {
            return "The TADS engine could not start: its launcher " + engine.string() +
                   " is missing. Run scripts/setup again.";
        },
        // Named relative to our own folder, as the player's own path may be.
        [](const FakeGame&) { return fs::path("games/gone.gam"); },
        [](const fs::path& story) { return "The game was not found at " + story.string(); },
        [](const fs::path& engine, GameRecorder& recorder, SoundManagerFactory) -> std::unique_ptr<GameAdapter> {
            // The TADS adapter takes just the output and exit callbacks, so the sound factory goes
            // unused and no status lines are expected of it.
            return std::make_unique<TadsAdapter>(engine, recorder.output(), recorder.exit());
        },
    };
    return kind == Kind::FROTZ ? FROTZ : TADS;
}

// Gives each test a fresh game folder and recorder. The tests hold their adapters in local
// variables, which are destroyed before the fixture, so the recorder outlives the adapter that
// calls it.
class ConsoleAdapter : public ::testing::TestWithParam<Kind> {
protected:
    // Must stay declared before game, whose initializer reads kind.story_name.
    const KindFacts& kind = facts(GetParam());
    FakeGame game{kind.story_name};
    GameRecorder recorder;

    std::unique_ptr<GameAdapter> adapter(SoundManagerFactory sound = {}) {
        return kind.make(kind.fake, recorder, std::move(sound));
    }
};

// The names are bare and no such files are made, so the answer rests on the name alone. Upper and
// lower case count the same, "z5" without a dot is no suffix, and in "x.z5.txt" the last suffix
// decides.
TEST_P(ConsoleAdapter, TellsItsStoriesBySuffix) {
    for (const char* name : kind.supported) EXPECT_TRUE(kind.supports(name)) << name;
    for (const char* name : kind.unsupported) EXPECT_FALSE(kind.supports(name)) << name;
}

TEST_P(ConsoleAdapter, WritesLinesAndKeysAsTheInterpreterReadsThem) {
    // The log line names the file in which the fake keeps the input it reads. The test compares
    // that file at the end.
    game.script({"log " + game.file("input.bin").string(), "serve"});
    auto running = adapter();
    running->start(game.story, game.save());

    for (const Key& k : kind.keys) {
        try {
            running->send_key(k.key);
            // Reached when no exception came, so a key that should have been refused fails here
            // against its expected message. The handler below catches the opposite mistake.
            EXPECT_STREQ(k.error, "") << k.key;
        } catch (const ValueError& e) {
            EXPECT_STREQ(e.what(), k.error) << k.key;
        }
    }
    // The lines must follow the keys, because kind.input is one unbroken record of both in this
    // order.
    for (const std::string& line : kind.lines) running->send(line);
    // A save or restore path holding a line break would reach the game as commands.
    try {
        running->send(kind.broken_path_input);
        FAIL() << "a path with a line break was sent";
    } catch (const ValueError& e) {
        EXPECT_EQ(e.what(), kind.broken_path_refusal);
    }
    running->send("quit");
    // The log is read only after the fake has ended, when it can no longer be adding to it.
    ASSERT_TRUE(recorder.wait_for_exit());
    // Comparing the whole file also proves that the refused keys and the refused save or restore
    // left no bytes behind.
    EXPECT_EQ(read_file(game.file("input.bin")), kind.input);
}

// One adapter is taken through its whole life: before start, after a failed start, during a run
// and after the end. Each refusal has its own exception type: StateError when no game runs,
// NotFoundError when a file is missing.
TEST_P(ConsoleAdapter, RefusesWritesWhileNothingRunsAndMissingFiles) {
    game.script({"exit 0"});
    auto idle = adapter();
    idle->stop();  // before start: nothing happens
    std::vector<std::function<void()>> writes = {[&] { idle->send("look"); }};
    // Each closure keeps its own copy of the key but shares the adapter.
    for (const std::string& key : kind.keys_while_stopped) writes.push_back([&idle, key] { idle->send_key(key); });
    for (const auto& write : writes) {
        try {
            write();
            ADD_FAILURE() << "a write before start";
        } catch (const StateError& e) {
            EXPECT_STREQ(e.what(), kind.not_running);
        }
    }

    const fs::path engine = game.file(kind.missing_engine);
    // The story exists here, so the missing engine is the only reason to fail. The next attempt
    // turns this round, with the fake engine in place and no story.
    auto missing_engine = kind.make(engine, recorder, {});
    try {
        missing_engine->start(game.story, game.save());
        FAIL() << "started without an interpreter";
    } catch (const NotFoundError& e) {
        EXPECT_EQ(std::string(e.what()), kind.missing_engine_text(engine));
    }
    const fs::path gone = kind.missing_story(game);
    try {
        idle->start(gone, game.save());
        FAIL() << "started without a story";
    } catch (const NotFoundError& e) {
        EXPECT_EQ(std::string(e.what()), kind.missing_story_text(gone));
    }
    // A start that throws must leave no trace: no exit code to poll and no exit report.
    EXPECT_EQ(idle->poll(), std::nullopt);
    EXPECT_TRUE(recorder.record().exits.empty());

    // The adapter whose start just failed must still be able to run a game.
    idle->start(game.story, game.save());
    ASSERT_TRUE(recorder.wait_for_exit());
    try {
        idle->send("look");
        FAIL() << "a line was sent to an ended game";
    } catch (const StateError& e) {
        // Frotz has separate messages for a game not yet started and one that has ended; TADS uses
        // the same one for both.
        EXPECT_STREQ(e.what(), kind.ended);
    }
    idle->stop();  // after the end: nothing happens
    // The single report is the one from the game's own end, so the late stop added none.
    EXPECT_EQ(recorder.record().exits.size(), 1u);
}

// Stops a game in the middle of its output, where a callback still on its way could arrive too
// late.
TEST_P(ConsoleAdapter, StopEndsTheGameWithOneExitReportAndNoLaterCallbacks) {
    game.script({"chatter"});
    auto log = std::make_shared<SoundLog>();
    auto running = adapter(recording_sound(log));
    running->start(game.story, game.save());
    // The Z-machine's chatter brings status lines through its protocol; the
    // TADS runner's goes to its error stream.
    const std::size_t statuses = GetParam() == Kind::FROTZ ? 3 : 0;
    // Waiting for several passages makes sure that output is really flowing when stop is called.
    ASSERT_TRUE(recorder.wait_for(
        [&](const GameRecord& r) { return r.passages.size() >= 3 && r.statuses.size() >= statuses; }));

    running->stop();
    // Tells the recorder that stop has returned; callbacks from here on count as late. It must
    // come straight after the first stop, or a late call could slip by unnoticed.
    recorder.stop_returned();
    // A second stop must do nothing, which the count of exit reports below confirms.
    running->stop();
    ASSERT_TRUE(recorder.wait_for_exit());
    // Gives a stray callback time to arrive, since one that has not come yet could not be seen.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Destroying the adapter before the record is read brings anything its destructor sets off
    // into the checks as well.
    running.reset();

    GameRecord record = recorder.record();
    EXPECT_TRUE(record.late_calls.empty()) << testing::PrintToString(record.late_calls);
    ASSERT_EQ(record.exits.size(), 1u);
    EXPECT_EQ(record.exits[0].code, -15);  // ended by SIGTERM
    if (GetParam() == Kind::FROTZ) {
        std::vector<std::string> calls = log->snapshot();
        // The sound manager must be closed exactly once, despite two calls to stop and the
        // destruction of the adapter.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "close"), 1);
    } else {
        // The error stream, and the status lines on it, go into the report.
        EXPECT_THAT(record.exits[0].error, ::testing::StartsWith(R"({"type":"window","lines":["Turn 1"]})"));
    }
}

// The same four lines of output give four passages or two, depending on the engine file. A
// launcher that carries ENGINE_LAUNCHER_MARK has each line reported by itself. For any other
// engine here the lines count as wrapped text: "Hall" and "A plain hall." become one passage, and
// the indented "an old glove" joins the line before it.
TEST_P(ConsoleAdapter, TheLinesOfAnEngineFrontAreEachHeardAndAWrappingInterpretersAreJoined) {
    game.script({"out Hall", "out A plain hall.", "out You're carrying:", "out   an old glove", "exit 0"});
    // Writes a shell script that differs from its sibling in the second line alone, so that line
    // must explain any difference in the passages. exec puts the fake in the place of the shell,
    // and "$@" hands on the arguments unchanged.
    auto launcher = [&](const std::string& name, const std::string& second_line) {
        const fs::path path = game.file(name);
        testing_support::write_file(path, "#!/bin/sh\n" + second_line + "\nexec '" + kind.fake.string() + "' \"$@\"\n");
        // A newly written file is not executable, and the adapter has to run this one as its
        // engine.
        fs::permissions(path, fs::perms::owner_all);
        return path;
    };
    const std::vector<std::string> lines = {"Hall", "A plain hall.", "You're carrying:", "an old glove"};
    const std::vector<std::string> joined = {"Hall A plain hall.", "You're carrying: an old glove"};
    struct Case {
        const char* what;
        fs::path engine;
        std::vector<std::string> passages;
    } cases[] = {
        {"our launcher", launcher("ours", std::string(ENGINE_LAUNCHER_MARK)), lines},
        {"a script put in place by hand", launcher("by hand", "# runs the interpreter"), joined},
        {"an interpreter program", kind.fake, joined},
    };
    for (const Case& c : cases) {
        // Each case needs its own recorder, as passages from an earlier run would add up. It is
        // declared before the adapter so that it is destroyed after it.
        GameRecorder heard;
        auto running = kind.make(c.engine, heard, {});
        running->start(game.story, game.save());
        ASSERT_TRUE(heard.wait_for_exit()) << c.what;
        EXPECT_EQ(heard.record().passages, c.passages) << c.what;
    }
}

// The last argument names each run after its kind, so a failure is listed under Frotz or Tads
// instead of a number.
INSTANTIATE_TEST_SUITE_P(Kinds, ConsoleAdapter, ::testing::Values(Kind::FROTZ, Kind::TADS),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(facts(info.param).name); });

}  // namespace
}  // namespace quill
