// A Z-machine game in the real main window with the engine a fresh build lays
// out as engines/dfrotz (our front over emglken's Z-machine engine), played by
// keyboard: what the player is shown and told of headings, italics, the
// status line, a single key, saves, a transcript, a long reply and the game's
// own question, and a story file the engine cannot play.
#include <string>
#include <vector>

#include <wx/uiaction.h>

#include "main/real_engines_window.h"
#include "support/two_rooms.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing_support::count_of;
using testing_support::pump_until;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

class ZcodeInTheWindow : public testing_support::RealEnginesWindow {
protected:
    void SetUp() override {
        story = testing_support::compile_inform6("games/zcode_checks.inf", games / "lantern.z5");
        RealEnginesWindow::SetUp();
    }

    // Everything spoken since the last call, one utterance a line.
    std::string heard() {
        std::string text;
        for (const auto& [said, interrupt] : spoken->calls) text += said + "\n";
        spoken->calls.clear();
        return text;
    }
    // Types a command as the player does and waits for `answer` after it.
    bool type(const std::string& command, const std::string& answer) {
        const std::size_t before = count_of(output(), answer);
        keys.Text(command.c_str());
        keys.Char(WXK_RETURN);
        return shows(answer, before + 1);
    }

    TempDir games;
    fs::path story;
    wxUIActionSimulator keys;
};

TEST_F(ZcodeInTheWindow, HeadingsKeysSavesAndTheGamesOwnQuestionsAreShownAndSpoken) {
    MainWindow& w = *window;
    w.launch_game(story);
    ASSERT_TRUE(shows("Lantern Gallery\nPortraits line the walls.\nOne of them is watching you.\n")) << output();
    EXPECT_NE(output().find("Lantern Hall\nA test of every kind of text.\n"), std::string::npos) << "the title";
    ASSERT_TRUE(at_prompt());
    ASSERT_TRUE(pump_until([&] { return w.status_box->GetValue() == "Lantern Gallery Score: 0 Moves: 0"; }))
        << w.status_box->GetValue();
    // The whole opening, which ends with its prompt.
    ASSERT_TRUE(pump_until([&] {
        for (const auto& [said, interrupt] : spoken->calls)
            if (said == "Prompt") return true;
        return false;
    }));
    std::string opening = heard();
    EXPECT_NE(opening.find("Lantern Hall"), std::string::npos) << opening;
    // The heading and each line under it heard apart, then the status line
    // and the prompt.
    EXPECT_TRUE(opening.ends_with("Lantern Gallery\nPortraits line the walls.\nOne of them is watching you.\n"
                                  "An arch leads east.\nLantern Gallery Score: 0 Moves: 0\nPrompt\n"))
        << opening;

    ASSERT_TRUE(pump_until([&] { return w.IsActive() && wxWindow::FindFocus() == w.t1.get(); }));
    // The room's name is shown and spoken after every move.
    for (const char* room : {"Quiet Study", "Lantern Gallery", "Quiet Study"}) {
        SCOPED_TRACE(room);
        const char* way = std::string(room) == "Lantern Gallery" ? "west" : "east";
        ASSERT_TRUE(type(way, std::string("> ") + way + "\n" + room + "\n")) << output();
        ASSERT_TRUE(at_prompt());
        ASSERT_TRUE(pump_until([&] { return heard().find(std::string(room) + "\n") != std::string::npos; }));
    }
    EXPECT_TRUE(pump_until([&] { return w.status_box->GetValue() == "Quiet Study Score: 0 Moves: 3"; }))
        << w.status_box->GetValue();

    // One key, pressed as a key: the game gets "n" itself, not the command
    // "north" that the line's shorthand would make of it.
    ASSERT_TRUE(type("presskey", "Press any key.\n")) << output();
    ASSERT_TRUE(pump_until([&] { return w.game_session->input_mode() == INPUT_MODE_CHAR; }));
    keys.Char('n');
    ASSERT_TRUE(shows("You pressed n.\n")) << output();
    ASSERT_TRUE(at_prompt());

    // Saved twice under one name (the player asks before writing over it),
    // then restored: each time the game answers, and the next command plays.
    for (int time = 0; time < 2; ++time) {
        prompter->typed = {"study"};
        prompter->answers = {true};
        w.queue_command("save");
        ASSERT_TRUE(shows("Ok.\n", time + 1)) << output();
        ASSERT_TRUE(at_prompt());
    }
    ASSERT_EQ(prompter->questions.size(), 1u);
    EXPECT_EQ(prompter->questions[0].second, "Confirm overwrite");
    ASSERT_TRUE(type("west", "> west\nLantern Gallery\n")) << output();
    ASSERT_TRUE(at_prompt());
    prompter->picks = {0};
    w.queue_command("restore");
    ASSERT_TRUE(shows("Ok.\n", 3)) << output();
    ASSERT_TRUE(at_prompt());
    ASSERT_TRUE(type("look", "> look\nQuiet Study\n")) << output();
    ASSERT_TRUE(at_prompt());

    // A transcript: the game's question for the file is shown and spoken,
    // and the next line names the file.
    heard();
    const std::string question = "Please enter a filename [the transcript to write; an empty line cancels]:";
    ASSERT_TRUE(type("script", question)) << output();
    ASSERT_TRUE(pump_until([&] { return heard().find(question) != std::string::npos; }));
    const fs::path transcript = save / "lantern.txt";
    ASSERT_TRUE(type(transcript.string(), "Start of a transcript of")) << output();
    ASSERT_TRUE(at_prompt());
    ASSERT_TRUE(type("script off", "End of transcript.")) << output();
    ASSERT_TRUE(at_prompt());
    EXPECT_NE(read_file(transcript).find("Start of a transcript of"), std::string::npos);

    // A long reply, whole and line by line, and a command after it.
    heard();
    ASSERT_TRUE(type("listing", "Line 150 of the listing\nThe listing ends here.\n")) << output();
    EXPECT_NE(output().find("Line 1 of the listing\nLine 2 of the listing\n"), std::string::npos);
    std::vector<std::string> lines, heard_lines;
    for (int line = 1; line <= 150; ++line) lines.push_back("Line " + std::to_string(line) + " of the listing");
    pump_until([&] {
        heard_lines.clear();
        for (const auto& [said, interrupt] : spoken->calls)
            if (said.rfind("Line ", 0) == 0) heard_lines.push_back(said);
        return heard_lines.size() >= lines.size();
    });
    EXPECT_EQ(heard_lines, lines) << "every line spoken, once, in order";
    ASSERT_TRUE(at_prompt());
    ASSERT_TRUE(type("east", "> east\n")) << output();
    ASSERT_TRUE(at_prompt());

    // The game's own yes-or-no question, spoken, and the answer taken.
    heard();
    ASSERT_TRUE(type("restart", "Are you sure you want to restart?")) << output();
    ASSERT_TRUE(pump_until([&] { return heard().find("Are you sure you want to restart?") != std::string::npos; }));
    ASSERT_TRUE(type("no", "> no\n")) << output();
    ASSERT_TRUE(at_prompt());
    ASSERT_TRUE(type("look", "> look\n")) << output();
    ASSERT_TRUE(at_prompt());
    EXPECT_EQ(count_of(output(), "Welcome to the lantern test."), 1u) << "the game did not start again";

    EXPECT_TRUE(prompter->messages.empty()) << prompter->messages[0].text;
    EXPECT_TRUE(w.game_session->runtime_errors.empty()) << w.game_session->runtime_errors[0];
}

