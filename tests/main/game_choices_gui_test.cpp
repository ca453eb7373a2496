// Hyperlink choices and file prompts of a Glulx game, end to end: the real
// main window and Glulx adapter with the fake interpreter in the program
// folder, driven by real keys and mouse clicks and, for the file dialog, by
// wx/testing.h. Also what becomes of a prompt still waiting when its window
// closes.
#include "main/main_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "dialogs/expect_dialog.h"
#include "main/file_filters.h"
#include "main/session_fakes.h"
#include "services/speech.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing_support::ExpectDialog;
using testing_support::FakeEngines;
using testing_support::pump_once;
using testing_support::pump_until;
using testing_support::RecordingSpeech;
using testing_support::ScriptedPrompter;
using testing_support::TempDir;
using testing_support::write_file;

// The tools folder is a macro set by the build, so the tests do not depend on the working
// directory.
const fs::path FAKE_INTERPRETER = fs::path(QUILL_TOOLS_DIR) / "fake_remglk";

// A script step that sends one stanza and the blank line after it.
std::string stanza(const std::string& json_text) { return "send\n" + json_text + "\n\n.\n"; }

// One turn of game output whose passage reads "Go north, south or down to the cellar.", with links
// valued 7, 8 and 9. It also asks for a line of input, so the input field and the choices are
// available together.
std::string offer(int gen) {
    return stanza(R"({"gen": )" + std::to_string(gen) +
                  R"(, "content": [{"id": 1, "text": [{"content": [{"text": "Go "}, {"text": "north", "hyperlink": 7},)"
                  R"( {"text": ", "}, {"text": "south", "hyperlink": 8}, {"text": " or down to the "},)"
                  R"( {"text": "cellar", "hyperlink": 9}, {"text": "."}]}]}],)"
                  R"( "input": [{"id": 1, "type": "line", "hyperlink": true}]})");
}

// The event that sends a chosen link back.
std::string link_event(int gen, int value) {
    // Spelled exactly as the event appears in the log, spaces included, because the tests look for
    // it as plain text. The value is the link's own, not its row: south is row 1 but sends 8.
    return "{\"type\": \"hyperlink\", \"gen\": " + std::to_string(gen) + ", \"window\": 1, \"value\": " +
           std::to_string(value) + "}";
}
// The same event as a script line, at which the fake interpreter waits for the player's choice
// before it goes on to the next stanza.
std::string chosen(int gen, int value) { return "expect " + link_event(gen, value) + "\n"; }

// Runs one game at a time in a real main window. A test writes the interpreter's side as a script,
// acts on the window, and then reads from the interpreter's log what reached it.
class GlulxGame : public ::testing::Test {
protected:
    // The session is shut down while its window still exists. Destroying a top-level window is
    // deferred, so one round of events is run to let the deletion happen. With no window this does
    // no harm, so a test may also call it between cases.
    void TearDown() override {
        if (window) {
            window->game_session->shut_down();
            window->Destroy();
        }
        pump_once();
    }

    // The window with the fake interpreter playing `script`; the toolkit's
    // own dialogs unless `scripted` answers them.
    // Each play has folders of its own below `tag`.
    // Without `launch` the game is only made ready, for a caller that must
    // be ready for the game's first request before it starts.
    MainWindow& play(const std::string& script, bool scripted, const std::string& tag = "game", bool launch = true) {
        // The reference is taken from the weak reference, so the window has to be alive when start
        // returns.
        start(script, scripted, tag, launch);
        return *window;
    }
    // The same for a game that may close its window at once.
    void start(const std::string& script, bool scripted, const std::string& tag = "game", bool launch = true) {
        // The tag has to be new for each play within a test: the symlink below cannot be created a
        // second time in the same folder.
        program_dir = program / tag;
        save_dir = save / tag;
        fs::create_directories(program_dir / "engines");
        fs::create_directories(save_dir);
        // Puts the fake where the program looks for its Glulx interpreter, so the real adapter
        // starts it as it would the real one.
        fs::create_symlink(FAKE_INTERPRETER, program_dir / "engines" / "remglk-glulxe");
        // The story file is the script itself; the fake interpreter is handed it as its game.
        write_file(save_dir / "Links.ulx", script);
        MainWindowOptions options;
        options.application_directory = program_dir;
        options.speech = &speech;
        // Left unset, the window uses the toolkit's own dialogs.
        if (scripted) options.prompter = prompter;
        options.shut_down_updates = [] {};
        window = new MainWindow(nullptr, "Quillmere, by Tolvane.", save_dir, options);
        EXPECT_TRUE(pump_until([&] { return window->IsShownOnScreen(); }));
        if (!launch) return;
        window->launch_game(save_dir / "Links.ulx");
        // A game may close its window during the launch; the weak reference is then null, which
        // also ends the wait.
        EXPECT_TRUE(pump_until([&] { return !window || window->IsActive(); })) << "keys reach the active window only";
    }

