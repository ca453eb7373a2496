/*
 * Drives a whole game session, from launch to end, against fakes for the engines, window,
 * prompter, speech, timers and GUI queue, and checks what the player would see and hear, what the
 * game is sent and what lands on disk. A test launches a story, lets the fake adapter report from
 * a thread of its own, runs the steps this posted as the GUI thread would, and fires timers by
 * their length instead of sitting them out. The wall clock and the monotonic clock are fixture
 * fields that a test moves by hand. The fixtures build on one another: the base one launches and
 * types, the next starts after the opening speech, and the last gathers the outcomes of test runs.
 * The fakes keep their records through a whole test, so a loop over a table clears what it
 * compares and queues a Yes where the next launch replaces a running game.
 */
#include "main/game_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <deque>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "adapters/registry.h"
#include "main/file_filters.h"
#include "main/save_restore_input.h"
#include "main/session_fakes.h"
#include "main/session_harness.h"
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
using testing_support::RecordingView;
using testing_support::RecordingWindow;
using testing_support::ScriptedPrompter;
using testing_support::TempDir;
using testing_support::read_file;
using testing_support::write_file;

// Made before the harness, which builds its registry from them.
struct WithFakeEngines {
    FakeEngines engines;
};

// Bases are constructed in the order they are listed, so the engines exist by the time the
// constructor hands their factories to the harness. As a plain member of this class they would
// come to life only after the harness, and the registry would be built from an object that does
// not exist yet.
class Session : public ::testing::Test, protected WithFakeEngines, protected testing_support::SessionHarness {
protected:
    // Both lambdas read the fields through this at each call, so a test that assigns clock or adds
    // to seconds changes what the session sees from then on. The fields are initialised after the
    // bases, so the lambdas must not be called while the harness is still being constructed.
    Session() : SessionHarness(engines.factories(), [this] { return clock; }, [this] { return seconds; }) {}

    // Writes a story file into the games folder below the save folder and returns its path. The
    // suffix decides the format, so the default name gives a Z-machine game and a name such as
    // "Choices.ulx" a Glulx one. Calling it again with the same name rewrites the same file.
    fs::path story(const std::string& name = "Lantern.z5") {
        fs::path path = save / "games" / name;
        write_file(path, "story");
        return path;
    }

    // The adapter reports its end from its own thread; the GUI thread runs it.
    void interpreter_ends(testing_support::FakeAdapterState& adapter, int code, const std::string& error = "") {
        // The helper below also runs the GUI queue, so the session has already handled the end
        // when this returns. Anything the adapter posted earlier without running the queue is
        // handled in the same go, ahead of the exit.
        on_reader_thread([&] { adapter.callbacks.on_exit(code, error); });
    }

    // Runs an adapter's reports on a thread of their own, as its reader
    // thread would, then lets the GUI thread handle what they posted.
    void on_reader_thread(const std::function<void()>& reports) {
        // Joining before the queue runs makes the order certain: every report is posted before the
        // first is handled, and the references the reports capture stay alive for as long as the
        // thread needs them. A test that needs something to happen between two reports has to make
        // two calls.
        std::thread reader(reports);
        reader.join();
        gui->run_pending();
    }
    // The running game prints passages.
    void game_prints(const std::vector<std::string>& passages) {
        // The adapter is looked up before the thread starts, so the passages belong to the engine
        // made last at the time of the call. Each passage is one output report, and all of them
        // are queued before the session sees the first.
        auto& game = engines.last();
        on_reader_thread([&] {
            for (const std::string& passage : passages) game.callbacks.on_output(passage);
        });
    }
    // The player types a line and presses Enter.
    void enter(const std::string& line) {
        // The text replaces whatever stood in the input line, as process_enter reads the line from
        // the view and not from an argument. An empty string is therefore the same as pressing
        // Enter alone.
        window.view->input = line;
        session.process_enter();
    }
    // Fires the pending timers of that length.
    void fire(int milliseconds) {
        // The size is read again in each round and the timer is held by a copy, because firing may
        // start new timers and make the list grow. New timers of the same length are fired in the
        // same call, so one that keeps starting its like would keep this loop busy; fire_once is
        // there for a single round. Marking the timer stopped first keeps it from firing twice.
        for (std::size_t i = 0; i < timers.started.size(); ++i) {
            auto timer = timers.started[i];
            if (timer->stopped || timer->milliseconds != milliseconds) continue;
            timer->stopped = true;
            timer->fire();
        }
    }
    // Fires the pending timers of that length, not those they start.
    void fire_once(int milliseconds) { timers.fire_pending_of(milliseconds); }
    // The player has stopped typing long enough for what waits on it.
    void typing_stops() {
        // Each round lets one look at the input line pass, and the rounds go on until their
        // lengths add up to the quiet time. If that time is not a whole multiple of a look, the
        // last round covers the rest. The input line must stay unchanged meanwhile, or the session
        // would see typing.
        for (int quiet = 0; quiet < TYPING_QUIET_MS; quiet += TYPING_CHECK_MS) fire_once(TYPING_CHECK_MS);
    }
    std::vector<std::string> spoken_texts() const {
        std::vector<std::string> texts;
        // The interrupt flag becomes a suffix of the text, so one comparison of string lists
        // checks the words, their order and whether each cut off the speech before it.
        for (const auto& [text, interrupt] : spoken->calls) texts.push_back(text + (interrupt ? " [interrupting]" : ""));
        return texts;
    }

    // Starts at the real time, which is enough where only the order of events matters. Tests that
    // compare file names, headings or recorded problems set it themselves, and it then stands
    // still until they move it.
    time::Clock::time_point clock = time::Clock::now();
    // The monotonic clock, far from its start.
    double seconds = 1000.0;
};

// 7 March 2025 at 21:05:09, local time.
time::Clock::time_point march_seventh() {
    std::tm tm{};
    tm.tm_year = 2025 - 1900;
    // Months count from 0, so 2 is March; the year above counts from 1900, so 2025 is stored as
    // 125.
    tm.tm_mon = 2;
    tm.tm_mday = 7;
    tm.tm_hour = 21;
    tm.tm_min = 5;
    tm.tm_sec = 9;
    // With -1, mktime finds out by itself whether daylight saving holds on that date. The result
    // then reads 21:05:09 on the local clock in whichever time zone the test runs, which the
    // expected file names and headings depend on.
    tm.tm_isdst = -1;
    return time::Clock::from_time_t(std::mktime(&tm));
}

// Follows one successful launch through everything it touches: screen, status line, adapter,
// turns, recent games and transcript. The generation goes from 0 to 1, and that number is what
// later lets the session tell reports of this game from those of an older one.
TEST_F(Session, ALaunchShowsTheGameScreenStartsTheInterpreterAndRecordsTheGame) {
    EXPECT_EQ(session.game_generation(), 0);
    clock = march_seventh();
    session.selected_format = "zcode";
    const fs::path path = story();
    // The detour through ".." stands for the same file, so the adapter, the session's own path and
    // the recent list must all hold the canonical form. Otherwise one story could be listed under
    // several spellings of its path.
    session.launch_game(save / "games" / ".." / "games" / "Lantern.z5");

    EXPECT_EQ(window.shown, std::vector<std::string>{"game"});
    EXPECT_TRUE(session.game_screen_active());
    EXPECT_EQ(window.view->status, "No status information available.");
    ASSERT_EQ(engines.made.size(), 1u);
    EXPECT_EQ(engines.last().story, fs::canonical(path));
    EXPECT_EQ(engines.last().working_directory, save.path());
    EXPECT_EQ(session.game_path, fs::canonical(path));
    EXPECT_EQ(session.game_generation(), 1);
    // The session opens with a turn that has no command. It gathers the text printed before the
    // player's first command, which is why later tests count one turn more than the commands they
    // send.
    ASSERT_EQ(session.session.turns.size(), 1u);
    EXPECT_EQ(session.session.current().command, "");
    EXPECT_TRUE(session.opening_speech_pending());
    EXPECT_EQ(session.selected_format, "zcode") << "the format screen's format stays while the game runs";

    const std::vector<RecentGame> games = recent.load();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].path, fs::canonical(path).string());
    EXPECT_EQ(games[0].format, "zcode");
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_TRUE(session.runtime_errors.empty());

    // Its automatic transcript exists from the start, holding the heading.
    const fs::path transcript = save / "transcripts" / "Lantern 2025-03-07 21-05-09.txt";
    // The file name carries the date and time down to the second, with dashes where a clock would
    // have colons, while the heading stops at the minute. The first line names the story with its
    // suffix.
    EXPECT_EQ(session.automatic_transcript_path(), transcript);
    EXPECT_EQ(read_file(transcript), "Lantern.z5\nTranscript created 07 March 2025 at 21:05\n");
}

// Two launches within one clock second, in a folder where the plain name for that second is
// already taken. The session must look for a free name each time and leave the existing file as it
// is, since that file may belong to another running player.
TEST_F(Session, GamesOpenedInTheSameSecondEachKeepAnAutomaticTranscriptOfTheirOwn) {
    clock = march_seventh();
    const fs::path folder = save / "transcripts";
    // Another player on this save folder opened the game in this second.
    write_file(folder / "Lantern 2025-03-07 21-05-09.txt", "the other player's turns");
    std::vector<fs::path> files;
    for (int launch = 0; launch < 2; ++launch) {
        // The second launch finds the first game still running and asks before replacing it, so a
        // Yes has to be ready. The first launch asks nothing; assigning the list anew in each
        // round keeps an unused answer from piling up.
        prompter.answers = {true};
        session.launch_game(story());
        ASSERT_TRUE(session.automatic_transcript_path());
        files.push_back(*session.automatic_transcript_path());
    }
    // Numbering starts at 2 because the unnumbered name counts as the first. The first launch
    // finds it taken and gets "(2)"; the second finds both taken and gets "(3)".
    EXPECT_EQ(files, (std::vector<fs::path>{folder / "Lantern 2025-03-07 21-05-09 (2).txt",
                                            folder / "Lantern 2025-03-07 21-05-09 (3).txt"}));
    EXPECT_EQ(read_file(folder / "Lantern 2025-03-07 21-05-09.txt"), "the other player's turns");
    // The heading's first line, "Lantern.z5" and its line break, is 11 characters long. Seeing it
    // in both files shows that each launch wrote its own transcript and not merely picked a name.
    for (const fs::path& file : files) EXPECT_EQ(read_file(file).substr(0, 11), "Lantern.z5\n");
}

// Three launches fail at three different points: before an adapter can be chosen, while the
// interpreter starts, and after it has started. The player must end up in the same state each
// time, with one box, one recorded problem, no adapter and the home screen.
TEST_F(Session, AFailedLaunchIsRecordedShownAndFollowedByTheHomeScreen) {
    struct Case {
        const char* name;
        const char* file;
        bool fail_start;
        bool fail_timers;  // a test run whose time-out cannot be armed: a step after the start fails
        const char* reason;
        int stops;  // stops of the adapter that was made, if any
    };
    const Case cases[] = {
        {"no engine takes the file", "notes.txt", false, false, "The file's name ends in \".txt\", and no engine plays such a file. Story files play under the "
         "suffixes .z1 to .z8, .zblorb, .ulx, .gblorb, .glb, .blorb, .blb, .t3 and .gam.", 0},
        {"the interpreter is missing", "Lantern.z5", true, false, "The interpreter could not be found.", 0},
        // Started, then a later step fails: the interpreter must not go on
        // running unseen behind the home screen.
        {"a step after the start fails", "Lantern.z5", false, true, "No timer could be started.", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets engines and a harness of its own instead of the fixture's, so files,
        // recent games, messages and problems start empty. The engines are declared first and
        // configured before the harness is built, as it takes their factories.
        FakeEngines local;
        local.fail_start = c.fail_start;
        testing_support::SessionHarness harness(local.factories());
        harness.timers.fail = c.fail_timers;
        const TempDir& other = harness.save;
        const RecentGamesStore& local_recent = harness.recent;
        const ScriptedPrompter& local_prompter = harness.prompter;
        const RecordingWindow& local_window = harness.window;
        GameSession& s = harness.session;
        const fs::path path = other / c.file;
        write_file(path, "story");

        if (c.fail_timers)
            s.run_test_script(path, "smoke", {"look"}, {});
        else
            s.launch_game(path);

        // The game screen is already up when the start is tried, so a failure has to lead back
        // from it. The order of the two names shows that the player is not left on a game screen
        // without a game.
        EXPECT_EQ(local_window.shown, (std::vector<std::string>{"game", "home"}));
        EXPECT_FALSE(s.game_screen_active());
        EXPECT_EQ(s.adapter, nullptr);
        ASSERT_EQ(local_prompter.messages.size(), 1u);
        const auto& box = local_prompter.messages[0];
        EXPECT_EQ(box.caption, "Launch error");
        EXPECT_EQ(box.kind, MessageKind::FAILURE);
        EXPECT_EQ(box.text, std::string("The game could not be started.\n\n") + c.reason);
        ASSERT_EQ(s.runtime_errors.size(), 1u);
        // An entry starts with 19 characters of date and time, then a colon and a blank, so its
        // message begins at index 21. Other tests here rely on the same layout when they compare
        // substr(21).
        const std::string& entry = s.runtime_errors[0];
        // "YYYY-MM-DDTHH:MM:SS: " in local time, then the message.
        ASSERT_GT(entry.size(), 21u);
        EXPECT_EQ(entry[10], 'T');
        EXPECT_EQ(entry.substr(19, 2), ": ");
        EXPECT_EQ(entry.substr(21), "Could not launch " + fs::canonical(path).string() + ": " + c.reason);
        // A file that no engine takes leaves no adapter to look at, and last() needs one. Where an
        // adapter was made, one whose start failed must not be stopped, while one that did start
        // must be stopped exactly once.
        if (!local.made.empty()) {
            EXPECT_EQ(local.last().stops, c.stops);
        }
        EXPECT_EQ(s.game_path, fs::canonical(path)) << "the failed game's path stays";
        // A game that could not be started is not added to the recent games, although its path
        // stays in the session.
        EXPECT_TRUE(local_recent.load().empty());
    }
}

// Failing to store the recent games is a side matter: it is recorded, but it must neither stop the
// interpreter nor put up a box. A folder with the temporary file's name provokes the failure,
// since no file can be written in its place.
TEST_F(Session, AGameWhoseRecentListCannotBeWrittenPlaysOn) {
    fs::create_directories(save / "recent_games.json.tmp");  // the list's temporary file cannot be made
    session.launch_game(story());
    EXPECT_EQ(window.shown, std::vector<std::string>{"game"});
    EXPECT_NE(session.adapter, nullptr);
    EXPECT_EQ(engines.last().stops, 0);
    EXPECT_TRUE(prompter.messages.empty());
    ASSERT_EQ(session.runtime_errors.size(), 1u);
    // The compared part is 49 characters long, up to and including the blank after the colon. What
    // follows is the reason given for the failed write, which can differ between systems, so it is
    // left out of the comparison.
    EXPECT_EQ(session.runtime_errors[0].substr(21, 49), "The game could not be added to the recent games: ");
    game_prints({"West of House"});
    EXPECT_EQ(window.view->output, "West of House\n");
}

// A launch over a running game goes through a question, the stop of the old adapter and a new
// generation. No must leave all of this untouched; Yes must carry on even when the old interpreter
// refuses to stop, with the refusal only recorded.
TEST_F(Session, AnotherLaunchAsksFirstAndDropsTheOldGamesLateEvents) {
    session.launch_game(story("First.z5"));
    auto& first = *engines.made[0];

    // With No the second story is neither started nor given a generation: the session stays at 1
    // and the first adapter is not stopped.
    prompter.answers = {false};
    session.launch_game(story("Second.z5"));
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0],
              std::make_pair(std::string("Close the current game and open another one?"), std::string("Open another game")));
    EXPECT_EQ(engines.made.size(), 1u) << "No changes nothing";
    EXPECT_EQ(first.stops, 0);
    EXPECT_EQ(session.game_generation(), 1);

    // The stop is made to fail in order to show that replacing the game does not depend on it. The
    // stop is still tried once, the failure goes to the recorded problems, and the new game starts
    // all the same.
    first.fail_stop = true;
    prompter.answers = {true};
    session.launch_game(story("Second.z5"));
    EXPECT_EQ(first.stops, 1);
    ASSERT_EQ(engines.made.size(), 2u);
    EXPECT_EQ(session.game_generation(), 2);
    ASSERT_EQ(session.runtime_errors.size(), 1u);
    EXPECT_NE(session.runtime_errors[0].find(": The previous interpreter did not close cleanly: The interpreter would not stop."),
              std::string::npos);

    // Reports the replaced game still makes carry its own generation.
    first.callbacks.on_output("From the old game.");
    // The output above was only posted; this call runs the queue, so both late reports are handled
    // here. They belong to generation 1 while the session is at 2, and are dropped: no text, no
    // box, and the new game keeps its adapter.
    interpreter_ends(first, 7, "Old game crashed.");
    EXPECT_EQ(window.view->output, "");
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_TRUE(session.game_screen_active());
    EXPECT_NE(session.adapter, nullptr);

    engines.last().callbacks.on_output("West of House");
    gui->run_pending();
    EXPECT_EQ(window.view->output, "West of House\n");
}

