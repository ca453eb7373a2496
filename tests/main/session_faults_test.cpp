// The game session over the real adapters and the fake interpreters when the
// interpreter is killed: the player is back on the home screen with one
// clear message, whatever the game was doing when it died.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "adapters/frotz.h"
#include "adapters/game_recorder.h"
#include "adapters/glulx.h"
#include "adapters/registry.h"
#include "adapters/tads.h"
#include "main/game_session.h"
#include "main/session_fakes.h"
#include "main/session_harness.h"
#include "services/recent.h"
#include "services/settings.h"
#include "services/speech.h"
#include "support/faults.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::finish_within;
using testing_support::kill_the_interpreter;
using testing_support::ManualTimers;
using testing_support::QueuedGui;
using testing_support::RecordingSpeech;
using testing_support::RecordingWindow;
using testing_support::ScriptedPrompter;
using testing_support::TempDir;
using testing_support::write_script;

const fs::path TOOLS = QUILL_TOOLS_DIR;

SoundManagerFactory no_sound() {
    return [](SoundManagerOptions) { return std::make_unique<NullSoundManager>(); };
}

// The program's adapters, each over its fake interpreter.
AdapterFactories fake_interpreters() {
    return AdapterFactories{
        [](const fs::path&, const AdapterCallbacks& c) -> std::unique_ptr<GameAdapter> {
            return std::make_unique<FrotzAdapter>(TOOLS / "fake_frotz", c.on_output, c.on_exit, c.on_status,
                                                  c.on_input_mode, no_sound());
        },
        [](const fs::path&, const AdapterCallbacks& c) -> std::unique_ptr<GameAdapter> {
            return std::make_unique<TadsAdapter>(TOOLS / "fake_tads", c.on_output, c.on_exit);
        },
        [](const fs::path&, const AdapterCallbacks& c) -> std::unique_ptr<GameAdapter> {
            return std::make_unique<RemGlkAdapter>(TOOLS / "fake_remglk", c.on_output, c.on_exit, c.on_status,
                                                   c.on_input_mode, c.on_file_prompt, c.on_hyperlinks, no_sound());
        },
    };
}

// One player's session with the window, dialogs and GUI thread of the
// session tests; the GUI thread's queue runs whenever the test pumps it.
struct PlayerSession : testing_support::SessionHarness {
    PlayerSession() : SessionHarness(fake_interpreters()) {}

    // Turns the GUI thread until `done` holds; false after `limit`.
    template <typename Done>
    bool pump_until(Done done, std::chrono::seconds limit = 30s) {
        auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            gui->run_pending();
            // The box at a game's end waits for the player to stop typing.
            timers.fire_pending_of(TYPING_CHECK_MS);
            if (done()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(1ms);
        }
    }
    bool on_home_screen() const { return !window.shown.empty() && window.shown.back() == "home"; }
};

std::string stanza(const std::string& json_text) { return "send\n" + json_text + "\n\n."; }

TEST(SessionFaults, AKilledInterpreterLeavesThePlayerOnTheHomeScreenWithOneMessage) {
    struct Case {
        const char* name;
        const char* story;
        std::vector<std::string> script;
        bool waits_for_output;  // killed once the game has shown something
    };
    const std::vector<Case> cases = {
        {"Z-machine talking", "story.z5", {"chatter"}, true},
        {"TADS talking", "story.t3", {"out Welcome.", "raw >", "sleep 600000"}, true},
        {"Glulx talking", "story.ulx", {"expect-init", "chatter"}, true},
        // The session answers the prompt at once, as if the player had
        // cancelled it: the kill comes before, during or after the answer.
        {"Glulx at a file prompt",
         "story.ulx",
         {"expect-init",
          stanza(R"({"gen": 1, "content": [{"id": 1, "text": [{"content": [{"text": "Save where?"}]}]}],)"
                 R"( "specialinput": {"type": "fileref_prompt", "filetype": "save", "filemode": "write"}})"),
          "expect-type specialresponse", "hang"},
         false},
    };
    for (const Case& c : cases) {
        for (unsigned seed : {11u, 23u, 37u, 41u}) {
            std::string name = std::string(c.name) + ", seed " + std::to_string(seed);
            finish_within(60s, name, [&] {
                // On the case's own thread: a trace set outside it is not
                // seen by the failures raised here.
                SCOPED_TRACE(name);
                std::mt19937 random(seed);
                PlayerSession player;
                fs::path story = player.save / "games" / c.story;
                write_script(story, c.script);
                player.session.launch_game(story);
                ASSERT_EQ(player.window.shown, std::vector<std::string>{"game"});
                if (c.waits_for_output) {
                    ASSERT_TRUE(player.pump_until([&] { return !player.window.view->output.empty(); }));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 30)(random)));
                ASSERT_TRUE(kill_the_interpreter());
                ASSERT_TRUE(player.pump_until([&] { return player.on_home_screen(); })) << "still on the game screen";
                // Whatever the dead game still had queued changes nothing.
                std::this_thread::sleep_for(50ms);
                player.gui->run_pending();

                EXPECT_EQ(player.window.shown, (std::vector<std::string>{"game", "home"}));
                EXPECT_EQ(player.session.adapter, nullptr);
                ASSERT_EQ(player.prompter.messages.size(), 1u);
                const auto& message = player.prompter.messages[0];
                if (message.caption == "Interpreter stopped") {
                    EXPECT_EQ(message.text,
                              "The game's engine was ended from outside the player, by the system or another "
                              "program, so the game stopped.");
                } else {
                    // Killed as the prompt's answer went out: the answer could not be written.
                    EXPECT_EQ(message.caption, "Interpreter message");
                    EXPECT_EQ(message.text.rfind("Glulx communication failed: ", 0), 0u) << message.text;
                }
                EXPECT_EQ(player.session.runtime_errors.size(), 1u);
            });
        }
    }
}

