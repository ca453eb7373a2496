// Saving, restoring, the automatic transcript and an automated test run in
// the real main window, with the program folder's Z-machine engine (our front
// over emglken's, or Debian's dfrotz where Node.js 20 is missing) playing the
// two-room test game compiled by Debian's inform6.
#include <string>
#include <vector>

#include <wx/thread.h>

#include "main/real_engines_window.h"
#include "support/two_rooms.h"
#include "util/regex.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing_support::count_of;
using testing_support::pump_until;
using testing_support::read_file;
using testing_support::TempDir;

const fs::path PROGRAM_FOLDER = QUILL_BINARY_DIR;

// Each room's answer begins with its heading.
const std::string HALL = "Entrance Hall\nYou stand in a draughty entrance hall.\nA narrow passage leads north.";
// Leaves out the objects in the room, because the lamp moves during play. A test that cares
// appends "\nYou can see a brass lamp here."; the bare text still matches with the lamp present,
// since it only has to begin the answer.
const std::string STOREROOM =
    "Storeroom\nBare shelves line the walls of this cramped storeroom.\nThe hall lies to the south.";

// Compiles the story before the window opens and narrows the inherited play, so that an answer
// counts only directly after the echo of its own command.
class WithDfrotz : public testing_support::RealEnginesWindow {
protected:
    void SetUp() override {
        // A skip leaves SetUp at once and the test body does not run. TearDown still does, with no
        // window created, which is why the base class tests the pointer first.
        if (!testing_support::have_inform6_and_dfrotz(PROGRAM_FOLDER))
            GTEST_SKIP() << testing_support::NO_INFORM6_OR_DFROTZ;
        // The story goes into its own temporary folder, apart from `save`, where the tests look
        // for saved games and transcripts.
        story = testing_support::compile_two_rooms(games.path());
        RealEnginesWindow::SetUp();
    }
    // Waits for the game's first prompt.
    bool started() { return shows(HALL) && at_prompt(); }
    // Sends one command as the player would and waits until its answer
    // (which begins with `answer`) and the next prompt have come.
    bool play(const std::string& command, const std::string& answer) {
        // Counted before the command is queued, because the same exchange may already be on
        // screen. The second "south" of the restore test finds one earlier match and so waits for
        // two. The echo also makes a short answer such as "You" specific enough.
        const std::size_t before = count_of(output(), "> " + command + "\n" + answer);
        window->queue_command(command);
        // The answer is awaited first: the prompt that stood open before the command could
        // otherwise satisfy at_prompt too early.
        return shows("> " + command + "\n" + answer, before + 1) && at_prompt();
    }

    TempDir games;
    fs::path story;
};

TEST_F(WithDfrotz, ASavedGameIsRestoredWhereItWas) {
    MainWindow& w = *window;
    w.launch_game(story);
    ASSERT_TRUE(started()) << output();
    ASSERT_TRUE(play("north", STOREROOM + "\nYou can see a brass lamp here.")) << output();
    ASSERT_TRUE(play("take lamp", "Taken.")) << output();

    // The reply must be in place before the command is queued, since the save dialog takes it from
    // here. It is typed without an extension, and the file gets ".sav".
    prompter->typed = {"In the storeroom"};
    w.queue_command("save");
    const fs::path file = save / "In the storeroom.sav";
    ASSERT_TRUE(shows("Ok.")) << output();
    EXPECT_TRUE(fs::exists(file) && fs::file_size(file) > 0);
    // A reference, so later calls to current() see the newest turn: here "save", further down
    // "inventory".
    const SessionHistory& history = w.game_session->session;
    EXPECT_EQ(history.current().command, "save") << "the dialog's own turn holds the game's answer";
    EXPECT_NE(history.current().response().find("Ok."), std::string::npos);
    // shows only waits for the text, so the prompt needs its own wait before the next command is
    // sent.
    ASSERT_TRUE(pump_until([&] { return w.game_session->at_prompt(); }, std::chrono::seconds(20)));

    // Play on: back south, and the lamp left there.
    ASSERT_TRUE(play("south", HALL)) << output();
    // Changes both the place and the lamp's owner after the save, so that the restore has two
    // things to undo.
    ASSERT_TRUE(play("drop lamp", "Dropped.")) << output();

    prompter->picks = {0};
    w.queue_command("restore");
    // The "Ok." of the save is still in the output, so the restore is answered only when a second
    // one appears.
    ASSERT_TRUE(shows("Ok.", 2)) << output();
    ASSERT_EQ(prompter->choices.size(), 1u);
    EXPECT_EQ(prompter->choices[0].items, std::vector<std::string>{"In the storeroom.sav"});
    ASSERT_TRUE(pump_until([&] { return w.game_session->at_prompt(); }, std::chrono::seconds(20)));
    // Play had moved on to the hall, so a description of the storeroom shows that the saved
    // position is back.
    ASSERT_TRUE(play("look", STOREROOM + "\n")) << output();
    ASSERT_TRUE(play("inventory", "You")) << output();
    // Looks in this turn's response alone, as the whole output already names the lamp from the
    // first visit.
    EXPECT_NE(history.current().response().find("brass lamp"), std::string::npos) << history.current().response();
    // Game text that speaks of the time stays game text.
    ASSERT_TRUE(play("south", HALL)) << output();
    ASSERT_TRUE(play("examine clock", "The clock face reads: Time: half past nine.")) << output();

    // Nothing of the interpreter's own: neither its start-up lines nor its
    // question for the file, on screen, in speech or in the transcript.
    const std::string transcript = read_file(*w.game_session->automatic_transcript_path());
    for (const std::string chatter : {"Using normal formatting", "Loading ", "Please enter a filename"}) {
        EXPECT_EQ(output().find(chatter), std::string::npos) << chatter << "\n" << output();
        EXPECT_EQ(transcript.find(chatter), std::string::npos) << chatter << "\n" << transcript;
        for (const auto& [said, interrupt] : spoken->calls) EXPECT_EQ(said.find(chatter), std::string::npos) << said;
    }
    EXPECT_EQ(count_of(transcript, "> save\n"), 1u) << transcript;
    EXPECT_EQ(count_of(transcript, "> restore\n"), 1u) << transcript;
    EXPECT_EQ(count_of(transcript, "The clock face reads: Time: half past nine."), 1u) << transcript;
    EXPECT_TRUE(prompter->messages.empty());
    EXPECT_TRUE(w.game_session->runtime_errors.empty());
}

