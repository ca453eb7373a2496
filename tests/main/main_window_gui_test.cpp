/*
 * Runs a real main window in an event loop, with fakes for the interpreters, the speech output and
 * the prompts, and checks what a user would see, hear and find on disk. The Window fixture holds
 * the fakes and two temporary folders. A test prepares files or fixture fields first, then calls
 * open or make, which hand them to the window as options. It acts through buttons, menu commands,
 * simulated keys or direct calls, pumps the loop until the effect shows, and reads back the
 * recorded messages, questions, spoken calls and files.
 */
#include "main/main_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/uilocale.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "creator_ui/inform/main_window.h"
#include "dialogs/alias_dialog.h"
#include "dialogs/expect_dialog.h"
#include "dialogs/modal_script.h"
#include "dialogs/settings_dialog.h"
#include "gui/message_box.h"
#include "main/session_fakes.h"
#include "main/window_commands.h"
#include "platform/process.h"
#include "platform/screen_reader.h"
#include "services/settings.h"
#include "services/speech.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"
#include "util/errors.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing_support::ExpectDialog;
using testing_support::FakeEngines;
using testing_support::pump_once;
using testing_support::pump_until;
using testing_support::read_file;
using testing_support::RecordingSpeech;
using testing_support::ScriptedPrompter;
using testing_support::TempDir;
using testing_support::write_file;

// Takes the direct children in the order of the panel's child list, so comparing the result checks
// the order of the controls as well as their texts.
std::vector<std::string> labels_of(wxWindow* panel) {
    std::vector<std::string> labels;
    for (wxWindow* child : panel->GetChildren()) labels.push_back(child->GetLabel().utf8_string());
    return labels;
}

// Passes over other controls with the same text, such as a static label, because the cast to
// wxButton fails for them. Gives nullptr when no direct child matches.
wxButton* button_in(wxWindow* panel, const std::string& label) {
    for (wxWindow* child : panel->GetChildren())
        if (auto* button = dynamic_cast<wxButton*>(child); button && button->GetLabel().utf8_string() == label)
            return button;
    return nullptr;
}

// The window uses the speech service, the prompter and the folders held here, so TearDown has to
// get rid of it before the members are destroyed.
class Window : public ::testing::Test {
protected:
    void TearDown() override {
        // Null when the test has already closed the window. Destroy sends no close event, so a
        // game or a changed project left by a test raises no question here.
        if (window) window->Destroy();
        for (wxWindow* w : wxTopLevelWindows)
            if (dynamic_cast<creator_ui::CreatorWindow*>(w)) w->Destroy();
        // Gives wxWidgets the turn of the loop in which it deletes the windows whose destruction
        // it put off.
        pump_once();
    }

    // Waits until the window is on screen and its first menu is filled, so that menu and the focus
    // checks have something to work on. A failed wait is recorded, but the window is still
    // returned.
    MainWindow& open() {
        make();
        // The menus get their items on the first turn of the event loop.
        EXPECT_TRUE(pump_until(
            [&] { return window->IsShownOnScreen() && window->GetMenuBar()->GetMenu(0)->GetMenuItemCount() > 0; }));
        return *window;
    }

    // The window as it is built, before the event loop has turned.
    MainWindow& make() {
        MainWindowOptions options;
        options.application_directory = program.path();
        options.adapter_factories = engines.factories();
        options.speech = &speech;
        options.prompter = prompter;
        // Captures the fixture rather than a copy of the flag, so a test can make the shutdown
        // fail after the window is open. The count goes up before the throw, so a failing attempt
        // is counted too.
        options.shut_down_updates = [this] {
            ++updates_shut_down;
            if (fail_update_shutdown) throw std::runtime_error("The update window is gone.");
        };
        options.creator = creator;
        window = new MainWindow(nullptr, "Quillmere, by Tolvane.", save.path(), options);
        return *window;
    }

    // Looks the button up in the panel now on show, since the screens replace one another. The
    // event goes straight to the button, so neither mouse nor focus matters, and the pump lets
    // work queued by the handler run. A missing button ends this helper, not the calling test.
    void click(const std::string& label) {
        wxButton* button = button_in(window->panel, label);
        ASSERT_NE(button, nullptr) << label;
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
        pump_once();
    }

    // Compares labels without mnemonic and shortcut, so "&Open game...\tCtrl+O" is found as "Open
    // game...". Unlike click it does not pump, so a caller that waits for queued work has to do
    // that itself.
    void menu(const std::string& label) {
        wxMenuBar* bar = window->GetMenuBar();
        for (size_t m = 0; m < bar->GetMenuCount(); ++m)
            for (wxMenuItem* item : bar->GetMenu(m)->GetMenuItems())
                if (item->GetItemLabelText().utf8_string() == label) {
                    wxCommandEvent event(wxEVT_MENU, item->GetId());
                    event.SetEventObject(window);
                    window->ProcessWindowEvent(event);
                    // Leaves at once, without going on through menus that the command may have
                    // changed.
                    return;
                }
        ADD_FAILURE() << "no menu item " << label;
    }

