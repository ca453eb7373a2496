// The game screen in the real main window: the input line's presentation
// for each input mode, and a whole game played by keyboard with the program
// folder's Z-machine engine on the two-room test game compiled by Debian's
// inform6.
#include "main/main_window.h"

#include <gtest/gtest.h>
#include <atk/atk.h>
#include <gtk/gtk.h>

#include <string>
#include <algorithm>
#include <thread>
#include <vector>

#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "main/session_fakes.h"
#include "services/speech.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"
#include "support/two_rooms.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing_support::FakeEngines;
using testing_support::pump_once;
using testing_support::pump_until;
using testing_support::RecordingSpeech;
using testing_support::ScriptedPrompter;
using testing_support::TempDir;
using testing_support::write_file;

const fs::path PROGRAM_FOLDER = QUILL_BINARY_DIR;

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

class GameScreenWindow : public ::testing::Test {
protected:
    void TearDown() override {
        if (window) window->Destroy();
        pump_once();
    }

    MainWindow& open(bool real_interpreters) {
        MainWindowOptions options;
        options.application_directory = real_interpreters ? PROGRAM_FOLDER : program.path();
        if (!real_interpreters) options.adapter_factories = engines.factories();
        options.speech = &speech;
        options.prompter = prompter;
        options.shut_down_updates = [] {};
        window = new MainWindow(nullptr, "Quillmere, by Tolvane.", save.path(), options);
        EXPECT_TRUE(pump_until([&] { return window->IsShownOnScreen(); }));
        return *window;
    }

    bool input_has_focus() {
        return pump_until([&] { return window && window->t1 && wxWindow::FindFocus() == window->t1.get(); });
    }

    std::string output() { return window && window->t2 ? window->t2->GetValue().utf8_string() : std::string(); }

    TempDir program;
    TempDir save;
    FakeEngines engines;
    std::shared_ptr<RecordingSpeech> spoken = std::make_shared<RecordingSpeech>();
    SpeechService speech{[o = spoken] { return o; }};
    std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
    wxWeakRef<MainWindow> window;
};

TEST_F(GameScreenWindow, TheInputLineTellsAScreenReaderWhatTheGameWaitsFor) {
    MainWindow& w = open(false);
    write_file(save / "Lantern.z5", "story");
    w.launch_game(save / "Lantern.z5");
    ASSERT_TRUE(input_has_focus());
    EXPECT_EQ(w.t1->GetName(), "Input.");
    EXPECT_TRUE(w.t1->IsEditable());
    EXPECT_EQ(w.t1->GetHint(), "") << "no hint before the game asks for input";

    struct Case {
        const char* mode;
        bool editable;
        const char* name;
        const char* hint;
        const char* value;  // after "north" was typed
        bool takes_focus;
    };
    const Case cases[] = {
        // What is typed while the game works is kept for its next request.
        {"busy", true, "Game input unavailable while the game is busy.", "Please wait", "north", false},
        {"line", true, "Game command input.", "Type a command and press Enter", "north", true},
        {"unavailable", true, "Game input unavailable while the game is busy.", "Please wait", "north", false},
        {"char", false, "Single key input. Press the requested key.", "Press one key", "", true},
    };
    auto& game = engines.last();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        w.t1->ChangeValue("north");
        // The user reads the output; focus moves queued by the previous
        // case have run by then.
        pump_until([] { return false; }, std::chrono::milliseconds(100));
        w.t2->SetFocus();
        ASSERT_TRUE(pump_until([&] { return wxWindow::FindFocus() == w.t2.get(); }));
        std::thread protocol([&] { game.callbacks.on_input_mode(c.mode); });
        protocol.join();
        ASSERT_TRUE(pump_until([&] { return w.t1->GetName() == c.name; }));
        EXPECT_EQ(w.t1->IsEditable(), c.editable);
        EXPECT_EQ(w.t1->GetHint(), c.hint);
        AtkObject* field = gtk_widget_get_accessible(static_cast<GtkWidget*>(w.t1->GetHandle()));
        EXPECT_STREQ(atk_object_get_description(field), c.hint)
            << "the description a screen reader reads is the hint, whatever the game's format";
        EXPECT_EQ(w.t1->GetValue(), c.value);
        if (c.takes_focus) {
            EXPECT_TRUE(input_has_focus());
        } else {
            pump_until([] { return false; }, std::chrono::milliseconds(100));
            EXPECT_EQ(wxWindow::FindFocus(), w.t2.get()) << "the focus stays where the user is";
        }
    }
}

// A game that asks for its line again (a Glulx timer tick), or again after
// a busy moment, must not leave what the player is typing selected, where
// the next key would replace it.
TEST_F(GameScreenWindow, WhatThePlayerTypesStaysWhenTheGameAsksAgain) {
    MainWindow& w = open(false);
    write_file(save / "Clock.ulx", "story");
    w.launch_game(save / "Clock.ulx");
    auto& game = engines.last();
    auto reports = [&](const std::string& mode) {
        std::thread reader([&] { game.callbacks.on_input_mode(mode); });
        reader.join();
        pump_until([] { return false; }, std::chrono::milliseconds(100));
    };
    auto keeps_typing = [&](const char* what) {
        long from = -1, to = -1;
        w.t1->GetSelection(&from, &to);
        EXPECT_EQ(w.t1->GetValue(), "inv") << what;
        EXPECT_EQ(from, to) << what << ": nothing is selected";
        EXPECT_EQ(w.t1->GetInsertionPoint(), 3) << what;
        EXPECT_EQ(wxWindow::FindFocus(), w.t1.get()) << what;
    };
    reports("line");
    ASSERT_TRUE(input_has_focus());
    w.t1->ChangeValue("inv");
    w.t1->SetInsertionPointEnd();
    reports("line");
    keeps_typing("the same request again");
    // The player reads the output meanwhile; the game comes back to the line.
    w.t2->SetFocus();
    ASSERT_TRUE(pump_until([&] { return wxWindow::FindFocus() == w.t2.get(); }));
    reports("unavailable");
    reports("line");
    ASSERT_TRUE(input_has_focus());
    keeps_typing("the line taken back after a busy moment");
}