// The exit code and the error text together decide what is recorded, shown and said. An error text
// wins over the code, code 0 without a text is a normal end, and a negative code is explained in
// words instead of being read out as a number.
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
        // Killed by a signal: no code to read out.
        {-9, "", "Interpreter stopped with exit code -9.", "Interpreter stopped",
         "The game's engine was ended from outside the player, by the system or another program, so the game "
         "stopped."},
        {2, "Fatal error: bad story.", "Interpreter error: Fatal error: bad story.", "Interpreter message",
         "Fatal error: bad story."},
    };
    // What the box says is heard by the time it shows.
    std::vector<std::string> heard_at_box;
    // Taking a copy of the speech at the moment the box opens proves the order. Looking only
    // afterwards could not tell whether the words came before the box or behind it.
    prompter.on_message = [&](const ScriptedPrompter::Message&) { heard_at_box = spoken_texts(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        session.runtime_errors.clear();
        prompter.messages.clear();
        spoken->calls.clear();
        heard_at_box.clear();
        window.shown.clear();
        session.launch_game(story());
        // A command is left waiting on purpose. The end of the game has to empty the queue, or the
        // command could go to whatever game is launched next.
        session.command_queue = {"north"};
        // A game that ends at once says its last words within the opening
        // pause: they are heard all the same, before the home screen.
        auto& game = engines.last();
        // Both reports are posted before either is handled, and the opening pause's timer has not
        // fired. The last words are thus still being held back when the exit arrives, and the exit
        // has to release them rather than drop them.
        on_reader_thread([&] {
            game.callbacks.on_output("The story ends here.");
            game.callbacks.on_exit(c.code, c.error);
        });
        std::vector<std::string> heard = {"The story ends here."};
        // A normal end is said too: the home screen comes for a reason.
        heard.push_back(*c.caption ? c.shown : "The game ended.");
        EXPECT_EQ(spoken_texts(), heard);
        // An empty string in the table is recognised by its first character being the terminator.
        // An empty caption marks a normal end, which gets no box and goes home without waiting for
        // the player to stop typing.
        if (*c.caption) {
            // Shown in the output too; the box waits while the player types,
            // and what is typed stays in the input line.
            EXPECT_NE(window.view->output.find(std::string("[") + c.shown + "]\n"), std::string::npos);
            // The input line differs at each look, so the quiet time starts over each time and
            // neither the box nor the home screen may appear. A box opening now would take the
            // keys meant for the input line.
            for (const char* typing : {"l", "lo", "loo", "look"}) {
                window.view->input = typing;
                fire_once(TYPING_CHECK_MS);
            }
            EXPECT_TRUE(prompter.messages.empty());
            EXPECT_EQ(window.shown, (std::vector<std::string>{"game"}));
            EXPECT_EQ(window.view->input, "look");
            // Now the line stays "look" for the whole quiet time. Only then does the box open and
            // the home screen follow, with the last words already spoken.
            typing_stops();
            EXPECT_EQ(heard_at_box, heard);
        }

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

// Three quits in a row: without a game, answered with No, and answered with Yes while the
// interpreter refuses to stop. The game must be gone for the player even in the last case, with
// only a recorded problem to show for it.
TEST_F(Session, QuittingAsksStopsAndIgnoresTheStoppedGamesExitReport) {
    session.quit_game();
    EXPECT_TRUE(prompter.questions.empty()) << "no game, no question";

    session.launch_game(story());
    auto& game = engines.last();
    // No answer has been queued, which the scripted prompter treats as No. The question is asked,
    // but the adapter is not stopped and the game screen stays.
    session.quit_game();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0], std::make_pair(std::string("Quit the current game and return to the home screen?"),
                                                    std::string("Quit game")));
    EXPECT_EQ(game.stops, 0) << "No keeps the game";
    EXPECT_TRUE(session.game_screen_active());

    game.fail_stop = true;
    prompter.answers = {true};
    session.receive_status("Kitchen");
    session.quit_game();
    EXPECT_EQ(game.stops, 1);
    EXPECT_EQ(session.adapter, nullptr);
    // Quitting raises the generation as a launch does, here from 1 to 2. It is this step that
    // makes reports still on their way from the stopped interpreter count as old.
    EXPECT_EQ(session.game_generation(), 2);
    EXPECT_EQ(session.status_text(), "");
    EXPECT_EQ(window.shown.back(), "home");
    ASSERT_EQ(session.runtime_errors.size(), 1u);
    EXPECT_EQ(session.runtime_errors[0].substr(21), "Could not stop the game cleanly: The interpreter would not stop.");

    // The stopped interpreter now reports an exit with an error text, which would normally bring a
    // box and a recorded problem. It belongs to generation 1 and is ignored, so the list still
    // holds just the failed stop.
    interpreter_ends(game, 1, "Killed.");
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(session.runtime_errors.size(), 1u);
}

// The creator hands a game to the player with where the focus goes back
// once the game has ended: told once, after the home screen, however the
// game ends; a game another launch replaces, or one not launched, tells nothing.
TEST_F(Session, AGameWithSomewhereToReturnToTellsItOnceAfterTheHomeScreen) {
    std::vector<std::string> told;
    // Makes a return callback that notes its own label together with the screen shown last. An
    // entry such as "quit after home" therefore proves both that it was called and that the home
    // screen was already up.
    const auto back = [&](const char* which) {
        return [&told, &window = window, which] { told.push_back(std::string(which) + " after " + window.shown.back()); };
    };
    session.launch_game(story(), std::nullopt, back("quit"));
    EXPECT_TRUE(told.empty());
    prompter.answers = {true};
    session.quit_game();
    session.launch_game(story(), std::nullopt, back("ended"));
    interpreter_ends(engines.last(), 0);
    EXPECT_EQ(told, (std::vector<std::string>{"quit after home", "ended after home"}));
    // The same interpreter reports its end a second time. The callback went with the first report,
    // so nothing is added.
    interpreter_ends(engines.last(), 0);
    EXPECT_EQ(told.size(), 2u) << "once only";

    // A callback belongs to its own launch. The refused launch must not put its callback in place
    // of the running game's, and the game that replaces it brings none, so the final quit tells
    // nothing and the count stays at 2.
    session.launch_game(story(), std::nullopt, back("replaced"));
    prompter.answers = {false};
    session.launch_game(story(), std::nullopt, back("refused"));
    prompter.answers = {true};
    session.launch_game(story());
    prompter.answers = {true};
    session.quit_game();
    EXPECT_EQ(told.size(), 2u) << "the replaced game's return went with it";
}

// Runs several test scripts one after another to show how a run ends by a quit, by the
// interpreter's end and by its time-out. Each end gives one outcome and no box, unlike the same
// events in a game the player started.
TEST_F(Session, ATestRunEndsWithAnOutcomeAfterTheHomeScreenIsBack) {
    std::vector<creator_ui::TestRunOutcome> outcomes;
    auto report = [&](const creator_ui::TestRunOutcome& outcome) {
        EXPECT_EQ(window.shown.back(), "home") << "the home screen is back before the outcome";
        outcomes.push_back(outcome);
    };

    // The name is trimmed and blank commands are dropped before the run begins: "  smoke  "
    // becomes "smoke", and of the four commands " look ", "", "   " and "north" two remain. The
    // outcome's total counts those two, not the four given.
    session.run_test_script(story(), "  smoke  ", {" look ", "", "   ", "north"}, report);
    ASSERT_TRUE(session.test_run());
    EXPECT_EQ(session.test_run()->plan.name, "smoke");
    EXPECT_EQ(session.test_run()->plan.commands, (std::vector<std::string>{"look", "north"}));
    // Only the run's time-out is pending, armed at launch and waiting for the first prompt. Any
    // end of the run has to stop it, or it would fire into a later game.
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
    EXPECT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(prompter.messages.empty());

    // The next run's end is reported again: the stopped game's report was
    // the only one passed over.
    session.run_test_script(story(), "", {}, report);
    EXPECT_EQ(session.test_run()->plan.name, "Unnamed test");
    // Code 0 is a normal end for a player's game, but a script whose interpreter goes away before
    // the final prompt has not finished. The outcome therefore names the code even when it is 0.
    interpreter_ends(engines.last(), 0);
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[1].message, "The interpreter stopped with exit code 0.");
    EXPECT_TRUE(prompter.messages.empty()) << "a test run's end shows no box";

    session.run_test_script(story(), "slow", {"look"}, report);
    // The time-out fires before any prompt has come, so the message speaks of the first command.
    // After a command has been sent, the same timer leads to a message that names that command.
    timers.fire_pending();
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[2].message, "The game did not request its first command in time.");
    EXPECT_FALSE(session.test_run());

    // Without a callback the run still ends the same way.
    session.run_test_script(story(), "quiet", {"look"}, {});
    session.quit_game();
    EXPECT_FALSE(session.test_run());
    EXPECT_EQ(window.shown.back(), "home");
}

// Calls the home screen's own entry point while the opening words are still held back. The pause's
// timer has to be stopped and the gathered text dropped, or the home screen would be talked over
// by a game the player has left.
TEST_F(Session, TheHomeScreenStopsAWaitingOpeningSpeech) {
    session.launch_game(story());
    ASSERT_TRUE(session.opening_speech_pending());
    game_prints({"West of House."});
    // Counts only timers of 500 milliseconds that are still running, so other waits the session
    // may have started do not disturb the count.
    const auto opening_pauses = [&] {
        return std::count_if(timers.started.begin(), timers.started.end(),
                             [](const auto& timer) { return !timer->stopped && timer->milliseconds == 500; });
    };
    ASSERT_EQ(opening_pauses(), 1) << "the opening pause holds the first words back";
    session.quit_game();  // answered No: the game stays
    session.home_screen_shown();
    EXPECT_EQ(opening_pauses(), 0) << "the opening pause's timer is stopped";
    EXPECT_FALSE(session.opening_speech_pending());
    EXPECT_FALSE(session.game_screen_active());
    timers.fire_pending();
    EXPECT_TRUE(spoken_texts().empty()) << "the gathered opening speech is dropped";
    session.home_screen_shown();  // with no timer it only resets
    // Arriving on the home screen also clears the chosen format, so a format picked for one game
    // does not limit the next file dialog.
    EXPECT_FALSE(session.selected_format);
    EXPECT_TRUE(spoken_texts().empty());
}

