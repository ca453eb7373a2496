#include "main/game_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "adapters/registry.h"
#include "main/session_fakes.h"
#include "services/recent.h"
#include "services/settings.h"
#include "services/speech.h"
#include "support/temp_dir.h"
#include "util/time.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing_support::FakeEngines;
using testing_support::ManualTimers;
using testing_support::QueuedGui;
using testing_support::RecordingSpeech;
using testing_support::ScriptedPrompter;
using testing_support::TempDir;
using testing_support::write_file;

struct RecordingView : GameScreenView {
    std::string output;
    std::string status;
    int focused = 0;
    void append_output(const std::string& text) override { output += text; }
    void set_status(const std::string& text) override { status = text; }
    void focus_input() override { ++focused; }
};

// The window's content as the session changes it: which screen is on show.
struct RecordingWindow : SessionWindow {
    GameSession* session = nullptr;
    std::vector<std::string> shown;
    std::unique_ptr<RecordingView> view;

    void show_game_screen(const std::string& status_text) override {
        shown.push_back("game");
        view = std::make_unique<RecordingView>();
        view->status = status_text;
    }
    void show_home_screen() override {
        shown.push_back("home");
        view.reset();
        session->home_screen_shown();
    }
    GameScreenView* game_screen() override { return view.get(); }
};

class Session : public ::testing::Test {
protected:
    Session()
        : registry(save.path(), engines.factories()),
          recent(save / "recent_games.json"),
          speech([o = spoken] { return o; }),
          session(SessionServices{
              .save_directory = save.path(),
              .settings = settings,
              .registry = registry,
              .recent_store = recent,
              .speech = speech,
              .gui = gui,
              .timers = timers,
              .prompter = prompter,
              .window = window,
              .now = [this] { return clock; },
          }) {
        window.session = &session;
    }

    fs::path story(const std::string& name = "Lantern.z5") {
        fs::path path = save / "games" / name;
        write_file(path, "story");
        return path;
    }

    // The adapter reports its end from its own thread; the GUI thread runs it.
    void interpreter_ends(testing_support::FakeAdapterState& adapter, int code, const std::string& error = "") {
        adapter.callbacks.on_exit(code, error);
        gui->run_pending();
    }

    TempDir save;
    FakeEngines engines;
    AppSettings settings;
    AdapterRegistry registry;
    RecentGamesStore recent;
    std::shared_ptr<RecordingSpeech> spoken = std::make_shared<RecordingSpeech>();
    SpeechService speech;
    std::shared_ptr<QueuedGui> gui = std::make_shared<QueuedGui>();
    ManualTimers timers;
    ScriptedPrompter prompter;
    RecordingWindow window;
    time::Clock::time_point clock = time::Clock::now();
    GameSession session;
};

TEST_F(Session, ALaunchShowsTheGameScreenStartsTheInterpreterAndRecordsTheGame) {
    EXPECT_EQ(session._game_generation, 0);
    session.selected_format = "zcode";
    const fs::path path = story();
    session.launch_game(save / "games" / ".." / "games" / "Lantern.z5");

    EXPECT_EQ(window.shown, std::vector<std::string>{"game"});
    EXPECT_TRUE(session._game_screen_active);
    EXPECT_EQ(window.view->status, "");
    ASSERT_EQ(engines.made.size(), 1u);
    EXPECT_EQ(engines.last().story, fs::canonical(path));
    EXPECT_EQ(engines.last().working_directory, save.path());
    EXPECT_EQ(session.game_path, fs::canonical(path));
    EXPECT_EQ(session._game_generation, 1);
    ASSERT_EQ(session.session.turns.size(), 1u);
    EXPECT_EQ(session.session.current().command, "");
    EXPECT_TRUE(session._opening_speech_pending);
    EXPECT_EQ(session.selected_format, "zcode") << "the format screen's format stays while the game runs";

    const std::vector<RecentGame> games = recent.load();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].path, fs::canonical(path).string());
    EXPECT_EQ(games[0].format, "zcode");
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_TRUE(session.runtime_errors.empty());
}