TEST_F(WithDfrotz, TheAutomaticTranscriptFollowsThreeCommands) {
    MainWindow& w = *window;
    w.launch_game(story);
    ASSERT_TRUE(started()) << output();
    ASSERT_TRUE(play("north", STOREROOM)) << output();
    ASSERT_TRUE(play("take lamp", "Taken.")) << output();
    ASSERT_TRUE(play("south", HALL)) << output();

    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(save / "transcripts")) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], w.game_session->automatic_transcript_path());
    const std::string name = files[0].filename().string();
    // fullmatch covers the whole name: the story's name without its extension, then date and time
    // to the second.
    EXPECT_TRUE(Regex(R"(two_rooms \d{4}-\d{2}-\d{2} \d{2}-\d{2}-\d{2}\.txt)").fullmatch(name)) << name;

    const std::string text = read_file(files[0]);
    EXPECT_TRUE(Regex(R"(^two_rooms\.z5\nTranscript created \d\d \w+ \d{4} at \d\d:\d\d\n\n)").search(text)) << text;
    // The transcript puts a blank line between command and answer, unlike the screen. The middle
    // element is wrapped in std::string because all elements of the braced list must have one
    // type.
    for (const std::string& turn : {"> north\n\n" + STOREROOM + "\nYou can see a brass lamp here.",
                                    std::string("> take lamp\n\nTaken."), "> south\n\n" + HALL})
        EXPECT_EQ(count_of(text, "\n" + turn + "\n\n-----------------------------------\n"), 1u) << turn << "\n" << text;
    // Nothing may follow the last finished turn, not even the prompt now waiting.
    EXPECT_TRUE(text.ends_with(HALL + "\n\n-----------------------------------\n"));
}

TEST_F(WithDfrotz, AThreeCommandTestRunReportsOnceOnTheGuiThreadFromTheHomeScreen) {
    MainWindow& w = *window;
    struct Report {
        TestRunOutcome outcome;
        bool gui_thread;
        std::string panel;
    };
    // A list rather than a single value, so that a second report would be noticed.
    std::vector<Report> reports;
    // The spaces around "take lamp" are deliberate: the transcript below must show the command
    // trimmed.
    w.run_test_script(story, "smoke", {"north", " take lamp ", "south"}, [&](const TestRunOutcome& outcome) {
        // Thread and panel are read inside the callback, because they must hold at the moment of
        // the report and not merely later.
        reports.push_back({outcome, wxThread::IsMain(), window->panel->GetName().utf8_string()});
    });
    ASSERT_TRUE(pump_until([&] { return !reports.empty(); }, std::chrono::seconds(30))) << output();
    // Anything the stopped interpreter still reports comes to nothing.
    pump_until([] { return false; }, std::chrono::milliseconds(1500));
    ASSERT_EQ(reports.size(), 1u);
    const TestRunOutcome& outcome = reports[0].outcome;
    EXPECT_TRUE(outcome.success) << outcome.message << "\n" << outcome.transcript;
    EXPECT_EQ(outcome.message, "Test completed at the next input prompt.");
    EXPECT_EQ(outcome.commands_sent, 3);
    EXPECT_EQ(outcome.commands_total, 3);
    EXPECT_TRUE(reports[0].gui_thread);
    EXPECT_EQ(reports[0].panel, "Choose game format");
    // The run's transcript is headed by the bare story name, whereas the automatic one starts with
    // "two_rooms.z5".
    EXPECT_EQ(outcome.transcript.substr(0, outcome.transcript.find('\n')), "two_rooms");
    for (const std::string& turn : {"> north\n\n" + STOREROOM + "\nYou can see a brass lamp here.",
                                    std::string("> take lamp\n\nTaken."), "> south\n\n" + HALL})
        EXPECT_EQ(count_of(outcome.transcript, "\n" + turn + "\n\n-----------------------------------\n"), 1u)
            << turn << "\n" << outcome.transcript;
    // The session has let go of its engine by the end of the run.
    EXPECT_EQ(w.game_session->adapter, nullptr);
    EXPECT_TRUE(prompter->messages.empty());
    EXPECT_TRUE(w.game_session->runtime_errors.empty());
    EXPECT_TRUE(spoken->calls.empty()) << "a test run is not spoken";
}

}  // namespace
}  // namespace quill