    // The events the fake interpreter received, one per line.
    std::string received() {
        // Opened afresh on each call, since the interpreter goes on writing to it. Before the log
        // exists the result is an empty string.
        std::ifstream log(save_dir / "fake_remglk.log");
        std::stringstream all;
        all << log.rdbuf();
        return all.str();
    }
    // The interpreter is a separate process and writes in its own time, so the log is polled for
    // up to ten seconds. The text may stand anywhere in a line.
    bool received_line(const std::string& line) {
        return pump_until([&] { return received().find(line) != std::string::npos; }, std::chrono::seconds(10));
    }

    bool offered(MainWindow& w) {
        return pump_until([&] { return w.choices_list && w.choices_list->IsShown(); }, std::chrono::seconds(10));
    }

    TempDir program;
    TempDir save;
    fs::path program_dir;
    fs::path save_dir;
    std::shared_ptr<RecordingSpeech> spoken = std::make_shared<RecordingSpeech>();
    // Declared after spoken, because its initializer captures that member and members are
    // initialized in order of declaration.
    SpeechService speech{[o = spoken] { return o; }};
    std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
    wxWeakRef<MainWindow> window;
};

// Three offers are answered in three ways: by keyboard with south (8), by click with cellar (9),
// by double click with north (7). The script sends the next offer only after the expected event,
// so a wrong choice stalls the game and the following wait fails.
TEST_F(GlulxGame, HyperlinksAreOfferedInTheChoicesListAndActivatedByKeyOrMouse) {
    MainWindow& w = play("expect-type init\n" + offer(1) + chosen(1, 8) + offer(2) + chosen(2, 9) + offer(3) +
                             chosen(3, 7) + "drain\n",
                         true);
    ASSERT_TRUE(offered(w)) << received();
    wxListBox* list = w.choices_list.get();
    EXPECT_TRUE(w.choices_label->IsShown());
    EXPECT_EQ(w.choices_label->GetLabel(), "Available choices.");
    EXPECT_EQ(list->GetName(), "Available hyperlink choices. Press Enter to activate the selected choice.");
    ASSERT_EQ(list->GetCount(), 3u);
    EXPECT_EQ(list->GetString(0), "north");
    EXPECT_EQ(list->GetString(1), "south");
    EXPECT_EQ(list->GetString(2), "cellar");
    EXPECT_EQ(list->GetSelection(), 0);
    EXPECT_EQ(wxWindow::FindFocus(), w.t1.get()) << "offering choices leaves the focus where it is";
    // The passage with the links is game text, spoken once the opening pause is over.
    ASSERT_TRUE(pump_until([&] { return !spoken->calls.empty(); }));
    EXPECT_NE(spoken->calls[0].first.find("Go north, south or down to the cellar."), std::string::npos);

    // By keyboard: Tab to the list, Down moves the selection only, Enter activates.
    wxUIActionSimulator input;
    input.Char(WXK_TAB);
    // Simulated keys arrive through the event queue, so each effect is awaited before the next key
    // is sent.
    ASSERT_TRUE(pump_until([&] { return wxWindow::FindFocus() == list; }));
    input.Char(WXK_DOWN);
    ASSERT_TRUE(pump_until([&] { return list->GetSelection() == 1; }));
    // A condition that is never true simply runs the event loop for the given time, here long
    // enough for an unwanted activation to show itself.
    pump_until([] { return false; }, std::chrono::milliseconds(100));
    // The closing quote in the search text keeps a longer word such as "hyperlinks" from matching.
    EXPECT_EQ(received().find("hyperlink\""), std::string::npos) << "the arrows activate nothing";
    input.Char(WXK_RETURN);
    ASSERT_TRUE(received_line(link_event(1, 8))) << received();
    EXPECT_TRUE(pump_until([&] { return wxWindow::FindFocus() == w.t1.get(); })) << "the focus returns to the input";

    // A single click on a row activates that row.
    ASSERT_TRUE(pump_until([&] { return list->IsShown() && list->GetCount() == 3; }, std::chrono::seconds(10)));
    list->Update();
    pump_until([] { return false; }, std::chrono::milliseconds(200));
    // Row heights depend on the theme, so the third row is found by probing downwards at x = 10
    // until HitTest answers 2. The click goes three pixels further down, off the row's edge: a row
    // that begins at y = 40 is clicked at 43.
    wxPoint third = wxDefaultPosition;
    for (int y = 0; y < list->GetClientSize().y && third == wxDefaultPosition; ++y)
        if (list->HitTest(wxPoint(10, y)) == 2) third = wxPoint(10, y + 3);
    ASSERT_NE(third, wxDefaultPosition) << "the third row is on screen";
    // The simulator works in screen coordinates, while HitTest uses those of the list.
    input.MouseMove(list->ClientToScreen(third));
    pump_until([] { return false; }, std::chrono::milliseconds(100));
    input.MouseClick();
    ASSERT_TRUE(received_line(link_event(2, 9))) << received();

    // A double click activates the selected row.
    ASSERT_TRUE(pump_until([&] { return list->IsShown() && list->GetCount() == 3; }, std::chrono::seconds(10)));
    // Built by hand and processed directly, so no pointer timing is involved. Row 0 is north,
    // hence the value 7 below.
    wxCommandEvent double_click(wxEVT_LISTBOX_DCLICK, list->GetId());
    double_click.SetEventObject(list);
    double_click.SetInt(0);
    list->GetEventHandler()->ProcessEvent(double_click);
    ASSERT_TRUE(received_line(link_event(3, 7))) << received();
    // No fourth offer follows in the script, so nothing can have shown the list again in the
    // meantime.
    EXPECT_FALSE(list->IsShown()) << "the choices are withdrawn at once";
    EXPECT_TRUE(prompter->messages.empty());
}