// Launches the same broken game four times. A repeat with the same time stamp and text is not
// listed again, but the box appears each time, because the player must learn of each failed
// attempt.
TEST_F(Session, TheRuntimeProblemsListSkipsARepeatWithinTheSameSecond) {
    engines.fail_start = true;
    const fs::path game = story();
    const std::string problem =
        "Could not launch " + fs::weakly_canonical(game).string() + ": The interpreter could not be found.";
    // Starting on a whole second makes the arithmetic plain. The three launches at 0, 0 and 400
    // milliseconds share one time stamp and give one entry; one second more is a new stamp and
    // gives a second.
    clock = time::Clock::time_point(std::chrono::seconds(1'700'000'000));
    session.launch_game(game);
    session.launch_game(game);
    clock += std::chrono::milliseconds(400);
    session.launch_game(game);
    EXPECT_EQ(session.runtime_errors, std::vector<std::string>{time::local_iso_seconds(clock) + ": " + problem});
    clock += std::chrono::seconds(1);
    session.launch_game(game);
    ASSERT_EQ(session.runtime_errors.size(), 2u);
    // The clock has moved by 400 milliseconds and then by a second, so taking 1400 milliseconds
    // off gives the time of the first entry again.
    EXPECT_EQ(session.runtime_errors[0], time::local_iso_seconds(clock - std::chrono::milliseconds(1400)) + ": " + problem);
    EXPECT_EQ(session.runtime_errors[1], time::local_iso_seconds(clock) + ": " + problem);
    EXPECT_EQ(prompter.messages.size(), 4u) << "every failed launch is told";
}

TEST(SessionFormat, ComesFromTheSuffixInAnyLetterCase) {
    TempDir dir;
    write_file(dir / "broken.blorb", "not a blorb");
    // The names without a folder exist nowhere, so their format comes from the suffix alone, and a
    // name with no suffix counts as Z-machine. A .blorb or .blb file can hold more than one kind
    // of game: if it holds no readable blorb, or is missing, the answer is "unknown".
    const std::pair<fs::path, const char*> cases[] = {
        {"a.GBLORB", "glulx"}, {"a.ulx", "glulx"},         {"a.glb", "glulx"},
        {"a.GAM", "tads"},     {"a.t3", "tads"},           {"a.zblorb", "zcode"},
        {"a.z5", "zcode"},     {"story", "zcode"},         {dir / "broken.blorb", "unknown"},
        {dir / "missing.blb", "unknown"},
    };
    for (const auto& [path, format] : cases) EXPECT_EQ(format_for_path(path), format) << path;
}

// Shows how the filter is chosen: the argument goes before the selected format, and without either
// the dialog offers all games. A cancelled dialog must start nothing.
TEST_F(Session, OpenFileOffersTheFiltersOfItsFormat) {
    const std::string ALL = open_game_wildcard(std::nullopt);
    const std::string GLULX = open_game_wildcard("glulx");
    const std::string TADS = open_game_wildcard("tads");
    const std::string ZCODE = open_game_wildcard("zcode");
    struct Case {
        std::optional<std::string> argument;
        std::optional<std::string> selected;
        std::string wildcard;
    };
    // "tads" wins over a selected "glulx", while an empty argument counts as none, so the selected
    // "tads" is used. An unknown format such as "adrift" falls back to the Z-machine filter
    // instead of failing.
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

    // The loop above had no file queued, so each of its dialogs counted as cancelled. With one
    // path waiting, the same call goes on to a launch.
    prompter.files = {story()};
    session.openfile();
    EXPECT_EQ(engines.made.size(), 1u);
}

// None of these commands may assume a running game. Each is called before any launch and has to
// answer with a text, a message or speech of its own.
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

    // Only a single digit names a position. Empty text, letters, signs and longer numbers are
    // passed over without a word, so a stray key does not interrupt the speech.
    for (const char* ignored : {"", "a", "12", "-"}) session.repeat_output(ignored);
    EXPECT_TRUE(spoken->calls.empty());
    // Both are proper positions, but nothing is stored for either, and the player hears that. The
    // answer interrupts, as it responds to a key just pressed.
    session.repeat_output("0");
    session.repeat_output("9");
    ASSERT_EQ(spoken->calls.size(), 2u);
    EXPECT_EQ(spoken->calls[0], std::make_pair(std::string("There is no output stored for that position."), true));
}

// ---------------------------------------------------------------- output, prompts and speech

class Playing : public Session {
protected:
    // A game on the game screen whose opening pause is over and whose
    // opening text ("Opening.") has been spoken; output and speech start empty.
    void start_playing(const std::string& name = "Lantern.z5") {
        // Firing the pending timers ends the opening pause, so the held "Opening." is spoken
        // before the records are cleared. What the game prints afterwards is spoken as it comes. A
        // test that calls this while a game is still running must queue a Yes first, since the
        // launch then asks.
        session.launch_game(story(name));
        game_prints({"Opening."});
        timers.fire_pending();
        window.view->output.clear();
        spoken->calls.clear();
    }
    // Every passage recorded after "Opening.".
    std::vector<std::string> recorded() const {
        // Puts the passages of all turns into one list, whichever turn they belong to, and drops
        // the first, the "Opening." printed by start_playing. A table can then list just the
        // passages its own case should have added.
        std::vector<std::string> all;
        for (const Turn& turn : session.session.turns) all.insert(all.end(), turn.passages.begin(), turn.passages.end());
        if (!all.empty()) all.erase(all.begin());
        return all;
    }
};

// Each passage is sorted into text, prompt marker and status line, and each part goes its own way:
// to the output, the record, the speech or the status line. A case states the result for all of
// them at once, so that a change in one place cannot slip by in another.
TEST_F(Playing, PassagesPromptsAndStatusLinesReachTheScreenAndSpeech) {
    // "Score: 1 " has 9 characters and the x's make 232, so the text is one character longer than
    // the 240 a status line may have. It would pass for a status line by its beginning, so only
    // the length decides here.
    const std::string long_status = "Score: 1 " + std::string(232, 'x');  // 241 characters
    struct Case {
        const char* name;
        bool speak_prompts;
        std::deque<std::string> queued;
        std::vector<std::string> passages;
        std::string output;
        std::vector<std::string> recorded;
        std::vector<std::string> speech;
        std::vector<std::string> sent;
        bool at_prompt;
        std::string status;
    };
    // One prompt releases one command. In the first case north and east wait, and the single "  >
    // " announces the prompt, sends north and shows "> north"; at_prompt is false because the
    // prompt is used up, and east waits for the next. With nothing queued the prompt stays open,
    // so at_prompt is true.
    const Case cases[] = {
        {"a bare prompt is neither shown nor recorded and releases the next command",
         true, {"north", "east"}, {"  >  "}, "> north\n", {}, {"Prompt"}, {"north"}, false, ""},
        {"a trailing prompt: the text without it, then the announcement",
         true, {}, {"You see a lamp.\n>"}, "You see a lamp.\n", {"You see a lamp."}, {"You see a lamp.", "Prompt"},
         {}, true, ""},
        {"two markers are text and a prompt", true, {}, {">>"}, ">\n", {">"}, {">", "Prompt"}, {}, true, ""},
        {"a question's own marker stays, and the prompt follows it", true, {}, {"Enter the door code>", ">"},
         "Enter the door code>\n", {"Enter the door code>"}, {"Enter the door code>", "Prompt"}, {}, true, ""},
        {"a second bare prompt in a row is not announced again", true, {}, {">", " > "}, "", {}, {"Prompt"}, {},
         true, ""},
        {"after a prompt that sent a command, the next one is announced again",
         true, {"wait"}, {">", ">"}, "> wait\n", {}, {"Prompt", "Prompt"}, {"wait"}, true, ""},
        {"one input request is announced once, whatever the game prints while it waits", true, {}, {">", "Hall.\n>"},
         "Hall.\n", {"Hall."}, {"Prompt", "Hall."}, {}, true, ""},
        {"prompts unannounced", false, {}, {"Hall.\n>", ">"}, "Hall.\n", {"Hall."}, {"Hall."}, {}, true, ""},
        {"a passage without a prompt ends the prompt", true, {}, {">", "More text."}, "More text.\n", {"More text."},
         {"Prompt", "More text."}, {}, false, ""},
        // Said before the prompt that ends the reply: the last of them.
        {"terminal status lines go to the status line only",
         true, {"look"}, {"Score: 10 Moves: 4", "Turns = 3 >"}, "> look\n", {}, {"Turns = 3", "Prompt"},
         {"look"}, false, "Turns = 3"},
        {"TIME: counts; Overtime and Timer do not", true, {}, {"TIME: 9:00", "Overtime: 5", "Timer: 5", ">"},
         "Overtime: 5\nTimer: 5\n", {"Overtime: 5", "Timer: 5"}, {"Overtime: 5", "Timer: 5", "TIME: 9:00", "Prompt"},
         {}, true, "TIME: 9:00"},
        {"a status text longer than 240 characters is ordinary output", true, {}, {long_status}, long_status + "\n",
         {long_status}, {long_status}, {}, false, ""},
        {"blank passages are dropped", true, {}, {"", " \n\t "}, "", {}, {}, {}, false, ""},
        {"game text that speaks of the time or the score stays game text", true, {},
         {"The clock face reads: Time: half past nine.", "Your score: 10 points.", "Moves: 3 of them were wise."},
         "The clock face reads: Time: half past nine.\nYour score: 10 points.\nMoves: 3 of them were wise.\n",
         {"The clock face reads: Time: half past nine.", "Your score: 10 points.", "Moves: 3 of them were wise."},
         {"The clock face reads: Time: half past nine.", "Your score: 10 points.", "Moves: 3 of them were wise."}, {},
         false, ""},
        // Shown as it stands; each run of blanks is said as one pause.
        {"a bar of a name and fields set apart by blanks is a status line", true, {},
         {" Entrance Hall      Score: 0    Moves: 1 ", "Hall.  It is late: Score: 2", ">"},
         "Hall.  It is late: Score: 2\n", {"Hall.  It is late: Score: 2"},
         {"Hall.  It is late: Score: 2", "Entrance Hall, Score: 0, Moves: 1", "Prompt"}, {}, true,
         "Entrance Hall      Score: 0    Moves: 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.speak_prompts = c.speak_prompts;
        start_playing();
        // Set directly and not typed, as a typed line would be sent at once or change the history.
        // The commands then wait for the prompts in the case's own passages.
        session.command_queue = c.queued;
        game_prints(c.passages);
        EXPECT_EQ(window.view->output, c.output);
        EXPECT_EQ(recorded(), c.recorded);
        EXPECT_EQ(spoken_texts(), c.speech);
        EXPECT_EQ(engines.last().sent, c.sent);
        EXPECT_EQ(session.at_prompt(), c.at_prompt);
        EXPECT_EQ(session.status_text(), c.status);
        prompter.answers = {true};  // the next launch replaces this game
    }
}

// A command that brings no prompt leaves the player without a sign of whether the game hangs.
// After a long wait the session says so once, whether the game prints on or stays silent; a prompt
// or a quit in the meantime cancels the notice.
TEST_F(Playing, AGameThatGoesOnWithoutAskingIsToldAsStillRunningOnce) {
    const std::string notice = "The game is still running and has not asked for input. To stop it, press Ctrl+Q.";
    const auto heard = [&] {
        const std::vector<std::string> texts = spoken_texts();
        return std::count(texts.begin(), texts.end(), notice);
    };
    struct Case {
        const char* label;
        std::function<void()> meanwhile;
        long told;
    } cases[] = {
        // A game that prints without end, or one that stopped reading.
        {"printing on", [&] { game_prints({"Again.", "Again."}); }, 1},
        {"silent", [] {}, 1},
        {"asked", [&] { game_prints({"Done.\n>"}); }, 0},
        {"quit", [&] {
             prompter.answers = {true};
             session.quit_game();
         }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        start_playing();
        // The prompt followed by a typed command puts the game into the state of working on an
        // input, which is what the notice is about. The speech is cleared in between so that only
        // what follows is counted.
        game_prints({">"});
        spoken->calls.clear();
        enter("wait");
        c.meanwhile();
        // Ends the ten-second wait. It is fired again further down to show that the notice is not
        // repeated while the same command is still running.
        fire(10000);
        EXPECT_EQ(heard(), c.told);
        fire(10000);
        EXPECT_EQ(heard(), c.told) << "told once";
        // The case that quits has no adapter left. The other cases are ended here, so that the
        // next start_playing finds no running game and asks nothing.
        if (session.adapter) {
            prompter.answers = {true};
            session.quit_game();
        }
    }

    // A game that loops from its start is told too.
    spoken->calls.clear();
    // This launch prints nothing and never asks for input, so the notice cannot depend on a first
    // prompt or a first command.
    session.launch_game(story());
    fire(500);
    fire(10000);
    EXPECT_EQ(heard(), 1);
}

// Lines typed ahead go to the interpreter at once, but their echoes wait. If each were shown when
// typed, "> wait" and "> inventory" would stand above the reply to look, both on screen and in the
// transcript.
TEST_F(Playing, CommandsTypedAheadStandEachAboveItsOwnReply) {
    start_playing();
    game_prints({">"});
    enter("look");
    enter("wait");
    enter("inventory");
    // All reach the game at once; each is shown as the game takes it.
    EXPECT_EQ(engines.last().sent, (std::vector<std::string>{"look", "wait", "inventory"}));
    EXPECT_EQ(window.view->output, "> look\n");
    // Each prompt marks the point where the game takes its next line. The one after "A hall."
    // brings up "> wait", the one after "Time passes." brings up "> inventory", and the last finds
    // nothing more waiting.
    game_prints({"A hall.\n>", "Time passes.", ">", "Time passes again.\n>"});
    EXPECT_EQ(window.view->output,
              "> look\nA hall.\n> wait\nTime passes.\n> inventory\nTime passes again.\n");
    ASSERT_EQ(session.session.turns.size(), 4u);
    const std::pair<std::string, std::vector<std::string>> turns[] = {
        {"look", {"A hall."}}, {"wait", {"Time passes."}}, {"inventory", {"Time passes again."}}};
    // Turn 0 holds the opening text, so the three commands are turns 1 to 3, hence the offset.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(session.session.turns[i + 1].command, turns[i].first);
        EXPECT_EQ(session.session.turns[i + 1].passages, turns[i].second);
    }

    // What the game never took is not recorded as taken once it has gone.
    enter("north");
    enter("south");
    interpreter_ends(engines.last(), 0);
    // The game was working on north when it ended. South had been sent too, but no prompt showed
    // that it was taken, so it opens no turn and the record ends with north.
    EXPECT_EQ(session.session.turns.back().command, "north");
}

// Opening texts often come in several pieces. They are shown at once, but spoken together when a
// short pause ends, so that the words of one piece do not get in the way of the next.
TEST_F(Playing, TheOpeningTextsAreSpokenOnceWhenThePauseEnds) {
    clock = march_seventh();
    session.launch_game(story());
    auto& game = engines.last();
    // All three reports arrive within the pause. The status line comes between two texts, but it
    // is said after them and before the prompt, as with any later reply.
    on_reader_thread([&] {
        game.callbacks.on_output("Welcome.");
        game.callbacks.on_status("Score: 0");
        game.callbacks.on_output("  West of House\n>");
    });
    EXPECT_EQ(window.view->output, "Welcome.\nWest of House\n") << "shown at once";
    EXPECT_TRUE(spoken->calls.empty()) << "held back";
    // Stopped timers are counted too. If each new passage stopped the timer and started another,
    // the count would be 3 instead of 1, and a game that prints steadily could put off its opening
    // speech for ever.
    const auto opening_timers = [&] {
        return std::count_if(timers.started.begin(), timers.started.end(),
                             [](const auto& timer) { return timer->milliseconds == 500; });
    };
    ASSERT_EQ(opening_timers(), 1) << "one timer, not restarted";
    timers.fire_pending();
    // Together, in the order they came, each heard apart from the next; the
    // status line in its place, before the prompt.
    const std::vector<std::string> opening = {"Welcome.", "West of House", "Score: 0", "Prompt"};
    EXPECT_EQ(spoken_texts(), opening);
    game_prints({"Later."});
    std::vector<std::string> later = opening;
    later.push_back("Later.");
    EXPECT_EQ(spoken_texts(), later);
    EXPECT_EQ(opening_timers(), 1);

    // A new launch during the pause drops what the old game said.
    spoken->calls.clear();
    prompter.answers = {true};
    session.launch_game(story("Second.z5"));
    game_prints({"First game's words?"});
    prompter.answers = {true};
    session.launch_game(story("Third.z5"));
    // Ends the pause before the third game has printed anything. Whatever the second game left
    // behind must have been dropped by the launch, as it would be spoken at this point.
    fire(500);
    EXPECT_TRUE(spoken->calls.empty());
    game_prints({"Third game."});
    fire(500);
    EXPECT_EQ(spoken_texts(), std::vector<std::string>{"Third game."});
}

// An adapter may report one input request twice, as a prompt in the text and
// as an input mode, and from two threads in either order; a request it
// reports only as an input mode is a prompt all the same.
TEST_F(Playing, EveryInputRequestReachesThePlayerAsOnePrompt) {
    // An input request may show up as a marker in the text, as an input mode, or as both in either
    // order. The session has to fold these into one prompt, because each prompt it counts is
    // announced and releases a queued command.
    struct Case {
        const char* name;
        std::deque<std::string> queued;
        // "mode X": the adapter reports input mode X; "wait": the moment an
        // input mode waits for its text passes; anything else is a passage.
        std::vector<std::string> steps;
        std::vector<std::string> speech;
        std::vector<std::string> sent;
    };
    // In the third case the marker after "Hall." and the following "mode line" are one request, so
    // there is one "Prompt" and only north goes, though three commands wait. In the fourth the
    // pair comes twice with new text between, which makes two requests and sends north and east.
    const Case cases[] = {
        {"a request told only by its input mode", {"north", "east"},
         {"Please answer yes or no.", "mode line", "wait"}, {"Please answer yes or no.", "Prompt"}, {"north"}},
        {"text that comes after its input mode is heard before the prompt", {"north", "east"},
         {"mode line", "Hall.\n>", "wait"}, {"Hall.", "Prompt"}, {"north"}},
        {"a prompt in the text and then its input mode are one request", {"north", "east", "west"},
         {"Hall.\n>", "mode line", "wait"}, {"Hall.", "Prompt"}, {"north"}},
        {"the next request is one again", {"north", "east", "west"},
         {"Hall.\n>", "mode line", "Kitchen.\n>", "mode line", "wait"}, {"Hall.", "Prompt", "Kitchen.", "Prompt"},
         {"north", "east"}},
        {"a request asked again while it stands (a timer tick) is not announced again", {},
         {"Hall.\n>", "mode line", "Tick 1.", ">", "mode line", "wait"}, {"Hall.", "Prompt", "Tick 1."}, {}},
        {"a single key is asked for: announced, and no line goes", {"north"},
         {"Press any key.", "mode char", "wait"}, {"Press any key.", "Prompt"}, {}},
        {"text later than the wait still leaves the game at its prompt", {},
         {"mode line", "wait", "Hall.", ">"}, {"Prompt", "Hall."}, {}},
        // A game answers a command with words before it asks again: while
        // none has come, the input mode waits on for them.
        {"an input mode waits on while no text has come since the command", {"north", "east"},
         {"Hall.\n>", "mode line", "mode line", "wait-once", "You go north.", "wait"}, {"Hall.", "Prompt",
         "You go north.", "Prompt"}, {"north", "east"}},
        // A timed key wait (@read_char 1 20 Routine) that runs out: the game
        // asks for a command again, with no input between.
        {"a line asked for after a key wait ran out is a prompt again", {"north", "east"},
         {"Press a key in time.", "mode char", "wait", "Too late.", ">", "mode line", "wait"},
         {"Press a key in time.", "Prompt", "Too late.", "Prompt"}, {"north"}},
        {"a key asked for after a line wait ran out is a prompt again", {"north"},
         {"Hall.\n>", "mode line", "Quick, a key!", "mode char", "wait"}, {"Hall.", "Prompt", "Quick, a key!", "Prompt"},
         {"north"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_playing();
        auto& game = engines.last();
        // Tells the session that this interpreter reports input modes as well as markers. A marker
        // alone is then not the whole request, and the session can expect the matching mode on the
        // other stream.
        game.reports_input_modes = true;
        session.command_queue = c.queued;
        for (const std::string& step : c.steps) {
            if (step == "wait") {
                // Lets the wait pass to its end, including further waits of the same length that
                // are started on the way. The step "wait-once" below fires a single round instead
                // and looks at the state in between.
                fire(MODE_PROMPT_WAIT_MS);
            } else if (step == "wait-once") {
                // One wait passes, no more.
                fire_once(MODE_PROMPT_WAIT_MS);
                // The second input mode came without any text since north was sent, so it is not
                // yet believed to be a new request. East must still be waiting after one round of
                // the wait.
                EXPECT_EQ(game.sent.size(), 1u) << "nothing taken while nothing came";
            } else if (step.rfind("mode ", 0) == 0) {
                on_reader_thread([&] { game.callbacks.on_input_mode(step.substr(5)); });
            } else {
                game_prints({step});
            }
        }
        EXPECT_EQ(spoken_texts(), c.speech);
        EXPECT_EQ(game.sent, c.sent);
        // At the end the game is either waiting at an open prompt or its prompt was used to send a
        // command. A request that got lost on the way would leave neither.
        EXPECT_TRUE(session.at_prompt() || !game.sent.empty());
        prompter.answers = {true};  // the next launch replaces this game
    }
}

// However the adapter's streams bring them, a reply is heard as its text,
// then its status line, then "Prompt".
TEST_F(Playing, TheStatusLineIsSpokenAfterTheRepliesTextAndBeforeItsPrompt) {
    // Status line, text and input request can come from the adapter in different orders. The
    // player should hear the reply, then the status, then "Prompt", so a status line has to be
    // held until the reply is known to be complete.
    struct Case {
        const char* name;
        bool reports_input_modes;
        // As in the table above, and "status X": the adapter reports the
        // status line X; "long wait": a prompt in the text stops waiting for
        // its input mode; "exit": the interpreter ends.
        std::vector<std::string> steps;
        std::vector<std::string> speech;
        // The command queued, and whether the prompt sent it.
        bool sent;
        bool speak_prompts = true;
    };
    // In the second case the status arrives first but is said third, after both texts. With two
    // status lines in one reply only the last is said, so "Hall Score: 1" is replaced by "Hall
    // Score: 2". Once the prompt has been announced there is nothing left to wait for, and a
    // change is said at once.
    const Case cases[] = {
        {"the prompt in the text first, then the status line and the input mode", true,
         {"Quiet Study", "A desk and a chair.", ">", "status Quiet Study Score: 0", "mode line"},
         {"Quiet Study", "A desk and a chair.", "Quiet Study Score: 0", "Prompt"}, true},
        {"the status line before the text", true,
         {"status Quiet Study Score: 0", "Quiet Study", "A desk and a chair.", ">", "mode line"},
         {"Quiet Study", "A desk and a chair.", "Quiet Study Score: 0", "Prompt"}, true},
        {"the status line among the text", true,
         {"Quiet Study", "status Quiet Study Score: 0", "A desk and a chair.\n>", "mode line"},
         {"Quiet Study", "A desk and a chair.", "Quiet Study Score: 0", "Prompt"}, true},
        {"a key asked for", true, {"Press any key.", "status Hall Score: 1", "mode char", "wait"},
         {"Press any key.", "Hall Score: 1", "Prompt"}, false},
        {"an interpreter that reports no input mode, its status line in its text", false,
         {"Score: 1 Moves: 2", "You go north.", ">"}, {"You go north.", "Score: 1 Moves: 2", "Prompt"}, true},
        {"an input mode that never comes", true, {"Hall.", "status Hall Score: 1", ">", "long wait"},
         {"Hall.", "Hall Score: 1", "Prompt"}, true},
        {"two status lines in one reply: the one it ends with", true,
         {"status Hall Score: 1", "Hall.", "status Hall Score: 2", ">", "mode line"},
         {"Hall.", "Hall Score: 2", "Prompt"}, true},
        {"one that changes while the game waits is said at once", true,
         {"Hall.", "status Hall Score: 1", ">", "mode line", "You hear a bell.", "status Hall Time: 9:01"},
         {"Hall.", "Hall Score: 1", "Prompt", "You hear a bell.", "Hall Time: 9:01"}, false},
        {"prompts unannounced", true, {"Hall.", "status Hall Score: 1", ">", "mode line"}, {"Hall.", "Hall Score: 1"},
         true, false},
        {"the last turn of a game that ends", true, {"You have won.", "status Hall Score: 10", "exit"},
         {"You have won.", "Hall Score: 10", "The game ended."}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.speak_prompts = c.speak_prompts;
        start_playing();
        auto& game = engines.last();
        game.reports_input_modes = c.reports_input_modes;
        // Queued only where the case expects the prompt to send it. Where no line may go, such as
        // a wait for one key, the queue stays empty and the check on what was sent expects
        // nothing.
        if (c.sent) session.command_queue = {"east"};
        for (const std::string& step : c.steps) {
            if (step == "wait") {
                fire(MODE_PROMPT_WAIT_MS);
            } else if (step == "long wait") {
                // Here the marker was seen but the input mode it should come with never arrives.
                // The longest wait puts an end to this, so the prompt is announced and the command
                // goes instead of hanging for good.
                fire(MODE_PROMPT_LONGEST_WAIT_MS);
            } else if (step == "exit") {
                interpreter_ends(game, 0);
            } else if (step.rfind("mode ", 0) == 0) {
                on_reader_thread([&] { game.callbacks.on_input_mode(step.substr(5)); });
            } else if (step.rfind("status ", 0) == 0) {
                on_reader_thread([&] { game.callbacks.on_status(step.substr(7)); });
            } else {
                game_prints({step});
            }
        }
        EXPECT_EQ(spoken_texts(), c.speech);
        EXPECT_EQ(game.sent, c.sent ? std::vector<std::string>{"east"} : std::vector<std::string>{});
        prompter.answers = {true};  // the next launch replaces this game
    }
    settings.speak_prompts = true;
}

// Shorthands such as n for north are helpful at an ordinary prompt but wrong as the answer to a
// question. What the game said last decides, so the same letter can be sent in two ways.
TEST_F(Playing, AOneLetterAnswerToTheGamesQuestionIsNoDirection) {
    settings.custom_aliases = {{"yy", "yes"}};
    // After "Are you sure you want to restart?" the letter n goes out as it is, while after "You
    // are in the hall." it becomes north. The player's own alias is still used after a question:
    // yy is sent as yes.
    struct Case {
        const char* said;
        const char* typed;
        const char* sent;
    } cases[] = {
        {"Are you sure you want to restart?", "n", "n"},
        {"Please answer yes or no.", "y", "y"},
        {"Which do you mean, the lamp or the lantern?", "x lamp", "x lamp"},
        {"Please answer YES or NO.", "yy", "yes"},
        {"You are in the hall.", "n", "north"},
        {"You are in the hall.", "x lamp", "examine lamp"},
    };
    start_playing();
    auto& game = engines.last();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        // The question and the prompt come in one passage, so the text the session judges is the
        // one directly before the input request. One game serves all cases, and each new passage
        // replaces the question before it.
        game_prints({std::string(c.said) + "\n>"});
        enter(c.typed);
        ASSERT_FALSE(game.sent.empty());
        EXPECT_EQ(game.sent.back(), c.sent);
    }
}

// A test run keeps the same record as a played game but stays silent. Its passages and prompts
// arrive here during and after the opening pause, so neither the held speech nor the prompt
// announcements may get through.
TEST_F(Playing, ATestRunRecordsItsPassagesWithoutSpeakingThem) {
    session.run_test_script(story(), "smoke", {"look"}, {});
    game_prints({"Opening.", ">", "Hall.\n>"});
    // The opening pause ends; the test run's time-out is left running.
    for (auto& timer : timers.started)
        if (timer->milliseconds == 500 && !timer->stopped) {
            timer->stopped = true;
            timer->fire();
        }
    EXPECT_TRUE(spoken->calls.empty()) << "a test run says nothing, not even its prompts";
    // Everything is still in the opening turn, because the script's look goes out only after a
    // short pause whose timer this test leaves alone. The markers are not recorded as passages.
    ASSERT_EQ(session.session.turns.size(), 1u);
    EXPECT_EQ(session.session.turns[0].passages, (std::vector<std::string>{"Opening.", "Hall."}));
}

// Repeats go back by replies that printed something, not by commands. North brings only a prompt
// here, so it takes up no position.
TEST_F(Playing, EarlierResponsesAreRepeatedOnRequest) {
    start_playing();
    enter("look");
    game_prints({"Hall.", "A draughty hall.\n>"});
    enter("north");
    game_prints({">"});
    enter("east");
    game_prints({"Kitchen.\n>"});
    spoken->calls.clear();
    for (const char* ignored : {"", "a", " ", "12"}) session.repeat_output(ignored);
    // Positions 0 and 1 both give the newest reply, "Kitchen.". Position 2 skips the silent north
    // and gives both passages of look as one text, 3 gives the opening, and 4 is past the end.
    for (const char* digit : {"0", "1", "2", "3", "4"}) session.repeat_output(digit);
    EXPECT_EQ(spoken_texts(), (std::vector<std::string>{
                                  "Kitchen. [interrupting]", "Kitchen. [interrupting]",
                                  "Hall.\nA draughty hall. [interrupting]", "Opening. [interrupting]",
                                  "There is no output stored for that position. [interrupting]"}));
}

TEST_F(Playing, OutputWithoutAGameScreenIsHeldOrDropped) {
    // The player's own call is held for a launch; an adapter's is dropped.
    session.receive_output("Held back.");
    // Passing a generation marks the text as coming from an adapter, even though the number is the
    // current one. With no game screen up there is nobody to show it to, so it is dropped and not
    // kept.
    session.receive_output("Late.", session.game_generation());
    EXPECT_TRUE(window.shown.empty());
    EXPECT_TRUE(spoken_texts().empty());
    // A launch starts its game afresh: neither passage reaches it.
    session.launch_game(story());
    EXPECT_EQ(window.view->output, "");
    game_prints({"Opening."});
    EXPECT_EQ(window.view->output, "Opening.\n");
}

// ---------------------------------------------------------------- status line and input modes

TEST_F(Playing, TheStatusLineIsSpokenAsTheStatusSpeechModeSays) {
    // The list holds a repeat, the same text with blanks around it, a change, an empty status and
    // the return of an earlier text. Between them these tell the speech modes apart.
    const std::vector<std::string> statuses = {"Hall", "Hall", "  Hall ", "Kitchen", "", "Kitchen"};
    struct Case {
        const char* mode;
        bool application_speech;
        std::vector<std::string> spoken;
    };
    // With "always" all five non-empty reports are said, trimmed. With "changes" the repeats of
    // Hall are left out, but Kitchen is said twice because the empty status came between. A mode
    // the session does not know, such as "sometimes", is silent like "never".
    const Case cases[] = {
        {"always", true, {"Hall", "Hall", "Hall", "Kitchen", "Kitchen"}},
        {"changes", true, {"Hall", "Kitchen", "Kitchen"}},
        {"never", true, {}},
        {"sometimes", true, {}},
        {"always", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.application_speech ? "" : ", speech off"));
        settings.status_speech_mode = c.mode;
        settings.application_speech = c.application_speech;
        start_playing();
        // While the game waits at its prompt, each is said as it comes.
        settings.speak_prompts = false;
        // The game has to stand at its prompt, or the status lines would be held back for the end
        // of a reply. Announcing prompts is switched off just for this passage, so that "Prompt"
        // does not get into the expected speech.
        game_prints({">"});
        settings.speak_prompts = true;
        // Drops what the launch wrote to the status line. Of the six reports that follow four
        // reach the view, and the empty one is written as the text for a missing status.
        window.view->statuses.clear();
        auto& game = engines.last();
        on_reader_thread([&] {
            for (const std::string& status : statuses) game.callbacks.on_status(status);
        });
        EXPECT_EQ(spoken_texts(), c.spoken);
        // An unchanged text is not written again.
        EXPECT_EQ(window.view->statuses,
                  (std::vector<std::string>{"Hall", "Kitchen", "No status information available.", "Kitchen"}));
        EXPECT_EQ(session.status_text(), "Kitchen");
        prompter.answers = {true};
    }
}

// A screen reader reads the input line's name and hint, so these have to follow the mode. The
// focus moves to the line when the game wants input, but not when it is busy, as the player may be
// reading elsewhere.
TEST_F(Playing, EachInputModePresentsTheInputLineForAScreenReader) {
    struct Case {
        const char* mode;
        bool cleared;
        bool editable;
        const char* name;
        const char* hint;
        bool focused;
    };
    const Case cases[] = {
        {"char", true, false, "Single key input. Press the requested key.", "Press one key", true},
        {"line", false, true, "Game command input.", "Type a command and press Enter", true},
        // What is typed while the game works is kept for its next request.
        {"unavailable", false, true, "Game input unavailable while the game is busy.", "Please wait", false},
        {"busy", false, true, "Game input unavailable while the game is busy.", "Please wait", false},
    };
    start_playing();
    auto& game = engines.last();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Half a command stands in the line when the mode changes. A wait for one key clears it,
        // as the line is not used for text then; in the other modes it must survive.
        window.view->input = "half a comm";
        // The view counts how often it was given the focus, so the count from before is subtracted
        // to see what this one mode change did.
        const int focused = window.view->focused;
        on_reader_thread([&] { game.callbacks.on_input_mode(c.mode); });
        EXPECT_EQ(session.input_mode(), c.mode);
        ASSERT_FALSE(window.view->presentations.empty());
        const InputPresentation& shown = window.view->presentations.back();
        EXPECT_EQ(window.view->input, c.cleared ? "" : "half a comm");
        EXPECT_EQ(shown.editable, c.editable);
        EXPECT_EQ(shown.name, c.name);
        EXPECT_EQ(shown.hint, c.hint);
        EXPECT_EQ(window.view->focused - focused, c.focused ? 1 : 0) << "a busy game leaves the focus where it is";
    }

    // A hidden input line keeps its presentation; the mode is still taken.
    const std::size_t presented = window.view->presentations.size();
    window.view->shown = false;
    session.set_input_mode("line");
    EXPECT_EQ(session.input_mode(), "line");
    EXPECT_EQ(window.view->presentations.size(), presented);

    // An older game's mode changes nothing, nor does any mode on the home screen.
    window.view->shown = true;
    // The generation is one behind the running game's, as with a late report from a replaced game.
    // Neither the stored mode nor the presentation may change.
    session.set_input_mode("char", session.game_generation() - 1);
    EXPECT_EQ(session.input_mode(), "line");
    EXPECT_EQ(window.view->presentations.size(), presented);
    prompter.answers = {true};
    session.quit_game();
    session.set_input_mode("char");
    // After the quit there is no input line to present. The mode keeps its last value and is not
    // overwritten by a call that comes from the home screen.
    EXPECT_EQ(session.input_mode(), "line");
}

// The session keeps the choices as the game sent them and gives the view readable labels. The view
// is written only when the list changes, since setting it anew would lose the player's selection.
TEST_F(Playing, HyperlinkChoicesAreListedAndWithdrawn) {
    start_playing("Choices.ulx");
    auto& game = engines.last();
    // The first label is trimmed for display. The second is empty, so the view shows "Choice 7",
    // made from the choice's second number, and a screen reader still has something to read.
    const std::vector<HyperlinkChoice> links = {{1, 3, "  North door "}, {1, 7, ""}};
    on_reader_thread([&] { game.callbacks.on_hyperlinks(links); });
    EXPECT_EQ(session.hyperlink_items(), links);
    // Offered again unchanged: the list and its selection stay as they are.
    on_reader_thread([&] { game.callbacks.on_hyperlinks(links); });
    on_reader_thread([&] { game.callbacks.on_hyperlinks({}); });
    // Three reports give only two writes: the labels, and then the empty list that withdraws them.
    // The unchanged repeat in the middle is not among them.
    EXPECT_EQ(window.view->choices,
              (std::vector<std::vector<std::string>>{{"North door", "Choice 7"}, {}}));
    EXPECT_EQ(window.view->focused, 0) << "offering choices leaves the focus where it is";
    // These choices come with the generation of an earlier game, so they must not show up on the
    // running one.
    session.receive_hyperlinks(links, session.game_generation() - 1);
    EXPECT_TRUE(session.hyperlink_items().empty());
}

// A key goes to the game as one unit, even when its name has several letters, as "f1" does. Only
// after a successful send is the line cleared and the mode set to busy; a failure leaves both, so
// the player can press another key.
TEST_F(Playing, ASingleKeyIsSentAsOneUnitAndAFailureLeavesTheLineAndModeAlone) {
    start_playing();
    auto& game = engines.last();
    // The adapter's own mode and the session's are two separate states. The test sets both, as a
    // real adapter would do by changing its mode and then reporting it.
    game.input_mode = "char";
    session.set_input_mode("char");
    window.view->input = "x";
    session.send_single_key("f1");
    EXPECT_EQ(game.keys, (std::vector<std::string>{"f1"}));
    EXPECT_EQ(window.view->input, "");
    EXPECT_EQ(session.input_mode(), "busy");

    struct Case {
        const char* name;
        bool refused;  // the game cannot take the key, rather than failing
    } cases[] = {{"refused", true}, {"failed", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.set_input_mode("char");
        window.view->input = "x";
        spoken->calls.clear();
        prompter.messages.clear();
        // The fake refuses with an invalid-value error; a broken one fails otherwise.
        (c.refused ? game.key_failure : game.key_broken) = "Unsupported key: backspace";
        session.send_single_key("backspace");
        EXPECT_EQ(window.view->input, "x");
        EXPECT_EQ(session.input_mode(), "char");
        EXPECT_TRUE(prompter.messages.empty()) << "no box takes the keys typed for the game";
        // A refusal means the key does not exist for this game, and its text is spoken as it is,
        // interrupting other speech. Any other failure is told as a key that was not sent, with
        // the reason behind it, and does not interrupt.
        if (c.refused) {
            EXPECT_EQ(spoken->calls, (std::vector<std::pair<std::string, bool>>{{"Unsupported key: backspace", true}}));
        } else {
            EXPECT_EQ(spoken_texts(),
                      std::vector<std::string>{"The key was not sent to the game: Unsupported key: backspace"});
        }
        game.key_failure.clear();
        game.key_broken.clear();
    }
}

// Goes through the shortcut characters one by one in the same game. Some send a command, others
// open a dialog or speak, and the rest must do nothing at all.
TEST_F(Playing, EachShortcutCharacterRunsItsCommand) {
    start_playing();
    auto& game = engines.last();
    // Undo and help go straight to the game. They are not added to the command history, which
    // holds only lines the player typed.
    session.run_shortcut("z");
    session.run_shortcut("h");
    EXPECT_EQ(game.sent, (std::vector<std::string>{"undo", "help"}));
    EXPECT_TRUE(session.command_history.empty());
    session.run_shortcut("s");
    // No save name is queued, so the dialog counts as cancelled. The save shortcut therefore asks
    // once and sends nothing, which the count of sent commands further down confirms.
    EXPECT_EQ(prompter.entries.size(), 1u);
    session.run_shortcut("r");
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "There are no save files.");
    session.run_shortcut("f");
    EXPECT_EQ(prompter.searches, 1);
    session.run_shortcut("1");
    ASSERT_EQ(spoken->calls.size(), 1u);
    EXPECT_TRUE(spoken->calls[0].second);
    // An empty text, an unknown letter, a capital and a two-character text are all passed over.
    // Capitals do not count as their small letters, so "Q" does not ask about quitting.
    for (const char* nothing : {"", "k", "Q", "12"}) session.run_shortcut(nothing);
    EXPECT_EQ(game.sent.size(), 2u);
    EXPECT_EQ(spoken->calls.size(), 1u);
    session.run_shortcut("q");
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].second, "Quit game");
}

