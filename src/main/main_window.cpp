#include "main/main_window.h"

#include <exception>
#include <utility>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "creator_ui/hub/creator_entry.h"
#include "dialogs/alias_dialog.h"
#include "dialogs/download_dialog.h"
#include "dialogs/package_dialog.h"
#include "dialogs/settings_dialog.h"
#include "gui/announcer.h"
#include "gui/focus_utils.h"
#include "gui/labelled_controls.h"
#include "gui/message_box.h"
#include "gui/window_closing.h"
#include "gui/wx_text.h"
#include "main/game_screen.h"
#include "main/catalog_commands.h"
#include "main/gui_services.h"
#include "main/startup.h"
#include "main/window_commands.h"
#include "platform/accessibility.h"
#include "platform/screen_reader.h"
#include "platform/windows.h"
#include "services/speech.h"
#include "services/unreadable_file.h"
#include "updator/updator.h"
#include "util/errors.h"
#include "util/text.h"

namespace quill {
namespace fs = std::filesystem;

namespace {

constexpr const char* WINDOW_NAME = "Quillmere, by Tolvane.";

// How long a screen left for another stays in the window, hidden: long
// enough for a screen reader that is behind to read the new focus.
constexpr int RETIRED_PANEL_MS = 3000;

MainWindowOptions with_defaults(MainWindowOptions options) {
    if (!options.speech) options.speech = &SPEECH;
    if (!options.shut_down_updates) options.shut_down_updates = [] { updator::shutdown(); };
    return options;
}

wxButton* named_button(wxWindow* parent, const std::string& label) {
    auto* button = new wxButton(parent, wxID_ANY, wx_text(label));
    platform::set_accessible_name(button, label);
    return button;
}

using gui::named_label;

}  // namespace

MainWindowOptions::MainWindowOptions() : application_directory(APP_DIRECTORY) {}

MainWindow::MainWindow(wxWindow* parent, const std::string& title, const fs::path& save_directory_,
                       MainWindowOptions options)
    : wxFrame(parent, wxID_ANY, wx_text(title), wxDefaultPosition, wxSize(900, 900)),
      _options(with_defaults(std::move(options))),
      _prompter(_options.prompter ? _options.prompter : std::make_shared<WxPrompter>(this)),
      save_directory(save_directory_),
      settings_store(save_directory / "settings.json"),
      settings(_load_settings()),
      registry(_options.application_directory, _options.adapter_factories),
      recent_store(save_directory / "recent_games.json") {
    try {
        catalogs.emplace(_options.application_directory, save_directory / "catalogues");
    } catch (const IoError& e) {
        _catalogue_problem = e.what();
    }
    platform::set_accessible_name(this, WINDOW_NAME);
    _gui = std::make_shared<WxGuiThread>(this);
    _timers = std::make_unique<WxTimers>();
    _spoken_announcements = std::make_unique<gui::SpokenAnnouncements>(
        [speech = _options.speech](const std::string& text) { speech->speak(text); });
    _screen_reader_speech = std::make_shared<gui::ScreenReaderSpeech>(this);
    // The speech service may outlive this window, and this window may outlive
    // the service (its destruction is left to the toolkit's idle time): the
    // route holds the window's reader weakly and touches nothing once it has gone.
    _options.speech->route_through_screen_reader(
        [reader = std::weak_ptr<gui::ScreenReaderSpeech>(_screen_reader_speech)](const std::string& text,
                                                                                   bool interrupt) {
            const std::shared_ptr<gui::ScreenReaderSpeech> alive = reader.lock();
            return alive && alive->speak(text, interrupt);
        });
    // With no screen reader to read them, every box is spoken as it opens,
    // the player's and the creators', while a game plays too: queued after
    // what the game is saying, which nothing cuts off. The end of a game
    // speaks its box itself.
    set_message_box_speaker([self = wxWeakRef<MainWindow>(this), speech = _options.speech](
                                const std::string& caption, const std::string& text) {
        if (!self || !self->game_session || self->game_session->telling_end()) return;
        if (platform::screen_reader_running()) return;
        speech->speak(box_speech(caption, text), false);
    });
    game_session = std::make_unique<GameSession>(SessionServices{
        .save_directory = save_directory,
        .settings = settings,
        .registry = registry,
        .recent_store = recent_store,
        .speech = *_options.speech,
        .gui = _gui,
        .timers = *_timers,
        .prompter = *_prompter,
        .window = *this,
        .screen_reader_running = [] { return platform::screen_reader_running(); },
    });
    _build_menu();
    platform::lay_out_before_first_show(this);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) { closeme(event); });
    _gather_startup_notices();
    firstscreen();
    // After the window has been shown, so that the box has it as parent.
    if (!_startup_failures.empty() || !_startup_warnings.empty()) CallAfter([this] { _tell_startup_notices(); });
}