    // The creator window the File menu opens, or null.
    creator_ui::CreatorWindow* creator_from_the_menu() {
        menu("Create a game...");
        creator_ui::CreatorWindow* opened = nullptr;
        // Runs through the whole list without stopping, so if several creators were open the last
        // one listed would be returned.
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* c = dynamic_cast<creator_ui::CreatorWindow*>(w)) opened = c;
        return opened;
    }

    // Focus arrives through events, so this waits for it instead of reading it once. It is false
    // when the wait runs out, also when no control has the focus.
    bool focus_is(const std::string& label) {
        return pump_until([&] {
            wxWindow* focused = wxWindow::FindFocus();
            return focused && focused->GetLabel().utf8_string() == label;
        });
    }

    // The content is just a word, not a game, which is enough because FakeEngines stands in for
    // the interpreters. Calling it again with the same name rewrites the same file.
    fs::path story(const std::string& name = "Lantern.z5") {
        fs::path path = save / name;
        write_file(path, "story");
        return path;
    }

    TempDir program;
    TempDir save;
    FakeEngines engines;
    std::shared_ptr<RecordingSpeech> spoken = std::make_shared<RecordingSpeech>();
    // The factory hands out the recorder that the tests read, so spoken has to be declared before
    // speech. The lambda keeps its own shared pointer to it.
    SpeechService speech{[o = spoken] { return o; }};
    std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
    // Left as it is, the menu command opens a real CreatorWindow. A test that wants another
    // component sets this before open, because make passes it on when it builds the window.
    CreatorLoader creator;
    int updates_shut_down = 0;
    bool fail_update_shutdown = false;
    // Turns null by itself when wxWidgets deletes the window. Tests use that to see that a close
    // went through, and TearDown to avoid destroying the window twice.
    wxWeakRef<MainWindow> window;
};

TEST_F(Window, OpensOnItsHomeScreenWithTheFocusOnTheFirstFormat) {
    MainWindow& w = open();
    EXPECT_EQ(w.GetTitle(), "Quillmere, by Tolvane.");
    EXPECT_EQ(w.GetName(), "Quillmere, by Tolvane.");
    EXPECT_TRUE(speech.enabled);
    EXPECT_TRUE(fs::is_directory(save / "catalogues"));
    EXPECT_EQ(w.catalogs->data_directory, save / "catalogues");
    EXPECT_EQ(w.game_session->game_generation(), 0);
    EXPECT_EQ(w.recent_store.path, save / "recent_games.json");

    ASSERT_NE(w.panel, nullptr);
    EXPECT_EQ(w.panel->GetName(), "Choose game format");
    EXPECT_EQ(labels_of(w.panel),
              (std::vector<std::string>{"Choose a game format.", "Z-machine games", "Glulx games", "TADS games",
                                        "Search all game catalogues", "Create a game", "Recent games", "Settings",
                                        "Exit!"}));
    // The window name has to be set to the visible label and not left at a toolkit default such as
    // "button".
    for (wxWindow* child : w.panel->GetChildren()) EXPECT_EQ(child->GetName(), child->GetLabel());
    EXPECT_TRUE(focus_is("Z-machine games")) << "not on the instruction text";
}

TEST_F(Window, SpeechFollowsTheStoredSetting) {
    // Written before open, since the stored setting has to be there when the window starts.
    write_file(save / "settings.json", R"({"application_speech": false})");
    open();
    EXPECT_FALSE(speech.enabled);
    EXPECT_FALSE(window->settings.application_speech);
}