// A key the game waits for only two seconds (@read_char 1 20 Routine): when
// the wait runs out, the game asks for a command again, and the player hears
// that it does.
TEST_F(ZcodeInTheWindow, AKeyWaitThatRunsOutEndsInAPromptAgain) {
    MainWindow& w = *window;
    w.launch_game(testing_support::compile_inform6("games/speech_checks.inf", games / "speech.z5"));
    auto prompts = [&] {
        std::size_t n = 0;
        for (const auto& [said, interrupt] : spoken->calls) n += said == "Prompt";
        return n;
    };
    ASSERT_TRUE(pump_until([&] { return prompts() == 1; }));
    ASSERT_TRUE(pump_until([&] { return w.IsActive() && wxWindow::FindFocus() == w.t1.get(); }));
    ASSERT_TRUE(type("quick", "Press a key within two seconds.\n")) << output();
    ASSERT_TRUE(shows("Too late.\n")) << output();
    ASSERT_TRUE(pump_until([&] { return prompts() == 3; }, std::chrono::seconds(20))) << heard();
    EXPECT_EQ(w.game_session->input_mode(), INPUT_MODE_LINE);
    // The key's prompt, then the words after the wait, the status line and
    // the prompt for the command.
    EXPECT_TRUE(heard().ends_with("Press a key within two seconds.\nPrompt\nToo late.\n"
                                  "Lantern Gallery Score: 0 Moves: 1\nPrompt\n"));
    ASSERT_TRUE(type("east", "> east\nQuiet Study\n")) << output();
}

TEST_F(ZcodeInTheWindow, AStoryFileCutShortIsToldInABox) {
    const std::string whole = read_file(story);
    const fs::path cut = save / "cut.z5";
    write_file(cut, whole.substr(0, whole.size() / 2));
    window->launch_game(cut);
    ASSERT_TRUE(pump_until([&] { return !prompter->messages.empty(); }, std::chrono::seconds(20)));
    EXPECT_NE(prompter->messages[0].text.find("is cut short: its header gives"), std::string::npos)
        << prompter->messages[0].text;
    // Told before the engine sees it: the game does not start.
    EXPECT_EQ(prompter->messages[0].caption, "Launch error");
    EXPECT_EQ(window->panel->GetName().utf8_string(), "Choose game format") << "back on the home screen";
}

TEST_F(ZcodeInTheWindow, AGameThatPrintsWithoutEndIsToldAsStillRunningAndCanBeStopped) {
    const fs::path runaway = testing_support::compile_inform6("games/runaway.inf", games / "runaway.z5");
    window->launch_game(runaway);
    const std::string notice = "The game is still running and has not asked for input. To stop it, press Ctrl+Q.";
    ASSERT_TRUE(pump_until(
        [&] {
            for (const auto& call : spoken->calls)
                if (call.first == notice) return true;
            return false;
        },
        std::chrono::seconds(40)));
    prompter->answers = {true};
    window->game_session->quit_game();
    EXPECT_EQ(window->panel->GetName().utf8_string(), "Choose game format") << "back on the home screen";
    EXPECT_FALSE(window->game_session->adapter);
}

}  // namespace
}  // namespace quill
