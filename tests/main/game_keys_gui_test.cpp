// The game screen worked from the keyboard, with real key presses in the
// real main window: the two focus cycles, the keys a game that waits for a
// single key is sent, the Ctrl shortcuts (each doing its command once, though
// several are menu accelerators as well) and a key the game refuses.
#include "main/main_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "main/session_fakes.h"
#include "services/speech.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing_support::FakeAdapterState;
using testing_support::FakeEngines;
using testing_support::pump_once;
using testing_support::pump_until;
using testing_support::RecordingSpeech;
using testing_support::ScriptedPrompter;
using testing_support::TempDir;
using testing_support::write_file;

// Drives a real MainWindow with simulated key presses and checks the outcome in the fakes around
// it: the keys and commands the engine received, the speech calls and the prompter's lists. A test
// calls play() first, which opens the window, starts a fake game and empties the speech record;
// game() is usable only after that. press() sends a key and then runs the event loop, while
// game_reports() calls the game's callbacks from a second thread. Simulated keys go to whatever
// holds the focus, so the focus is set and confirmed before keys are pressed.
class GameKeys : public ::testing::Test {
protected:
    void TearDown() override {
        // The weak reference is null when play() never ran or the window is already gone.
        if (window) {
            // The running game is left without asking.
            window->game_session->shut_down();
            window->Destroy();
        }
        // wxWidgets deletes a destroyed top-level window later, when the event loop is idle, so
        // the loop has to run while the fixture's members that the window uses still exist.
        pump_once();
    }

    // The main window with a fake Glulx game on the game screen, active and
    // with the focus in the input line.
    MainWindow& play() {
        MainWindowOptions options;
        options.application_directory = program.path();
        options.adapter_factories = engines.factories();
        // A plain pointer to a fixture member: the window must be gone before the fixture is.
        options.speech = &speech;
        options.prompter = prompter;
        options.shut_down_updates = [] {};
        window = new MainWindow(nullptr, "Quillmere, by Tolvane.", save.path(), options);
        // The ASSERT macros return without a value, which a function returning a reference cannot
        // do, so a failed wait here is reported and the test goes on.
        EXPECT_TRUE(pump_until([&] { return window->IsShownOnScreen(); }));
        write_file(save / "Choices.ulx", "story");
        window->launch_game(save / "Choices.ulx");
        EXPECT_TRUE(pump_until([&] { return window->IsActive(); })) << "keys reach the active window only";
        EXPECT_TRUE(focus_on(window->t1.get()));
        // No modifier is left down by an earlier test's key presses.
        for (int modifier : {WXK_SHIFT, WXK_CONTROL, WXK_ALT}) keys.KeyUp(modifier);
        // The opening pause is over: what is spoken from here is the keys' doing.
        pump_until([] { return false; }, std::chrono::milliseconds(600));
        // The wait above has a condition that never holds, so it lasts its full 600 ms. Clearing
        // earlier would let the opening's speech be counted as the result of a key.
        spoken->calls.clear();
        return *window;
    }

    FakeAdapterState& game() { return engines.last(); }

    // Waits instead of looking once, since a focus change may need the event loop to run. Without
    // the null check, a missing control would match FindFocus() whenever nothing has the focus.
    bool focus_on(wxWindow* control) {
        return pump_until([&] { return control && wxWindow::FindFocus() == control; });
    }

    // The game reports, on a thread of its own, and the GUI thread takes it.
    void game_reports(const std::function<void()>& report) {
        // The report must return without waiting for the GUI thread, which is blocked in join().
        // Joining first also means that everything the report queued is there before the loop
        // runs.
        std::thread reader(report);
        reader.join();
        pump_until([] { return false; }, std::chrono::milliseconds(50));
    }

    // Runs the loop for a fixed time and not until some condition holds, so a test can also check
    // afterwards that a key did nothing.
    void press(int key, int modifiers = wxMOD_NONE) {
        keys.Char(key, modifiers);
        // Whatever the key posted has run.
        pump_until([] { return false; }, std::chrono::milliseconds(80));
    }

    TempDir program;
    TempDir save;
    FakeEngines engines;
    std::shared_ptr<RecordingSpeech> spoken = std::make_shared<RecordingSpeech>();
    // Must stay below spoken: members are initialized in order of declaration, and the lambda
    // copies that pointer while speech is being constructed.
    SpeechService speech{[o = spoken] { return o; }};
    std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
    // wxWidgets owns the window; this reference does not keep it alive and turns null when it is
    // deleted.
    wxWeakRef<MainWindow> window;
    wxUIActionSimulator keys;
};