TEST_F(Window, EachFormatButtonLeadsToItsScreenAndBackReturnsHome) {
    MainWindow& w = open();
    // One window serves all the rows, so each round has to end on the home screen, where the next
    // click finds its format button.
    for (const HomeFormat& row : HOME_FORMATS) {
        SCOPED_TRACE(row.label);
        click(row.label);
        ASSERT_TRUE(pump_until([&] { return w.panel->GetName() == row.label; }));
        EXPECT_EQ(w.game_session->selected_format, row.format);
        EXPECT_EQ(labels_of(w.panel),
                  (std::vector<std::string>{"Open a game from this computer", "Choose a game from the catalogue",
                                            "Update the game catalogue", "Back"}));
        for (wxWindow* child : w.panel->GetChildren()) EXPECT_EQ(child->GetName(), child->GetLabel());
        EXPECT_TRUE(focus_is("Open a game from this computer"));

        // The screen's own format goes to its commands.
        click("Open a game from this computer");
        ASSERT_TRUE(pump_until([&] { return !prompter->wildcards.empty(); }));
        // The fake records the message followed by the wildcard. The message has 31 characters, so
        // finding "|Z-code games|" at 31 shows that this filter comes first, directly after the
        // message. A filter that is missing gives npos and fails as well.
        EXPECT_EQ(prompter->wildcards.back().find(row.format == std::string("zcode") ? "|Z-code games|"
                                                  : row.format == std::string("glulx") ? "|Glulx games|"
                                                                                       : "|TADS games|"),
                  std::string("Please choose the game to open.").size());
        // Emptied so that the next round's wait cannot be met by this round's entry.
        prompter->wildcards.clear();

        // Back, or Escape anywhere on the screen, returns home.
        for (const bool by_escape : {false, true}) {
            SCOPED_TRACE(by_escape ? "Escape" : "Back");
            // The first pass starts on the format screen, already open. Its Back leads home, so
            // the Escape pass has to enter the screen again.
            if (by_escape) {
                click(row.label);
                ASSERT_TRUE(pump_until([&] { return w.panel->GetName() == row.label; }));
                // A simulated key goes to whatever has the focus, so the focus must have reached
                // this screen before Escape is sent.
                ASSERT_TRUE(focus_is("Open a game from this computer"));
                wxUIActionSimulator().Char(WXK_ESCAPE);
            } else {
                click("Back");
            }
            ASSERT_TRUE(pump_until([&] { return w.panel->GetName() == "Choose game format"; }));
            EXPECT_FALSE(w.game_session->selected_format);
            EXPECT_TRUE(focus_is("Z-machine games"));
        }
    }
    // Calls the screen directly with a further format key. The panel's name is then the key
    // followed by " games".
    w.format_screen("adrift");
    EXPECT_EQ(w.panel->GetName(), "adrift games");
    EXPECT_EQ(w.game_session->selected_format, "adrift");
}

TEST_F(Window, TheMenusHoldEveryCommandWithItsShortcut) {
    MainWindow& w = open();
    struct Item {
        const char* menu;
        const char* label;  // empty: a separator
        int id;             // wxID_ANY: any identifier of the window's own
    };
    // One flat table in the order of the menu bar. Both passes below rely on that order.
    const Item items[] = {
        {"&File", "&Open game...\tCtrl+O", wxID_OPEN},
        {"&File", "&Create a game...", wxID_ANY},
        {"&File", "&Recent games...", wxID_ANY},
        {"&File", "Save &transcript...\tCtrl+T", wxID_ANY},
        {"&File", "", wxID_SEPARATOR},
        {"&File", "E&xit", wxID_ANY},
        {"&Game", "Command &palette...\tAlt+Enter", wxID_ANY},
        {"&Game", "Command &aliases...", wxID_ANY},
        {"&Game", "View command &history...", wxID_ANY},
        {"&Game", "&Search transcript...\tCtrl+F", wxID_FIND},
        {"&Game", "", wxID_SEPARATOR},
        {"&Game", "&Quit game\tCtrl+Q", wxID_ANY},
        {"&Speech", "&Interrupt speech\tEscape", wxID_ANY},
        {"&Speech", "Repeat &current output\tCtrl+0", wxID_ANY},
        {"&Speech", "Repeat &previous output\tCtrl+1", wxID_ANY},
        {"&Speech", "&Settings...", wxID_PREFERENCES},
        {"&Help", "&Keystroke help\tShift+F1", wxID_ANY},
        {"&Help", "&About Quillmere...", wxID_ABOUT},
    };
    wxMenuBar* bar = w.GetMenuBar();
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> menus;
    for (size_t m = 0; m < bar->GetMenuCount(); ++m) menus.push_back(bar->GetMenuLabel(m).utf8_string());
    EXPECT_EQ(menus, (std::vector<std::string>{"&File", "&Game", "&Speech", "&Help"}));

    std::vector<std::string> expected;
    std::vector<std::string> actual;
    // Joins menu and label, as in "&File &Recent games...", so an item in the wrong menu fails as
    // well as one in the wrong place. A separator becomes "&File " with nothing after the space.
    for (const Item& item : items) expected.push_back(std::string(item.menu) + " " + item.label);
    for (size_t m = 0; m < bar->GetMenuCount(); ++m)
        for (wxMenuItem* item : bar->GetMenu(m)->GetMenuItems()) {
            actual.push_back(menus[m] + " " + (item->IsSeparator() ? "" : item->GetItemLabel().utf8_string()));
            // No game is running here, yet commands such as "&Quit game" have to be enabled too.
            EXPECT_FALSE(item->IsCheckable()) << actual.back();
            EXPECT_TRUE(item->IsEnabled()) << actual.back();
        }
    EXPECT_EQ(actual, expected);
    // Counts on across the menus in step with the table. Identifiers are compared only where the
    // table names one, as the other commands may take whichever the window chose.
    size_t i = 0;
    for (size_t m = 0; m < bar->GetMenuCount(); ++m)
        for (wxMenuItem* item : bar->GetMenu(m)->GetMenuItems()) {
            if (items[i].id != wxID_ANY && items[i].id != wxID_SEPARATOR) {
                EXPECT_EQ(item->GetId(), items[i].id) << items[i].label;
            }
            ++i;
        }
}