TEST_F(Session, AFailedLaunchIsRecordedShownAndFollowedByTheHomeScreen) {
    struct Case {
        const char* name;
        const char* file;
        bool fail_start;
        bool block_recent;
        const char* reason;  // empty: the error's own text is only checked for presence
        int stops;           // stops of the adapter that was made, if any
    };
    const Case cases[] = {
        {"no engine takes the file", "notes.txt", false, false, "No installed engine supports .txt.", 0},
        {"the interpreter is missing", "Lantern.z5", true, false, "The interpreter could not be found.", 0},
        // Started, then the recent-games list cannot be written: the
        // interpreter must not go on running unseen.
        {"the recent-games list cannot be written", "Lantern.z5", false, true, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir other;
        FakeEngines local;
        local.fail_start = c.fail_start;
        AdapterRegistry local_registry(other.path(), local.factories());
        RecentGamesStore local_recent(other / "recent_games.json");
        if (c.block_recent) fs::create_directories(other / "recent_games.json.tmp");
        ScriptedPrompter local_prompter;
        RecordingWindow local_window;
        GameSession s(SessionServices{
            .save_directory = other.path(),
            .settings = settings,
            .registry = local_registry,
            .recent_store = local_recent,
            .speech = speech,
            .gui = gui,
            .timers = timers,
            .prompter = local_prompter,
            .window = local_window,
        });
        local_window.session = &s;
        const fs::path path = other / c.file;
        write_file(path, "story");

        s.launch_game(path);

        EXPECT_EQ(local_window.shown, (std::vector<std::string>{"game", "home"}));
        EXPECT_FALSE(s._game_screen_active);
        EXPECT_EQ(s.adapter, nullptr);
        ASSERT_EQ(local_prompter.messages.size(), 1u);
        const auto& box = local_prompter.messages[0];
        EXPECT_EQ(box.caption, "Launch error");
        EXPECT_EQ(box.kind, MessageKind::FAILURE);
        ASSERT_EQ(s.runtime_errors.size(), 1u);
        const std::string& entry = s.runtime_errors[0];
        // "YYYY-MM-DDTHH:MM:SS: " in local time, then the message.
        ASSERT_GT(entry.size(), 21u);
        EXPECT_EQ(entry[10], 'T');
        EXPECT_EQ(entry.substr(19, 2), ": ");
        const std::string prefix = "Could not launch " + fs::canonical(path).string() + ": ";
        EXPECT_EQ(entry.substr(21, prefix.size()), prefix);
        const std::string reason = entry.substr(21 + prefix.size());
        if (*c.reason) {
            EXPECT_EQ(reason, c.reason);
        }
        EXPECT_EQ(box.text, "The game could not be started.\n\n" + reason);
        if (!local.made.empty()) {
            EXPECT_EQ(local.last().stops, c.stops);
        }
        EXPECT_EQ(s.game_path, fs::canonical(path)) << "the failed game's path stays";
        if (!c.block_recent) {
            EXPECT_TRUE(local_recent.load().empty());
        }
    }
}

TEST_F(Session, AnotherLaunchAsksFirstAndDropsTheOldGamesLateEvents) {
    session.launch_game(story("First.z5"));
    auto& first = *engines.made[0];

    prompter.answers = {false};
    session.launch_game(story("Second.z5"));
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0],
              std::make_pair(std::string("Close the current game and open another one?"), std::string("Open another game")));
    EXPECT_EQ(engines.made.size(), 1u) << "No changes nothing";
    EXPECT_EQ(first.stops, 0);
    EXPECT_EQ(session._game_generation, 1);

    first.fail_stop = true;
    prompter.answers = {true};
    session.launch_game(story("Second.z5"));
    EXPECT_EQ(first.stops, 1);
    ASSERT_EQ(engines.made.size(), 2u);
    EXPECT_EQ(session._game_generation, 2);
    ASSERT_EQ(session.runtime_errors.size(), 1u);
    EXPECT_NE(session.runtime_errors[0].find(": The previous interpreter did not close cleanly: The interpreter would not stop."),
              std::string::npos);

    // Reports the replaced game still makes carry its own generation.
    first.callbacks.on_output("From the old game.");
    interpreter_ends(first, 7, "Old game crashed.");
    EXPECT_EQ(window.view->output, "");
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_TRUE(session._game_screen_active);
    EXPECT_NE(session.adapter, nullptr);

    engines.last().callbacks.on_output("West of House");
    gui->run_pending();
    EXPECT_EQ(window.view->output, "West of House\n");
}