void MainWindow::_gather_startup_notices() {
    if (!_catalogue_problem.empty())
        _startup_failures.push_back(_catalogue_problem +
                                    " Quillmere runs without its game catalogues: they cannot be listed, searched "
                                    "or updated until the folder can be made.");
    auto keep = [this](const auto& store, const std::string& what, const std::string& fallback) {
        const std::optional<UnreadableFile> found = store.unreadable();
        if (!found) return;
        std::optional<fs::path> kept;
        std::optional<std::string> failure;
        try {
            kept = store.keep_unreadable();
        } catch (const std::exception& e) {
            failure = e.what();
        }
        if (!kept && !failure) return;
        _startup_warnings.push_back(unreadable_file_notice(what, *found, fallback, kept, failure));
    };
    keep(settings_store, "The settings file", "Quillmere started with its default settings.");
    recent_store.load();
    keep(recent_store, "The recent games file", "The list of recent games starts empty.");
}

void MainWindow::_tell_startup_notices() {
    try {
        if (!_startup_failures.empty())
            _prompter->message(text::join(_startup_failures, "\n\n"), "Game catalogues", MessageKind::FAILURE);
        if (!_startup_warnings.empty())
            _prompter->message(text::join(_startup_warnings, "\n\n"), "Unreadable files", MessageKind::WARNING);
    } catch (const std::exception&) {
    }
}

CatalogStore& MainWindow::_catalogues() {
    if (!catalogs)
        throw IoError("The game catalogues cannot be used, because their folder could not be made. " +
                      _catalogue_problem);
    return *catalogs;
}

MainWindow::~MainWindow() {
    // Interpreter reports still on their way find no window to run on.
    _gui->detach();
    game_session.reset();
}

AppSettings MainWindow::_load_settings() {
    AppSettings loaded = settings_store.load();
    _options.speech->enabled = loaded.application_speech;
    return loaded;
}

void MainWindow::_guarded(const std::string& caption, const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& e) {
        try {
            _prompter->message(e.what(), caption, MessageKind::FAILURE);
        } catch (...) {
        }
    } catch (...) {
    }
}

void MainWindow::_posted(const std::string& caption, std::function<void()> command) {
    CallAfter([this, caption, command = std::move(command)] { _guarded(caption, command); });
}

void MainWindow::_focus_first(wxWindow* control) {
    if (!gui::focus_now(control)) control->SetFocus();
    // Once more after the pending events: showing or activating the window
    // may move the focus.
    gui::safe_focus(control);
}

void MainWindow::_build_menu() {
    auto* bar = new wxMenuBar();
    const char* const titles[] = {"&File", "&Game", "&Speech", "&Help"};
    for (std::size_t i = 0; i < _menus_to_fill.size(); ++i) {
        _menus_to_fill[i] = new wxMenu();
        bar->Append(_menus_to_fill[i], titles[i]);
    }
    SetMenuBar(bar);
    // A key handled before the items are there would find no accelerator.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        _fill_menus();
        // Typed on after Quit, before the home screen could be heard.
        if (game_session && game_session->keys_held()) return;
        event.Skip();
    });
    CallAfter([this] { _fill_menus(); });
}