TEST_F(Window, ClosingWithoutAGameSavesTheSettingsAndAsksNothing) {
    open();
    // Changed in memory only, so finding 7 in the file afterwards proves that closing wrote the
    // settings.
    window->settings.maximum_repeat = 7;
    EXPECT_TRUE(window->Close());
    pump_once();
    EXPECT_FALSE(window) << "destroyed";
    EXPECT_TRUE(prompter->questions.empty());
    EXPECT_NE(read_file(save / "settings.json").find("\"maximum_repeat\": 7"), std::string::npos);
    EXPECT_EQ(updates_shut_down, 1);
}

TEST_F(Window, ClosingWhileAGamePlaysAsksAndNoKeepsEverything) {
    open();
    window->launch_game(story());
    ASSERT_EQ(engines.made.size(), 1u);
    auto& game = engines.last();

    // No answer has been scripted yet, and the fake prompter then answers No. Close returns false
    // when the window vetoes it.
    EXPECT_FALSE(window->Close()) << "No vetoes the close";
    ASSERT_EQ(prompter->questions.size(), 1u);
    EXPECT_EQ(prompter->questions[0], std::make_pair(std::string("A game is still running. Close it and exit Quillmere?"),
                                                     std::string("Exit Quillmere")));
    // Exit in the menu has to go through the same question as Close, which makes this the second
    // one.
    menu("Exit");
    pump_once();
    ASSERT_TRUE(window);
    EXPECT_EQ(prompter->questions.size(), 2u);
    EXPECT_EQ(game.stops, 0);
    EXPECT_FALSE(fs::exists(save / "settings.json")) << "nothing is saved";
    EXPECT_EQ(updates_shut_down, 0);

    // Yes: closing goes on through a failing stop and a failing update shutdown.
    game.fail_stop = true;
    fail_update_shutdown = true;
    prompter->answers = {true};
    EXPECT_TRUE(window->Close());
    pump_once();
    EXPECT_FALSE(window);
    // The stop was tried once even though it failed, and the steps after it still ran: the
    // settings file exists and the update shutdown was called.
    EXPECT_EQ(game.stops, 1);
    EXPECT_TRUE(fs::exists(save / "settings.json"));
    EXPECT_EQ(updates_shut_down, 1);
    // Neither failure is put in front of the user while the window closes.
    EXPECT_TRUE(prompter->messages.empty());
}

TEST_F(Window, ASettingsFileThatCannotBeWrittenDoesNotKeepTheWindowOpen) {
    fs::create_directories(save / "settings.json.tmp");  // the temporary file cannot be made
    open();
    window->launch_game(story());
    prompter->answers = {true};
    window->Close();
    pump_once();
    EXPECT_FALSE(window);
    ASSERT_EQ(prompter->messages.size(), 1u);
    EXPECT_EQ(prompter->messages[0].caption, "Save settings");
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the text begins this way. The reason that follows is left open.
    EXPECT_EQ(prompter->messages[0].text.rfind("The settings could not be saved.\n\n", 0), 0u);
    EXPECT_EQ(engines.last().stops, 1) << "the interpreter is still stopped";
    EXPECT_EQ(updates_shut_down, 1);
}

// A folder that nothing can be made in, also for root, until the guard goes.
class UnwritableFolder {
public:
    explicit UnwritableFolder(fs::path folder) : _folder(std::move(folder)) { set(true); }
    // Unlocks the folder again, without which the temporary folder around it could not be cleared
    // away.
    ~UnwritableFolder() { set(false); }

private:
    void set(bool locked) {
        // Permission bits do not hold root back, so for root the immutable attribute is set with
        // chattr. For other users it is enough to take away the owner's write bit, and the
        // remaining bits stay as they were.
        if (::geteuid() == 0) {
            platform::run({"chattr", locked ? "+i" : "-i", _folder.string()}, {}, std::chrono::seconds(20));
        } else {
            fs::permissions(_folder, fs::perms::owner_write, locked ? fs::perm_options::remove : fs::perm_options::add);
        }
    }
    fs::path _folder;
};