TEST_F(GameKeys, TabAndF6StepThroughTheirCyclesInOrderAndWrap) {
    MainWindow& w = play();
    wxWindow* input = w.t1.get();
    wxWindow* status = w.status_box.get();
    wxWindow* choices = w.choices_list.get();
    wxWindow* output = w.t2.get();
    struct Case {
        const char* name;
        int key;
        int modifiers;
        bool with_choices;
        std::vector<wxWindow*> path;  // where each press lands, from the input line
    };
    // With choices, F6 goes round four controls, and the fifth entry repeats the first to prove
    // the wrap. Tab leaves out the status line, so its round has three. Without choices the list
    // drops out of both cycles, and Tab just alternates between output and input.
    const Case cases[] = {
        {"F6", WXK_F6, wxMOD_NONE, true, {status, choices, output, input, status}},
        {"Shift+F6", WXK_F6, wxMOD_SHIFT, true, {output, choices, status, input, output}},
        {"Tab", WXK_TAB, wxMOD_NONE, true, {choices, output, input, choices}},
        {"Shift+Tab", WXK_TAB, wxMOD_SHIFT, true, {output, choices, input, output}},
        {"F6 without choices", WXK_F6, wxMOD_NONE, false, {status, output, input}},
        {"Shift+F6 without choices", WXK_F6, wxMOD_SHIFT, false, {output, status, input}},
        {"Tab without choices", WXK_TAB, wxMOD_NONE, false, {output, input, output}},
        {"Shift+Tab without choices", WXK_TAB, wxMOD_SHIFT, false, {output, input}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<HyperlinkChoice> links;
        if (c.with_choices) links = {{1, 3, "North"}, {1, 4, "South"}};
        // The empty list is reported as well, because that is what hides the choices shown by the
        // case before.
        game_reports([&] { game().callbacks.on_hyperlinks(links); });
        ASSERT_TRUE(pump_until([&] { return w.choices_list->IsShown() == c.with_choices; }));
        // The case before may have ended elsewhere, as the first one does on the status line, and
        // each path is counted from the input line.
        input->SetFocus();
        ASSERT_TRUE(focus_on(input));
        for (std::size_t i = 0; i < c.path.size(); ++i) {
            press(c.key, c.modifiers);
            // A wrong landing ends the test, since each further press starts from where this one
            // arrived.
            ASSERT_TRUE(focus_on(c.path[i])) << "press " << i + 1 << " went to "
                                             << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetName() : "nothing");
        }
    }

    // Tab from the status line, outside the interactive cycle, enters it at
    // either end.
    for (const auto& [modifiers, landing] : {std::pair{wxMOD_NONE, input}, std::pair{wxMOD_SHIFT, output}}) {
        // The last case hid the choices, so the cycle is now input line, then output: Tab enters
        // at the first and Shift+Tab at the last.
        status->SetFocus();
        ASSERT_TRUE(focus_on(status));
        press(WXK_TAB, modifiers);
        EXPECT_TRUE(focus_on(landing));
    }
    // The choices list: Escape goes back to the input line and keeps them.
    game_reports([&] { game().callbacks.on_hyperlinks({{1, 3, "North"}}); });
    choices->SetFocus();
    ASSERT_TRUE(focus_on(choices));
    press(WXK_ESCAPE);
    EXPECT_TRUE(focus_on(input));
    EXPECT_TRUE(w.choices_list->IsShown());
    // A choice was on offer, so an entry here would mean that Escape had activated it.
    EXPECT_TRUE(game().links.empty());
}