TEST_F(Session, TheEndOfTheInterpreterIsToldAsItsCodeAndTextSay) {
    struct Case {
        int code;
        const char* error;
        const char* recorded;  // empty: nothing
        const char* caption;   // empty: no box
        const char* shown;
    };
    const Case cases[] = {
        {0, "", "", "", ""},
        {3, "", "Interpreter stopped with exit code 3.", "Interpreter stopped",
         "The interpreter stopped with exit code 3."},
        {2, "Fatal error: bad story.", "Interpreter error: Fatal error: bad story.", "Interpreter message",
         "Fatal error: bad story."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        session.runtime_errors.clear();
        prompter.messages.clear();
        window.shown.clear();
        session.launch_game(story());
        session.command_queue = {"north"};
        interpreter_ends(engines.last(), c.code, c.error);

        EXPECT_EQ(window.shown, (std::vector<std::string>{"game", "home"}));
        EXPECT_EQ(session.adapter, nullptr);
        EXPECT_EQ(engines.last().stops, 0) << "an ended interpreter is not stopped";
        EXPECT_TRUE(session.command_queue.empty());
        if (*c.recorded) {
            ASSERT_EQ(session.runtime_errors.size(), 1u);
            EXPECT_EQ(session.runtime_errors[0].substr(21), c.recorded);
        } else {
            EXPECT_TRUE(session.runtime_errors.empty());
        }
        if (*c.caption) {
            ASSERT_EQ(prompter.messages.size(), 1u);
            EXPECT_EQ(prompter.messages[0].caption, c.caption);
            EXPECT_EQ(prompter.messages[0].text, c.shown);
            EXPECT_EQ(prompter.messages[0].kind, MessageKind::INFORMATION);
        } else {
            EXPECT_TRUE(prompter.messages.empty());
        }
    }
}

TEST_F(Session, QuittingAsksStopsAndIgnoresTheStoppedGamesExitReport) {
    session.quit_game();
    EXPECT_TRUE(prompter.questions.empty()) << "no game, no question";

    session.launch_game(story());
    auto& game = engines.last();
    session.quit_game();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0], std::make_pair(std::string("Quit the current game and return to the home screen?"),
                                                    std::string("Quit game")));
    EXPECT_EQ(game.stops, 0) << "No keeps the game";
    EXPECT_TRUE(session._game_screen_active);

    game.fail_stop = true;
    prompter.answers = {true};
    session._status_text = "Kitchen";
    session.quit_game();
    EXPECT_EQ(game.stops, 1);
    EXPECT_EQ(session.adapter, nullptr);
    EXPECT_EQ(session._game_generation, 2);
    EXPECT_EQ(session._status_text, "");
    EXPECT_EQ(window.shown.back(), "home");
    ASSERT_EQ(session.runtime_errors.size(), 1u);
    EXPECT_EQ(session.runtime_errors[0].substr(21), "Could not stop the game cleanly: The interpreter would not stop.");

    interpreter_ends(game, 1, "Killed.");
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(session.runtime_errors.size(), 1u);
}

TEST_F(Session, ATestRunEndsWithAnOutcomeAfterTheHomeScreenIsBack) {
    std::vector<creator_ui::TestRunOutcome> outcomes;
    auto report = [&](const creator_ui::TestRunOutcome& outcome) {
        EXPECT_EQ(window.shown.back(), "home") << "the home screen is back before the outcome";
        outcomes.push_back(outcome);
    };

    session.run_test_script(story(), "  smoke  ", {" look ", "", "   ", "north"}, report);
    ASSERT_TRUE(session._test_run);
    EXPECT_EQ(session._test_run->plan.name, "smoke");
    EXPECT_EQ(session._test_run->plan.commands, (std::vector<std::string>{"look", "north"}));
    ASSERT_EQ(timers.pending(), 1u);
    EXPECT_EQ(timers.started.back()->milliseconds, 30000);

    // Quitting during the run asks nothing and fails it.
    session.quit_game();
    EXPECT_TRUE(prompter.questions.empty());
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(outcomes[0].success);
    EXPECT_EQ(outcomes[0].message, "The automated test was stopped because the game was quit.");
    EXPECT_EQ(outcomes[0].commands_total, 2);
    EXPECT_EQ(engines.last().stops, 1);
    EXPECT_EQ(timers.pending(), 0u);
    // The stopped interpreter's report is the player's own doing.
    interpreter_ends(engines.last(), 0);
    EXPECT_FALSE(session._suppress_next_exit);
    EXPECT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(prompter.messages.empty());

    session.run_test_script(story(), "", {}, report);
    EXPECT_EQ(session._test_run->plan.name, "Unnamed test");
    interpreter_ends(engines.last(), 0);
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[1].message, "The interpreter stopped with exit code 0.");
    EXPECT_TRUE(prompter.messages.empty()) << "a test run's end shows no box";

    session.run_test_script(story(), "slow", {"look"}, report);
    timers.fire_pending();
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[2].message, "The game did not request its first command in time.");
    EXPECT_FALSE(session._test_run);

    // Without a callback the run still ends the same way.
    session.run_test_script(story(), "quiet", {"look"}, {});
    session.quit_game();
    EXPECT_FALSE(session._test_run);
    EXPECT_EQ(window.shown.back(), "home");
}

TEST_F(Session, TheHomeScreenStopsAWaitingOpeningSpeech) {
    session.launch_game(story());
    session._opening_speech_timer = timers.start_once(500, [] { FAIL() << "the opening speech must not run"; });
    session._opening_speech_parts = {"West of House"};
    session.quit_game();  // answered No: the game stays
    session.home_screen_shown();
    EXPECT_EQ(session._opening_speech_timer, nullptr);
    EXPECT_TRUE(session._opening_speech_parts.empty());
    EXPECT_FALSE(session._opening_speech_pending);
    EXPECT_FALSE(session._game_screen_active);
    timers.fire_pending();
    session.home_screen_shown();  // with no timer it only resets
    EXPECT_FALSE(session.selected_format);
}