void MainWindow::_fill_menus() {
    if (!_menus_to_fill[0]) return;
    auto [file, game, speech, help] = _menus_to_fill;
    _menus_to_fill = {};
    auto bind = [this](wxMenuItem* item, const std::string& caption, std::function<void()> command) {
        Bind(
            wxEVT_MENU, [this, caption, command](wxCommandEvent&) { _guarded(caption, command); }, item->GetId());
    };

    bind(file->Append(wxID_OPEN, "&Open game...\tCtrl+O"), "Open game", [this] { openfile(); });
    bind(file->Append(wxID_ANY, "&Create a game..."), "Create a game", [this] { open_creator(); });
    bind(file->Append(wxID_ANY, "&Recent games..."), "Recent games", [this] { recent_games(); });
    bind(file->Append(wxID_ANY, shortcut_menu_label('t')), "Save transcript",
         [this] { game_session->save_transcript(); });
    file->AppendSeparator();
    // Not the toolkit's stock Exit, which brings its own Ctrl+Q: heard as
    // "Exit Ctrl+Q" beside "Quit game Ctrl+Q", which that key runs.
    wxMenuItem* exit = file->Append(wxID_ANY, "E&xit");
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { closeme(event); }, exit->GetId());

    bind(game->Append(wxID_ANY, "Command &palette...\tAlt+Enter"), "Command palette",
         [this] { game_session->command_palette(); });
    bind(game->Append(wxID_ANY, "Command &aliases..."), "Command aliases", [this] { aliases_dialog(); });
    bind(game->Append(wxID_ANY, "View command &history..."), "View command history",
         [this] { game_session->view_command_history(); });
    bind(game->Append(wxID_FIND, shortcut_menu_label('f')), "Search transcript",
         [this] { game_session->search_transcript(); });
    game->AppendSeparator();
    bind(game->Append(wxID_ANY, shortcut_menu_label('q')), "Quit game", [this] { quit_game(true); });

    bind(speech->Append(wxID_ANY, "&Interrupt speech\tEscape"), "Interrupt speech",
         [this] { _options.speech->stop(); });
    bind(speech->Append(wxID_ANY, shortcut_menu_label('0')), "Repeat current output",
         [this] { game_session->repeat_output("0"); });
    bind(speech->Append(wxID_ANY, shortcut_menu_label('1')), "Repeat previous output",
         [this] { game_session->repeat_output("1"); });
    bind(speech->Append(wxID_PREFERENCES, "&Settings..."), "Settings", [this] { settings_dialog(); });

    bind(help->Append(wxID_ANY, "&Keystroke help\tShift+F1"), "Keystroke help", [this] { keystroke_help(); });
    bind(help->Append(wxID_ABOUT, "&About Quillmere..."), "About Quillmere", [this] { about_dialog(); });
}

void MainWindow::closeme(wxEvent& event) {
    if (game_session->game_running_on_screen()) {
        bool leave = false;
        try {
            leave = _prompter->ask_yes_no("A game is still running. Close it and exit Quillmere?", "Exit Quillmere");
        } catch (const std::exception&) {
        }
        if (!leave) {
            if (auto* close = dynamic_cast<wxCloseEvent*>(&event); close && close->CanVeto()) close->Veto();
            return;
        }
    }
    // The creator window and the windows it opened would be destroyed with
    // this one unasked, losing unsaved work: they close first, or all stays.
    // A close that cannot be refused goes on regardless.
    auto* close = dynamic_cast<wxCloseEvent*>(&event);
    if (!gui::close_child_frames(this) && !(close && !close->CanVeto())) {
        if (close) close->Veto();
        return;
    }
    // A settings file that cannot be written must not keep the window open
    // for ever: the user hears why, and closing goes on.
    save_settings_or_tell(settings_store, settings, *_prompter, "Save settings");
    try {
        game_session->shut_down();
    } catch (const std::exception&) {
    }
    // Its hidden window would otherwise keep the event loop running.
    try {
        _options.shut_down_updates();
    } catch (const std::exception&) {
    }
    Destroy();
}

void MainWindow::showpanel(wxWindow* new_panel) {
    wxWindow* previous = panel;
    if (previous && previous != new_panel) {
        if (previous == _game_panel.get()) {
            previous->Destroy();
        } else {
            // A screen reader names the new screen only as what the focus
            // moved into from the control it had: with that control already
            // gone it says the new control alone. The screen goes out of
            // sight now and out of the window once the new focus has been read.
            previous->Hide();
            const wxWeakRef<wxWindow> retired(previous);
            gui::call_later(this, RETIRED_PANEL_MS, [retired] {
                if (retired) retired->Destroy();
            });
        }
    }
    panel = new_panel;
    // The frame holds other children too (the screen reader's hidden notices),
    // so the screen fills it through a sizer, not as the frame's only child.
    if (!GetSizer() || !GetSizer()->GetItem(new_panel)) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new_panel, 1, wxEXPAND);
        SetSizer(sizer);
    }
    new_panel->Show();
    new_panel->Layout();
    new_panel->Update();
    Layout();
    Show();
    Update();
    Refresh();
    if (!IsMaximized()) Centre();
}