// A choice is treated like a command: it is echoed, opens a turn and appears in the transcript
// under its label. The list is withdrawn at once, so that the same choice cannot be sent twice.
TEST_F(Playing, ActivatingAChoiceSendsItWithdrawsTheListAndFocusesTheInput) {
    start_playing("Choices.ulx");
    auto& game = engines.last();
    const std::vector<HyperlinkChoice> links = {{1, 3, "North"}, {2, 7, "South"}};
    on_reader_thread([&] { game.callbacks.on_hyperlinks(links); });
    // Index 1 is the second entry, South. The adapter has to receive that entry's own pair of
    // numbers, 2 and 7, and not its place in the list.
    window.view->selection = 1;
    session.activate_selected_hyperlink();
    EXPECT_EQ(game.links, (std::vector<std::pair<int, int>>{{2, 7}}));
    // The choice opens a turn of its own, which its answer goes to.
    EXPECT_EQ(window.view->output, "> South\n");
    game_prints({"You go south.\n>"});
    // The opening turn and the turn opened by the choice make two. The label takes the place of a
    // typed command, and the game's answer goes under it.
    ASSERT_EQ(session.session.turns.size(), 2u);
    EXPECT_EQ(session.session.current(), (Turn{"South", {"You go south."}}));
    EXPECT_NE(read_file(*session.automatic_transcript_path()).find("> South\n\nYou go south."), std::string::npos);
    EXPECT_TRUE(session.hyperlink_items().empty());
    EXPECT_EQ(window.view->choices.back(), std::vector<std::string>{});
    EXPECT_EQ(window.view->focused, 1);

    // Nothing on offer, or nothing selected: nothing happens.
    session.activate_selected_hyperlink();
    on_reader_thread([&] { game.callbacks.on_hyperlinks(links); });
    window.view->selection.reset();
    session.activate_selected_hyperlink();
    EXPECT_EQ(game.links.size(), 1u);

    // The game has ended under the player's hand.
    window.view->selection = 0;
    // The send now fails, so the list stays for another try and the focus is not moved. The player
    // is told by a line in the output and not by a box.
    game.link_failure = "The Glulx interpreter is not running.";
    session.activate_selected_hyperlink();
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_NE(window.view->output.find("[The choice was not sent to the game: The Glulx interpreter is not running.]\n"),
              std::string::npos)
        << window.view->output;
    EXPECT_EQ(session.hyperlink_items(), links) << "the choices stay after a failure";
    EXPECT_EQ(window.view->focused, 1);
}

TEST_F(Playing, AGameWithoutHyperlinksIgnoresAnActivation) {
    start_playing("Lantern.z5");
    auto& game = engines.last();
    // The choices are given to the session directly, as this game's adapter offers no hyperlinks.
    // Activating one must notice that and leave the list alone, without a message.
    session.receive_hyperlinks({{1, 3, "North"}});
    session.activate_selected_hyperlink();
    EXPECT_TRUE(game.links.empty());
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(session.hyperlink_items().size(), 1u);
}

