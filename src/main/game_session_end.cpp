// The end of a game: the interpreter's exit, quitting and a broken link.
#include "main/game_session.h"

#include <exception>
#include <utility>

#include "services/speech.h"
#include "util/text.h"

namespace quill {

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
    // A game that ended at once said its last words during the opening
    // pause: they are heard before the home screen drops what waits.
    _flush_opening_speech();
    _game_screen_active = false;
    // Its interpreter has already ended: dropped, not stopped.
    adapter.reset();
    _file_prompts->release_all();
    command_queue.clear();
    if (!error_text.empty())
        _tell_end(error_text, "Interpreter message", MessageKind::INFORMATION);
    else if (failed_code)
        _tell_end("The interpreter stopped with exit code " + code_text + ".", "Interpreter stopped",
                  MessageKind::INFORMATION);
    _home_after_game();
}

void GameSession::quit_game(bool confirm) {
    if (!adapter || !_game_screen_active) return;
    if (_test_run) {
        _finish_test_run(false, "The automated test was stopped because the game was quit.");
        return;
    }
    if (confirm && !_services.prompter.ask_yes_no("Quit the current game and return to the home screen?", "Quit game"))
        return;
    _close_game();
    _home_after_game();
}

void GameSession::_close_game() {
    _flush_automatic_transcript();
    command_queue.clear();
    _at_prompt = false;
    _input_sent();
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
    _file_prompts->release_all();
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
    _home_after_game();
    return true;
}

void GameSession::_home_after_game() {
    _services.window.show_home_screen();
    std::function<void()> after_end = std::move(_after_end);
    _after_end = nullptr;
    if (after_end) after_end();
}

void GameSession::_tell_end(const std::string& text, const std::string& caption, MessageKind kind) {
    // Not interrupting: the game's last reply is heard first. The box stays
    // for reading again; what is typed into it meant for the game has no game
    // left to go to.
    _services.speech.speak(text::join(text::split_whitespace(text), " "));
    _services.prompter.message(text, caption, kind);
}

}  // namespace quill