void MainWindow::firstscreen() {
    game_session->home_screen_shown();
    auto* home = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS);
    platform::set_accessible_name(home, "Choose game format");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(named_label(home, "Choose a game format."), 0, wxALL, 8);

    wxButton* first = nullptr;
    for (const HomeFormat& row : HOME_FORMATS) {
        wxButton* button = named_button(home, row.label);
        const std::string format = row.format;
        button->Bind(wxEVT_BUTTON, [this, format, label = std::string(row.label)](wxCommandEvent&) {
            _posted(label, [this, format] { format_screen(format); });
        });
        sizer->Add(button, 0, wxEXPAND | wxALL, 5);
        if (!first) first = button;
    }
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"Search all game catalogues", [this] { search_catalogues(); }},
        {"Create a game", [this] { open_creator(); }},
        {"Recent games", [this] { recent_games(); }},
        {"Settings", [this] { settings_dialog(); }},
    };
    for (const auto& [label, command] : commands) {
        wxButton* button = named_button(home, label);
        button->Bind(wxEVT_BUTTON, [this, label = std::string(label), command = command](wxCommandEvent&) {
            _posted(label, command);
        });
        sizer->Add(button, 0, wxEXPAND | wxALL, 5);
    }
    wxButton* exit = named_button(home, "Exit!");
    exit->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { closeme(event); });
    sizer->Add(exit, 0, wxEXPAND | wxALL, 5);

    home->SetSizer(sizer);
    showpanel(home);
    _focus_first(first);
    if (!_shown_once) {
        _shown_once = true;
        gui::focus_when_shown(this, first);
    }
}

void MainWindow::format_screen(const std::string& game_format) {
    game_session->selected_format = game_format;
    auto* screen = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS);
    platform::set_accessible_name(screen, format_friendly_name(game_format) + " games");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"Open a game from this computer", [this, game_format] { openfile(game_format); }},
        {"Choose a game from the catalogue", [this, game_format] { database(game_format); }},
        {"Update the game catalogue", [this, game_format] { update_catalogue(game_format); }},
        {"Back", [this] { firstscreen(); }},
    };
    wxButton* first = nullptr;
    for (const auto& [label, command] : commands) {
        wxButton* button = named_button(screen, label);
        button->Bind(wxEVT_BUTTON, [this, label = std::string(label), command = command](wxCommandEvent&) {
            _posted(label, command);
        });
        sizer->Add(button, 0, wxEXPAND | wxALL, 5);
        if (!first) first = button;
    }
    // Escape anywhere on the screen goes back, as its Back button does.
    screen->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_ESCAPE || event.HasAnyModifiers()) {
            event.Skip();
            return;
        }
        _posted("Back", [this] { firstscreen(); });
    });
    screen->SetSizer(sizer);
    showpanel(screen);
    _focus_first(first);
}

void MainWindow::aliases_dialog() {
    AliasDialog dialog(this, settings.custom_aliases);
    if (dialog.ShowModal() != wxID_OK) return;
    // Moved: the table's entries have constant keys and cannot be assigned one by one.
    settings.custom_aliases = std::move(dialog.aliases);
    save_settings_or_tell(settings_store, settings, *_prompter, "Command aliases");
}

void MainWindow::settings_dialog() {
    SettingsDialog dialog(this, settings);
    if (dialog.ShowModal() != wxID_OK) return;
    dialog.apply();
    save_settings_or_tell(settings_store, settings, *_prompter, "Settings");
    _options.speech->enabled = settings.application_speech;
}

void MainWindow::keystroke_help() { _prompter->show_text("Keystroke help", keystroke_help_text()); }

void MainWindow::about_dialog() {
    _prompter->show_text("About Quillmere", about_text(registry.application_directory, save_directory));
}

void MainWindow::recent_games() {
    if (std::optional<fs::path> chosen = choose_recent_game(recent_store, *_prompter)) launch_game(*chosen);
}

void MainWindow::open_creator() {
    CreatorLoader load = _options.creator;
    if (!load) {
        load = [this] {
            return CreatorComponent{
                creator_ui::CREATOR_API_VERSION,
                [this](creator_ui::PlayGameCallback play_game, creator_ui::RunTestCallback run_test) {
                    creator_ui::open_creator(this, registry.application_directory, save_directory,
                                             std::move(play_game), std::move(run_test));
                }};
        };
    }
    hand_off_to_creator(
        load, *_prompter,
        [this](const fs::path& story) {
            // The creator window the game is played from has the focus back
            // once the game has ended and the home screen is shown; a dialog
            // of it that still holds the focus as it closes stands for it.
            wxWindow* from = wxGetTopLevelParent(wxWindow::FindFocus());
            while (dynamic_cast<wxDialog*>(from) && from->GetParent()) from = wxGetTopLevelParent(from->GetParent());
            wxWeakRef<wxWindow> origin(from);
            game_session->launch_game(story, std::nullopt, [this, origin] {
                gui::call_later(this, 0, [origin] {
                    if (origin && !origin->IsBeingDeleted()) origin->Raise();
                });
            });
        },
        [this](const fs::path& story, const std::string& test_name, const std::vector<std::string>& commands,
               creator_ui::TestRunCompleteCallback on_complete) {
            run_test_script(story, test_name, commands, std::move(on_complete));
        });
}

