// Fault tests of the link to the interpreters: each adapter against its fake
// interpreter when the interpreter is killed in the middle of its work,
// floods its output, never reads its input, and over many launches in a row.
// Every case runs under a watchdog, so a hang fails instead of stalling.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "adapters/frotz.h"
#include "adapters/game_recorder.h"
#include "adapters/glulx.h"
#include "adapters/output_parser.h"
#include "adapters/sound_log.h"
#include "adapters/tads.h"
#include "support/faults.h"
#include "support/temp_dir.h"
#include "util/errors.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using json = nlohmann::ordered_json;
using testing_support::finish_within;
using testing_support::GameRecord;
using testing_support::GameRecorder;
using testing_support::kill_the_interpreter;
using testing_support::ProcessCensus;
using testing_support::recording_sound;
using testing_support::SoundLog;
using testing_support::TempDir;
using testing_support::write_script;

const fs::path TOOLS = QUILL_TOOLS_DIR;
constexpr auto CASE_LIMIT = 60s;

enum class Kind { FROTZ, TADS, GLULX };

std::string kind_name(Kind kind) {
    return kind == Kind::FROTZ ? "Z-machine" : kind == Kind::TADS ? "TADS" : "Glulx";
}

// A script step of the Glulx fake that sends one stanza and the blank line after it.
std::string stanza(const std::string& json_text) { return "send\n" + json_text + "\n\n."; }

const std::string LINE_REQUEST = stanza(R"({"gen": 1, "input": [{"id": 1, "type": "line"}]})");
const std::string TEXT_UPDATE =
    stanza(R"({"gen": 1, "content": [{"id": 1, "text": [{"content": [{"text": "The game begins."}]}]}]})");

// An update of some thousand bytes.
std::string long_update() {
    std::string text;
    for (int n = 0; n < 40; ++n) text += "A long passage that takes its time. ";
    return R"({"gen": 2, "content": [{"id": 1, "text": [{"content": [{"text": ")" + text + R"("}]}]}]})";
}

const std::string SAVE_PROMPT = stanza(
    R"({"gen": 2, "content": [{"id": 1, "text": [{"content": [{"text": "Save where?"}]}]}],)"
    R"( "specialinput": {"type": "fileref_prompt", "filetype": "save", "filemode": "write"}})");

// A fake interpreter's script for one adapter kind.
struct KindScript {
    Kind kind;
    std::vector<std::string> script;
};

// Each kind's game that talks without end and never prompts.
const std::vector<KindScript> CHATTER = {
        {Kind::FROTZ, {"chatter"}},
        {Kind::TADS, {"chatter"}},
        {Kind::GLULX, {"expect-init-sound", "chatter"}},
};

// The player's side of the Glulx file prompts. A prompt is answered when the
// test releases it or its delay has passed, and after a minute in any case:
// the adapter lets a prompt's thread go, so it must end on its own.
struct PromptDesk {
    std::mutex mutex;
    std::condition_variable changed;
    int asked = 0;
    bool released = false;
    std::chrono::milliseconds delay = 60s;

    std::optional<std::string> answer() {
        std::unique_lock lock(mutex);
        ++asked;
        changed.notify_all();
        changed.wait_for(lock, delay, [&] { return released; });
        return std::string("/saves/cellar.glksave");
    }
    bool wait_asked() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 20s, [&] { return asked > 0; });
    }
    void release() {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
    }
};

