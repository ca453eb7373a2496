#include "main/game_session.h"

#include <exception>
#include <system_error>
#include <utility>

#include "adapters/registry.h"
#include "main/file_filters.h"
#include "main/input_presentation.h"
#include "main/startup.h"
#include "platform/paths.h"
#include "services/recent.h"
#include "util/errors.h"
#include "util/text.h"

namespace quill {
namespace fs = std::filesystem;

namespace {

// "~" and "~/..." from the user's home folder; absolute and resolved as far
// as the file system allows (the file need not exist).
fs::path normalise_game_path(const fs::path& path) {
    std::error_code ec;
    fs::path resolved = platform::resolved_path(platform::expand_home(path), ec);
    return ec ? resolved.lexically_normal() : resolved;
}

bool contains(const auto& table, const std::string& value) {
    for (const char* entry : table)
        if (value == entry) return true;
    return false;
}

}  // namespace

GameSession::GameSession(SessionServices services) : _services(std::move(services)) {}

// The adapter's threads may still be reporting: they only reach the GUI
// thread's queue, which drops their work once the window has gone. A file
// prompt still waiting is released before the adapter, whose destruction
// waits for its reader.
GameSession::~GameSession() {
    _release_file_prompts(true);
    adapter.reset();
}

void GameSession::launch_game(const fs::path& path, std::optional<TestRunRecord> test_run,
                              std::function<void()> after_end) {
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
        _release_file_prompts();
    }

    const fs::path resolved = normalise_game_path(path);
    _test_run = std::move(test_run);
    _after_end = std::move(after_end);
    _test_send_scheduled = false;
    // A command still waiting from an earlier run must never reach this game.
    _test_send_timer.reset();
    _suppress_next_exit = false;
    _cancel_test_timeout();
    session = SessionHistory();
    command_history.clear();
    command_queue.clear();
    history_position = 0;
    _startup_output.clear();
    _at_prompt = false;
    _input_sent();
    _mode_owed.reset();
    _modes_reported = false;
    _held_status.reset();
    _file_question.reset();
    _release_owed = false;
    _game_reports_busy = false;
    _status_text.clear();
    _hyperlink_items.clear();
    _reset_opening_speech_delay();
    game_path = resolved;
    try {
        _prepare_automatic_transcript(resolved);
    } catch (const IoError& e) {
        _record_error(std::string("Automatic transcript folder could not be prepared: ") + e.what());
        _automatic_transcript_path.reset();
    }
    ++_game_generation;
    // Fixed here: the callbacks below never read the counter again.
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
            // Runs on a thread of the adapter and waits there for the dialog.
            [gui, self, generation, waits = _file_prompts](const FilePromptRequest& request) {
                return wait_for_file_prompt(*gui, *waits, [self, generation, request](FileAnswer answer) {
                    self->show_file_prompt(request, generation, std::move(answer));
                });
            },
            [gui, self, generation](const std::vector<HyperlinkChoice>& links) {
                gui->post([self, generation, links] { self->receive_hyperlinks(links, generation); });
            });
        adapter->start(resolved, _services.save_directory);
        started = true;
        // An adapter that tells when the game cannot take input says so
        // until the game first asks.
        if (adapter->input_mode() == INPUT_MODE_UNAVAILABLE) _game_reports_busy = true;
        if (_test_run) _arm_test_timeout("The game did not request its first command in time.");
        // The game runs: a recent-games list that cannot be written is no
        // reason to take it away from the player.
        try {
            _services.recent_store.add(resolved, format_for_path(resolved));
        } catch (const std::exception& e) {
            _record_error("The game could not be added to the recent games: " + std::string(e.what()));
        }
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
        _release_file_prompts();
        _services.prompter.message("The game could not be started.\n\n" + reason, "Launch error", MessageKind::FAILURE);
        // The creator waits for this run's outcome: it must not wait for ever.
        if (_test_run) {
            _finish_test_run(false, "The game could not be started: " + reason);
            return;
        }
        _home_after_game();
        return;
    }

    std::vector<std::string> held = std::move(_startup_output);
    _startup_output.clear();
    for (const std::string& passage : held) receive_output(passage);
}

void GameSession::openfile(const std::optional<std::string>& game_format) {
    std::optional<std::string> format = game_format;
    if (!format || format->empty()) format = selected_format;
    if (format && format->empty()) format.reset();
    std::optional<fs::path> chosen =
        _services.prompter.choose_file_to_open("Please choose the game to open.", open_game_wildcard(format));
    if (!chosen) return;
    launch_game(*chosen);
}

void GameSession::mainscreen() {
    _game_screen_active = true;
    _presented_mode.reset();
    _services.window.show_game_screen(_status_text.empty() ? NO_STATUS_TEXT : _status_text);
}

void GameSession::home_screen_shown() {
    // Nothing waiting to be spoken may follow the user home.
    _reset_opening_speech_delay();
    _opening_speech_pending = false;
    _held_status.reset();
    _game_screen_active = false;
    selected_format.reset();
}

void GameSession::shut_down() {
    // A file prompt still waiting would hold its interpreter's reader, and
    // with it the end of the program.
    _release_file_prompts(true);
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

std::string story_name(const fs::path& path) {
    const fs::path folder = path.parent_path();
    const fs::path project = folder.parent_path();
    if (path.stem() == "output" && folder.filename() == "Build" && !project.filename().empty()) {
        std::string name = project.filename().string();
        if (name.ends_with(".inform") && name.size() > 7) name.resize(name.size() - 7);
        return text::sanitize_utf8(name);
    }
    // Transcripts are UTF-8 text, whatever the file's name holds.
    return text::sanitize_utf8(path.stem().string());
}

std::string story_heading(const fs::path& path) {
    return story_name(path) + text::sanitize_utf8(path.extension().string());
}

std::string format_for_path(const fs::path& path) {
    const std::string suffix = folded_story_suffix(path);
    if (suffix == ".t3" || suffix == ".gam") return "tads";
    if (contains(GLULX_SUFFIXES, suffix)) return "glulx";
    if (contains(BLORB_SUFFIXES, suffix)) return detect_blorb_format(path).value_or("unknown");
    return "zcode";
}

}  // namespace quill