TEST_F(GameKeys, AGameWaitingForOneKeyGetsNamedKeysAndPrintableCharacters) {
    MainWindow& w = play();
    struct Case {
        const char* name;
        int key;
        int modifiers;
        bool char_mode;
        std::vector<std::string> sent;
        bool help;  // the keystroke help opens
    };
    // Shift+F1 opens the help in both modes, while plain F1 goes to the game only in single-key
    // mode. Ctrl makes no difference to a named key, so Ctrl+Left is sent as left, but Ctrl with a
    // letter sends nothing. A letter goes as the character typed: 'k' with Shift arrives as K.
    const Case cases[] = {
        {"F1", WXK_F1, wxMOD_NONE, true, {"f1"}, false},
        {"Shift+F1", WXK_F1, wxMOD_SHIFT, true, {}, true},
        {"F1 in line mode", WXK_F1, wxMOD_NONE, false, {}, false},
        {"Shift+F1 in line mode", WXK_F1, wxMOD_SHIFT, false, {}, true},
        {"Enter", WXK_RETURN, wxMOD_NONE, true, {"return"}, false},
        {"Escape", WXK_ESCAPE, wxMOD_NONE, true, {"escape"}, false},
        {"Up", WXK_UP, wxMOD_NONE, true, {"up"}, false},
        {"Ctrl+Left", WXK_LEFT, wxMOD_CONTROL, true, {"left"}, false},
        {"F12", WXK_F12, wxMOD_NONE, true, {"f12"}, false},
        {"Space", WXK_SPACE, wxMOD_NONE, true, {" "}, false},
        {"a small letter, as typed", 'k', wxMOD_NONE, true, {"k"}, false},
        {"a capital letter", 'k', wxMOD_SHIFT, true, {"K"}, false},
        {"Ctrl with a letter that is no shortcut", 'k', wxMOD_CONTROL, true, {}, false},
        {"Insert", WXK_INSERT, wxMOD_NONE, true, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game().keys.clear();
        game().sent.clear();
        prompter->texts.clear();
        // Only the adapter's state changes, with no callback, so the key handling has to see the
        // mode there at the time of the press.
        game().input_mode = c.char_mode ? INPUT_MODE_CHAR : INPUT_MODE_LINE;
        w.t1->SetFocus();
        ASSERT_TRUE(focus_on(w.t1.get()));
        press(c.key, c.modifiers);
        EXPECT_EQ(game().keys, c.sent);
        EXPECT_TRUE(game().sent.empty()) << "nothing goes as a command";
        // Stops the test on a wrong count, because the first entry is read next.
        ASSERT_EQ(prompter->texts.size(), c.help ? 1u : 0u);
        if (c.help) {
            EXPECT_EQ(prompter->texts[0].first, "Keystroke help");
        }
        // A key that was sent leaves the field marked busy until the game asks again, and the
        // character must not have been typed into it as well.
        if (!c.sent.empty()) {
            EXPECT_EQ(w.t1->GetName(), "Game input unavailable while the game is busy.");
            EXPECT_EQ(w.t1->GetValue(), "");
        }
    }
}

TEST_F(GameKeys, EachCtrlShortcutDoesItsCommandOnce) {
    MainWindow& w = play();
    // Returns a counter that runs after the press, not when the table is built. The command is
    // captured by value because the parameter is gone by then; std::count compares it with the
    // sent strings by their text.
    auto sent = [&](const char* command) {
        return [&, command] { return static_cast<int>(std::count(game().sent.begin(), game().sent.end(), command)); };
    };
    auto asked = [&](const char* caption) {
        return [&, caption] {
            return static_cast<int>(std::count_if(prompter->questions.begin(), prompter->questions.end(),
                                                  [&](const auto& q) { return q.second == caption; }));
        };
    };
    // The second member of a call is its interrupt flag, so speech that waits its turn is not
    // counted.
    auto interrupting_speech = [&] {
        return static_cast<int>(
            std::count_if(spoken->calls.begin(), spoken->calls.end(), [](const auto& call) { return call.second; }));
    };
    struct Case {
        const char* name;
        int key;
        int modifiers;
        // Compared with exactly 1: a result of 0 means the key was lost, and 2 that the key
        // handler and the menu accelerator both acted on it.
        std::function<int()> done;  // how often the command has run
    };
    const Case cases[] = {
        {"Ctrl+Q", 'q', wxMOD_CONTROL, asked("Quit game")},
        {"Ctrl+Shift+Q", 'q', wxMOD_CONTROL | wxMOD_SHIFT, asked("Quit game")},
        {"Ctrl+Alt+Q", 'q', wxMOD_CONTROL | wxMOD_ALT, asked("Quit game")},
        {"Ctrl+Z", 'z', wxMOD_CONTROL, sent("undo")},
        {"Ctrl+H", 'h', wxMOD_CONTROL, sent("help")},
        {"Ctrl+S", 's', wxMOD_CONTROL, [&] { return static_cast<int>(prompter->entries.size()); }},
        {"Ctrl+R", 'r', wxMOD_CONTROL, [&] { return static_cast<int>(prompter->messages.size()); }},
        {"Ctrl+T", 't', wxMOD_CONTROL,
         [&] { return static_cast<int>(prompter->saves.size() + prompter->messages.size()); }},
        {"Ctrl+F", 'f', wxMOD_CONTROL, [&] { return prompter->searches; }},
        {"Ctrl+0", '0', wxMOD_CONTROL, interrupting_speech},
        {"Ctrl+1", '1', wxMOD_CONTROL, interrupting_speech},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counters count whole records, so without clearing them the three quit cases would
        // give 1, 2 and 3.
        game().sent.clear();
        prompter->questions.clear();
        prompter->entries.clear();
        prompter->messages.clear();
        prompter->saves.clear();
        prompter->searches = 0;
        spoken->calls.clear();
        w.t1->SetFocus();
        ASSERT_TRUE(focus_on(w.t1.get()));
        press(c.key, c.modifiers);
        // A longer wait than press() makes, so that a second run of the same command has time to
        // show up in the count.
        pump_until([] { return false; }, std::chrono::milliseconds(150));
        EXPECT_EQ(c.done(), 1);
        EXPECT_EQ(w.t1->GetValue(), "") << "a shortcut types nothing";
        // Ends the test on failure, as the remaining cases need the controls of this screen.
        ASSERT_EQ(w.panel->GetName(), "Game screen") << "answering No to quitting keeps the game";
    }
    EXPECT_TRUE(w.game_session->command_history.empty()) << "shortcut commands stay out of the history";
}

TEST_F(GameKeys, LinesTypedAheadWhileTheWindowIsBusyAreEachTheirOwnTurn) {
    MainWindow& w = play();
    game().sent.clear();
    // The GUI thread is held inside an event handler while the keys are
    // pressed: they wait in the display's queue until it returns.
    bool busy_done = false;
    // Starts at the failing value, so the later check passes only if the handler really looked.
    bool handled_while_busy = true;
    // CallAfter() only queues the function. It runs when the pump below turns the loop, which puts
    // the key presses inside an event handler.
    w.CallAfter([&] {
        for (const char* line : {"look", "inventory", "wait"}) {
            // Does not go through press(), which would run the loop and let each line be handled
            // before the next is typed.
            keys.Text(line);
            keys.Char(WXK_RETURN);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        handled_while_busy = !game().sent.empty() || !w.t1->GetValue().empty();
        busy_done = true;
    });
    // Waits for at least three, so that a surplus command still ends the wait and is then caught
    // by the exact comparison below.
    ASSERT_TRUE(pump_until([&] { return busy_done && game().sent.size() >= 3; }))
        << "sent: " << testing::PrintToString(game().sent);
    EXPECT_FALSE(handled_while_busy) << "the keys were handled before the window was free";
    pump_until([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(game().sent, (std::vector<std::string>{"look", "inventory", "wait"}));
    EXPECT_EQ(w.game_session->command_history, (std::vector<std::string>{"look", "inventory", "wait"}));
    EXPECT_EQ(w.t1->GetValue(), "");
}

TEST_F(GameKeys, AKeyTheGameRefusesIsSpokenAtOnceAndChangesNothing) {
    MainWindow& w = play();
    game().input_mode = INPUT_MODE_CHAR;
    // Both steps are needed: the state is what the key handling goes by, and the callback is what
    // changes the field's name.
    game_reports([&] { game().callbacks.on_input_mode(INPUT_MODE_CHAR); });
    ASSERT_TRUE(pump_until([&] { return w.t1->GetName() == "Single key input. Press the requested key."; }));
    // The fake now refuses keys with this text, which has to be spoken word for word.
    game().key_failure = "This game cannot take the key backspace.";
    spoken->calls.clear();
    ASSERT_TRUE(focus_on(w.t1.get()));
    press(WXK_BACK);
    ASSERT_TRUE(pump_until([&] { return !spoken->calls.empty(); }));
    EXPECT_EQ(spoken->calls.back(), std::make_pair(std::string("This game cannot take the key backspace."), true));
    EXPECT_EQ(w.t1->GetName(), "Single key input. Press the requested key.") << "the input mode stays";
    EXPECT_TRUE(prompter->messages.empty()) << "no box for a refused key";
    // Nothing reached the game, so it still waits for its key and the player can press another.
    EXPECT_TRUE(game().keys.empty());
}

TEST_F(GameKeys, KeysInTheOutputTypeIntoTheInputLineOrAreTheOutputsOwn) {
    MainWindow& w = play();
    game().input_mode = INPUT_MODE_CHAR;  // a printable key still is not sent
    // ChangeValue() sets the text without sending a text event. The insertion point then goes to
    // the end, so that k lands after "ta" and gives "tak".
    w.t1->ChangeValue("ta");
    w.t1->SetInsertionPointEnd();
    w.t2->SetFocus();
    ASSERT_TRUE(focus_on(w.t2.get()));
    press('k');
    EXPECT_TRUE(focus_on(w.t1.get()));
    EXPECT_EQ(w.t1->GetValue(), "tak");
    EXPECT_TRUE(game().keys.empty());

    w.t2->SetFocus();
    ASSERT_TRUE(focus_on(w.t2.get()));
    spoken->calls.clear();
    press('c', wxMOD_CONTROL);
    ASSERT_TRUE(pump_until([&] { return !spoken->calls.empty(); }));
    // The whole record is compared, so a second announcement would fail too. The false means that
    // it does not interrupt other speech.
    EXPECT_EQ(spoken->calls, (std::vector<std::pair<std::string, bool>>{{"Copied to clipboard.", false}}));
    EXPECT_EQ(wxWindow::FindFocus(), w.t2.get());
}

}  // namespace
}  // namespace quill