TEST(FilePromptDialog, FollowsTheRequestsTypeAndMode) {
    // The third field of a dialog says whether the chosen file must already exist. It is true for
    // "read" and when no mode is given, but false for "Read" with a capital, as the comparison is
    // exact. A missing file type counts as data, while an unknown one, or one that is not a
    // string, gives the general "Choose a file.".
    struct Case {
        const char* request;
        FilePromptDialog dialog;
    } cases[] = {
        {R"({"filetype": "save", "filemode": "write"})", {"Choose a saved game.", file_prompt_wildcard(true), false}},
        {R"({"filetype": "save", "filemode": "read"})", {"Choose a saved game.", file_prompt_wildcard(true), true}},
        {R"({})", {"Choose a data file.", file_prompt_wildcard(false), true}},
        {R"({"filetype": "transcript", "filemode": "writeappend"})",
         {"Choose a transcript.", file_prompt_wildcard(false), false}},
        {R"({"filetype": "command", "filemode": "Read"})",
         {"Choose a command recording.", file_prompt_wildcard(false), false}},
        {R"({"filetype": "picture", "filemode": "read"})", {"Choose a file.", file_prompt_wildcard(false), true}},
        {R"({"filetype": 3})", {"Choose a file.", file_prompt_wildcard(false), true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(file_prompt_dialog(FilePromptRequest::parse(c.request)), c.dialog);
    }
}

// A file prompt's reader thread, started like the adapter's prompt thread.
struct PromptThread {
    // A future made by std::async waits in its destructor until the thread has finished. A prompt
    // that is never answered would therefore hang the test at the end of the scope and not just
    // fail it, so each test has to make sure the answer comes.
    std::future<std::optional<std::string>> answer;

    explicit PromptThread(const FilePromptCallback& prompt) {
        // launch::async gives the prompt a thread of its own, which the blocking call needs.
        // Without it the call could be put off until get(), where it would block the very thread
        // that has to answer. The callback is copied into the lambda, so it does not depend on the
        // caller's object.
        answer = std::async(std::launch::async, [prompt] {
            return prompt(FilePromptRequest::parse(R"({"filetype": "save", "filemode": "write"})"));
        });
    }
    // Whether the thread has had its answer within a few seconds.
    bool woke() { return answer.wait_for(std::chrono::seconds(5)) == std::future_status::ready; }
    // Fifty milliseconds without an answer count as waiting. That also gives the thread time to
    // post its step to the GUI queue before the test runs the queue or looks into it.
    bool waiting() { return answer.wait_for(std::chrono::milliseconds(50)) == std::future_status::timeout; }
};

// The game's thread blocks until the GUI thread has shown a dialog. It must be released in all
// three cases, also when showing the dialog throws, and it gets a path only when a file was really
// chosen.
TEST_F(Playing, AFilePromptWaitsForTheDialogAndGetsItsPathOrNothing) {
    start_playing("Choices.ulx");
    auto& game = engines.last();
    struct Case {
        const char* name;
        std::optional<fs::path> chosen;
        bool dialog_fails;
    } cases[] = {
        {"chosen", save / "cellar.glksave", false},
        {"cancelled", std::nullopt, false},
        {"the dialog fails", save / "never.glksave", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.game_files.clear();
        prompter.messages.clear();
        prompter.game_file_paths = {c.chosen};
        // Throws from inside the dialog call, when the path is already queued. That path must not
        // reach the game; the reader gets nothing, and the failure is told in the output and
        // recorded.
        prompter.on_game_file = [&] {
            if (c.dialog_fails) throw IoError("No display.");
        };
        PromptThread reader(game.callbacks.on_file_prompt);
        ASSERT_TRUE(reader.waiting()) << "the reader waits for the GUI thread";
        // Running the queue handles the posted request, but the dialog does not open yet. It first
        // waits for the input line to stay unchanged, which the next call supplies.
        gui->run_pending();
        typing_stops();
        ASSERT_TRUE(reader.woke());
        // Starts as an empty optional, which stands for no file. Only a chosen path in a dialog
        // that did not fail replaces it.
        std::optional<std::string> expected;
        if (c.chosen && !c.dialog_fails) expected = c.chosen->string();
        EXPECT_EQ(reader.answer.get(), expected);
        ASSERT_EQ(prompter.game_files.size(), 1u);
        EXPECT_EQ(prompter.game_files[0].message, "Choose a saved game.");
        EXPECT_EQ(prompter.game_files[0].folder, save.path());
        EXPECT_FALSE(prompter.game_files[0].existing);
        EXPECT_TRUE(prompter.messages.empty()) << "no box takes the keys typed for the game";
        if (c.dialog_fails) {
            EXPECT_NE(window.view->output.find(
                          "[The file dialog could not be shown, so the game was given no file. No display.]\n"),
                      std::string::npos)
                << window.view->output;
            ASSERT_FALSE(session.runtime_errors.empty());
        }
    }
}

// The game may ask for a file while the player is typing, and a dialog opening at that moment
// would swallow keys. It is held back until the typing stops, and lines entered meanwhile wait in
// the queue. The whole sequence runs twice, since without a screen reader the dialog's message has
// to be spoken.
TEST_F(Playing, TheGamesFileDialogWaitsUntilTypingStopsAndWhatWasTypedGoesToTheGameAfterIt) {
    for (const bool screen_reader_runs : {false, true}) {
        SCOPED_TRACE(screen_reader_runs ? "a screen reader runs" : "no screen reader runs");
        screen_reader = screen_reader_runs;
        start_playing("Choices.ulx");
        auto& game = engines.last();
        prompter.game_files.clear();
        prompter.game_file_paths = {save / "notes.glksave"};
        // Goes to the game at once, as the adapter still takes lines. It stands for the command
        // that makes the game ask for its file.
        enter("keep");
        ASSERT_EQ(game.sent, std::vector<std::string>{"keep"});
        // The game asks for its file: the adapter says it cannot take input.
        game.input_mode = INPUT_MODE_UNAVAILABLE;
        on_reader_thread([&] { game.callbacks.on_input_mode(INPUT_MODE_UNAVAILABLE); });
        PromptThread reader(game.callbacks.on_file_prompt);
        ASSERT_TRUE(reader.waiting());
        gui->run_pending();
        // The player goes on typing at a quick pace; an Enter between two
        // looks leaves the input line as empty as it was, and counts all the same.
        for (const char* typed : {"e", "east"}) {
            // The line's text changes before each look, so each look starts the quiet time over.
            window.view->input = typed;
            fire_once(TYPING_CHECK_MS);
        }
        enter("east");
        // Three looks are still fewer than the quiet time needs. The Enter before them counts as
        // typing and so does the next one, so the two groups of three must not be added up into
        // one quiet period.
        for (int look = 0; look < 3; ++look) fire_once(TYPING_CHECK_MS);
        enter("drop pebble");
        for (int look = 0; look < 3; ++look) fire_once(TYPING_CHECK_MS);
        EXPECT_TRUE(prompter.game_files.empty()) << "no dialog while the player types";
        EXPECT_TRUE(reader.waiting());
        EXPECT_EQ(game.sent, std::vector<std::string>{"keep"}) << "nothing typed goes to the game as it asks";
        // Both lines have been entered but not sent, since they would reach the interpreter while
        // it waits for a file. They keep the order in which they were typed.
        EXPECT_EQ(session.command_queue, (std::deque<std::string>{"east", "drop pebble"}));

        typing_stops();
        ASSERT_EQ(prompter.game_files.size(), 1u);
        EXPECT_EQ(prompter.game_files[0].message, "Choose a saved game.");
        ASSERT_TRUE(reader.woke());
        EXPECT_EQ(reader.answer.get(), (save / "notes.glksave").string());
        const std::vector<std::string> heard = spoken_texts();
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "Choose a saved game."), screen_reader_runs ? 0 : 1)
            << "where no screen reader reads the dialog, its message is spoken";

        // The game goes on and asks again: the lines typed go to it in order.
        game.input_mode = INPUT_MODE_LINE;
        // Each prompt releases one waiting line: after "Kept." goes east, after "You go east."
        // goes drop pebble. In the output each command therefore stands right above its own reply.
        game_prints({"Kept.\n>"});
        game_prints({"You go east.\n>"});
        game_prints({"Dropped.\n>"});
        EXPECT_EQ(game.sent, (std::vector<std::string>{"keep", "east", "drop pebble"}));
        EXPECT_EQ(window.view->output, "> keep\nKept.\n> east\nYou go east.\n> drop pebble\nDropped.\n");
        session.quit_game(false);
    }
}

// Whatever makes the dialog pointless must still wake the game's thread, with no file as the
// answer. Each event is tried before the posted step has run and, where it applies, after it has
// run and is waiting for typing to stop.
TEST_F(Playing, AWaitingFilePromptEndsWithNothingWhenItsGameOrWindowGoes) {
    // The last two fields describe a second prompt made afterwards through the same callback. If
    // the game is still there it gets a real dialog and the path; if the game has gone it still
    // waits for the GUI thread, but gets nothing; once the window has closed it does not wait at
    // all.
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        bool later_prompts_wait;  // a new game may still ask
        std::optional<std::string> later_answer;  // what a later prompt of the same game gets
    };
    const std::string late = (save / "late.glksave").string();
    const Case cases[] = {
        {"the step is dropped unrun", [&] { gui->queue.clear(); }, true, late},
        {"the game is quit", [&] { session.quit_game(false); }, true, std::nullopt},
        {"another game is launched",
         [&] {
             prompter.answers = {true};
             session.launch_game(story("Other.ulx"));
         },
         true, std::nullopt},
        {"the game ends", [&] { session.game_exited(0, "", session.game_generation()); }, true, std::nullopt},
        {"the window closes", [&] { session.shut_down(); }, false, std::nullopt},
    };
    // While the dialog waits for the player to stop typing, and before its
    // dialog step has run (the window closing last: no prompt waits after it).
    for (const bool waiting_for_typing : {true, false})
        for (const Case& c : cases) {
            // Once the step has run there is no step left to drop; the window
            // closes once only, in the test below.
            if (waiting_for_typing && (c.later_answer || !c.later_prompts_wait)) continue;
            SCOPED_TRACE(std::string(c.name) + (waiting_for_typing ? ", the dialog waiting for typing to stop" : ""));
            start_playing("Choices.ulx");
            // Copied out before the event, because quitting or replacing the game must not take
            // away the callback that the old interpreter's threads may still call.
            FilePromptCallback prompt = engines.last().callbacks.on_file_prompt;
            prompter.game_files.clear();
            prompter.game_file_paths = {save / "late.glksave"};
            PromptThread reader(prompt);
            ASSERT_TRUE(reader.waiting());
            {
                // The reader thread posts to this queue, so it is looked at under its lock. The
                // inner scope releases the lock before anything below runs the queue.
                std::lock_guard hold(gui->lock);
                ASSERT_EQ(gui->queue.size(), 1u) << "the dialog step is posted";
            }
            if (waiting_for_typing) {
                gui->run_pending();
                ASSERT_TRUE(reader.waiting());
            }
            // From here the reader has to wake without help from the queue: no step is run between
            // the event and the check. Dropping the step unrun must also count as an answer of no
            // file.
            c.meanwhile();
            ASSERT_TRUE(reader.woke());
            EXPECT_EQ(reader.answer.get(), std::nullopt);
            // The step, should it still run, shows nothing.
            gui->run_pending();
            typing_stops();
            EXPECT_TRUE(prompter.game_files.empty());
            // The same callback is used again to show that the first prompt left nothing behind,
            // neither its answer nor a lasting refusal for a game that is still playing.
            PromptThread later(prompt);
            if (c.later_prompts_wait) {
                EXPECT_TRUE(later.waiting());
                gui->run_pending();
                typing_stops();
                ASSERT_TRUE(later.woke());
                EXPECT_EQ(later.answer.get(), c.later_answer) << "no dialog for a game that has gone";
            } else {
                ASSERT_TRUE(later.woke()) << "after the window has gone no prompt waits";
                EXPECT_EQ(later.answer.get(), std::nullopt);
            }
        }
}

// Here the posted step has already run and only the wait for quiet typing is left, so nothing in
// the GUI queue could release the reader any more. Shutting down has to end that wait itself, and
// the looks that would still follow must not open a dialog.
TEST_F(Playing, TheWindowClosingWhileTheFileDialogWaitsForTypingToStopEndsThePrompt) {
    start_playing("Choices.ulx");
    prompter.game_file_paths = {save / "late.glksave"};
    PromptThread reader(engines.last().callbacks.on_file_prompt);
    gui->run_pending();
    ASSERT_TRUE(reader.waiting());
    session.shut_down();
    ASSERT_TRUE(reader.woke());
    EXPECT_EQ(reader.answer.get(), std::nullopt);
    typing_stops();
    EXPECT_TRUE(prompter.game_files.empty());
}

// ---------------------------------------------------------------- command line and queue

TEST_F(Playing, AQueueSendsItsFirstCommandAtOnceAndTheRestOnePerPrompt) {
    // A line such as "look *3" is expanded into three commands. The first goes at once and the
    // others wait for one prompt each, so each reply lands in the turn of its own command.
    start_playing();
    auto& game = engines.last();
    // One command goes, two stay in the queue. The announcement counts all three and interrupts
    // other speech, since it answers the Enter just pressed.
    enter("look *3");
    EXPECT_EQ(window.view->input, "") << "the line is cleared";
    EXPECT_EQ(spoken_texts(), std::vector<std::string>{"Executing 3 commands. [interrupting]"});
    EXPECT_EQ(game.sent, std::vector<std::string>{"look"});
    EXPECT_EQ(session.command_queue.size(), 2u);
    game_prints({"Hall.\n>"});
    EXPECT_EQ(game.sent.size(), 2u);
    // The marker may come in the same passage as the text or in one of its own; either way it
    // counts as one prompt and releases one command. The third finds the queue empty and leaves
    // the prompt open for the player.
    game_prints({"Hall.", ">"});
    game_prints({"Hall.", ">"});
    EXPECT_EQ(game.sent, (std::vector<std::string>{"look", "look", "look"}));
    EXPECT_EQ(window.view->output, "> look\nHall.\n> look\nHall.\n> look\nHall.\n");
    ASSERT_EQ(session.session.turns.size(), 4u);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(session.session.turns[i], (Turn{"look", {"Hall."}}));
    EXPECT_EQ(session.command_history, std::vector<std::string>{"look *3"});

    // One command is never announced; with announcements off, neither is a
    // plan. A blank line at the prompt is Enter alone: an empty command.
    spoken->calls.clear();
    // The game stands at its prompt with an empty queue, so the blank line is sent as an empty
    // command. It does not go into the history.
    enter("  ");
    enter("n");
    settings.announce_repeated_commands = false;
    enter("z *2");
    EXPECT_TRUE(spoken->calls.empty());
    // Of "z *2" only the first wait has gone, as no prompt has come since. The shorthands are sent
    // as full words, while the history keeps the lines as they were typed.
    EXPECT_EQ(game.sent, (std::vector<std::string>{"look", "look", "look", "", "north", "wait"}));
    EXPECT_EQ(session.command_history, (std::vector<std::string>{"look *3", "n", "z *2"}));
}

// A line sent while the adapter takes none would fail, so lines typed during that time are kept,
// unsent and unechoed. The test then goes through the orders in which a prompt and the adapter's
// readiness can arrive.
TEST_F(Playing, CommandsTypedWhileTheGameCannotTakeALineWaitInOrderForItsRequests) {
    start_playing("Tale.ulx");
    auto& game = engines.last();
    // The game works: the adapter takes no line now.
    game.input_mode = INPUT_MODE_UNAVAILABLE;
    on_reader_thread([&] { game.callbacks.on_input_mode(INPUT_MODE_UNAVAILABLE); });
    for (const char* line : {"n", "s", "take coin"}) enter(line);
    EXPECT_TRUE(game.sent.empty());
    EXPECT_EQ(session.command_queue.size(), 3u);
    EXPECT_EQ(window.view->output, "") << "nothing is echoed before it goes";

    // Its prompt in the text comes before the adapter takes lines again;
    // the request that follows releases the command the prompt was owed.
    game_prints({"Hall.\n>"});
    // The marker is a prompt, but the adapter cannot take a line yet. The session has to remember
    // that a command is owed, for no second marker will come for this request.
    EXPECT_TRUE(game.sent.empty());
    game.input_mode = INPUT_MODE_LINE;
    on_reader_thread([&] { game.callbacks.on_input_mode(INPUT_MODE_LINE); });
    EXPECT_EQ(game.sent, std::vector<std::string>{"north"});

    // Then one per request, in the order typed, once the adapter takes the
    // line its request asked for.
    game.input_mode = INPUT_MODE_UNAVAILABLE;
    on_reader_thread([&] {
        game.callbacks.on_output("Garden.\n>");
        game.callbacks.on_input_mode(INPUT_MODE_LINE);
    });
    // The helper has already handled both reports, at a time when the adapter still took no line.
    // Now the adapter is ready, and the input mode reported once more finds it so; south goes, and
    // only south.
    game.input_mode = INPUT_MODE_LINE;
    gui->run_pending();
    on_reader_thread([&] { game.callbacks.on_input_mode(INPUT_MODE_LINE); });
    EXPECT_EQ(game.sent, (std::vector<std::string>{"north", "south"}));
    // A game that has told its requests as input modes tells this one too.
    game_prints({"Hall.\n>"});
    // This game has told its requests as input modes before, so the marker above is followed by
    // its mode. The two together are one request and release the one remaining command.
    on_reader_thread([&] { game.callbacks.on_input_mode(INPUT_MODE_LINE); });
    EXPECT_EQ(game.sent, (std::vector<std::string>{"north", "south", "take coin"}));
    EXPECT_TRUE(prompter.messages.empty()) << "no box answers a typed command";
    EXPECT_EQ(window.view->output, "Hall.\n> north\nGarden.\n> south\nHall.\n> take coin\n");
}

// When one key is wanted, a whole line would have its first letter taken as that key. The commands
// behind the shortcuts are refused in speech before any dialog opens, and nothing is queued for
// later either.
TEST_F(Playing, ALineForAGameThatWaitsForOneKeyIsRefusedAloudAndNothingIsSent) {
    start_playing();
    auto& game = engines.last();
    // Gives the restore command a file to offer. Without it, an empty list of choices further down
    // would prove nothing about the refusal.
    write_file(save / "earlier.sav", "saved");
    // The game asks for one key, as its adapter tells.
    game.input_mode = INPUT_MODE_CHAR;
    on_reader_thread([&] { game.callbacks.on_input_mode(INPUT_MODE_CHAR); });
    fire(MODE_PROMPT_WAIT_MS);
    // Save, restore, undo and help by their shortcuts.
    for (const char* shortcut : {"s", "r", "z", "h"}) {
        SCOPED_TRACE(shortcut);
        spoken->calls.clear();
        session.run_shortcut(shortcut);
        EXPECT_EQ(spoken_texts(), std::vector<std::string>{std::string(KEY_WANTED_FIRST) + " [interrupting]"});
    }
    EXPECT_TRUE(game.sent.empty());
    EXPECT_TRUE(game.keys.empty());
    EXPECT_TRUE(prompter.entries.empty() && prompter.choices.empty() && prompter.messages.empty());
    EXPECT_TRUE(session.command_queue.empty());

    // Once the key has gone, the same shortcut works: its command goes at
    // the game's next request for a line.
    enter("x");
    // The key is gone, so the refusal no longer applies. Undo is accepted now but has to wait, as
    // the game has not yet asked for a line; the input mode reported below is what sends it.
    game.input_mode = INPUT_MODE_LINE;
    session.run_shortcut("z");
    EXPECT_EQ(game.keys, std::vector<std::string>{"x"});
    EXPECT_TRUE(game.sent.empty());
    on_reader_thread([&] { game.callbacks.on_input_mode(INPUT_MODE_LINE); });
    fire(MODE_PROMPT_WAIT_MS);
    EXPECT_EQ(game.sent, std::vector<std::string>{"undo"});
}

// Between a command and the next request nobody knows what the game will ask for. A line typed in
// that gap waits for a line request, even across a wait for one key, while a line typed once the
// key wait is known is refused.
TEST_F(Playing, ALineTypedAheadOfAWaitForOneKeyWaitsForALineRequestOrIsRefusedAloud) {
    start_playing();
    auto& game = engines.last();
    game.reports_input_modes = true;
    // Plays one complete request: the adapter changes its mode, prints the texts, reports the
    // mode, and the wait that follows runs out. The adapter's mode is set first, because the
    // session may look at it while handling the reports.
    const auto asks = [&](const InputMode& mode, const std::vector<std::string>& text) {
        game.input_mode = mode;
        on_reader_thread([&] {
            for (const std::string& passage : text) game.callbacks.on_output(passage);
            game.callbacks.on_input_mode(mode);
        });
        fire(MODE_PROMPT_WAIT_MS);
    };
    asks(INPUT_MODE_LINE, {">"});
    enter("presskey");
    // Typed before the game's next request is known: it waits, unsent and
    // not shown.
    enter("look");
    EXPECT_EQ(game.sent, std::vector<std::string>{"presskey"});
    EXPECT_EQ(window.view->output, "> presskey\n");
    // Typed once the key wait has come but before it is the prompt: refused
    // aloud, never the key.
    game.input_mode = INPUT_MODE_CHAR;
    on_reader_thread([&] {
        game.callbacks.on_output("Press any key.");
        game.callbacks.on_input_mode(INPUT_MODE_CHAR);
    });
    spoken->calls.clear();
    // The key wait has been reported, but its short wait for text has not passed, so it is not the
    // prompt yet. The line must be judged by what has been reported already, or the n of north
    // would go out as the key.
    enter("north");
    EXPECT_EQ(spoken_texts(), std::vector<std::string>{std::string(KEY_WANTED_FIRST) + " [interrupting]"});
    fire(MODE_PROMPT_WAIT_MS);
    EXPECT_TRUE(game.keys.empty());
    // A real key press is still accepted after the refusal. It answers the key wait and leaves
    // look in the queue for the request after it.
    session.send_single_key("k");
    EXPECT_EQ(game.keys, std::vector<std::string>{"k"});
    // The next request for a line takes the line that waited.
    asks(INPUT_MODE_LINE, {"You pressed k.", ">"});
    EXPECT_EQ(game.sent, (std::vector<std::string>{"presskey", "look"}));
    EXPECT_EQ(window.view->output, "> presskey\nPress any key.\nYou pressed k.\n> look\n");
    EXPECT_TRUE(session.command_queue.empty());
}