TEST_F(Window, WithoutACatalogueFolderTheWindowOpensSaysWhyAndRunsWithoutCatalogues) {
    struct Case {
        const char* name;
        bool file_in_its_place;
    };
    // In the first case a plain file has the folder's name. In the second the name is free, but
    // nothing can be made in the save folder.
    for (const Case c : {Case{"a file in its place", true}, Case{"a read-only save folder", false}}) {
        SCOPED_TRACE(c.name);
        prompter->messages.clear();
        fs::remove_all(save / "catalogues");
        // The story has to be written before the lock, as the save folder takes no new files
        // afterwards.
        const fs::path game = story();
        // Declared inside the loop, so the lock lasts for one round and goes with it. In the first
        // case it stays empty.
        std::optional<UnwritableFolder> locked;
        if (c.file_in_its_place)
            write_file(save / "catalogues", "in the way");
        else
            locked.emplace(save.path());
        MainWindow& w = open();
        // The message is waited for because it may come in a later turn of the event loop than the
        // one that shows the window.
        ASSERT_TRUE(pump_until([&] { return !prompter->messages.empty(); }));
        ASSERT_EQ(prompter->messages.size(), 1u);
        EXPECT_EQ(prompter->messages[0].caption, "Game catalogues");
        EXPECT_EQ(prompter->messages[0].kind, MessageKind::FAILURE);
        EXPECT_EQ(prompter->messages[0].text.rfind("The catalogue folder " + (save / "catalogues").string(), 0), 0u)
            << prompter->messages[0].text;
        EXPECT_NE(prompter->messages[0].text.find("Quillmere runs without its game catalogues"), std::string::npos);
        EXPECT_FALSE(w.catalogs);
        EXPECT_EQ(w.panel->GetName(), "Choose game format");

        // Each catalogue command says why it cannot run; the rest of the player works.
        prompter->messages.clear();
        click("Search all game catalogues");
        pump_once();
        ASSERT_EQ(prompter->messages.size(), 1u);
        EXPECT_EQ(prompter->messages[0].text.rfind("The game catalogues cannot be used, because their folder could "
                                                   "not be made. The catalogue folder ",
                                                   0),
                  0u)
            << prompter->messages[0].text;
        // Called directly, these two pass the failure to their caller as an exception, while the
        // button above turns it into a message box.
        EXPECT_THROW(w.database("zcode"), IoError);
        EXPECT_THROW(w.update_catalogue("zcode"), IoError);
        w.launch_game(game);
        EXPECT_EQ(w.panel->GetName(), "Game screen");
        // Destroy skips the closing steps that would stop the game, so it is shut down by hand.
        // The window then has to be gone before the next round opens another.
        w.game_session->shut_down();
        window->Destroy();
        pump_once();
        fs::remove(save / "catalogues");
    }
}