TEST_F(Session, TheRuntimeProblemsListSkipsARepeatWithinTheSameSecond) {
    clock = time::Clock::time_point(std::chrono::seconds(1'700'000'000));
    session._record_error("Disk full.");
    session._record_error("Disk full.");
    clock += std::chrono::milliseconds(400);
    session._record_error("Disk full.");
    EXPECT_EQ(session.runtime_errors.size(), 1u);
    clock += std::chrono::seconds(1);
    session._record_error("Disk full.");
    ASSERT_EQ(session.runtime_errors.size(), 2u);
    EXPECT_EQ(session.runtime_errors[0], time::local_iso_seconds(clock - std::chrono::milliseconds(1400)) + ": Disk full.");
}

TEST(SessionFormat, ComesFromTheSuffixInAnyLetterCase) {
    TempDir dir;
    write_file(dir / "broken.blorb", "not a blorb");
    const std::pair<fs::path, const char*> cases[] = {
        {"a.GBLORB", "glulx"}, {"a.ulx", "glulx"},         {"a.glb", "glulx"},
        {"a.GAM", "tads"},     {"a.t3", "tads"},           {"a.zblorb", "zcode"},
        {"a.z5", "zcode"},     {"story", "zcode"},         {dir / "broken.blorb", "unknown"},
        {dir / "missing.blb", "unknown"},
    };
    for (const auto& [path, format] : cases) EXPECT_EQ(GameSession::_format_for_path(path), format) << path;
}

TEST_F(Session, OpenFileOffersTheFiltersOfItsFormat) {
    const char* ALL =
        "All supported games|*.z1;*.z2;*.z3;*.z4;*.z5;*.z6;*.z7;*.z8;*.zblorb;*.blorb;*.blb;*.ulx;*.gblorb;*.glb;*.t3;"
        "*.gam|Z-machine games|*.z1;*.z2;*.z3;*.z4;*.z5;*.z6;*.z7;*.z8;*.zblorb;*.blorb;*.blb|Glulx games|*.ulx;*.gblorb;"
        "*.glb;*.blorb;*.blb|TADS games|*.t3;*.gam|All files|*.*";
    const char* GLULX = "Glulx games|*.ulx;*.gblorb;*.glb;*.blorb;*.blb|All files|*.*";
    const char* TADS = "TADS games|*.t3;*.gam|All files|*.*";
    const char* ZCODE = "Z-code games|*.z1;*.z2;*.z3;*.z4;*.z5;*.z6;*.z7;*.z8;*.blb;*.blorb;*.zblorb|All files|*.*";
    struct Case {
        std::optional<std::string> argument;
        std::optional<std::string> selected;
        const char* wildcard;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, ALL}, {"glulx", std::nullopt, GLULX}, {"tads", "glulx", TADS},
        {"zcode", std::nullopt, ZCODE},    {"adrift", std::nullopt, ZCODE}, {std::nullopt, "glulx", GLULX},
        {"", "tads", TADS},
    };
    for (const Case& c : cases) {
        session.selected_format = c.selected;
        session.openfile(c.argument);
        EXPECT_EQ(prompter.wildcards.back(), std::string("Please choose the game to open.|") + c.wildcard);
    }
    EXPECT_TRUE(engines.made.empty()) << "Cancel launches nothing";

    prompter.files = {story()};
    session.openfile();
    EXPECT_EQ(engines.made.size(), 1u);
}

TEST_F(Session, ViewerAndSpeechCommandsThatNeedNoGame) {
    session.view_command_history();
    session.command_history = {"look", "take lamp"};
    session.view_command_history();
    ASSERT_EQ(prompter.texts.size(), 2u);
    EXPECT_EQ(prompter.texts[0], std::make_pair(std::string("Command history"), std::string("No commands have been entered.")));
    EXPECT_EQ(prompter.texts[1].second, "1. look\n2. take lamp");

    session.save_transcript();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "There is no active game transcript to save.");
    EXPECT_EQ(prompter.messages[0].caption, "Save transcript");

    for (const char* ignored : {"", "a", "12", "-"}) session.repeat_output(ignored);
    EXPECT_TRUE(spoken->calls.empty());
    session.repeat_output("0");
    session.repeat_output("9");
    ASSERT_EQ(spoken->calls.size(), 2u);
    EXPECT_EQ(spoken->calls[0], std::make_pair(std::string("There is no output stored for that position."), true));
}

}  // namespace
}  // namespace quill