// A question for a file name is asked in the game's text and answered by the next line. That line
// is a name and no command: it is not expanded, not put into the history, and is turned into a
// full path before it goes out.
TEST_F(Playing, TheGamesOwnQuestionForAFileIsAnsweredByTheNextLineAsTyped) {
    const std::string save_question = "Please enter a filename [the saved game to write; an empty line cancels]:";
    struct Case {
        const char* name;
        std::string question;
        std::string typed;
        const char* existing;  // a file already there, or null
        std::deque<bool> overwrite;
        std::vector<std::string> sent;  // what the game is given, in order
    };
    const fs::path in_saves = save.path();
    // A relative name is placed in the save folder, and a saved game also gets the .sav suffix, so
    // "n" becomes n.sav there. A transcript's name is sent without a suffix, yet the check for an
    // existing file looks for notes.txt, as that is the file the game will write. An absolute path
    // is kept.
    const Case cases[] = {
        // A saved game is named as the player's own saves are.
        {"a letter is a name, not a direction", save_question, "n", nullptr, {}, {(in_saves / "n.sav").string()}},
        {"a word is not a shorthand either",
         "Please enter a filename [the transcript to write; an empty line cancels]:", "i", nullptr, {},
         {(in_saves / "i").string()}},
        {"an empty line cancels", save_question, "", nullptr, {}, {""}},
        {"blanks alone cancel too", save_question, "   ", nullptr, {}, {""}},
        {"an absolute name stays", save_question, (in_saves / "elsewhere" / "slot.glksave").string(), nullptr, {},
         {(in_saves / "elsewhere" / "slot.glksave").string()}},
        {"a file written over is asked about: Yes", save_question, "slot", "slot.sav", {true},
         {(in_saves / "slot.sav").string()}},
        {"No leaves the question standing", save_question, "slot", "slot.sav", {false}, {}},
        {"a transcript gets the suffix the game adds", "Please enter a filename [the transcript to write; an empty line cancels]:",
         "notes", "notes.txt", {true}, {(in_saves / "notes").string()}},
        {"a file to read is never asked about", "Please enter a filename [the saved game to read; an empty line cancels]:",
         "slot", "slot.sav", {}, {(in_saves / "slot.sav").string()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Answers the question whether the running game may be replaced. The record of questions
        // is cleared after the launch, so the checks below see only the one about overwriting.
        prompter.answers = {true};
        start_playing();
        auto& game = engines.last();
        if (c.existing) write_file(save / c.existing, "the old save");
        prompter.questions.clear();
        game_prints({c.question});
        // Assigned only after the launch, which would otherwise use up the answer meant for the
        // overwrite question.
        prompter.answers = c.overwrite;
        enter(c.typed);
        EXPECT_EQ(game.sent, c.sent);
        EXPECT_TRUE(session.command_history.empty()) << "a file name is no command";
        if (!c.overwrite.empty()) {
            ASSERT_EQ(prompter.questions.size(), 1u);
            EXPECT_EQ(prompter.questions[0], std::make_pair(std::string(c.existing) + " already exists. Overwrite it?",
                                                            std::string("Confirm overwrite")));
        } else {
            EXPECT_TRUE(prompter.questions.empty());
        }
        if (c.sent.empty()) {
            // Still the question's: the next line answers it.
            enter("other");
            // After No nothing has been sent and the game still waits for a name, so the following
            // line must again be read as a file name and not as a command.
            EXPECT_EQ(game.sent, std::vector<std::string>{(in_saves / "other.sav").string()});
        }
        // The folder serves all cases. A file left behind would make a later case ask about
        // overwriting where it should not.
        if (c.existing) fs::remove(save / c.existing);
    }
}

// Until the file name is given, any other line would be taken for it. Queued commands therefore
// wait although the game is asking for input, and the player's own save is refused aloud.
TEST_F(Playing, WhileTheGameAsksForAFileNameNoOtherLineGoesToIt) {
    start_playing();
    auto& game = engines.last();
    // Sends one look and leaves the other in the queue, ready to go at the next ordinary prompt.
    // The file question comes in just that place.
    enter("look *2");
    EXPECT_EQ(game.sent, std::vector<std::string>{"look"});
    spoken->calls.clear();
    game_prints({"Please enter a filename [the saved game to write; an empty line cancels]:"});
    on_reader_thread([&] { game.callbacks.on_input_mode(INPUT_MODE_LINE); });
    fire(MODE_PROMPT_WAIT_MS);
    EXPECT_EQ(game.sent, std::vector<std::string>{"look"}) << "the queued command waits";
    // The player's own save would answer the question with its word.
    session.run_shortcut("s");
    EXPECT_TRUE(prompter.entries.empty());
    EXPECT_EQ(spoken_texts().back(), std::string(FILE_NAME_WANTED_FIRST) + " [interrupting]");

    // Typed by the player as the answer, so it goes ahead of the queued look. The prompt that
    // follows ends the question, and only then does the queue move on.
    enter("castle");
    EXPECT_EQ(game.sent, (std::vector<std::string>{"look", (save / "castle.sav").string()}));
    game_prints({"Ok.\n>"});
    on_reader_thread([&] { game.callbacks.on_input_mode(INPUT_MODE_LINE); });
    EXPECT_EQ(game.sent, (std::vector<std::string>{"look", (save / "castle.sav").string(), "look"}));
}

// A player who types on while quitting would hit keys on a home screen that has not been read out
// yet. The keys are held for a fixed time after a quit that was answered with Yes, but not after
// No and not when the game ends by itself.
TEST_F(Playing, KeysTypedOnAfterQuitAreHeldUntilTheHomeScreenCouldBeHeard) {
    start_playing();
    prompter.answers = {false};
    session.quit_game();
    EXPECT_FALSE(session.keys_held()) << "the game goes on after No";
    prompter.answers = {true};
    session.quit_game();
    EXPECT_EQ(window.shown.back(), "home");
    EXPECT_TRUE(session.keys_held());
    // Nothing but this timer releases the keys in the test. If it were lost, the home screen would
    // stay deaf to the keyboard.
    timers.fire_pending_of(KEYS_HELD_AFTER_QUIT_MS);
    EXPECT_FALSE(session.keys_held());

    // A game that ends by itself holds nothing: no key was typed for a quit.
    start_playing();
    interpreter_ends(engines.last(), 0);
    EXPECT_EQ(window.shown.back(), "home");
    EXPECT_FALSE(session.keys_held());
}

// The words quit, save and restore open the player's own dialogs in any letter case, whether
// typed, queued or reached through an alias. They are still shown and recorded as turns of their
// own.
TEST_F(Playing, QuitSaveAndRestoreAreThePlayersOwnAndNeverReachTheGame) {
    settings.custom_aliases["xyzzy"] = "look\nsave\nlook";
    start_playing();
    auto& game = engines.last();
    enter("xyzzy");
    EXPECT_EQ(game.sent, std::vector<std::string>{"look"});
    // The alias stands for three commands: look has gone, and this prompt releases save. As save
    // opens a dialog instead of going to the game, the second look is dropped and not sent behind
    // it.
    game_prints({">"});
    EXPECT_TRUE(session.command_queue.empty()) << "save empties the queue";
    EXPECT_EQ(session.session.current().command, "save");
    EXPECT_EQ(window.view->output, "> look\n> save\n");
    ASSERT_EQ(prompter.entries.size(), 1u) << "the save dialog asks for a name";
    EXPECT_EQ(prompter.entries[0].first, "What would you like to name your game?");

    // Only the bare word counts. "SAVE" and "Restore" open their dialogs, while "save game" and a
    // lone "q" go to the game exactly as typed.
    for (const char* line : {"SAVE", "Restore", "save game", "q"}) enter(line);
    EXPECT_EQ(game.sent, (std::vector<std::string>{"look", "save game", "q"}));
    EXPECT_EQ(prompter.entries.size(), 2u);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].caption, "Uh oh!") << "the restore dialog finds no save files";

    // quit asks, as the Quit game command does; No keeps the game.
    enter("QUIT");
    EXPECT_EQ(prompter.questions.back().second, "Quit game");
    EXPECT_TRUE(session.game_screen_active());
    EXPECT_EQ(session.session.current().command, "QUIT");
}

// When a command cannot be sent, those behind it would fail as well, so the whole queue is dropped
// and the player is told once. The turn and its echo remain, as they show what was tried.
TEST_F(Playing, AFailingSendEmptiesTheQueueAndIsRecordedAndToldAsANotice) {
    start_playing();
    auto& game = engines.last();
    game.send_failure = "The game has already stopped.";
    // Becomes three times north. The first send fails and the other two are never tried, so there
    // is one recorded problem and not three.
    enter("n *3");
    EXPECT_TRUE(session.command_queue.empty());
    ASSERT_EQ(session.runtime_errors.size(), 1u);
    EXPECT_EQ(session.runtime_errors[0].substr(21), "Game input failed: The game has already stopped.");
    EXPECT_TRUE(prompter.messages.empty()) << "no box takes the keys typed for the game";
    const std::string notice = "The command north was not sent to the game: The game has already stopped.";
    // The count is announced before the first command is tried, and the notice follows without
    // interrupting, so the player hears both.
    EXPECT_EQ(spoken_texts(), (std::vector<std::string>{"Executing 3 commands. [interrupting]", notice}));
    EXPECT_EQ(session.session.current().command, "north") << "the turn and its echo stay";
    EXPECT_EQ(window.view->output, "> north\n[" + notice + "]\n");
}

// Enter alone means different things by state: nothing before the game has asked or while it is
// busy, an empty command at a prompt, and the Return key when one key is wanted.
TEST_F(Playing, EnterAloneAnswersAGameThatWaitsAndNothingElse) {
    start_playing();
    auto& game = engines.last();
    // Before the game has asked: nothing goes.
    enter("  ");
    EXPECT_TRUE(game.sent.empty());
    game_prints({"Press Enter to begin.", ">"});
    enter("");
    EXPECT_EQ(game.sent, std::vector<std::string>{""});
    EXPECT_EQ(window.view->output, "Press Enter to begin.\n>\n") << "echoed as an empty command";
    EXPECT_TRUE(session.command_history.empty());
    // While the game works on it, Enter sends nothing more.
    enter("");
    EXPECT_EQ(game.sent.size(), 1u);
    game_prints({"The story begins.", ">"});
    ASSERT_EQ(session.session.turns.size(), 2u);
    // The command is empty, but the turn knows that it has one. This sets it apart from the
    // opening turn, so the transcript shows a bare ">" above the reply.
    EXPECT_TRUE(session.session.turns[1].has_command());
    EXPECT_EQ(session.session.turns[1].passages, std::vector<std::string>{"The story begins."});
    const std::string transcript = read_file(*session.automatic_transcript_path());
    EXPECT_NE(transcript.find("Press Enter to begin.\n\n-----------------------------------\n\n>\n\nThe story begins."),
              std::string::npos)
        << transcript;

    // Commands still waiting their turn come first.
    session.command_queue = {"wait"};
    // A command is still waiting, so Enter does not send an empty line past it. The queue keeps
    // its one command, and nothing new reaches the game.
    enter("");
    EXPECT_EQ(game.sent.size(), 1u);
    EXPECT_EQ(session.command_queue.size(), 1u);
    session.command_queue.clear();

    // A wait for one key takes the Return key, not a line.
    game.input_mode = INPUT_MODE_CHAR;
    on_reader_thread([&] { game.callbacks.on_input_mode(INPUT_MODE_CHAR); });
    fire(MODE_PROMPT_WAIT_MS);
    enter("");
    EXPECT_EQ(game.keys, std::vector<std::string>{"return"});
    EXPECT_EQ(game.sent.size(), 1u);
}

// Here only the adapter says that it wants one key. The session asks it at the moment of Enter and
// sends the first character of the line in place of the line itself.
TEST_F(Playing, ALineTypedWhileTheGameWaitsForAKeySendsItsFirstCharacter) {
    start_playing();
    auto& game = engines.last();
    game.input_mode = "char";
    enter("  yes ");
    // The blanks around "yes" are cut before its first character is taken. The é takes two bytes
    // in UTF-8, so the cut has to follow characters; taking one byte would send half a letter.
    enter("élan");
    EXPECT_EQ(game.keys, (std::vector<std::string>{"y", "é"}));
    EXPECT_TRUE(game.sent.empty());
    EXPECT_TRUE(session.command_history.empty());
    game.key_failure = "This Frotz build cannot send the x key.";
    enter("x");
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(window.view->output, "[The key was not sent to the game: This Frotz build cannot send the x key.]\n");
    // A key this interpreter cannot send is a refusal and not a breakdown. It appears in the
    // output but not among the recorded problems.
    EXPECT_TRUE(session.runtime_errors.empty());
}

// The position moves through the list between its oldest entry and one place past the newest,
// where the line is empty. It stops at both ends instead of going round.
TEST_F(Playing, UpAndDownMoveThroughTheCommandHistory) {
    start_playing();
    session.move_history(-1);
    EXPECT_EQ(window.view->input, "") << "no history, nothing happens";
    enter("look");
    enter("north");
    // With look and north in the history, three moves up give north, look and look again. Going
    // down gives north, then the empty line twice, and one more move up is back at north.
    const std::pair<int, const char*> moves[] = {{-1, "north"}, {-1, "look"}, {-1, "look"}, {1, "north"},
                                                 {1, ""},       {1, ""},      {-1, "north"}};
    for (const auto& [movement, shown] : moves) {
        session.move_history(movement);
        EXPECT_EQ(window.view->input, shown);
    }
    // North is the second entry, so its index is 1.
    EXPECT_EQ(session.history_position, 1);
}

// The palette asks for a category and then for a phrase, and puts the phrase into the input line
// for the player to complete. Nothing is sent to the game, so a phrase with gaps in it does no
// harm.
TEST_F(Playing, ThePaletteFillsTheInputLineAndSendsNothing) {
    start_playing();
    // The first number picks the category at index 4, Conversation, and the second the phrase at
    // index 1 in it. The first phrase, "talk to ", is the one selected when the list opens.
    prompter.picks = {4, 1};
    session.command_palette();
    ASSERT_EQ(prompter.choices.size(), 2u);
    EXPECT_EQ(prompter.choices[0].title, "Command category");
    EXPECT_EQ(prompter.choices[0].items,
              (std::vector<std::string>{"Movement", "Looking", "Objects", "Actions", "Conversation"}));
    EXPECT_EQ(prompter.choices[0].value, "Movement");
    EXPECT_EQ(prompter.choices[1].title, "Conversation");
    EXPECT_EQ(prompter.choices[1].value, "talk to ");
    EXPECT_EQ(window.view->input, "ask  about ");
    EXPECT_EQ(window.view->focused, 1);
    EXPECT_TRUE(engines.last().sent.empty());

    // The category is chosen but the second list is cancelled, so the input line must keep what it
    // held.
    prompter.picks = {0, std::nullopt};
    session.command_palette();
    EXPECT_EQ(window.view->input, "ask  about ") << "cancelled";

    prompter.answers = {true};
    session.quit_game();
    prompter.picks = {0, 0};
    session.command_palette();
    // Three calls with two lists each make six. The last call has both answers, but with the game
    // gone there is no input line to fill.
    EXPECT_EQ(prompter.choices.size(), 6u) << "both lists are shown, then nothing changes";
}

// ---------------------------------------------------------------- automatic transcript

TEST_F(Playing, TheAutomaticTranscriptFollowsTheGameToItsEnd) {
    // A fixed clock makes the heading predictable, so the whole file can be compared as one text.
    clock = march_seventh();
    start_playing();
    const fs::path file = *session.automatic_transcript_path();
    const std::string heading = "Lantern.z5\nTranscript created 07 March 2025 at 21:05\n\n";
    EXPECT_EQ(read_file(file), heading + "Opening.\n\n-----------------------------------\n");
    enter("north");
    // The game has not answered yet. The command is on disk before the reply, so a crash of the
    // interpreter still leaves a trace of what the player entered.
    EXPECT_NE(read_file(file).find("\n> north\n"), std::string::npos) << "written when the command goes";
    game_prints({"Kitchen.\n>"});
    const std::string played = heading + "Opening.\n\n-----------------------------------\n\n> north\n\nKitchen.\n\n"
                                         "-----------------------------------\n";
    EXPECT_EQ(read_file(file), played);
    // A leftover temporary file would mean that a write stopped between filling it and putting it
    // in the transcript's place.
    EXPECT_FALSE(fs::exists(fs::path(file.string() + ".tmp")));

    // A folder removed during play is made again.
    fs::remove_all(save / "transcripts");
    // Nothing was printed since the folder went, so it is the end of the game that writes the file
    // again. It comes back whole, because each write holds the full transcript and not just the
    // newest part.
    interpreter_ends(engines.last(), 0);
    EXPECT_EQ(read_file(file), played);
    EXPECT_EQ(window.shown.back(), "home");
    EXPECT_EQ(session.automatic_transcript_path(), file) << "kept after the end";
}