TEST_F(Window, DamagedSettingsAndRecentGamesFilesAreKeptAsideAndToldOnceAtStart) {
    AppSettings own;
    // An alias that the defaults lack. If anything of the damaged file were taken over, the check
    // for empty aliases below would fail.
    own.custom_aliases.emplace_back("n", "go north");
    const std::string settings_text = SettingsStore::serialise(own);
    // Half of a valid file is what a write that was cut short leaves behind: a correct beginning
    // that is no complete JSON text.
    const std::string cut_settings = settings_text.substr(0, settings_text.size() / 2);
    const std::string cut_recent = R"({"version": 1, "games": [{"path": "/g/Lan)";
    write_file(save / "settings.json", cut_settings);
    write_file(save / "recent_games.json", cut_recent);

    open();
    ASSERT_TRUE(pump_until([&] { return !prompter->messages.empty(); }));
    // One more turn gives a second box the chance to appear before the messages are counted.
    pump_once();
    ASSERT_EQ(prompter->messages.size(), 1u) << "one box for both";
    const auto& told = prompter->messages[0];
    EXPECT_EQ(told.caption, "Unreadable files");
    EXPECT_EQ(told.kind, MessageKind::WARNING);
    EXPECT_EQ(told.text,
              "The settings file " + (save / "settings.json").string() +
                  " could not be read: it is not valid JSON text (it may have been cut short). Quillmere started "
                  "with its default settings. The file was kept as " +
                  (save / "settings.json.unreadable").string() + ".\n\nThe recent games file " +
                  (save / "recent_games.json").string() +
                  " could not be read: it is not valid JSON text (it may have been cut short). The list of recent "
                  "games starts empty. The file was kept as " +
                  (save / "recent_games.json.unreadable").string() + ".");
    EXPECT_EQ(read_file(save / "settings.json.unreadable"), cut_settings);
    EXPECT_EQ(read_file(save / "recent_games.json.unreadable"), cut_recent);
    EXPECT_TRUE(window->settings.custom_aliases.empty()) << "the defaults";

    // Closing writes the settings beside the kept file, which stays as it was;
    // the next start has nothing to tell.
    EXPECT_TRUE(window->Close());
    pump_once();
    EXPECT_EQ(read_file(save / "settings.json"), SettingsStore::serialise(AppSettings()));
    EXPECT_EQ(read_file(save / "settings.json.unreadable"), cut_settings);
    prompter->messages.clear();
    open();
    // Nothing is expected, so there is no event to wait for. The loop runs for 200 ms to let a
    // late message show itself.
    pump_until([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_TRUE(prompter->messages.empty());
}

TEST_F(Window, ShortcutsWorkFromTheKeyboard) {
    open();
    ASSERT_TRUE(focus_is("Z-machine games"));
    ASSERT_TRUE(pump_until([&] { return window->IsActive(); })) << "keys reach the active window only";
    wxUIActionSimulator keys;
    keys.Char(WXK_ESCAPE);
    ASSERT_TRUE(pump_until([&] { return !spoken->calls.empty(); })) << "Escape interrupts speech";
    // An empty text with the interrupt flag set: speech is cut off and nothing is said in its
    // place.
    EXPECT_EQ(spoken->calls.back(), std::make_pair(std::string(), true));

    keys.Char('0', wxMOD_CONTROL);
    keys.Char('1', wxMOD_CONTROL);
    // Three calls in all: one from Escape and one from each repeat command. Nothing has been
    // output yet, so the entry at index 1, from Ctrl+0, is the notice about it.
    ASSERT_TRUE(pump_until([&] { return spoken->calls.size() == 3; }));
    EXPECT_EQ(spoken->calls[1], std::make_pair(std::string("There is no output stored for that position."), true));

    keys.Char(WXK_F1, wxMOD_SHIFT);
    ASSERT_TRUE(pump_until([&] { return !prompter->texts.empty(); }));
    EXPECT_EQ(prompter->texts.back(), std::make_pair(std::string("Keystroke help"), keystroke_help_text()));
}

TEST_F(Window, AKeyBeforeTheEventLoopTurnsFindsTheMenuItemsAndTheirShortcuts) {
    // open would pump until the menus are filled and so hide what is tested here.
    make();
    // The event is built by hand and given straight to the window, since a simulated key would
    // need the loop to turn before it arrived.
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = 'O';
    key.m_controlDown = true;
    key.SetEventObject(window);
    window->ProcessWindowEvent(key);
    wxMenu* file = window->GetMenuBar()->GetMenu(0);
    ASSERT_GT(file->GetMenuItemCount(), 0u);
    EXPECT_EQ(file->FindItemByPosition(0)->GetItemLabel().utf8_string(), "&Open game...\tCtrl+O");
    // The first turn of the loop adds nothing more.
    const size_t items = file->GetMenuItemCount();
    pump_once();
    EXPECT_EQ(file->GetMenuItemCount(), items);
}

// The player's application answers this direction without asking the
// toolkit, which reads it from the UI locale the program never sets.
TEST(PlayerLayout, TheToolkitsOwnDirectionForAProgramWithoutAUiLocaleIsLeftToRight) {
    // Holds as long as nothing in the test process has called wxUILocale::UseDefault, which would
    // switch to the user's own locale.
    EXPECT_EQ(wxUILocale::GetCurrent().GetName(), "C");
    EXPECT_EQ(wxUILocale::GetCurrent().GetLayoutDirection(), wxLayout_LeftToRight);
}

TEST_F(Window, TheAboutBoxListsTheInstalledInterpreters) {
    // An empty file under this name is enough for TADS 3 to be listed as available. Nothing is put
    // there for TADS 2, so the box shows both states.
    write_file(program / "engines" / "t3run", "");
    open();
    menu("About Quillmere...");
    ASSERT_EQ(prompter->texts.size(), 1u);
    EXPECT_EQ(prompter->texts[0].first, "About Quillmere");
    EXPECT_EQ(prompter->texts[0].second, about_text(program.path(), save.path()));
    // The comparison above would pass for any text that about_text produced, so the two lines that
    // matter are checked word for word.
    EXPECT_NE(prompter->texts[0].second.find("\nTADS 3: available\nTADS 2: not installed\n"), std::string::npos);
}

TEST_F(Window, SettingsAndAliasesAreStoredOnlyAfterOK) {
    open();
    // The lambda plays the user: it changes a control and returns the identifier with which the
    // dialog then ends.
    auto change_and_cancel = [](SettingsDialog& d) {
        d.application_speech->SetValue(false);
        return wxID_CANCEL;
    };
    wxTEST_DIALOG(window->settings_dialog(), ExpectDialog<SettingsDialog>(change_and_cancel));
    EXPECT_TRUE(speech.enabled);
    EXPECT_TRUE(window->settings.application_speech);
    EXPECT_FALSE(fs::exists(save / "settings.json"));

    auto change_and_accept = [](SettingsDialog& d) {
        d.application_speech->SetValue(false);
        return wxID_OK;
    };
    wxTEST_DIALOG(window->settings_dialog(), ExpectDialog<SettingsDialog>(change_and_accept));
    EXPECT_FALSE(speech.enabled) << "at once";
    EXPECT_NE(read_file(save / "settings.json").find("\"application_speech\": false"), std::string::npos);

    auto add_and_cancel = [](AliasDialog& d) {
        d.aliases["xyzzy"] = "say xyzzy";
        return wxID_CANCEL;
    };
    // The file exists by now, so its absence can no longer prove that Cancel stores nothing. Its
    // full text is compared instead.
    const std::string before = read_file(save / "settings.json");
    wxTEST_DIALOG(window->aliases_dialog(), ExpectDialog<AliasDialog>(add_and_cancel));
    EXPECT_TRUE(window->settings.custom_aliases.empty());
    EXPECT_EQ(read_file(save / "settings.json"), before);

    auto add_and_accept = [](AliasDialog& d) {
        d.aliases["xyzzy"] = "say xyzzy";
        return wxID_OK;
    };
    wxTEST_DIALOG(window->aliases_dialog(), ExpectDialog<AliasDialog>(add_and_accept));
    EXPECT_EQ(window->settings.custom_aliases.at("xyzzy"), "say xyzzy");
    EXPECT_NE(read_file(save / "settings.json").find("\"xyzzy\": \"say xyzzy\""), std::string::npos);
}

TEST_F(Window, TheGameScreenNamesItsControlsAndShowsWhatTheGameSends) {
    open();
    const fs::path path = story();
    // Written while the window is already open, so the list has to be read when the command runs
    // and not kept from the start.
    write_file(save / "recent_games.json",
               R"({"version": 1, "games": [{"path": ")" + path.string() + R"(", "title": "Lantern"}]})");
    // Picks the first row, index 0, in the chooser that the menu command shows.
    prompter->picks = {0};
    menu("Recent games...");
    ASSERT_EQ(engines.made.size(), 1u) << "the chosen recent game is launched";
    EXPECT_EQ(engines.last().story, path);

    MainWindow& w = *window;
    EXPECT_EQ(w.panel->GetName(), "Game screen");
    struct Row {
        wxWindow* control;
        const char* name;
    };
    // Fatal on purpose, as the table below and the checks after it use these controls without
    // testing them again.
    ASSERT_TRUE(w.t1 && w.status_box && w.choices_label && w.choices_list && w.t2);
    const Row rows[] = {
        {w.t1.get(), "Input."},
        {w.status_box.get(), "Status. Read only."},
        {w.choices_label.get(), "Available choices."},
        {w.choices_list.get(), "Available hyperlink choices. Press Enter to activate the selected choice."},
        {w.t2.get(), "Output."},
    };
    for (const Row& row : rows) EXPECT_EQ(row.control->GetName(), row.name);
    EXPECT_EQ(labels_of(w.panel).front(), "Input.");
    EXPECT_EQ(w.status_box->GetValue(), "No status information available.");
    EXPECT_FALSE(w.status_box->IsEditable());
    EXPECT_FALSE(w.t2->IsEditable());
    // Both choice controls are made together with the screen but stay hidden, as the game has not
    // offered any choices.
    EXPECT_FALSE(w.choices_label->IsShown());
    EXPECT_FALSE(w.choices_list->IsShown());
    EXPECT_TRUE(pump_until([&] { return w.IsMaximized(); }));
    EXPECT_TRUE(pump_until([&] { return wxWindow::FindFocus() == w.t1.get(); }));

    // The interpreter's thread hands its passage over; the GUI thread shows it.
    std::thread reader([&] { engines.last().callbacks.on_output("West of House"); });
    reader.join();
    // The passage was sent without a line end, and the output control shows it with one added.
    EXPECT_TRUE(pump_until([&] { return w.t2 && w.t2->GetValue() == "West of House\n"; }));

    ASSERT_TRUE(pump_until([&] { return w.IsActive(); }));
    wxUIActionSimulator keys;
    keys.Char(WXK_F1, wxMOD_SHIFT);
    EXPECT_TRUE(pump_until([&] { return !prompter->texts.empty(); })) << "Shift+F1 in the command input";

    // The game ends: the home screen comes back and the controls are gone.
    std::thread ending([&] { engines.last().callbacks.on_exit(0, ""); });
    ending.join();
    // The callback came from another thread, so the change of screen takes place while the loop is
    // pumped here.
    ASSERT_TRUE(pump_until([&] { return w.panel->GetName() == "Choose game format"; }));
    EXPECT_FALSE(w.t1);
    EXPECT_FALSE(w.t2);
}

TEST_F(Window, TheCreatorOpensOverThePlayerAndPlaysThroughIt) {
    open();
    creator_ui::CreatorWindow* opened = creator_from_the_menu();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->GetParent(), window.get());
    EXPECT_EQ(opened->application_directory, program.path());
    EXPECT_EQ(opened->data_directory, save.path());
    EXPECT_TRUE(prompter->messages.empty());

    // Started from the creator's side, the game has to end up in the player: one interpreter is
    // made and the player's own window shows the game screen.
    opened->play_game(story("Built.ulx"));
    ASSERT_EQ(engines.made.size(), 1u);
    EXPECT_EQ(window->panel->GetName(), "Game screen");
}

