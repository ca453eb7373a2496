// The command line: Enter, the queue of expanded commands, the history and
// the command palette.
#include "main/game_session.h"

#include <exception>

#include "services/commands.h"
#include "services/settings.h"
#include "services/speech.h"
#include "util/text.h"

namespace quill {
namespace fs = std::filesystem;

void GameSession::process_enter() {
    const std::string typed = take_input_line();
    process_enter(typed, _game_generation);
}

std::string GameSession::take_input_line() {
    GameScreenView* view = _view();
    if (!view) return "";
    ++_lines_entered;
    std::string typed = view->input_text();
    view->set_input_text("");
    return typed;
}

std::string GameSession::_typing() const {
    // The game screen that stays after its game has ended too.
    GameScreenView* screen = _services.window.game_screen();
    return std::to_string(_lines_entered) + "\n" + (screen ? screen->input_text() : std::string());
}

void GameSession::process_enter(const std::string& typed, std::int64_t generation) {
    if (generation != _game_generation || !_view()) return;
    const std::string line = text::strip(typed);
    // The game's own question for a file takes the line as typed, an empty
    // one too, once the game waits for it.
    if (_file_question && adapter && adapter->input_mode() == INPUT_MODE_LINE) {
        _answer_file_question(line);
        return;
    }
    if (line.empty()) {
        _enter_alone();
        return;
    }
    if (adapter && adapter->input_mode() == INPUT_MODE_CHAR && _key_wait_taken()) {
        try {
            adapter->send_key(text::take(line, 1));
            _input_sent();
        } catch (const std::exception& e) {
            if (_ended_by_broken_link(e)) return;
            _notice(std::string("The key was not sent to the game: ") + e.what());
        }
        return;
    }
    command_history.push_back(line);
    history_position = static_cast<int>(command_history.size());
    queue_command(line);
}

void GameSession::_enter_alone() {
    // Enter on an empty line answers a game that waits for it ("Press Enter
    // to begin"), and nothing else: not a game at work, nor one whose
    // commands still wait their turn.
    if (!adapter || _test_run || !_prompt_taken || !command_queue.empty() || !_echoes_owed.empty()) return;
    if (!_prompt_line) {
        if (char_mode()) send_single_key("return");
        return;
    }
    if (adapter->input_mode() != INPUT_MODE_LINE || (_game_reports_busy && !_at_prompt)) return;
    // An empty command, released as any other: echoed, kept in the
    // transcript, sent.
    command_queue.emplace_back();
    _send_next_queued();
}

void GameSession::queue_command(const std::string& text) {
    if (_refused_while_key_wanted()) return;
    const AppSettings& settings = _services.settings;
    CommandPlan plan =
        expand_command(text, settings.custom_aliases, settings.maximum_repeat, asks_a_question(_last_passage()));
    if (plan.commands.empty()) return;
    if (plan.repeated && settings.announce_repeated_commands)
        _services.speech.speak("Executing " + std::to_string(plan.commands.size()) + " commands.", true);
    command_queue.insert(command_queue.end(), plan.commands.begin(), plan.commands.end());
    _send_next_queued();
}

std::string GameSession::_last_passage() const {
    for (auto turn = session.turns.rbegin(); turn != session.turns.rend(); ++turn)
        if (!turn->passages.empty()) return turn->passages.back();
    return "";
}

bool GameSession::_key_wait_taken() const {
    // A game that tells its requests: the key wait has been taken as the
    // prompt, so the player has heard of it. Any other: as its adapter says.
    return !_reports_input_modes() || (_prompt_taken && !_prompt_line);
}

bool GameSession::_refused_while_key_wanted() {
    // The adapter's mode runs ahead of what has reached this thread, and after
    // a key it stays "char" until the game's next request is read: only a key
    // wait this session has seen, with no key sent since, refuses a line.
    if (!char_mode() || _input_mode != INPUT_MODE_CHAR) return false;
    _services.speech.speak(KEY_WANTED_FIRST, true);
    return true;
}

void GameSession::_send_next_queued() {
    if (command_queue.empty() || !adapter) return;
    // A command waits while the game asks a file name or cannot take a line
    // now (it works, or wants a key): the next request for a line takes it.
    if (_file_question) return;
    // A game whose adapter tells when it works has its request seen first:
    // each answer is then shown before the next command.
    // A game that tells its requests has its request seen before anything is
    // written: a line typed ahead of a wait for one key is never taken as
    // that key, and goes at the next request for a line.
    if (adapter->input_mode() != INPUT_MODE_LINE || (_game_reports_busy && !_at_prompt) ||
        (!_test_run && _reports_input_modes() && !(_prompt_taken && _prompt_line))) {
        _release_owed = true;
        return;
    }
    _release_owed = false;
    const std::string command = command_queue.front();
    command_queue.pop_front();
    const std::string word = text::casefold(command);
    const bool own = word == "quit" || word == "save" || word == "restore";
    // Typed ahead while the game still works on the last command: the game
    // reads it at its next prompt, where it is echoed.
    const bool busy = !_echoes_owed.empty() || (!_at_prompt && !_prompt_taken && _passages_since_input == 0);
    if (!own && !_test_run && busy)
        _echoes_owed.emplace_back(_game_generation, command);
    else
        _echo_command(command);

    // The player's own quit, save and restore: never written to the interpreter.
    if (own) {
        command_queue.clear();
        if (word == "quit") {
            quit_game();
            return;
        }
        _typed_save_restore_turn = true;
        try {
            if (word == "save")
                savedialog();
            else
                restoredialog();
        } catch (...) {
            _typed_save_restore_turn = false;
            throw;
        }
        _typed_save_restore_turn = false;
        return;
    }

    _at_prompt = false;
    _input_sent();
    try {
        adapter->send(command);
        // Its report of that comes later, after commands typed meanwhile.
        if (adapter->input_mode() == INPUT_MODE_UNAVAILABLE) _game_reports_busy = true;
    } catch (const std::exception& e) {
        if (_ended_by_broken_link(e)) return;
        command_queue.clear();
        _record_error(std::string("Game input failed: ") + e.what());
        _notice("The command " + command + " was not sent to the game: " + e.what());
    }
}

void GameSession::_answer_file_question(const std::string& name) {
    const FileQuestion question = *_file_question;
    std::string answer;
    if (!name.empty()) {
        fs::path chosen = fs::path(name);
        if (chosen.is_relative()) chosen = _services.save_directory / chosen;
        chosen = chosen.lexically_normal();
        // Named as the player's own saves are, so that its restore lists it.
        if (question.kind == "saved game" && !chosen.has_extension()) chosen += ".sav";
        if (question.writing) {
            const fs::path written = engine_file_name(chosen, question.kind);
            std::error_code ec;
            if (fs::exists(fs::symlink_status(written, ec)) &&
                !_services.prompter.ask_yes_no(written.filename().string() + " already exists. Overwrite it?",
                                               "Confirm overwrite")) {
                _notice("Nothing was sent to the game. Type another file name, or press Enter on an empty line to "
                        "cancel.");
                return;
            }
        }
        answer = chosen.string();
    }
    _file_question.reset();
    session.begin_turn(name);
    if (GameScreenView* view = _view()) view->append_output(Turn::echoed_command(name) + "\n");
    _flush_automatic_transcript();
    _at_prompt = false;
    _input_sent();
    try {
        adapter->send(answer);
        if (question.writing && question.kind == "saved game" && !answer.empty())
            _save_begun(engine_file_name(answer, question.kind));
    } catch (const std::exception& e) {
        if (_ended_by_broken_link(e)) return;
        _record_error(std::string("Game input failed: ") + e.what());
        _notice(std::string("The file name was not sent to the game: ") + e.what());
    }
}

void GameSession::move_history(int movement) {
    if (command_history.empty()) return;
    const int length = static_cast<int>(command_history.size());
    history_position = std::clamp(history_position + movement, 0, length);
    const std::string line =
        history_position == length ? std::string() : command_history[static_cast<std::size_t>(history_position)];
    if (GameScreenView* view = _view()) view->set_input_text(line);
}

void GameSession::command_palette() {
    std::vector<std::string> categories;
    for (const auto& [category, commands] : COMMAND_PALETTE) categories.push_back(category);
    std::optional<int> category = _services.prompter.choose("Command category", categories, categories.front());
    if (!category || *category < 0 || *category >= static_cast<int>(COMMAND_PALETTE.size())) return;
    const auto& [title, commands] = COMMAND_PALETTE[static_cast<std::size_t>(*category)];
    std::optional<int> chosen = _services.prompter.choose(title, commands, commands.front());
    if (!chosen || *chosen < 0 || *chosen >= static_cast<int>(commands.size())) return;
    GameScreenView* view = _view();
    if (!view) return;
    view->set_input_text(commands[static_cast<std::size_t>(*chosen)]);
    view->focus_input();
}

}  // namespace quill
