#include "main/game_session.h"

#include <exception>
#include <system_error>
#include <utility>

#include "adapters/registry.h"
#include "main/startup.h"
#include "services/recent.h"
#include "services/settings.h"
#include "services/speech.h"
#include "util/text.h"

namespace quill {
namespace fs = std::filesystem;

namespace {

constexpr const char* ALL_GAMES_WILDCARD =
    "All supported games|*.z1;*.z2;*.z3;*.z4;*.z5;*.z6;*.z7;*.z8;*.zblorb;*.blorb;*.blb;*.ulx;*.gblorb;*.glb;*.t3;*.gam"
    "|Z-machine games|*.z1;*.z2;*.z3;*.z4;*.z5;*.z6;*.z7;*.z8;*.zblorb;*.blorb;*.blb"
    "|Glulx games|*.ulx;*.gblorb;*.glb;*.blorb;*.blb"
    "|TADS games|*.t3;*.gam"
    "|All files|*.*";
constexpr const char* GLULX_WILDCARD = "Glulx games|*.ulx;*.gblorb;*.glb;*.blorb;*.blb|All files|*.*";
constexpr const char* TADS_WILDCARD = "TADS games|*.t3;*.gam|All files|*.*";
constexpr const char* ZCODE_WILDCARD =
    "Z-code games|*.z1;*.z2;*.z3;*.z4;*.z5;*.z6;*.z7;*.z8;*.blb;*.blorb;*.zblorb|All files|*.*";

std::string open_file_wildcard(const std::optional<std::string>& game_format) {
    if (!game_format) return ALL_GAMES_WILDCARD;
    if (*game_format == "glulx") return GLULX_WILDCARD;
    if (*game_format == "tads") return TADS_WILDCARD;
    return ZCODE_WILDCARD;
}

// "~" and "~/..." from the user's home folder; absolute and resolved as far
// as the file system allows (the file need not exist).
fs::path normalise_game_path(const fs::path& path) {
    fs::path expanded = path;
    const std::string text = path.string();
    if (text == "~" || text.starts_with("~/")) expanded = home_directory() / text.substr(text.size() > 1 ? 2 : 1);
    std::error_code ec;
    fs::path absolute = fs::absolute(expanded, ec);
    if (ec) absolute = expanded;
    fs::path resolved = fs::weakly_canonical(absolute, ec);
    if (ec) return absolute.lexically_normal();
    return resolved;
}

bool contains(const auto& table, const std::string& value) {
    for (const char* entry : table)
        if (value == entry) return true;
    return false;
}

}  // namespace

TestRunPlan TestRunPlan::create(const std::string& name, const std::vector<std::string>& commands) {
    TestRunPlan plan;
    plan.name = text::strip(name);
    if (plan.name.empty()) plan.name = "Unnamed test";
    for (const std::string& command : commands) {
        std::string cleaned = text::strip(command);
        if (!cleaned.empty()) plan.commands.push_back(std::move(cleaned));
    }
    return plan;
}

GameSession::GameSession(SessionServices services) : _services(std::move(services)) {}

// The adapter's threads may still be reporting: they only reach the GUI
// thread's queue, which drops their work once the window has gone.
GameSession::~GameSession() = default;

void GameSession::launch_game(const fs::path& path, std::optional<TestRunRecord> test_run) {
    if (adapter && _game_screen_active) {
        if (!_services.prompter.ask_yes_no("Close the current game and open another one?", "Open another game"))
            return;
        _flush_automatic_transcript();
        std::unique_ptr<GameAdapter> previous = std::move(adapter);
        _game_screen_active = false;
        command_queue.clear();
        if (previous) {
            try {
                previous->stop();
            } catch (const std::exception& e) {
                _record_error(std::string("The previous interpreter did not close cleanly: ") + e.what());
            }
        }
    }

    const fs::path resolved = normalise_game_path(path);
    _test_run = std::move(test_run);
    _test_send_scheduled = false;
    _suppress_next_exit = false;
    _cancel_test_timeout();
    session = SessionHistory();
    command_history.clear();
    command_queue.clear();
    history_position = 0;
    _startup_output.clear();
    _at_prompt = false;
    _status_text.clear();
    _hyperlink_items.clear();
    _reset_opening_speech_delay();
    game_path = resolved;
    // The automatic transcript is not kept yet: no file is prepared for it.
    _automatic_transcript_path.reset();
    ++_game_generation;
    const std::int64_t generation = _game_generation;
    mainscreen();

    bool started = false;
    try {
        std::shared_ptr<GuiThread> gui = _services.gui;
        GameSession* self = this;
        adapter = _services.registry.create_for(
            resolved,
            [gui, self, generation](const std::string& passage) {
                gui->post([self, generation, passage] { self->receive_output(passage, generation); });
            },
            [gui, self, generation](int return_code, const std::string& error_text) {
                gui->post([self, generation, return_code, error_text] {
                    self->game_exited(return_code, error_text, generation);
                });
            },
            [gui, self, generation](const std::string& status) {
                gui->post([self, generation, status] { self->receive_status(status, generation); });
            },
            [gui, self, generation](const InputMode& mode) {
                gui->post([self, generation, mode] { self->set_input_mode(mode, generation); });
            },
            // The interpreters' own file dialogs are not offered yet: a prompt
            // is answered as if the user had cancelled it.
            {},
            [gui, self, generation](const std::vector<HyperlinkChoice>& links) {
                gui->post([self, generation, links] { self->receive_hyperlinks(links, generation); });
            });
        adapter->start(resolved, _services.save_directory);
        started = true;
        if (_test_run) _arm_test_timeout("The game did not request its first command in time.");
        _services.recent_store.add(resolved, _format_for_path(resolved));
        _flush_automatic_transcript();
    } catch (const std::exception& e) {
        const std::string reason = e.what();
        _record_error("Could not launch " + resolved.string() + ": " + reason);
        std::unique_ptr<GameAdapter> failed = std::move(adapter);
        // An interpreter that did start must not go on running unseen behind
        // the home screen.
        if (failed && started) {
            _suppress_next_exit = true;
            try {
                failed->stop();
            } catch (const std::exception&) {
            }
        }
        _services.prompter.message("The game could not be started.\n\n" + reason, "Launch error", MessageKind::FAILURE);
        _services.window.show_home_screen();
        return;
    }

    std::vector<std::string> held = std::move(_startup_output);
    _startup_output.clear();
    for (const std::string& passage : held) receive_output(passage, std::nullopt);
}

void GameSession::openfile(const std::optional<std::string>& game_format) {
    std::optional<std::string> format = game_format;
    if (!format || format->empty()) format = selected_format;
    if (format && format->empty()) format.reset();
    std::optional<fs::path> chosen =
        _services.prompter.choose_file_to_open("Please choose the game to open.", open_file_wildcard(format));
    if (!chosen) return;
    launch_game(*chosen);
}

void GameSession::mainscreen() {
    _game_screen_active = true;
    _services.window.show_game_screen(_status_text);
}

void GameSession::game_exited(std::optional<int> return_code, const std::string& error_text,
                              std::optional<std::int64_t> generation) {
    if (stale(generation, _game_generation)) return;
    if (_suppress_next_exit) {
        _suppress_next_exit = false;
        return;
    }
    const bool failed_code = return_code && *return_code != 0;
    const std::string code_text = return_code ? std::to_string(*return_code) : std::string("None");
    if (_test_run) {
        _finish_test_run(false, !error_text.empty()
                                    ? error_text
                                    : "The interpreter stopped with exit code " + code_text + ".");
        return;
    }
    if (!_game_screen_active) return;
    _flush_automatic_transcript();
    if (!error_text.empty())
        _record_error("Interpreter error: " + error_text);
    else if (failed_code)
        _record_error("Interpreter stopped with exit code " + code_text + ".");
    _game_screen_active = false;
    // Its interpreter has already ended: dropped, not stopped.
    adapter.reset();
    command_queue.clear();
    if (!error_text.empty())
        _services.prompter.message(error_text, "Interpreter message", MessageKind::INFORMATION);
    else if (failed_code)
        _services.prompter.message("The interpreter stopped with exit code " + code_text + ".",
                                   "Interpreter stopped", MessageKind::INFORMATION);
    _services.window.show_home_screen();
}

void GameSession::quit_game(bool confirm) {
    if (!adapter || !_game_screen_active) return;
    if (_test_run) {
        _finish_test_run(false, "The automated test was stopped because the game was quit.");
        return;
    }
    if (confirm && !_services.prompter.ask_yes_no("Quit the current game and return to the home screen?", "Quit game"))
        return;
    _flush_automatic_transcript();
    command_queue.clear();
    _at_prompt = false;
    _input_mode = INPUT_MODE_LINE;
    _status_text.clear();
    _hyperlink_items.clear();
    _game_screen_active = false;
    ++_game_generation;
    std::unique_ptr<GameAdapter> stopped = std::move(adapter);
    _suppress_next_exit = true;
    if (stopped) {
        try {
            stopped->stop();
        } catch (const std::exception& e) {
            _record_error(std::string("Could not stop the game cleanly: ") + e.what());
        }
    }
    _services.window.show_home_screen();
}

void GameSession::run_test_script(const fs::path& game_path_, const std::string& test_name,
                                  const std::vector<std::string>& commands,
                                  creator_ui::TestRunCompleteCallback on_complete) {
    TestRunRecord record{TestRunPlan::create(test_name, commands), std::move(on_complete)};
    launch_game(game_path_, std::move(record));
}

void GameSession::save_transcript() {
    if (!game_path) {
        _services.prompter.message("There is no active game transcript to save.", "Save transcript",
                                   MessageKind::INFORMATION);
        return;
    }
    _not_available_yet("Save transcript");
}

void GameSession::command_palette() { _not_available_yet("Command palette"); }

void GameSession::view_command_history() {
    std::string listing;
    for (std::size_t i = 0; i < command_history.size(); ++i) {
        if (i) listing += "\n";
        listing += std::to_string(i + 1) + ". " + command_history[i];
    }
    if (listing.empty()) listing = "No commands have been entered.";
    _services.prompter.show_text("Command history", listing);
}

void GameSession::search_transcript() { _not_available_yet("Search transcript"); }

void GameSession::repeat_output(const std::string& character) {
    if (character.size() != 1 || character[0] < '0' || character[0] > '9') return;
    // No responses are kept in the history yet, so every distance is empty.
    _services.speech.speak("There is no output stored for that position.", true);
}

void GameSession::home_screen_shown() {
    if (_opening_speech_timer) {
        try {
            _opening_speech_timer->stop();
        } catch (const std::exception&) {
        }
    }
    _opening_speech_timer.reset();
    _opening_speech_parts.clear();
    _opening_speech_pending = false;
    _game_screen_active = false;
    selected_format.reset();
}

void GameSession::shut_down() {
    _flush_automatic_transcript();
    _game_screen_active = false;
    std::unique_ptr<GameAdapter> running = std::move(adapter);
    if (!running) return;
    try {
        running->stop();
    } catch (const std::exception&) {
    }
}

void GameSession::_record_error(const std::string& message) {
    std::string entry = time::local_iso_seconds(_services.now()) + ": " + message;
    if (!runtime_errors.empty() && runtime_errors.back() == entry) return;
    runtime_errors.push_back(std::move(entry));
}

void GameSession::_flush_automatic_transcript() {
    // Nothing prepares an automatic transcript file yet, so there is nothing
    // to write.
    if (!_automatic_transcript_path || !game_path) return;
}

std::string GameSession::_format_for_path(const fs::path& path) {
    const std::string suffix = folded_story_suffix(path);
    if (suffix == ".t3" || suffix == ".gam") return "tads";
    if (contains(GLULX_SUFFIXES, suffix)) return "glulx";
    if (contains(BLORB_SUFFIXES, suffix)) return detect_blorb_format(path).value_or("unknown");
    return "zcode";
}

void GameSession::receive_output(const std::string& passage, std::optional<std::int64_t> generation) {
    if (stale(generation, _game_generation)) return;
    GameScreenView* view = _game_screen_active ? _services.window.game_screen() : nullptr;
    if (!view) {
        if (!generation) _startup_output.push_back(passage);
        return;
    }
    view->append_output(passage + "\n");
}

void GameSession::receive_status(const std::string& status, std::optional<std::int64_t> generation) {
    if (stale(generation, _game_generation) || !_game_screen_active) return;
    _status_text = status;
    if (GameScreenView* view = _services.window.game_screen()) view->set_status(status);
}

void GameSession::set_input_mode(const std::string& mode, std::optional<std::int64_t> generation) {
    if (stale(generation, _game_generation) || !_game_screen_active) return;
    _input_mode = mode;
}

void GameSession::receive_hyperlinks(const std::vector<HyperlinkChoice>& links,
                                     std::optional<std::int64_t> generation) {
    if (stale(generation, _game_generation) || !_game_screen_active) return;
    _hyperlink_items = links;
}

void GameSession::_reset_opening_speech_delay() {
    if (_opening_speech_timer) _opening_speech_timer->stop();
    _opening_speech_timer.reset();
    _opening_speech_parts.clear();
    _opening_speech_pending = true;
}

void GameSession::_arm_test_timeout(const std::string& message, int milliseconds) {
    _cancel_test_timeout();
    _test_timeout_timer = _services.timers.start_once(milliseconds, [this, message] { _test_failed(message); });
}

void GameSession::_cancel_test_timeout() {
    std::unique_ptr<OneShotTimer> timer = std::move(_test_timeout_timer);
    if (!timer) return;
    try {
        timer->stop();
    } catch (const std::exception&) {
    }
}

void GameSession::_test_failed(const std::string& message) {
    if (_test_run) _finish_test_run(false, message);
}

void GameSession::_finish_test_run(bool success, const std::string& message) {
    std::optional<TestRunRecord> record = std::move(_test_run);
    _test_run.reset();
    if (!record) return;
    _cancel_test_timeout();
    _test_send_scheduled = false;
    // The history keeps no transcript text yet.
    std::string transcript;
    creator_ui::TestRunCompleteCallback callback = std::move(record->callback);
    std::unique_ptr<GameAdapter> running = std::move(adapter);
    _game_screen_active = false;
    _suppress_next_exit = true;
    if (running) {
        try {
            running->stop();
        } catch (const std::exception&) {
        }
    }
    _services.window.show_home_screen();
    if (callback)
        callback(creator_ui::TestRunOutcome{success, message, transcript, record->plan.next_index,
                                            static_cast<int>(record->plan.commands.size())});
}

void GameSession::_not_available_yet(const std::string& caption) {
    _services.prompter.message("This command is not available yet.", caption, MessageKind::INFORMATION);
}

}  // namespace quill