TEST_F(GameScreenWindow, PlaysTheTwoRoomGameByKeyboard) {
    if (!testing_support::have_inform6_and_dfrotz(PROGRAM_FOLDER))
        GTEST_SKIP() << testing_support::NO_INFORM6_OR_DFROTZ;
    const fs::path story = testing_support::compile_two_rooms(save.path());

    MainWindow& w = open(true);
    w.launch_game(story);
    ASSERT_EQ(w.panel->GetName(), "Game screen");
    const std::string hall = "Entrance Hall\nYou stand in a draughty entrance hall.\nA narrow passage leads north.\n";
    ASSERT_TRUE(pump_until([&] { return output().find(hall) != std::string::npos; }, std::chrono::seconds(20)))
        << output();
    EXPECT_NE(output().find("You have come to the old house at last.\n"), std::string::npos);
    EXPECT_EQ(output().find(">"), std::string::npos) << "prompts are not shown";
    // The opening texts are spoken together once the pause is over, each a
    // text of its own, then the status line (where the engine reports one),
    // then the prompt, which ends the opening.
    std::vector<std::string> opening;
    ASSERT_TRUE(pump_until([&] {
        opening.clear();
        for (const auto& [said, interrupt] : spoken->calls) opening.push_back(said);
        return std::find(opening.begin(), opening.end(), "Prompt") != opening.end();
    })) << testing::PrintToString(opening);
    const auto arrival = std::find(opening.begin(), opening.end(), "You have come to the old house at last.");
    const auto prompt = std::find(opening.begin(), opening.end(), "Prompt");
    EXPECT_NE(arrival, opening.end()) << testing::PrintToString(opening);
    EXPECT_GT(prompt, arrival) << testing::PrintToString(opening);
    const auto status = std::find(opening.begin(), opening.end(), "Entrance Hall Score: 0 Moves: 0");
    if (status != opening.end()) EXPECT_EQ(status + 1, prompt) << testing::PrintToString(opening);

    ASSERT_TRUE(input_has_focus());
    ASSERT_TRUE(pump_until([&] { return w.IsActive(); })) << "keys reach the active window only";
    wxUIActionSimulator keys;
    keys.Text("look");
    keys.Char(WXK_RETURN);
    ASSERT_TRUE(pump_until([&] { return output().find("> look\n" + hall) != std::string::npos; },
                           std::chrono::seconds(20)))
        << output();
    EXPECT_EQ(w.t1->GetValue(), "");
    // The reply ends when its prompt is said.
    ASSERT_TRUE(pump_until([&] { return !spoken->calls.empty() && spoken->calls.back().first == "Prompt"; }));

    // One line, three commands: each goes at the next prompt.
    spoken->calls.clear();
    keys.Text("look *3");
    keys.Char(WXK_RETURN);
    ASSERT_TRUE(pump_until([&] { return count_of(output(), "> look\n" + hall) == 4; }, std::chrono::seconds(20)))
        << output();
    ASSERT_FALSE(spoken->calls.empty());
    EXPECT_EQ(spoken->calls[0], std::make_pair(std::string("Executing 3 commands."), true));
    const SessionHistory& history = w.game_session->session;
    ASSERT_EQ(history.turns.size(), 5u);
    for (std::size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(history.turns[i].command, "look");
        EXPECT_EQ(history.turns[i].response(), hall.substr(0, hall.size() - 1));
    }
    EXPECT_EQ(w.game_session->command_history, (std::vector<std::string>{"look", "look *3"}));

    // "quit" is the player's own: it asks, stops the game and returns home.
    prompter->answers = {true};
    keys.Text("quit");
    keys.Char(WXK_RETURN);
    ASSERT_TRUE(pump_until([&] { return w.panel->GetName() == "Choose game format"; }, std::chrono::seconds(10)));
    ASSERT_EQ(prompter->questions.size(), 1u);
    EXPECT_EQ(prompter->questions[0].second, "Quit game");
    EXPECT_EQ(w.game_session->adapter, nullptr);
    EXPECT_EQ(w.game_session->session.current().command, "quit");
    // The stopped interpreter's own end report is ignored: no box, no problem recorded.
    pump_until([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_TRUE(prompter->messages.empty());
    EXPECT_TRUE(w.game_session->runtime_errors.empty());
    // The automatic transcript holds the game.
    const fs::path transcript = *w.game_session->automatic_transcript_path();
    EXPECT_EQ(count_of(testing_support::read_file(transcript), "\n> look\n\n" + hall.substr(0, hall.size() - 1)), 4u);
}

}  // namespace
}  // namespace quill