// One run of a fake interpreter through the adapter of its kind. The
// recorder is declared before the adapter, so that it outlives the
// adapter's threads.
struct FakeRun {
    FakeRun(Kind kind_given, const std::vector<std::string>& script) : kind(kind_given) {
        story = dir / "games" / (kind == Kind::FROTZ ? "story.z5" : kind == Kind::TADS ? "story.t3" : "story.ulx");
        write_script(story, script);
        fs::create_directories(dir / "save");
        switch (kind) {
        case Kind::FROTZ:
            adapter = std::make_unique<FrotzAdapter>(TOOLS / "fake_frotz", recorder.output(), recorder.exit(),
                                                     recorder.status(), recorder.input_mode(), recording_sound(sound));
            break;
        case Kind::TADS:
            adapter = std::make_unique<TadsAdapter>(TOOLS / "fake_tads", recorder.output(), recorder.exit());
            break;
        case Kind::GLULX:
            adapter = std::make_unique<RemGlkAdapter>(
                TOOLS / "fake_remglk", recorder.output(), recorder.exit(), recorder.status(), recorder.input_mode(),
                [desk = desk](const FilePromptRequest&) { return desk->answer(); }, HyperlinksCallback{},
                recording_sound(sound));
            break;
        }
    }
    void start() { adapter->start(story, dir / "save"); }
    RemGlkAdapter& glulx() { return dynamic_cast<RemGlkAdapter&>(*adapter); }

    long sound_closes() {
        std::vector<std::string> calls = sound->snapshot();
        return std::count(calls.begin(), calls.end(), "close");
    }
    // As the sound manager's threads do: a sound the game wanted to hear about has ended.
    void sound_finished() {
        sound->options.send_event(json{{"type", "sound"}, {"gen", 1}, {"resource", 1}, {"notify", 1}});
    }

    Kind kind;
    TempDir dir;
    fs::path story;
    std::shared_ptr<SoundLog> sound = std::make_shared<SoundLog>();
    std::shared_ptr<PromptDesk> desk = std::make_shared<PromptDesk>();
    GameRecorder recorder;
    std::unique_ptr<GameAdapter> adapter;
};

// The session's side of a game that wants input: whatever it asks for, it
// gets, until `done`; refusals (the request went meanwhile, the game ended)
// are what a player would see too.
void play_along(GameAdapter& adapter, const std::atomic<bool>& done, std::atomic<int>& turns) {
    while (!done) {
        try {
            InputMode mode = adapter.input_mode();
            if (mode == INPUT_MODE_LINE) {
                adapter.send("go north");
                ++turns;
            } else if (mode == INPUT_MODE_CHAR) {
                adapter.send_key("x");
                ++turns;
            } else {
                std::this_thread::sleep_for(1ms);
            }
        } catch (const Error&) {
            std::this_thread::sleep_for(1ms);
        }
    }
}

std::vector<unsigned> seeds(unsigned count) {
    std::vector<unsigned> list;
    for (unsigned seed = 1; seed <= count; ++seed) list.push_back(seed * 7919u);
    return list;
}

int random_ms(std::mt19937& random, int most) { return std::uniform_int_distribution<int>(0, most)(random); }

// The one exit report of a run that was killed: the signal's code and, as
// nothing went wrong but the kill, no error text (TADS runners' error
// streams carry the game's own lines, so theirs is not looked at).
void expect_killed(FakeRun& run) {
    ASSERT_TRUE(run.recorder.wait_for_exit()) << "no exit report";
    run.adapter.reset();
    GameRecord record = run.recorder.record();
    ASSERT_EQ(record.exits.size(), 1u);
    EXPECT_EQ(record.exits[0].code, -9);
    if (run.kind != Kind::TADS) {
        EXPECT_EQ(record.exits[0].error, "");
        EXPECT_EQ(run.sound_closes(), 1);
    }
}

// ---------------------------------------------------------------- killed