// Asks for a file to write and for no other input, so the game cannot go on until the prompt is
// answered.
const std::string SAVE_PROMPT =
    R"({"gen": 1, "content": [{"id": 1, "text": [{"content": [{"text": "Save where?"}]}]}],)"
    R"( "specialinput": {"type": "fileref_prompt", "filetype": "save", "filemode": "write"}})";

// The answer event, its value as written (a quoted path, or null).
std::string answered(const std::string& value) {
    // The value goes in unescaped: the caller supplies the quotes round a path, and the path
    // itself must need no JSON escaping.
    return R"({"type": "specialresponse", "gen": 1, "response": "fileref_prompt", "value": )" + value + "}";
}

TEST_F(GlulxGame, AFilePromptIsAnsweredByTheFileDialogOrAsCancelled) {
    struct Case {
        const char* name;
        int button;
    } cases[] = {{"OK", wxID_OK}, {"Cancel", wxID_CANCEL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closes the previous case's window, since gtest does so only after the whole test. On the
        // first pass there is none yet.
        TearDown();
        const std::string path = (save / c.name / "cellar.glksave").string();
        const std::string value = c.button == wxID_OK ? "\"" + path + "\"" : "null";
        // The game is not launched here: its prompt may come at once, and the dialog expectation
        // below has to be in place first.
        MainWindow& w = play("expect-type init\n" + stanza(SAVE_PROMPT) + "expect " + answered(value) + "\n" +
                                 stanza(R"({"gen": 2, "content": [{"id": 1, "text": [{"content": [{"text": "Saved."}]}]}],)"
                                        R"( "input": [{"id": 1, "type": "line"}]})") +
                                 "drain\n",
                             false, c.name, false);
        bool shown = false;
        wxTEST_DIALOG(
            {
                w.launch_game(save_dir / "Links.ulx");
                EXPECT_TRUE(pump_until([&] { return shown; }, std::chrono::seconds(10)));
                EXPECT_TRUE(pump_until([&] { return w.t1->GetName() == "Game command input."; },
                                       std::chrono::seconds(10)))
                    << received();
            },
            ExpectDialog<wxFileDialog>([&](wxFileDialog& dialog) {
                shown = true;
                EXPECT_EQ(dialog.GetMessage(), "Choose a saved game.");
                EXPECT_EQ(dialog.GetName(), "Choose a saved game.");
                EXPECT_EQ(dialog.GetWildcard().utf8_string(), file_prompt_wildcard(true));
                EXPECT_EQ(fs::path(dialog.GetDirectory().utf8_string()), save_dir);
                EXPECT_TRUE(dialog.HasFlag(wxFD_SAVE));
                EXPECT_TRUE(dialog.HasFlag(wxFD_OVERWRITE_PROMPT));
                EXPECT_EQ(w.t1->GetName(), "Game input unavailable while the game is busy.")
                    << "the input line is unavailable while the dialog is open";
                // Set for both buttons, so the Cancel case also shows that a path already filled
                // in is dropped and null is sent.
                dialog.SetPath(wxString::FromUTF8(path));
                return c.button;
            }));
        EXPECT_NE(received().find(answered(value)), std::string::npos) << received();
        EXPECT_NE(w.t2->GetValue().utf8_string().find("Saved."), std::string::npos);
    }
}

// The window is closed from inside the prompter's call, while the game still waits for its answer.
// The path that call then returns comes too late and must not reach the interpreter.
TEST_F(GlulxGame, ClosingTheWindowWhileTheDialogIsOpenEndsThePromptAndTheProgram) {
    prompter->answers = {true};  // yes, close it and exit
    prompter->game_file_paths = {save / "never.glksave"};
    prompter->on_game_file = [&] { window->Close(); };
    // Uses start and not play, because the window may be gone by the time it returns and there
    // would be nothing to refer to.
    start("expect-type init\n" + stanza(SAVE_PROMPT) + "drain\n", true);
    ASSERT_TRUE(pump_until([&] { return !window; }, std::chrono::seconds(10))) << "the window has gone";
    ASSERT_EQ(prompter->game_files.size(), 1u);
    ASSERT_EQ(prompter->questions.size(), 1u);
    EXPECT_EQ(prompter->questions[0].second, "Exit Quillmere");
    EXPECT_EQ(received().find("never.glksave"), std::string::npos) << "the game is not given the late answer";
}

// The reader thread itself, with a fake adapter: it is woken with nothing
// when the window closes before the dialog step has run.
TEST(FilePromptWindow, AReaderWaitingWhenTheWindowClosesWakesWithNothing) {
    TempDir program, save;
    FakeEngines engines;
    auto prompter = std::make_shared<ScriptedPrompter>();
    auto spoken = std::make_shared<RecordingSpeech>();
    SpeechService speech{[o = spoken] { return o; }};
    MainWindowOptions options;
    options.application_directory = program.path();
    options.adapter_factories = engines.factories();
    options.speech = &speech;
    options.prompter = prompter;
    options.shut_down_updates = [] {};
    wxWeakRef<MainWindow> window = new MainWindow(nullptr, "Quillmere, by Tolvane.", save.path(), options);
    ASSERT_TRUE(pump_until([&] { return window->IsShownOnScreen(); }));
    write_file(save / "Choices.ulx", "story");
    window->launch_game(save / "Choices.ulx");
    // Copied out of the adapter, so the reader thread has a callback of its own to run.
    FilePromptCallback prompt = engines.last().callbacks.on_file_prompt;
    // The prompt blocks its caller until it is answered, so it needs a thread other than the one
    // running the event loop.
    auto reader = std::async(std::launch::async, [prompt] { return prompt(FilePromptRequest::object()); });
    // Waiting on the future runs no events, so the dialog step cannot start in the meantime and
    // the reader has to stay blocked.
    ASSERT_EQ(reader.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout) << "it waits";
    prompter->answers = {true};
    // A path stands ready, so a dialog opened by mistake would give the reader this answer instead
    // of nothing.
    prompter->game_file_paths = {save / "never.glksave"};
    window->Close();
    // Still no events are run, so it is the call to Close itself that has to wake the reader.
    ASSERT_EQ(reader.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(reader.get(), std::nullopt);
    // Now events run again: the window is deleted, and a dialog step still queued would get its
    // chance, which the next check rules out.
    ASSERT_TRUE(pump_until([&] { return !window; }));
    EXPECT_TRUE(prompter->game_files.empty()) << "no dialog once the window is closing";
    // Exactly one stop: closing has to end the game, and the window's destruction must not stop it
    // a second time.
    EXPECT_EQ(engines.last().stops, 1);
}

}  // namespace
}  // namespace quill