// Where no screen reader runs, the creator's results are spoken by the
// player's own speech, as its setting says.
TEST_F(Window, TheCreatorsResultsAreSpokenByThePlayersSpeechWhereNoScreenReaderRuns) {
    if (platform::screen_reader_running()) GTEST_SKIP() << "a screen reader runs on this desktop";
    open();
    creator_ui::CreatorWindow* opened = creator_from_the_menu();
    ASSERT_NE(opened, nullptr);
    // Counts exact pairs of text and interrupt flag. A result that is spoken twice, or that cuts
    // off other speech, fails the comparison with 1.
    auto heard = [&](const std::string& text) {
        return std::count(spoken->calls.begin(), spoken->calls.end(), std::pair{text, false});
    };
    opened->creator_status->SetLabel("Added room: Kitchen.");
    EXPECT_EQ(heard("Added room: Kitchen."), 1);

    // Switching speech off has to count for the very next result, without opening the creator
    // again.
    speech.enabled = false;
    opened->creator_status->SetLabel("Project saved.");
    EXPECT_EQ(heard("Project saved."), 0);
}

// Where no screen reader runs, every box is spoken as it opens, a question
// too, and also one shown over a creator window while a game plays: queued
// after what the game is saying, never cutting it off.
TEST_F(Window, EveryBoxIsSpokenWhereNoScreenReaderRunsAlsoWhileAGamePlays) {
    if (platform::screen_reader_running()) GTEST_SKIP() << "a screen reader runs on this desktop";
    open();
    creator_ui::CreatorWindow* opened = creator_from_the_menu();
    ASSERT_NE(opened, nullptr);
    const struct {
        long style;
        const char* caption;
        const char* text;
        int answer;
    } boxes[] = {
        {wxOK | wxICON_ERROR, "Check your entries", "Enter a room name.", wxID_OK},
        {wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, "Delete room", "Delete room 'Hall'?", wxID_NO},
    };
    // Play comes second because the game, once launched, keeps running until the end of the test.
    for (const bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "while a game plays" : "outside play");
        if (playing) {
            opened->play_game(story("Built.ulx"));
            ASSERT_TRUE(window->game_session->adapter);
        }
        for (const auto& box : boxes) {
            SCOPED_TRACE(box.caption);
            // Clears away what the launch or the box before it had spoken. The whole list is
            // compared below, so one extra call would fail.
            spoken->calls.clear();
            wxTEST_DIALOG(message_box(opened, box.text, box.caption, box.style),
                          ExpectDialog<wxMessageDialog>([&](wxMessageDialog&) { return box.answer; }));
            EXPECT_EQ(spoken->calls,
                      (std::vector<std::pair<std::string, bool>>{{box_speech(box.caption, box.text), false}}));
        }
    }
}

