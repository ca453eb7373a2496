#pragma once
// The player's one top-level window: the menu bar, the home and format
// screens, the window commands, the recent-games command and the way into
// the creator. It owns the settings and stores and the game session, which
// keeps the running game's state and decisions; the operations that the
// menus, screens and creator call on the window are forwarded to it.
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/weakref.h>

#include "adapters/registry.h"
#include "services/catalogues.h"
#include "main/catalog_commands.h"
#include "main/catalog_opening.h"
#include "main/creator_handoff.h"
#include "main/game_session.h"
#include "services/recent.h"
#include "gui/screen_reader_speech.h"
#include "services/settings.h"

class wxListBox;
class wxStaticText;
class wxTextCtrl;

namespace quill {

namespace gui {
class SpokenAnnouncements;
}
class SpeechService;
class WxGuiThread;

// What the window is built with besides its three arguments. The defaults
// are the program's own; tests replace what reaches outside the window.
struct MainWindowOptions {
    // The program folder: interpreters, shipped catalogues, the creator's files.
    std::filesystem::path application_directory;
    AdapterFactories adapter_factories = default_adapter_factories();
    // The speech output whose switch follows the settings; the program's
    // one output when null.
    SpeechService* speech = nullptr;
    // Message boxes, choosers and viewers; the toolkit's own when null.
    std::shared_ptr<Prompter> prompter;
    // The creator component; the one built into the program when empty.
    CreatorLoader creator;
    // Stops what the update check left running; the update checker's own
    // shutdown when empty.
    std::function<void()> shut_down_updates;

    MainWindowOptions();
};

class MainWindow : public wxFrame, private SessionWindow {
public:
    // Builds the window, its stores and session, the menu bar, and shows the
    // home screen, which makes the window visible.
    MainWindow(wxWindow* parent, const std::string& title, const std::filesystem::path& save_directory,
               MainWindowOptions options = MainWindowOptions());
    ~MainWindow() override;

    // Closing, by the close box, "Exit" in the File menu or "Exit!" on the
    // home screen. With a game on the game screen it asks first; No vetoes a
    // close event and leaves everything as it was.
    void closeme(wxEvent& event);
    // Makes `new_panel`, a panel on this window, its only content; the
    // previous panel is destroyed: the game screen at once, any other hidden
    // at once and destroyed a few seconds later, once a screen reader has
    // read the new focus as inside the new screen. Callers inside a handler
    // of the panel on show must post their call (CallAfter) instead.
    void showpanel(wxWindow* new_panel);

    // The home screen, with the focus on "Z-machine games".
    void firstscreen();
    // The format screen of `game_format`, with the focus on its first button.
    void format_screen(const std::string& game_format);

    void aliases_dialog();
    void settings_dialog();
    void keystroke_help();
    void about_dialog();
    void recent_games();
    void open_creator();

    // The catalogue commands of the home and format screens.
    void database(const std::optional<std::string>& game_format = std::nullopt);
    void update_catalogue(const std::optional<std::string>& game_format = std::nullopt);
    void search_catalogues();
    // The story formats of a search result, as its row names them.
    static std::string _catalog_format_label(const CatalogGame& game) { return catalog_format_label(game); }

    // Opening a chosen catalogue game: a story file downloaded into the save
    // directory, or a ZIP package downloaded, inspected, chosen from, kept as
    // the user says and extracted; then the game is started. Everything the
    // user must know is told in a box; a folder that cannot be created is
    // thrown.
    void open_catalog_game(const CatalogGame& game);
    void _open_catalog_zip(const CatalogGame& game);
    static std::string _member_format_label(const std::string& game_format) {
        return CatalogGameOpener::_member_format_label(game_format);
    }
    // A file name that every system accepts, made from any text.
    static std::string safe_filename(const std::string& value) { return quill::safe_filename(value); }

