// The end of a game: the interpreter's exit, quitting and a broken link.
#include "main/game_session.h"

#include <exception>
#include <utility>

#include "platform/files.h"
#include "services/speech.h"
#include "util/text.h"

namespace quill {

namespace fs = std::filesystem;

namespace {
const char* const GAME_ENDED = "The game ended.";
const char* const ENGINE_KILLED =
    "The game's engine was ended from outside the player, by the system or another program, so the game stopped.";
}  // namespace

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
    _save_under_way.reset();
    _quit_when_saved = false;
    _save_wait_timer.reset();
    _flush_automatic_transcript();
    if (!error_text.empty())
        _record_error("Interpreter error: " + error_text);
    else if (failed_code)
        _record_error("Interpreter stopped with exit code " + code_text + ".");
    // The status line of its last turn, which no request for input took,
    // and a game that ended at once said its last words during the opening
    // pause: they are heard before the home screen drops what waits.
    _speak_held_status();
    _flush_opening_speech();
    _game_screen_active = false;
    // Its interpreter has already ended: dropped, not stopped.
    adapter.reset();
    _busy_notice_timer.reset();
    _echoes_owed.clear();
    _release_file_prompts();
    command_queue.clear();
    _file_question.reset();
    _release_owed = false;
    if (!error_text.empty())
        _tell_end(error_text, "Interpreter message", MessageKind::INFORMATION);
    else if (failed_code && *return_code < 0)
        // Ended by a signal: killed by the system or another program.
        _tell_end(ENGINE_KILLED, "Interpreter stopped", MessageKind::INFORMATION);
    else if (failed_code)
        _tell_end("The interpreter stopped with exit code " + code_text + ".", "Interpreter stopped",
                  MessageKind::INFORMATION);
    else {
        // Without it a game that ends at once, having said nothing, would
        // leave the user on the home screen in silence.
        _services.speech.speak(GAME_ENDED);
        _home_after_game();
    }
}

void GameSession::quit_game(bool confirm) {
    if (!adapter || !_game_screen_active) return;
    if (_test_run) {
        _finish_test_run(false, "The automated test was stopped because the game was quit.");
        return;
    }
    if (_save_under_way) {
        // Asked again while waiting: at once.
        if (_quit_when_saved) {
            _quit_telling_save();
            return;
        }
        if (confirm && !_services.prompter.ask_yes_no(
                           "Your save is still being written. Quit the current game once it is written and return "
                           "to the home screen?",
                           "Quit game"))
            return;
        // It may have been written while the question stood.
        if (!_save_under_way) {
            _quit_telling_save();
            return;
        }
        _quit_when_saved = true;
        _notice("The game will be quit once your save is written. Press Ctrl+Q again to quit at once.");
        try {
            const std::int64_t generation = _game_generation;
            _save_wait_timer = _services.timers.start_once(SAVE_WAIT_LONGEST_MS, [this, generation] {
                if (generation == _game_generation && _quit_when_saved) _quit_telling_save();
            });
        } catch (const std::exception&) {
            // Without a timer the save's end, or Quit again, quits.
        }
        return;
    }
    if (confirm && !_services.prompter.ask_yes_no("Quit the current game and return to the home screen?", "Quit game"))
        return;
    _close_game();
    _home_after_quit();
}

void GameSession::_home_after_quit() {
    _keys_held = true;
    try {
        _keys_held_timer = _services.timers.start_once(KEYS_HELD_AFTER_QUIT_MS, [this] { _keys_held = false; });
    } catch (const std::exception&) {
        // Without a timer no key is held: none would ever be let through.
        _keys_held = false;
    }
    _home_after_game();
}

void GameSession::_save_begun(const fs::path& file) {
    _save_under_way = SaveUnderWay{.file = file, .before = platform::file_stamp(file)};
}

void GameSession::_save_over() {
    if (!_save_under_way) return;
    if (_quit_when_saved) {
        _quit_telling_save();
        return;
    }
    _save_under_way.reset();
}

void GameSession::_quit_telling_save() {
    const std::optional<SaveUnderWay> save = std::move(_save_under_way);
    _close_game();
    // The interpreter has ended: the file is as it will stay.
    const bool written = save && platform::file_stamp(save->file) != save->before;
    _home_after_quit();
    if (!save) return;
    if (written) {
        _services.speech.speak("Your save was written.");
        return;
    }
    _services.prompter.message("Your save " + save->file.filename().string() +
                                   " was not written, so an earlier save of that name is as it was.",
                               "Save not written", MessageKind::FAILURE);
}

void GameSession::_close_game() {
    _save_under_way.reset();
    _quit_when_saved = false;
    _save_wait_timer.reset();
    _flush_automatic_transcript();
    command_queue.clear();
    _at_prompt = false;
    _input_sent();
    _file_question.reset();
    _release_owed = false;
    _busy_notice_timer.reset();
    _echoes_owed.clear();
    _input_mode = INPUT_MODE_LINE;
    _status_text.clear();
    _hyperlink_items.clear();
    _game_screen_active = false;
    // Whatever the stopped game still reports is stale from here on.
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
    _release_file_prompts();
}

bool GameSession::_ended_by_broken_link(const std::exception& error) {
    if (!dynamic_cast<const BrokenLinkError*>(&error)) return false;
    const std::string sentence =
        "The game stopped taking what it was sent, so the link to it is broken and the game was ended.";
    const std::string reason = error.what();
    _record_error(sentence + " " + reason);
    if (_test_run) {
        _finish_test_run(false, sentence + " " + reason);
        return true;
    }
    _flush_opening_speech();
    if (adapter) _close_game();
    _tell_end(sentence + "\n\n" + reason, "Game ended", MessageKind::FAILURE);
    return true;
}

void GameSession::_home_after_game() {
    _services.window.show_home_screen();
    std::function<void()> after_end = std::move(_after_end);
    _after_end = nullptr;
    if (after_end) after_end();
}

void GameSession::_tell_end(const std::string& text, const std::string& caption, MessageKind kind) {
    // Not interrupting: the game's last reply is heard first.
    const std::string flat = text::join(text::split_whitespace(text), " ");
    _services.speech.speak(flat);
    if (GameScreenView* screen = _services.window.game_screen()) screen->append_output("[" + flat + "]\n");
    // The box stays for reading again, but only once the player has stopped
    // typing: a command typed as the game ended would otherwise go into it,
    // its Enter closing the box unread. Until then the game screen stays,
    // and what is typed stays in its input line.
    _pending_end = PendingEnd{.text = text, .caption = caption, .kind = kind, .generation = _game_generation};
    _end_box_pause.start([this] {
        // Another game has been opened meanwhile: its screen stays.
        if (_pending_end && _pending_end->generation != _game_generation) {
            _pending_end.reset();
            return;
        }
        _show_pending_end();
    });
}

void GameSession::_show_pending_end() {
    if (!_pending_end) return;
    const PendingEnd end = std::move(*_pending_end);
    _pending_end.reset();
    // The session has spoken it already: the box is not spoken again.
    _telling_end = true;
    try {
        _services.prompter.message(end.text, end.caption, end.kind);
    } catch (...) {
        _telling_end = false;
        throw;
    }
    _telling_end = false;
    if (end.generation == _game_generation) _home_after_game();
}

}  // namespace quill