void MainWindow::database(const std::optional<std::string>& game_format) {
    const std::string format = catalog_command_format(game_format, game_session->selected_format);
    if (std::optional<CatalogGame> game = choose_catalog_game(_catalogues(), format, *_prompter))
        open_catalog_game(*game);
}

void MainWindow::update_catalogue(const std::optional<std::string>& game_format) {
    update_catalog(_catalogues(), catalog_command_format(game_format, game_session->selected_format), *_prompter);
}

void MainWindow::search_catalogues() {
    if (std::optional<CatalogGame> game = search_catalog_games(_catalogues(), *_prompter)) open_catalog_game(*game);
}

CatalogGameOpener MainWindow::_catalog_opener() {
    CatalogOpeningDialogs dialogs;
    dialogs.prompter = _prompter.get();
    dialogs.download = [this](const fs::path& destination, const std::string& uri) {
        return download(this, destination, uri);
    };
    dialogs.zip_contents = [this](const std::string& selected_game,
                                  const std::vector<PackageMember>& members) -> std::optional<std::string> {
        ZipContentsDialog dialog(this, selected_game, members);
        if (dialog.ShowModal() != wxID_OK) return std::nullopt;
        return dialog.retention_mode();
    };
    dialogs.launch_game = [this](const fs::path& game_path) { launch_game(game_path); };
    return CatalogGameOpener(
        save_directory,
        [this] { return choose_catalogue_games_directory(save_directory, _options.application_directory); },
        std::move(dialogs));
}

void MainWindow::open_catalog_game(const CatalogGame& game) { _catalog_opener().open_catalog_game(game); }

void MainWindow::_open_catalog_zip(const CatalogGame& game) { _catalog_opener()._open_catalog_zip(game); }

void MainWindow::show_game_screen(const std::string& status_text) {
    GameSession& game = *game_session;
    auto* screen = new GameScreen(
        this, status_text,
        GameScreenHandlers{
            // Quitting replaces the screen: never from inside its own handler.
            // The line is taken at the key press; what it leads to is posted.
            .enter =
                [this] {
                    const std::int64_t generation = game_session->game_generation();
                    const std::string typed = game_session->take_input_line();
                    _posted("Game input",
                            [this, typed, generation] { game_session->process_enter(typed, generation); });
                },
            .history = [this](int movement) { move_history(movement); },
            .keystroke_help = [this] { _guarded("Keystroke help", [this] { keystroke_help(); }); },
            .command_palette = [this] { _guarded("Command palette", [this] { command_palette(); }); },
            // Ctrl+Q quits and a queued command may too: posted, like Enter.
            .shortcut = [this](const std::string& character) {
                _posted("Game input", [this, character] { game_session->run_shortcut(character); });
            },
            .char_mode = [&game] { return game.char_mode(); },
            .send_key = [this](const std::string& key) {
                _guarded("Game input", [this, key] { game_session->send_single_key(key); });
            },
            .stop_speech = [this] { _options.speech->stop(); },
            .speak = [this](const std::string& text) { _options.speech->speak(text, false); },
            .choices_on_offer = [&game] { return !game.hyperlink_items().empty(); },
            .activate_choice = [this] { _guarded("Hyperlink", [this] { game_session->activate_selected_hyperlink(); }); },
            .active = [&game] { return game.game_screen_active(); },
        });
    t1 = screen->input;
    status_box = screen->status;
    choices_label = screen->choices_label;
    choices_list = screen->choices;
    t2 = screen->output;
    showpanel(screen);
    _game_panel = screen;
    _game_view = screen;
    Maximize();
    screen->focus_input();
}

GameScreenView* MainWindow::game_screen() {
    if (!_game_panel || _game_panel.get() != panel) return nullptr;
    return _game_view;
}

}  // namespace quill