TEST_F(Window, ACreatorOfAnotherVersionIsRefusedAndThePlayerGoesOn) {
    bool opened = false;
    creator = [&] {
        // Reports API 2 where the player expects 1. The opener must not be called at all, which
        // the flag would give away.
        return CreatorComponent{2, [&](creator_ui::PlayGameCallback, creator_ui::RunTestCallback) { opened = true; }};
    };
    open();
    click("Create a game");
    ASSERT_TRUE(pump_until([&] { return !prompter->messages.empty(); }));
    EXPECT_FALSE(opened);
    EXPECT_EQ(prompter->messages[0].caption, "Creator version mismatch");
    EXPECT_EQ(prompter->messages[0].text,
              "The installed game creator is not compatible with this version of the player.\n\n"
              "Player creator API: 1\nInstalled creator API: 2");
    EXPECT_EQ(window->panel->GetName(), "Choose game format");
}

TEST_F(Window, ShowingThePanelAlreadyOnShowKeepsIt) {
    MainWindow& w = open();
    // A weak reference, to notice if showpanel destroyed the panel it replaces, which here is the
    // same one it was asked to show.
    wxWeakRef<wxWindow> home = w.panel;
    w.showpanel(home.get());
    // A deletion put off until the loop turns would happen here, before the checks.
    pump_once();
    ASSERT_TRUE(home);
    EXPECT_EQ(w.panel, home.get());
    EXPECT_TRUE(home->IsShown());
}

TEST_F(Window, ClosingAsksAChangedCreatorFirstAndCancelKeepsBothOpen) {
    open();
    menu("Create a game...");
    // Hides the fixture's creator loader within this test and turns null when the creator window
    // is deleted.
    wxWeakRef<creator_ui::CreatorWindow> creator;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* c = dynamic_cast<creator_ui::CreatorWindow*>(w)) creator = c;
    ASSERT_TRUE(creator);
    // Set directly, which spares the test from editing a project to get an unsaved change.
    creator->dirty = true;
    {
        // Answers the boxes with Cancel while it is in scope. The braces end it before a second
        // catcher with another answer is made.
        testing_support::MessageBoxCatcher boxes(wxID_CANCEL);
        EXPECT_FALSE(window->Close());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, "Unsaved project");
    }
    pump_once();
    EXPECT_TRUE(window);
    EXPECT_TRUE(creator);
    EXPECT_TRUE(creator->dirty);
    EXPECT_FALSE(fs::exists(save / "settings.json")) << "nothing saved or stopped before the creator agreed";
    EXPECT_EQ(updates_shut_down, 0);
    {
        // No gives up the unsaved changes, so both windows close. One box is all there is, as no
        // game is running to ask about.
        testing_support::MessageBoxCatcher boxes(wxID_NO);
        EXPECT_TRUE(window->Close());
        EXPECT_EQ(boxes.shown.size(), 1u);
    }
    pump_once();
    EXPECT_FALSE(creator);
    EXPECT_FALSE(window);
    EXPECT_EQ(updates_shut_down, 1);
}

}  // namespace
}  // namespace quill