TEST(InterpreterFaults, KilledWhileTalkingEndsTheRunOnceWithTheSignal) {
    std::vector<KindScript> cases = CHATTER;
    // An update that comes a few bytes at a time, so that the kill cuts it.
    cases.push_back({Kind::GLULX, {"expect-init-sound", TEXT_UPDATE, "send-pieces 5\n" + long_update() + "\n\n."}});
    for (const KindScript& c : cases) {
        for (unsigned seed : seeds(8)) {
            std::string name = kind_name(c.kind) + " killed while talking, seed " + std::to_string(seed);
            SCOPED_TRACE(name);
            finish_within(CASE_LIMIT, name, [&] {
                std::mt19937 random(seed);
                FakeRun run(c.kind, c.script);
                run.start();
                ASSERT_TRUE(run.recorder.wait_for([](const GameRecord& r) { return !r.passages.empty(); }));
                std::this_thread::sleep_for(std::chrono::milliseconds(random_ms(random, 40)));
                ASSERT_TRUE(kill_the_interpreter());
                expect_killed(run);
            });
        }
    }
}

TEST(InterpreterFaults, KilledWhileASoundPlaysEndsTheRunOnceAndClosesTheSound) {
    // The Z-machine game starts a sound with every passage; the Glulx game
    // plays one every turn while the player answers. Meanwhile the sound
    // manager reports finished sounds, as its threads do at any moment.
    std::vector<std::string> zmachine;
    for (int n = 1; n <= 300; ++n) {
        zmachine.push_back(R"(event {"type":"sound","op":"play","resource":)" + std::to_string(n) + R"(,"notify":1})");
        zmachine.push_back("out Sound " + std::to_string(n) + " begins.");
    }
    zmachine.push_back("chatter");
    const std::vector<KindScript> cases = {
        {Kind::FROTZ, zmachine},
        {Kind::GLULX, {"expect-init-sound", "serve 1000000"}},
    };
    for (const KindScript& c : cases) {
        for (unsigned seed : seeds(6)) {
            std::string name = kind_name(c.kind) + " killed during a sound, seed " + std::to_string(seed);
            SCOPED_TRACE(name);
            finish_within(CASE_LIMIT, name, [&] {
                std::mt19937 random(seed);
                FakeRun run(c.kind, c.script);
                run.start();
                std::atomic<bool> done{false};
                std::atomic<int> turns{0};
                std::thread player([&] { play_along(*run.adapter, done, turns); });
                std::thread sounds([&] {
                    while (!done) {
                        try {
                            run.sound_finished();
                        } catch (const Error&) {
                            // The game has gone; the real manager reports this as its own problem.
                        }
                        std::this_thread::sleep_for(1ms);
                    }
                });
                ASSERT_TRUE(run.sound->wait_for_calls(3 + static_cast<std::size_t>(random_ms(random, 20))));
                std::this_thread::sleep_for(std::chrono::milliseconds(random_ms(random, 20)));
                bool killed = kill_the_interpreter();
                bool ended = run.recorder.wait_for_exit();
                done = true;
                player.join();
                sounds.join();
                ASSERT_TRUE(killed);
                ASSERT_TRUE(ended);
                expect_killed(run);
            });
        }
    }
}

TEST(InterpreterFaults, KilledDuringAFilePromptEndsTheRunWhetherOrNotThePromptIsAnswered) {
    struct Case {
        const char* name;
        bool answered_at_random;  // otherwise nobody answers until the end has been reported
    };
    const Case cases[] = {{"answered at a random moment", true}, {"never answered", false}};
    for (const Case& c : cases) {
        for (unsigned seed : seeds(6)) {
            std::string name = std::string("Glulx killed during a file prompt ") + c.name + ", seed " +
                               std::to_string(seed);
            SCOPED_TRACE(name);
            finish_within(CASE_LIMIT, name, [&] {
                std::mt19937 random(seed);
                FakeRun run(Kind::GLULX, {"expect-init-sound", SAVE_PROMPT, "expect-type specialresponse", "hang"});
                if (c.answered_at_random) run.desk->delay = std::chrono::milliseconds(random_ms(random, 40));
                run.start();
                ASSERT_TRUE(run.desk->wait_asked());
                std::this_thread::sleep_for(std::chrono::milliseconds(random_ms(random, 40)));
                ASSERT_TRUE(kill_the_interpreter());
                ASSERT_TRUE(run.recorder.wait_for_exit()) << "the end waits for the prompt's answer";
                run.desk->release();
                run.adapter.reset();
                GameRecord record = run.recorder.record();
                ASSERT_EQ(record.exits.size(), 1u);
                // Killed before or after the answer went out: either way the run ends once, and
                // an answer that could not be written says so.
                if (record.exits[0].code != -9) {
                    EXPECT_EQ(record.exits[0].code, -1);
                    EXPECT_THAT(record.exits[0].error, ::testing::StartsWith("Glulx communication failed: "));
                } else {
                    EXPECT_EQ(record.exits[0].error, "");
                }
                EXPECT_EQ(run.sound_closes(), 1);
            });
        }
    }
}