// A transcript that cannot be written must not disturb the game or nag the player. The fault is
// told once, stays quiet while it lasts, and counts as new after a write has worked in between.
// Three different ways of breaking the file lead through the same steps.
TEST_F(Playing, AnAutomaticTranscriptThatCannotBeWrittenIsToldOnceAndWrittenWholeWhenItCan) {
    const std::string told = "The automatic transcript could not be written";
    // Told in the output and in speech, never in a box, which would take the
    // keys the player is typing for the game.
    auto notices = [&] {
        // Counts the notices twice, in the speech and in the output, and checks that both agree
        // and that no box came. It returns the number so far, so callers compare running totals: 1
        // after the first fault, 2 after a later one.
        std::size_t heard = 0;
        for (const auto& [text, interrupt] : spoken->calls) heard += text.rfind(told, 0) == 0 && !interrupt;
        std::size_t shown = 0;
        // Each find starts one place behind the last hit, as find would otherwise return the same
        // hit for ever.
        for (std::size_t at = 0; (at = window.view->output.find("[" + told, at)) != std::string::npos; ++at) ++shown;
        EXPECT_EQ(heard, shown);
        EXPECT_TRUE(prompter.messages.empty());
        return heard;
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> break_it;
        std::function<void(const fs::path& file)> mend_it;
    };
    // Each case comes with the way to undo it. The same file is broken, mended, broken again and
    // mended again, so both steps have to work more than once.
    const Case cases[] = {
        {"the file replaced by a folder",
         [](const fs::path& file) {
             fs::remove(file);
             fs::create_directories(file);
         },
         [](const fs::path& file) { fs::remove_all(file); }},
        {"the file made read-only",
         [](const fs::path& file) {
             fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         [](const fs::path& file) { fs::permissions(file, fs::perms::owner_write, fs::perm_options::add); }},
        {"a file in the place of the folder",
         [](const fs::path& file) {
             fs::remove_all(file.parent_path());
             write_file(file.parent_path(), "in the way");
         },
         [](const fs::path& file) { fs::remove(file.parent_path()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.answers = {true};
        prompter.messages.clear();
        session.runtime_errors.clear();
        start_playing();
        const fs::path file = *session.automatic_transcript_path();
        c.break_it(file);
        game_prints({"Hall."});
        ASSERT_EQ(notices(), 1u);
        const std::size_t notice = window.view->output.find("Hall.\n[" + told);
        ASSERT_NE(notice, std::string::npos) << window.view->output;
        // The match begins at "Hall." and its line break, which are 6 characters. Looking for the
        // next break from there on finds the end of the notice and not the one right after
        // "Hall.".
        const std::string line = window.view->output.substr(notice, window.view->output.find('\n', notice + 6) - notice);
        EXPECT_EQ(line.find(file.string()), line.rfind(file.string())) << "its path is named once: " << line;
        EXPECT_NE(line.find(file.string()), std::string::npos) << line;
        ASSERT_EQ(session.runtime_errors.size(), 1u);
        // The words before the path and the colon behind it make 46 characters, to which the
        // path's own length is added. The reason that follows can differ between systems and is
        // not compared.
        EXPECT_EQ(session.runtime_errors[0].substr(21, 46 + file.string().size()),
                  "Automatic transcript could not be written to " + file.string() + ":");

        // While the fault lasts the game goes on, and nobody is told again.
        enter("north");
        game_prints({"Kitchen.\n>"});
        EXPECT_EQ(notices(), 1u);
        EXPECT_EQ(session.runtime_errors.size(), 1u);
        EXPECT_EQ(session.automatic_transcript_path(), file);

        // Once it can be written, the next write leaves the whole transcript.
        c.mend_it(file);
        game_prints({"Cellar."});
        // The first write that works again must hold everything, including "Hall." and "Kitchen."
        // from the time when nothing could be written. That is why the file is compared with the
        // session's full transcript.
        EXPECT_EQ(read_file(file), session.session.transcript("Lantern.z5", clock));
        EXPECT_NE(read_file(file).find("Hall."), std::string::npos);
        EXPECT_EQ(read_file(file).find(told), std::string::npos) << "the notice is no part of the game";
        EXPECT_EQ(notices(), 1u);

        // A later fault is a new one, and is told.
        c.break_it(file);
        game_prints({"Attic."});
        EXPECT_EQ(notices(), 2u);
        c.mend_it(file);
    }

    // Nothing at all while the setting is off at launch; a folder that
    // cannot be made is recorded and the game plays on.
    session.runtime_errors.clear();
    // The setting is read at launch. This game therefore gets no transcript path and makes no
    // folder, whatever it prints.
    settings.automatic_transcripts = false;
    prompter.answers = {true};
    session.launch_game(story("Other.z5"));
    // The game it replaced wrote its own transcript as it went.
    fs::remove_all(save / "transcripts");
    game_prints({"Hall."});
    EXPECT_FALSE(session.automatic_transcript_path());
    EXPECT_FALSE(fs::exists(save / "transcripts"));
    settings.automatic_transcripts = true;
    write_file(save / "transcripts", "a file in the folder's place");
    prompter.answers = {true};
    session.launch_game(story("Third.z5"));
    EXPECT_TRUE(session.game_screen_active());
    EXPECT_FALSE(session.automatic_transcript_path());
    ASSERT_EQ(session.runtime_errors.size(), 1u);
    // The path is empty because the folder could not be made, which is noticed at launch and
    // recorded once. Only the beginning of the text is compared; the name and the reason come
    // after it.
    EXPECT_EQ(session.runtime_errors[0].substr(21).rfind("Automatic transcript folder could not be prepared: The folder ", 0), 0u);
}

// ---------------------------------------------------------------- save and restore

TEST_F(Playing, ATypedSaveOrRestoreIsOneTurnAsIsTheShortcuts) {
    // A save typed as a command has its own turn before the dialog opens. Sending the file name
    // afterwards must not open a second one, and the shortcuts have to lead to the same record.
    start_playing();
    auto& game = engines.last();
    write_file(save / "earlier.sav", "saved");
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* command;
    };
    // For each case the dialog's answer is queued first: a name for save, the index of earlier.sav
    // for restore. The turn keeps the word as it was typed, so "Restore" has its capital, while
    // the shortcuts use small letters.
    const Case cases[] = {
        {"typed save", [&] { prompter.typed = {"castle"}; session.queue_command("save"); }, "save"},
        {"typed restore", [&] { prompter.picks = {0}; session.queue_command("Restore"); }, "Restore"},
        {"the save shortcut", [&] { prompter.typed = {"keep"}; session.run_shortcut("s"); }, "save"},
        {"the restore shortcut", [&] { prompter.picks = {0}; session.run_shortcut("r"); }, "restore"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.sent.clear();
        const std::size_t turns = session.session.turns.size();
        prompter.answers = {true};
        c.act();
        ASSERT_EQ(game.sent.size(), 1u);
        // One text has gone to the game and one turn has been added, whichever way the command was
        // given. The game's "Ok." then belongs to that turn.
        EXPECT_EQ(session.session.turns.size(), turns + 1);
        EXPECT_EQ(session.session.current().command, c.command);
        game_prints({"Ok.\n>"});
        EXPECT_EQ(session.session.current().passages, std::vector<std::string>{"Ok."});
    }
}

// Goes through the names a player might type and what becomes of them. A name that is refused or
// cancelled neither reaches the game nor opens a turn.
TEST_F(Playing, SaveNamesAreCleanedCheckedAndConfirmedBeforeTheGameIsTold) {
    start_playing();
    auto& game = engines.last();
    // The game is given a resolved path. The temporary folder may itself be reached through a
    // link, so the expected paths start from its canonical form.
    const fs::path folder = fs::canonical(save.path());
    const std::string invalid = "That save name contains characters Windows cannot use in a filename.";
    const std::string blank = "The save name is blank, so the game was not saved. Save again and type a name.";
    struct Case {
        std::optional<std::string> typed;
        std::optional<std::string> file;  // the save file told to the game
        bool refused;
        bool is_blank = false;
    };
    // One .sav suffix in any letter case is taken off and .sav is put on, so "My Castle.SAV"
    // becomes "My Castle.sav" and "a.sav.sav" stays as it is. "..sav" is refused because "." is
    // left of it. A cancelled dialog is silent, but a blank name gets a message of its own.
    const Case cases[] = {
        {"My Castle.SAV", "My Castle.sav", false},
        {"  castle  ", "castle.sav", false},
        {"a.sav.sav", "a.sav.sav", false},
        {"Tour de l’Étang", "Tour de l’Étang.sav", false},
        {std::nullopt, std::nullopt, false},
        {" \t ", std::nullopt, true, true},
        {"", std::nullopt, true, true},
        {"what?", std::nullopt, true},
        {"a/b", std::nullopt, true},
        {"c:d", std::nullopt, true},
        {"tab\there", std::nullopt, true},
        {"line\nfeed", std::nullopt, true},
        {".", std::nullopt, true},
        {"..", std::nullopt, true},
        {"..sav", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.value_or("(cancelled)"));
        game.sent.clear();
        prompter.messages.clear();
        const std::size_t turns = session.session.turns.size();
        prompter.typed = {c.typed};
        session.savedialog();
        ASSERT_EQ(prompter.entries.back(), std::make_pair(std::string("What would you like to name your game?"),
                                                          std::string("What would you like to name your game?")));
        EXPECT_EQ(prompter.entry_values.back(), "");
        if (c.file) {
            // The command and the path go out as one text with a line break between them. The
            // interpreter so has its answer ready when the save command asks for a file, and no
            // other line can get in between.
            EXPECT_EQ(game.sent, std::vector<std::string>{"save\n" + (folder / *c.file).string()});
            EXPECT_EQ(session.session.turns.size(), turns + 1);
            EXPECT_EQ(session.session.current().command, "save");
        } else {
            EXPECT_TRUE(game.sent.empty());
            EXPECT_EQ(session.session.turns.size(), turns) << "no turn is opened";
        }
        if (c.refused) {
            ASSERT_EQ(prompter.messages.size(), 1u);
            EXPECT_EQ(prompter.messages[0].text, c.is_blank ? blank : invalid);
            EXPECT_EQ(prompter.messages[0].caption, "Invalid save name");
            EXPECT_EQ(prompter.messages[0].kind, MessageKind::FAILURE);
        } else {
            EXPECT_TRUE(prompter.messages.empty());
        }
    }

    // An existing save is replaced only after Yes.
    write_file(save / "castle.sav", "saved");
    game.sent.clear();
    // The second name waits for the second dialog. It differs in its capital and has a blank at
    // the end, which is trimmed away as for any other name.
    prompter.typed = {"castle", "Castle.sav "};
    prompter.answers = {false};
    session.savedialog();
    ASSERT_EQ(prompter.questions.back(),
              std::make_pair(std::string("castle.sav already exists. Overwrite it?"), std::string("Confirm overwrite")));
    EXPECT_TRUE(game.sent.empty());
    EXPECT_EQ(session.session.current().command, "save") << "still the earlier save's turn";
    const std::size_t asked = prompter.questions.size();
    // The answers are used up, so a question here would be answered with No and nothing would be
    // sent. That the save goes out shows that no question was needed.
    session.savedialog();
    EXPECT_EQ(prompter.questions.size(), asked) << "Castle.sav is another file here";
    EXPECT_EQ(game.sent, std::vector<std::string>{"save\n" + (folder / "Castle.sav").string()});

    // Without a game the name is still asked for and confirmed; nothing is sent.
    game_prints({"Ok.\n>"});
    prompter.answers = {true};
    session.quit_game();
    const std::size_t turns = session.session.turns.size();
    prompter.typed = {"castle"};
    prompter.answers = {true};
    session.savedialog();
    EXPECT_EQ(prompter.questions.back().second, "Confirm overwrite");
    EXPECT_EQ(session.session.turns.size(), turns);
}

TEST_F(Playing, TheRestoreListShowsTheSaveFilesInCharacterCodeOrder) {
    // The list offers what can really be handed to the game: files of the save folder itself whose
    // suffix is .sav in small letters. The path is checked once more when a file has been chosen.
    start_playing();
    auto& game = engines.last();
    // Only a few of these belong on the list. The others have a different suffix, stand in a
    // folder below, or have a name with a control character or a question mark in it.
    for (const char* name : {"alpha.sav", "Beta.sav", "notes.txt", "upper.SAV", "kept/deep.sav", "sub/inner.sav",
                             "line\nfeed.sav", "what?.sav", "tab\tbed.sav"})
        write_file(save / name, "saved");
    // The right suffix on a folder, which must not be offered. The link made next must be, since
    // it leads to a real file.
    fs::create_directories(save / "folder.sav");
    fs::create_symlink(save / "kept" / "deep.sav", save / "link.sav");

    // The first dialog is cancelled; the second picks index 2, which is link.sav.
    prompter.picks = {std::nullopt, 2, 0};
    session.restoredialog();
    ASSERT_EQ(prompter.choices.size(), 1u);
    EXPECT_EQ(prompter.choices[0].title, "Please choose a save file.");
    // Capitals come before small letters in character code order, so "Beta.sav" stands before
    // "alpha.sav". The first entry is the one selected.
    EXPECT_EQ(prompter.choices[0].items, (std::vector<std::string>{"Beta.sav", "alpha.sav", "link.sav"}));
    EXPECT_EQ(prompter.choices[0].value, "Beta.sav");
    EXPECT_TRUE(game.sent.empty()) << "cancelled";

    // The path goes to the game in one text, links resolved.
    session.restoredialog();
    const fs::path folder = fs::canonical(save.path());
    ASSERT_EQ(game.sent.size(), 1u);
    EXPECT_EQ(game.sent[0], "restore\n" + (folder / "kept" / "deep.sav").string());
    EXPECT_EQ(session.session.current().command, "restore");

    // Nothing follows the path, and a path with a control character in it
    // is never told to the game at all.
    EXPECT_EQ((SaveRestoreInput{"save", "/home/ann/Quillmere/é castle.sav"}.text()),
              std::string("save\x0a/home/ann/Quillmere/\xc3\xa9 castle.sav"));
    for (const char* bad : {"/home/ann/line\nfeed/x.sav", "/home/ann/\r/x.sav", "/home/ann/\x7f/x.sav"})
        EXPECT_THROW((SaveRestoreInput{"restore", bad}.text()), ValueError) << bad;
    // The link's own name is harmless, so it appears on the list. Its target lies in a folder with
    // a line break in the name, and the resolved path would reach the game as two lines. That
    // comes to light only after the file has been picked.
    fs::create_directories(save / "odd\nplace");
    write_file(save / "odd\nplace" / "x.sav", "saved");
    fs::create_symlink(save / "odd\nplace" / "x.sav", save / "zeta.sav");
    // The list now has four entries, with zeta.sav last at index 3.
    prompter.picks = {3};
    session.restoredialog();
    EXPECT_EQ(prompter.choices.back().items.back(), "zeta.sav");
    EXPECT_EQ(game.sent.size(), 1u) << "nothing more was sent";
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].caption, "Restore game");
    EXPECT_EQ(prompter.messages[0].text,
              "The save file's path holds a control character, such as a line break, that cannot be handed to the "
              "game.");

    // No save files: said so, with or without a game.
    prompter.answers = {true};
    session.quit_game();
    // Everything that was on the list is removed by name. upper.SAV, the folder and the oddly
    // named files stay, which shows that they do not count as save files here either.
    fs::remove_all(save / "kept");
    for (const char* name : {"alpha.sav", "Beta.sav", "link.sav", "zeta.sav"}) fs::remove(save / name);
    prompter.messages.clear();
    session.restoredialog();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "There are no save files.");
    EXPECT_EQ(prompter.messages[0].caption, "Uh oh!");
    EXPECT_EQ(prompter.messages[0].kind, MessageKind::INFORMATION);
}

// Save and restore are sent like any other input, so their failure has to be told the same way:
// recorded, shown in the output, and without a box.
TEST_F(Playing, AGameThatCannotBeToldToSaveOrRestoreIsReportedAsAnyFailedInput) {
    start_playing();
    auto& game = engines.last();
    write_file(save / "castle.sav", "saved");
    game.send_failure = "The game has already stopped.";
    prompter.typed = {"fort"};
    prompter.picks = {0};
    enter("save");
    // Both failures are recorded with the same text. Without a second between them the later one
    // would be passed over as a repeat, and the list would hold one entry instead of two.
    clock += std::chrono::seconds(1);
    session.restoredialog();
    ASSERT_EQ(session.runtime_errors.size(), 2u);
    EXPECT_EQ(session.runtime_errors[0].substr(21), "Game input failed: The game has already stopped.");
    EXPECT_TRUE(prompter.messages.empty()) << "no box takes the keys typed for the game";
    for (const char* word : {"save", "restore"})
        EXPECT_NE(window.view->output.find(std::string("[The ") + word +
                                           " was not sent to the game: The game has already stopped.]\n"),
                  std::string::npos)
            << window.view->output;
    EXPECT_EQ(session.session.current().command, "restore");
}

// ---------------------------------------------------------------- saved transcript, history viewer and search

TEST_F(Playing, TheTranscriptIsSavedWhereTheUserChooses) {
    start_playing();
    enter("north");
    game_prints({"Kitchen.\n>"});
    // Three dialogs in a row: cancelled, a good path, and a path in a folder that does not exist.
    // The last must end in a message that names the file, as this time the player did choose where
    // to save.
    prompter.save_paths = {std::nullopt, save / "mine.txt", save / "missing" / "mine.txt"};
    session.save_transcript();
    ASSERT_EQ(prompter.saves.size(), 1u);
    EXPECT_EQ(prompter.saves[0].message, "Save transcript");
    EXPECT_EQ(prompter.saves[0].folder, save.path());
    EXPECT_EQ(prompter.saves[0].name, "Lantern transcript.txt");
    EXPECT_EQ(prompter.saves[0].wildcard, "Text files|*.txt");
    EXPECT_FALSE(fs::exists(save / "mine.txt")) << "cancelled";

    // After the game has ended, its transcript can still be saved.
    interpreter_ends(engines.last(), 0);
    // The interpreter has gone, but the session keeps the turns, so the transcript can still be
    // written. The suggested name uses the story's stem, while the heading inside uses its full
    // name.
    session.save_transcript();
    const std::string saved = read_file(save / "mine.txt");
    EXPECT_EQ(saved.substr(0, saved.find('\n')), "Lantern.z5") << "named by the story's full name";
    EXPECT_NE(saved.find("\n\nOpening.\n\n-----------------------------------\n\n> north\n\nKitchen.\n"),
              std::string::npos);

    session.save_transcript();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text.rfind("The transcript could not be saved.\n\nThe file " +
                                                  (save / "missing" / "mine.txt").string() + " could not be written",
                                              0),
              0u)
        << prompter.messages[0].text;
    EXPECT_EQ(prompter.messages[0].caption, "Save transcript");
    EXPECT_EQ(prompter.messages[0].kind, MessageKind::FAILURE);
}