    // The game session's operations, as the window offers them.
    void launch_game(const std::filesystem::path& path) { game_session->launch_game(path); }
    void openfile(const std::optional<std::string>& game_format = std::nullopt) { game_session->openfile(game_format); }
    void quit_game(bool confirm = true) { game_session->quit_game(confirm); }
    void process_enter() { game_session->process_enter(); }
    void queue_command(const std::string& text) { game_session->queue_command(text); }
    void move_history(int movement) { game_session->move_history(movement); }
    void command_palette() { game_session->command_palette(); }
    void repeat_output(const std::string& character) { game_session->repeat_output(character); }
    void run_test_script(const std::filesystem::path& game_path, const std::string& test_name,
                         const std::vector<std::string>& commands, creator_ui::TestRunCompleteCallback on_complete) {
        game_session->run_test_script(game_path, test_name, commands, std::move(on_complete));
    }
    void savedialog() { game_session->savedialog(); }
    void restoredialog() { game_session->restoredialog(); }
    std::optional<std::string> ask(const std::string& message, const std::string& default_value = "") {
        return game_session->ask(message, default_value);
    }
    void save_transcript() { game_session->save_transcript(); }
    void view_command_history() { game_session->view_command_history(); }
    void search_transcript() { game_session->search_transcript(); }

private:
    MainWindowOptions _options;
    std::shared_ptr<Prompter> _prompter;

public:
    std::filesystem::path save_directory;
    SettingsStore settings_store;
    AppSettings settings;
    AdapterRegistry registry;
    // Nothing when the catalogue folder could not be made: the player then
    // runs without its game catalogues, and says why when they are asked for.
    std::optional<CatalogStore> catalogs;
    RecentGamesStore recent_store;
    // The running game: every field from the runtime problems on.
    std::unique_ptr<GameSession> game_session;

    // The panel on show; null before the first one.
    wxWindow* panel = nullptr;
    // The game screen's controls; empty once their screen is gone.
    wxWeakRef<wxTextCtrl> t1;
    wxWeakRef<wxTextCtrl> status_box;
    wxWeakRef<wxStaticText> choices_label;
    wxWeakRef<wxListBox> choices_list;
    wxWeakRef<wxTextCtrl> t2;

    Prompter& prompter() { return *_prompter; }

private:
    AppSettings _load_settings();
    // What the user must hear of as the window opens: the catalogue folder
    // that could not be made and the program's files that could not be read
    // (each kept aside). Told in one box once the window is shown.
    void _gather_startup_notices();
    void _tell_startup_notices();
    // The catalogues, or an IoError saying why there are none.
    CatalogStore& _catalogues();
    // The menu bar and its four menus are made with the window; their items,
    // which nothing on the first screen shows, on the first turn of the event
    // loop, or at the first key if one comes before it.
    void _build_menu();
    void _fill_menus();
    // Runs a command from an event handler: whatever it throws is told in a
    // box titled `caption`, and never leaves the handler.
    void _guarded(const std::string& caption, const std::function<void()>& command);
    // The same, posted: for buttons whose command replaces their own panel.
    void _posted(const std::string& caption, std::function<void()> command);
    void _focus_first(wxWindow* control);
    CatalogGameOpener _catalog_opener();

    // SessionWindow
    void show_game_screen(const std::string& status_text) override;
    void show_home_screen() override { firstscreen(); }
    GameScreenView* game_screen() override;

    std::shared_ptr<WxGuiThread> _gui;
    std::unique_ptr<Timers> _timers;
    // The creator's results, spoken by this window's speech while no screen reader runs.
    std::unique_ptr<gui::SpokenAnnouncements> _spoken_announcements;
    // The player's speech where a screen reader runs: told to it, not
    // spoken beside it by a second voice.
    std::shared_ptr<gui::ScreenReaderSpeech> _screen_reader_speech;
    // The game screen on show, if it is still alive.
    wxWeakRef<wxWindow> _game_panel;
    GameScreenView* _game_view = nullptr;
    bool _shown_once = false;
    // The menus still without their items (null once filled).
    std::array<wxMenu*, 4> _menus_to_fill{};
    // Why the catalogue folder could not be made; empty when it was.
    std::string _catalogue_problem;
    std::vector<std::string> _startup_failures;
    std::vector<std::string> _startup_warnings;
};

}  // namespace quill