// ---------------------------------------------------------------- floods

TEST(InterpreterFaults, AGameThatTalksForEverWithoutPromptingIsEndedByStop) {
    for (const KindScript& c : CHATTER) {
        std::string name = kind_name(c.kind) + " talking for ever";
        SCOPED_TRACE(name);
        finish_within(CASE_LIMIT, name, [&] {
            FakeRun run(c.kind, c.script);
            run.start();
            ASSERT_TRUE(run.recorder.wait_for([](const GameRecord& r) { return r.passages.size() >= 2000; }, 40s));
            run.adapter->stop();
            run.recorder.stop_returned();
            ASSERT_TRUE(run.recorder.wait_for_exit());
            run.adapter.reset();
            GameRecord record = run.recorder.record();
            // Only the Z-machine and TADS adapters promise silence once stop has returned.
            if (c.kind != Kind::GLULX) {
                EXPECT_TRUE(record.late_calls.empty()) << testing::PrintToString(record.late_calls);
            }
            EXPECT_EQ(record.exits.size(), 1u);
            EXPECT_EQ(record.prompt_count(), 0u);
            for (const InputMode& mode : record.modes) EXPECT_EQ(mode, INPUT_MODE_UNAVAILABLE);
        });
    }
}

TEST(InterpreterFaults, TextThatNeverEndsASentenceStillArrivesInBoundedPassages) {
    // Wrapped lines without a full stop from a game that then waits for
    // ever: the player hears it while the game runs, a piece at a time.
    std::vector<std::string> script(3000, "out and on and on and on without a stop");
    script.push_back("sleep 600000");
    for (Kind kind : {Kind::FROTZ, Kind::TADS}) {
        std::string name = kind_name(kind) + " talking without a full stop";
        SCOPED_TRACE(name);
        finish_within(CASE_LIMIT, name, [&] {
            FakeRun run(kind, script);
            run.start();
            ASSERT_TRUE(run.recorder.wait_for([](const GameRecord& r) { return r.passages.size() >= 5; }));
            EXPECT_EQ(run.adapter->poll(), std::nullopt);
            for (const std::string& passage : run.recorder.record().passages) {
                EXPECT_LE(passage.size(), TerminalOutputParser::LONGEST_PASSAGE + 100);
            }
            run.adapter->stop();
            ASSERT_TRUE(run.recorder.wait_for_exit());
        });
    }
}

TEST(InterpreterFaults, AnErrorStreamThatNeverStopsIsKeptWithinBounds) {
    // Megabytes of trace on the error stream, then a prompt and a game that
    // waits for ever: what the exit report carries stays far below what was written,
    // with its beginning and its end.
    struct Case {
        Kind kind;
        std::vector<std::string> script;
        std::string first;  // how the kept text begins
    };
    const std::vector<Case> cases = {
        {Kind::FROTZ, {"flood 1500000", "err The last words.", "raw >", "sleep 600000"}, "Runner trace line"},
        {Kind::TADS, {"flood 1500000", "err The last words.", "raw >", "sleep 600000"}, "Runner trace line"},
        {Kind::GLULX, {"stderr-flood 1500000", "stderr The last words.", "expect-init-sound", LINE_REQUEST, "hang"},
         "eeee"},
    };
    for (const Case& c : cases) {
        std::string name = kind_name(c.kind) + " error flood";
        SCOPED_TRACE(name);
        finish_within(CASE_LIMIT, name, [&] {
            FakeRun run(c.kind, c.script);
            run.start();
            // The game prompts once the flood is out.
            ASSERT_TRUE(run.recorder.wait_for_prompts(1));
            run.adapter->stop();
            ASSERT_TRUE(run.recorder.wait_for_exit());
            const std::string error = run.recorder.record().exits.at(0).error;
            EXPECT_LE(error.size(), ERROR_TEXT_LIMIT + 200);
            EXPECT_THAT(error, ::testing::StartsWith(c.first));
            EXPECT_THAT(error, ::testing::HasSubstr(" of error output left out]"));
            EXPECT_THAT(error, ::testing::EndsWith("The last words."));
        });
    }
}