// Three turns with similar words show how the options change the result. A search that finds
// something lists its turns and opens the chosen one; a cancelled or blank one ends without a
// word.
TEST_F(Playing, TheTranscriptSearchListsTheMatchingTurnsAndShowsTheChosenOne) {
    start_playing();
    enter("look");
    game_prints({"Hall. An open door.\n>"});
    enter("north");
    game_prints({"Kitchen. The door is open.\n>"});
    session.view_command_history();
    EXPECT_EQ(prompter.texts.back(), std::make_pair(std::string("Command history"), std::string("1. look\n2. north")));
    prompter.texts.clear();

    // The defaults are those of a plain search: a phrase, in any letter case, in commands and
    // output. A case then names only what it changes.
    auto options = [](std::string query, bool all = false, bool exact = false, bool commands = true,
                      bool output = true) {
        return SearchOptions{.query = std::move(query),
                             .match_all_words = all,
                             .case_sensitive = exact,
                             .include_commands = commands,
                             .include_output = output};
    };
    struct Case {
        const char* name;
        std::optional<SearchOptions> asked;
        std::vector<std::string> rows;  // empty: "Nothing matched that search." unless nothing is searched
        bool searched;
        std::optional<int> pick;
        std::string shown;  // the viewer's text, when a row is picked
    };
    // "open door" as a phrase is found only in "An open door."; asked for as separate words it
    // also finds "The door is open.". The opening text is turn 1, so look is turn 2 and north turn
    // 3. A row puts the command and its reply on one line, while the viewer keeps them apart.
    const std::vector<Case> cases = {
        {"cancelled", std::nullopt, {}, false, std::nullopt, ""},
        {"a blank query", options(""), {}, false, std::nullopt, ""},
        {"a phrase", options("open door"), {"Turn 2: > look Hall. An open door."}, true, 0, "> look\n\nHall. An open door."},
        {"all words, any order", options("open door", true),
         {"Turn 2: > look Hall. An open door.", "Turn 3: > north Kitchen. The door is open."}, true, 1,
         "> north\n\nKitchen. The door is open."},
        {"text before the first command is turn 1", options("OPENING"), {"Turn 1: Opening."}, true, 0, "Opening."},
        {"capitals exactly", options("OPENING", false, true), {}, true, std::nullopt, ""},
        {"commands only", options("north", false, false, true, false), {"Turn 3: > north"}, true, std::nullopt, ""},
        {"output only", options("north", false, false, false, true), {}, true, std::nullopt, ""},
        {"nothing searched", options("o", false, false, false, false), {}, true, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.messages.clear();
        prompter.choices.clear();
        prompter.texts.clear();
        prompter.search_answers = {c.asked};
        prompter.picks = {c.pick};
        session.search_transcript();
        // The search ended before it looked at anything, so not even the message about no matches
        // may appear. Switching off both commands and output is different: that search runs and
        // finds nothing.
        if (!c.searched) {
            EXPECT_TRUE(prompter.messages.empty() && prompter.choices.empty() && prompter.texts.empty());
            continue;
        }
        if (c.rows.empty()) {
            ASSERT_EQ(prompter.messages.size(), 1u);
            EXPECT_EQ(prompter.messages[0].text, "Nothing matched that search.");
            EXPECT_EQ(prompter.messages[0].caption, "Search transcript");
            EXPECT_EQ(prompter.messages[0].kind, MessageKind::INFORMATION);
            EXPECT_TRUE(prompter.choices.empty());
            continue;
        }
        ASSERT_EQ(prompter.choices.size(), 1u);
        EXPECT_EQ(prompter.choices[0].title, "Search results for " + c.asked->query);
        EXPECT_EQ(prompter.choices[0].items, c.rows);
        EXPECT_EQ(prompter.choices[0].value, c.rows.front());
        if (c.pick) {
            ASSERT_EQ(prompter.texts.size(), 1u);
            EXPECT_EQ(prompter.texts[0], std::make_pair(std::string("Transcript search result"), c.shown));
        } else {
            EXPECT_TRUE(prompter.texts.empty()) << "the list was cancelled";
        }
    }
    EXPECT_EQ(engines.last().sent, (std::vector<std::string>{"look", "north"})) << "searching sends nothing";
}

// ---------------------------------------------------------------- automated test runs

class TestRuns : public Playing {
protected:
    // Builds the callback the runs report to. It checks at the moment of the call that the home
    // screen is up and the run is already gone, because a caller may start its next run from
    // inside the callback.
    void SetUp() override {
        report = [this](const TestRunOutcome& outcome) {
            EXPECT_EQ(window.shown.back(), "home") << "the home screen is back before the outcome";
            EXPECT_FALSE(session.test_run());
            outcomes.push_back(outcome);
        };
    }
    // The interpreter reports a prompt, a little later than before; unless
    // told otherwise, its wait for the text on the other stream passes.
    void mode_prompt(const std::string& mode = "line", double after = 2.0, bool wait_passes = true) {
        // The clock moves on before the report, as the session uses the time between two reports
        // to tell one request seen twice from two requests. Two seconds are far enough apart to
        // count as a new one; tests of the duplicate case pass a smaller number.
        seconds += after;
        auto& game = engines.last();
        on_reader_thread([&] { game.callbacks.on_input_mode(mode); });
        if (wait_passes) fire(MODE_PROMPT_WAIT_MS);
    }
    void text_prompt(double after = 2.0) {
        // Reports the other form of a request, the bare marker in the text, with the same step in
        // time. Nothing has to be fired here, as a marker ends the wait for text at once.
        seconds += after;
        game_prints({">"});
    }
    // The pending timers of that length.
    std::size_t pending(int milliseconds) const {
        // Counts timers of one length that are still running. The tests use it for the 75
        // milliseconds before a command is written and for the 30000 of the time-out.
        std::size_t n = 0;
        for (const auto& timer : timers.started) n += !timer->stopped && timer->milliseconds == milliseconds;
        return n;
    }
    // The run's next command goes out after its pause.
    void prompt_and_send() {
        mode_prompt();
        // A prompt does not send the next command directly but starts this short pause. The
        // assertion leaves only this helper when it fails, so the calling test goes on.
        ASSERT_EQ(pending(75), 1u);
        fire(75);
    }

    std::vector<TestRunOutcome> outcomes;
    creator_ui::TestRunCompleteCallback report;
};

// Plays a run to each of its possible ends and checks that exactly one outcome comes, with the
// right message and counts. Afterwards late reports and timers are let loose on the ended run, and
// none of them may produce a second one.
TEST_F(TestRuns, EveryWayARunEndsGivesOneOutcomeWithItsMessage) {
    struct Case {
        const char* name;
        std::vector<std::string> commands;
        std::function<void()> play;
        bool success;
        std::string message;
        // The number of commands the outcome reports, which can be higher than what the fake was
        // really given in the next field. A command counts from the moment its prompt has chosen
        // it, so one that fails to be written, or whose pause is cut short by a quit, gives 1 with
        // nothing written.
        int sent;
        std::vector<std::string> written;
        const char* story = "Lantern.z5";
    };
    const std::vector<Case> cases = {
        {"a line prompt after the last command",
         {"look", "north", "take lamp"},
         [&] {
             for (int i = 0; i < 3; ++i) {
                 prompt_and_send();
                 game_prints({"Answer " + std::to_string(i + 1) + "."});
             }
             mode_prompt();
         },
         true, "Test completed at the next input prompt.", 3, {"look", "north", "take lamp"}},
        {"no commands at all", {}, [&] { text_prompt(); }, true, "Test completed at the next input prompt.", 0, {}},
        {"a single key", {"look", "north"},
         [&] {
             prompt_and_send();
             mode_prompt("char");
         },
         false, SINGLE_KEY_REFUSED, 1, {"look"}},
        {"no first prompt", {"look"}, [&] { fire(30000); }, false,
         "The game did not request its first command in time.", 0, {}},
        {"no prompt after a command", {"look", "north"},
         [&] {
             prompt_and_send();
             fire(30000);
         },
         false, "The game did not return to an input prompt after: look", 1, {"look"}},
        {"a command that cannot be written", {"look"},
         [&] {
             engines.last().send_failure = "The pipe is closed.";
             prompt_and_send();
         },
         false, "The command could not be sent: The pipe is closed.", 1, {}},
        {"the user quits", {"look"}, [&] { session.quit_game(); }, false,
         "The automated test was stopped because the game was quit.", 0, {}},
        {"a quit while a command waits for its pause", {"look"},
         [&] {
             mode_prompt();
             session.quit_game();
             fire(75);
         },
         false, "The automated test was stopped because the game was quit.", 1, {}},
        {"the interpreter ends with a message", {"look"},
         [&] {
             prompt_and_send();
             interpreter_ends(engines.last(), 3, "Fatal error: stack overflow.");
         },
         false, "Fatal error: stack overflow.", 1, {"look"}},
        {"the interpreter ends after the last command", {"quit"},
         [&] {
             prompt_and_send();
             interpreter_ends(engines.last(), 0);
         },
         false, "The interpreter stopped with exit code 0.", 1, {"quit"}},
        {"the game cannot be started", {"look"}, [] {}, false,
         "The game could not be started: The interpreter could not be found.", 0, {}},
        {"no interpreter for the file", {"look"}, [] {}, false,
         "The game could not be started: The file's name ends in \".xyz\", and no engine plays such a file. "
         "Story files play under the suffixes .z1 to .z8, .zblorb, .ulx, .gblorb, .glb, .blorb, .blb, .t3 and .gam.", 0, {}, "notes.xyz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        outcomes.clear();
        prompter.messages.clear();
        // Derived from the expected message, so the table needs no extra field. It has to be set
        // before the run, as the launch happens inside run_test_script.
        engines.fail_start = c.message.find("interpreter could not be found") != std::string::npos;
        // The engines of earlier cases stay in the list. Comparing the size with this one later
        // tells whether the case made an adapter at all; if not, last() would give the one of an
        // earlier case.
        const std::size_t made = engines.made.size();
        session.run_test_script(story(c.story), "t", c.commands, report);
        c.play();
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].success, c.success);
        EXPECT_EQ(outcomes[0].message, c.message);
        EXPECT_EQ(outcomes[0].commands_sent, c.sent);
        EXPECT_EQ(outcomes[0].commands_total, static_cast<int>(c.commands.size()));
        if (engines.made.size() > made) {
            EXPECT_EQ(engines.last().sent, c.written);
            EXPECT_EQ(engines.last().stops, engines.fail_start ? 0 : 1) << "a started interpreter is stopped";
        }
        const bool launched = c.message.find("could not be started") == std::string::npos;
        if (launched)
            EXPECT_TRUE(prompter.messages.empty()) << "the outcome is the only report";
        else
            EXPECT_EQ(prompter.messages.at(0).caption, "Launch error");

        // Nothing that still arrives for the ended run reports again.
        if (!engines.made.empty() && engines.made.size() > made) {
            // Both kinds of prompt, the remaining timers and an exit arrive for a run that is
            // already over. The outcome's count must stay at 1, and no timer may be left running.
            mode_prompt();
            text_prompt();
            timers.fire_pending();
            interpreter_ends(engines.last(), 0);
        }
        EXPECT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(timers.pending(), 0u);
        EXPECT_EQ(window.shown.back(), "home");
    }
    engines.fail_start = false;
}

TEST_F(TestRuns, TheTranscriptOfAnOutcomeNamesTheGameByItsStem) {
    // The fixed clock gives the outcome's transcript a known heading, so it can be compared in
    // full.
    clock = march_seventh();
    session.run_test_script(story(), "smoke", {"look"}, report);
    game_prints({"Opening."});
    prompt_and_send();
    game_prints({"Hall."});
    text_prompt();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].transcript,
              "Lantern\nTranscript created 07 March 2025 at 21:05\n\nOpening.\n\n-----------------------------------\n\n"
              "> look\n\nHall.\n\n-----------------------------------\n");
    EXPECT_TRUE(spoken->calls.empty()) << "a test run is not spoken";
    // The automatic transcript of the same session uses the full name.
    EXPECT_EQ(read_file(*session.automatic_transcript_path()).substr(0, 11), "Lantern.z5\n");

    // The creator's build of a project is always "output": its transcripts
    // go by the project's name.
    const fs::path built = save / "Lighthouse.inform" / "Build" / "output.ulx";
    // The file is called output.ulx, so its stem says nothing about the game. The name is taken
    // from the project folder two levels up, Lighthouse.inform, without its suffix.
    write_file(built, "story");
    session.run_test_script(built, "smoke", {}, report);
    text_prompt();
    ASSERT_EQ(outcomes.size(), 2u);
    // "Lighthouse" with its line break is 11 characters and "Transcript created 0" is 20, which
    // makes 31. The comparison stops inside the date, where the name is already settled.
    EXPECT_EQ(outcomes[1].transcript.substr(0, 31), "Lighthouse\nTranscript created 0");
    EXPECT_EQ(session.automatic_transcript_path()->filename().string().substr(0, 11), "Lighthouse ");
    EXPECT_EQ(read_file(*session.automatic_transcript_path()).substr(0, 15), "Lighthouse.ulx\n");
}

// A script must not run ahead because the interpreter tells one request in two ways. The rule
// shown here: a report of the other kind less than a second later is the same request, while a
// second report of the same kind, or a longer gap, is a new one.
TEST_F(TestRuns, OneInputRequestReportedTwiceReleasesOneCommand) {
    session.run_test_script(story(), "t", {"look", "north", "east", "west"}, report);
    auto& game = engines.last();

    // The input-mode change first, the bare prompt half a second later.
    mode_prompt("line");
    // Half a second after the input mode the marker arrives. It is taken as the same request, so
    // one pause is running and not two, and only look goes out.
    text_prompt(0.5);
    EXPECT_EQ(pending(75), 1u);
    fire(75);
    EXPECT_EQ(game.sent, std::vector<std::string>{"look"});
    EXPECT_EQ(window.view->output, "> look\n");
    EXPECT_EQ(session.session.current().command, "look");
    EXPECT_EQ(pending(30000), 1u) << "waiting for the answer";

    // The bare prompt first, its input-mode change after the command went.
    text_prompt(1.0);
    fire(75);
    EXPECT_EQ(game.sent, (std::vector<std::string>{"look", "north"}));
    // The input mode comes 0.3 seconds after the marker, when north has already been sent. It must
    // not release east, nor count as the answer to north, so the time-out goes on.
    mode_prompt("line", 0.3);
    EXPECT_EQ(pending(75), 0u) << "the same request, seen late";
    EXPECT_EQ(pending(30000), 1u) << "the wait goes on";

    // The game answers quickly; of its two reports one counts.
    mode_prompt("line", 0.3);
    // The input mode just before is the second one in a row and therefore a new request, quick as
    // it came. This marker, 0.1 seconds later, is its double, so there is still one pause.
    text_prompt(0.1);
    EXPECT_EQ(pending(75), 1u);
    // Prompts during the pause before a command is written are ignored.
    mode_prompt("line", 0.01);
    // East has been chosen but not written yet. Reports in this gap cannot be an answer to it, and
    // counting them would send west without waiting for a reply.
    text_prompt(0.01);
    fire(75);
    EXPECT_EQ(game.sent, (std::vector<std::string>{"look", "north", "east"}));

    // A bare prompt a whole second after an input-mode change is a new one.
    text_prompt(1.0);
    // The marker came a full second later, which is no longer close enough to belong to the
    // earlier input mode. It counts as a request of its own and releases west, the last command.
    fire(75);
    EXPECT_EQ(game.sent, (std::vector<std::string>{"look", "north", "east", "west"}));
    EXPECT_TRUE(outcomes.empty());
    mode_prompt("line");
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(outcomes[0].success);
}

TEST_F(TestRuns, AnAnswerThatComesAfterItsInputModeStaysInItsTurn) {
    // Text and input mode travel on separate streams, so a mode can overtake the answer it belongs
    // to. Moving on at once would put the late text into the next command's turn, or leave it out
    // of the outcome altogether.
    session.run_test_script(story(), "t", {"look"}, report);
    auto& game = engines.last();
    // The first request's input mode before the opening text and its prompt:
    // the prompt in the text ends the wait at once.
    mode_prompt("line", 2.0, false);
    EXPECT_EQ(pending(75), 0u) << "the input mode waits for the text";
    game_prints({"Opening.", ">"});
    ASSERT_EQ(pending(75), 1u);
    fire(75);
    // The marker has already ended the wait for text. If its timer were still running it would
    // count the same request again, so firing it here must change nothing.
    fire(MODE_PROMPT_WAIT_MS);
    EXPECT_EQ(game.sent, std::vector<std::string>{"look"});

    // A game that prompts by input modes alone: its answer comes late on the
    // other stream, and the run waits on for it while nothing has come.
    mode_prompt("line", 2.0, false);
    // Only one round of the wait passes. As nothing has been printed since look, the session waits
    // on rather than taking the silence for the answer; the run is finished only after "Hall." has
    // come and the wait has passed again.
    fire_once(MODE_PROMPT_WAIT_MS);
    EXPECT_TRUE(outcomes.empty()) << "nothing has come since the command";
    game_prints({"Hall."});
    fire(MODE_PROMPT_WAIT_MS);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(outcomes[0].success);
    EXPECT_TRUE(outcomes[0].transcript.ends_with("> look\n\nHall.\n\n-----------------------------------\n"))
        << outcomes[0].transcript;
}

// The first run ends while its command is still in the pause before being written, and the second
// run starts from inside the outcome callback. The old timer must find nothing to send, or look
// would reach the second game.
TEST_F(TestRuns, ACommandLeftWaitingByAnEndedRunNeverReachesTheNextGame) {
    // The creator starts its next test from the outcome of the last one.
    bool next_started = false;
    creator_ui::TestRunCompleteCallback start_next = [&](const TestRunOutcome& outcome) {
        report(outcome);
        // The callback belongs to the first run, but the flag makes sure that it starts one
        // follow-up at most. The second run reports to the plain callback, so the chain ends
        // there.
        if (next_started) return;
        next_started = true;
        session.run_test_script(story("Second.z5"), "next", {"inventory"}, report);
    };
    session.run_test_script(story(), "first", {"look"}, start_next);
    auto& first = engines.last();
    mode_prompt();
    interpreter_ends(first, 1, "Crashed.");
    ASSERT_EQ(outcomes.size(), 1u);
    // The prompt had already chosen look, so it is counted as sent although its pause never ended.
    // The check on first.sent below shows that it was not written.
    EXPECT_EQ(outcomes[0].commands_sent, 1);
    auto& second = engines.last();
    ASSERT_NE(&first, &second);
    // Fires whatever is left of the first run's pause. Neither game gets anything, and the second
    // run's index is still 0, so its own first command is not used up either.
    fire(75);
    EXPECT_TRUE(second.sent.empty());
    EXPECT_TRUE(first.sent.empty());
    EXPECT_EQ(session.test_run()->plan.next_index, 0);
    mode_prompt();
    fire(75);
    EXPECT_EQ(second.sent, std::vector<std::string>{"inventory"});
}

}  // namespace
}  // namespace quill