TEST(SessionFaults, AGameThatTalksForEverIsQuitToTheHomeScreenWithoutAMessage) {
    struct Case {
        const char* name;
        const char* story;
        std::vector<std::string> script;
    };
    const std::vector<Case> cases = {
        {"Z-machine", "story.z5", {"chatter"}},
        {"TADS", "story.t3", {"chatter"}},
        {"Glulx", "story.ulx", {"expect-init", "chatter"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finish_within(60s, std::string(c.name) + " quit while talking", [&] {
            PlayerSession player;
            fs::path story = player.save / "games" / c.story;
            write_script(story, c.script);
            player.session.launch_game(story);
            ASSERT_TRUE(player.pump_until([&] { return player.window.view && player.window.view->output.size() > 2000; }));
            player.session.quit_game(false);
            EXPECT_TRUE(player.on_home_screen());
            EXPECT_EQ(player.session.adapter, nullptr);
            // What the stopped game had still queued, and its end, change nothing.
            std::this_thread::sleep_for(200ms);
            player.gui->run_pending();
            EXPECT_EQ(player.window.shown, (std::vector<std::string>{"game", "home"}));
            EXPECT_TRUE(player.prompter.messages.empty());
            EXPECT_TRUE(player.session.runtime_errors.empty());
            EXPECT_TRUE(testing_support::child_pids().empty()) << "the interpreter outlived the quit";
        });
    }
}

TEST(SessionFaults, ACommandTheGameNeverTakesEndsTheGameWithASentenceInsteadOfGluingTheNext) {
    // More than a pipe holds, to a game that never reads: the write gives up
    // with part of the line in the game's input. The kinds run side by
    // side, each waiting out the same patience.
    struct Case {
        const char* name;
        const char* story;
        std::vector<std::string> script;
    };
    const std::vector<Case> cases = {
        {"Z-machine", "story.z5", {"out Type anything.", "raw >", "sleep 600000"}},
        {"TADS", "story.t3", {"out Type anything.", "raw >", "sleep 600000"}},
        {"Glulx", "story.ulx", {"expect-init", stanza(R"({"gen": 1, "input": [{"id": 1, "type": "line"}]})"), "hang"}},
    };
    std::vector<std::future<void>> runs;
    for (const Case& c : cases) {
        runs.push_back(std::async(std::launch::async, [c] {
            const std::string name = std::string(c.name) + " never reading";
            finish_within(60s, name, [&] {
                PlayerSession player;
                fs::path story = player.save / "games" / c.story;
                write_script(story, c.script);
                player.session.launch_game(story);
                ASSERT_TRUE(player.pump_until([&] { return player.session.at_prompt(); })) << name;
                player.session.queue_command(std::string(400000, 'x'));
                player.session.queue_command("look");

                EXPECT_TRUE(player.pump_until([&] { return player.on_home_screen(); })) << name;
                EXPECT_EQ(player.session.adapter, nullptr) << name;
                ASSERT_EQ(player.prompter.messages.size(), 1u) << name;
                const auto& message = player.prompter.messages[0];
                EXPECT_EQ(message.caption, "Game ended") << name;
                EXPECT_EQ(message.text.rfind("The game stopped taking what it was sent, so the link to it is broken "
                                             "and the game was ended.\n\n",
                                             0),
                          0u)
                    << name << ": " << message.text;
                EXPECT_NE(message.text.find("has not read its input for 10 seconds."), std::string::npos) << name;
                // Its end, once stopped, adds nothing.
                std::this_thread::sleep_for(200ms);
                player.gui->run_pending();
                EXPECT_EQ(player.window.shown, (std::vector<std::string>{"game", "home"})) << name;
                EXPECT_EQ(player.prompter.messages.size(), 1u) << name;
            });
        }));
    }
    for (auto& run : runs) run.get();
}

}  // namespace
}  // namespace quill