// ---------------------------------------------------------------- never reads

TEST(InterpreterFaults, WritesToAGameThatNeverReadsAreReleasedByStop) {
    const std::vector<KindScript> cases = {
        {Kind::FROTZ, {"out Type anything.", "raw >", "sleep 600000"}},
        {Kind::TADS, {"out Type anything.", "raw >", "sleep 600000"}},
        {Kind::GLULX, {"expect-init-sound", "pipe-size 4096", LINE_REQUEST, "hang"}},
    };
    for (const KindScript& c : cases) {
        std::string name = kind_name(c.kind) + " never reading";
        SCOPED_TRACE(name);
        finish_within(CASE_LIMIT, name, [&] {
            FakeRun run(c.kind, c.script);
            run.start();
            ASSERT_TRUE(run.recorder.wait_for_prompts(1));
            // The player types on (one long line for Glulx, which takes one
            // line per request), and the sound manager reports finished
            // sounds, until the pipe is full and both writers wait; stop
            // releases them long before they would give up by themselves.
            std::atomic<int> writes{0};
            std::atomic<int> refused{0};
            std::thread typist([&] {
                const std::string line(c.kind == Kind::GLULX ? 200000 : 1000, 'x');
                try {
                    for (;;) {
                        run.adapter->send(line);
                        ++writes;
                    }
                } catch (const Error&) {
                    ++refused;
                }
            });
            std::thread sounds([&] {
                if (c.kind == Kind::TADS) return;
                // The Z-machine adapter keeps a reply it cannot write for the
                // exit report instead of raising it; the end of the game ends
                // this writer then.
                for (;;) {
                    if (run.adapter->poll()) break;
                    try {
                        run.sound_finished();
                        ++writes;
                    } catch (const Error&) {
                        break;
                    }
                }
                ++refused;
            });
            int writers = c.kind == Kind::TADS ? 1 : 2;
            // Blocked: no write has got through for a while.
            for (int last = -1; last != writes.load();) {
                last = writes.load();
                std::this_thread::sleep_for(300ms);
            }
            run.adapter->stop();
            typist.join();
            sounds.join();
            EXPECT_EQ(refused.load(), writers) << "a write still waits after stop";
            ASSERT_TRUE(run.recorder.wait_for_exit());
            run.adapter.reset();
            EXPECT_EQ(run.recorder.record().exits.size(), 1u);
        });
    }
}

TEST(InterpreterFaults, AWriteToAGameThatNeverReadsGivesUpOnItsOwn) {
    // More than a pipe holds, written from the caller's thread (the GUI's,
    // in the program), which nothing else could release: the write gives up
    // and says why, the link is broken from then on, and the game is still
    // there to be stopped. The kinds run
    // side by side, each waiting out the same patience.
    const std::vector<KindScript> cases = {
        {Kind::FROTZ, {"out Type anything.", "raw >", "sleep 600000"}},
        {Kind::TADS, {"out Type anything.", "raw >", "sleep 600000"}},
        {Kind::GLULX, {"expect-init-sound", LINE_REQUEST, "hang"}},
    };
    std::vector<std::future<void>> runs;
    for (const KindScript& c : cases) {
        runs.push_back(std::async(std::launch::async, [c] {
            std::string name = kind_name(c.kind) + " never reading, left alone";
            finish_within(CASE_LIMIT, name, [&] {
                FakeRun run(c.kind, c.script);
                run.start();
                ASSERT_TRUE(run.recorder.wait_for_prompts(1)) << name;
                try {
                    run.adapter->send(std::string(400000, 'x'));
                    ADD_FAILURE() << name << ": the write went through";
                } catch (const BrokenLinkError& error) {
                    EXPECT_THAT(error.what(), ::testing::EndsWith(" has not read its input for 10 seconds.")) << name;
                } catch (const IoError& error) {
                    ADD_FAILURE() << name << ": the link is not marked broken: " << error.what();
                }
                // Part of the line is in the game's input: nothing more may
                // follow it, neither a line nor a key.
                for (const bool key : {false, true}) {
                    try {
                        if (key)
                            run.adapter->send_key("y");
                        else
                            run.adapter->send("look");
                        ADD_FAILURE() << name << ": a later write was sent";
                    } catch (const BrokenLinkError& error) {
                        EXPECT_EQ(std::string(error.what()), BROKEN_LINK_TEXT) << name;
                    } catch (const Error& error) {
                        ADD_FAILURE() << name << ": a later write failed otherwise: " << error.what();
                    }
                }
                EXPECT_EQ(run.adapter->poll(), std::nullopt) << name;
                run.adapter->stop();
                ASSERT_TRUE(run.recorder.wait_for_exit()) << name;
                run.adapter.reset();
                EXPECT_EQ(run.recorder.record().exits.size(), 1u) << name;
            });
        }));
    }
    for (auto& done : runs) done.get();
}

// ---------------------------------------------------------------- many launches

// Launch, one prompt, then the game is quit: by the player's "quit" on even
// turns, by stop on odd ones.
void launch_and_quit(Kind kind, int turn) {
    std::vector<std::string> script =
        kind == Kind::GLULX ? std::vector<std::string>{"expect-init-sound", LINE_REQUEST, "expect-type line", "exit 0"}
                            : std::vector<std::string>{"out Welcome.", "raw >", "serve"};
    FakeRun run(kind, script);
    run.start();
    ASSERT_TRUE(run.recorder.wait_for_prompts(1)) << kind_name(kind) << " launch " << turn;
    if (turn % 2 == 0) {
        run.adapter->send("quit");
    } else {
        run.adapter->stop();
    }
    ASSERT_TRUE(run.recorder.wait_for_exit()) << kind_name(kind) << " launch " << turn;
    run.adapter.reset();
    GameRecord record = run.recorder.record();
    ASSERT_EQ(record.exits.size(), 1u);
    if (turn % 2 == 0) {
        EXPECT_EQ(record.exits[0].code, 0) << kind_name(kind) << " launch " << turn;
    }
}

TEST(InterpreterFaultsLaunchLoop, AThousandLaunchesAndQuitsLeaveNoThreadDescriptorOrChild) {
    finish_within(900s, "1,000 launches", [] {
        const Kind kinds[] = {Kind::FROTZ, Kind::TADS, Kind::GLULX};
        // One run of each kind first, so that whatever is made once per
        // process is there before the count.
        for (Kind kind : kinds) launch_and_quit(kind, 0);
        ProcessCensus before = ProcessCensus::now();
        ASSERT_EQ(before.children, 0u);
        for (int turn = 0; turn < 1000; ++turn) {
            launch_and_quit(kinds[turn % 3], turn / 3);
            if (::testing::Test::HasFatalFailure()) return;
        }
        ProcessCensus after = testing_support::census_settled_at(before);
        EXPECT_EQ(after, before) << "before: " << describe(before) << "; after: " << describe(after);
    });
}

}  // namespace
}  // namespace quill
