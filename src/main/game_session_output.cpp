// What the game says: passages, prompts, terminal status lines, the opening
// pause of speech and the repeat of earlier responses.
#include "main/game_session.h"

#include <exception>
#include <utility>

#include "services/settings.h"
#include "services/speech.h"
#include "util/regex.h"
#include "util/text.h"

namespace quill {

namespace {

constexpr const char* PROMPT_ANNOUNCEMENT = "Prompt";
constexpr const char* NOTHING_STORED = "There is no output stored for that position.";
constexpr int OPENING_SPEECH_PAUSE_MS = 500;
constexpr std::size_t LONGEST_STATUS_LINE = 240;
// How long a game may work on an input, or on its start, before the user is
// told that it is still running: far longer than a turn takes, so that it
// is heard only of a game that prints without end or has stopped reading.
constexpr int BUSY_NOTICE_MS = 10000;
constexpr const char* BUSY_NOTICE = "The game is still running and has not asked for input. To stop it, press Ctrl+Q.";

// Only the status lines a terminal interpreter prints are taken, by their
// shape: fields such as "Score: 3" (a known name, a number) and nothing else,
// or such fields set apart by runs of blanks from short names without a
// sentence's marks ("Hall    Score: 0    Moves: 1"). Anything else is the
// game's text, however much it speaks of a score or the time.
const std::string STATUS_FIELD = R"((?:score|moves?|turns?|time)\s*[:=]\s*[-+]?\d[\w/:,+-]*(?:\s?[ap]\.?m\.?)?)";
const Regex STATUS_FIELDS(R"(\s*)" + STATUS_FIELD + R"((?:\s*\|?\s*)" + STATUS_FIELD + R"()*\s*)", Regex::IGNORECASE);
const Regex STATUS_NAME(R"([^.!?:;]{1,40})");
const Regex STATUS_GAP(R"( {2,}|\t+)");

}  // namespace

void GameSession::receive_output(const std::string& passage, std::optional<std::int64_t> generation) {
    if (generation && (*generation != _game_generation || !_game_screen_active)) return;
    if (passage.empty()) return;
    if (!_view()) {
        // Only the player's own calls get here; the launch hands these back
        // once its game has started.
        _startup_output.push_back(passage);
        return;
    }
    const std::string cleaned = text::strip(passage);
    if (cleaned == PROMPT_PASSAGE) {
        if (_take_owed_echo()) return;
        // At a prompt, whether or not the request was taken already.
        _at_prompt = true;
        if (_test_run)
            _test_prompt_ready(INPUT_MODE_LINE, "text");
        else
            _text_prompt();
        return;
    }
    if (cleaned.empty()) return;

    // The prompt mark at its end, but not the ">" a question runs into.
    const bool carries_prompt = ends_in_prompt(cleaned);
    std::string spoken = carries_prompt ? text::rstrip(std::string_view(cleaned).substr(0, cleaned.size() - 1)) : cleaned;
    _at_prompt = carries_prompt;
    if (!spoken.empty() && _looks_like_frotz_status(spoken)) {
        receive_status(spoken);
        spoken.clear();
    }
    if (!spoken.empty()) {
        if (std::optional<FileQuestion> question = file_question_in(spoken)) _file_question = std::move(question);
        ++_passages_since_input;
        session.add_passage(spoken);
        if (GameScreenView* view = _view()) view->append_output(spoken + "\n");
        _flush_automatic_transcript();
        if (_should_speak(spoken)) _speak_game_text(spoken);
    }
    if (carries_prompt) {
        if (_take_owed_echo()) return;
        if (_test_run)
            _test_prompt_ready(INPUT_MODE_LINE, "text");
        else
            _text_prompt();
    }
}

void GameSession::_echo_command(const std::string& command) {
    session.begin_turn(command);
    if (GameScreenView* view = _view()) view->append_output(Turn::echoed_command(command) + "\n");
    _flush_automatic_transcript();
}

bool GameSession::_take_owed_echo() {
    while (!_echoes_owed.empty() && _echoes_owed.front().first != _game_generation) _echoes_owed.pop_front();
    if (_echoes_owed.empty() || _test_run) return false;
    const std::string command = std::move(_echoes_owed.front().second);
    _echoes_owed.pop_front();
    _echo_command(command);
    // The game reads it at once: a new request, and no prompt to announce.
    _at_prompt = false;
    _input_sent();
    return true;
}

void GameSession::_text_prompt() {
    // The same request again: a game that printed more while it waits, or
    // its input mode that came first.
    if (_prompt_taken || _text_prompt_waiting) return;
    if (_mode_seen) {
        _take_prompt(true);
        return;
    }
    // A game that reports its requests as input modes too reports this one
    // after its text, maybe after the command the prompt releases here.
    _mode_owed = _inputs_sent;
    if (!_reports_input_modes()) {
        _take_prompt(true);
        return;
    }
    // Its status line comes before its input mode: the prompt waits for it,
    // and is taken all the same should it not come.
    _text_prompt_waiting = true;
    const std::uint64_t request = _inputs_sent;
    const std::int64_t generation = _game_generation;
    auto waited = [this] {
        _text_prompt_waiting = false;
        if (!_prompt_taken) _take_prompt(true);
    };
    try {
        _text_prompt_timer =
            _services.timers.start_once(MODE_PROMPT_LONGEST_WAIT_MS, [this, request, generation, waited] {
                if (generation != _game_generation || request != _inputs_sent || !_text_prompt_waiting || !_view())
                    return;
                waited();
            });
    } catch (const std::exception&) {
        waited();
    }
}

bool GameSession::_reports_input_modes() const {
    return _modes_reported || (adapter && adapter->reports_input_modes());
}

void GameSession::_mode_prompt(const std::string& mode) {
    _modes_reported = true;
    const bool line = mode == INPUT_MODE_LINE;
    // A key wait that ran out, and a line asked for again (or the other way
    // round): a request of its own, although no input went to the game.
    if (_prompt_taken && line != _prompt_line) {
        _mode_owed.reset();
        _begin_request();
    }
    if (_text_prompt_waiting) {
        // The request whose prompt in the text waits for this.
        _text_prompt_waiting = false;
        _text_prompt_timer.reset();
        _mode_owed.reset();
        _mode_seen = true;
        _take_prompt(line);
        return;
    }
    if (_mode_owed) {
        const bool current = *_mode_owed == _inputs_sent;
        _mode_owed.reset();
        // The input mode of a request that its prompt in the text took and
        // that has been answered since: nothing new is asked.
        if (!current) return;
        _mode_seen = true;
        return;
    }
    if (_mode_seen || _prompt_taken) {
        _mode_seen = true;
        return;
    }
    _mode_seen = true;
    _wait_for_mode_prompt(mode, 0);
}

void GameSession::_wait_for_mode_prompt(const std::string& mode, int waited) {
    const std::uint64_t request = _inputs_sent;
    const std::int64_t generation = _game_generation;
    const bool testing = _test_run.has_value();
    try {
        _mode_prompt_timer =
            _services.timers.start_once(MODE_PROMPT_WAIT_MS, [this, request, generation, testing, mode, waited] {
                if (generation != _game_generation || request != _inputs_sent || _prompt_taken || !_view() ||
                    testing != _test_run.has_value())
                    return;
                const int now = waited + MODE_PROMPT_WAIT_MS;
                if (_passages_since_input == 0 && now < MODE_PROMPT_LONGEST_WAIT_MS) {
                    _wait_for_mode_prompt(mode, now);
                    return;
                }
                _mode_prompt_waited(mode);
            });
    } catch (const std::exception&) {
        // Without a timer the request is taken at once rather than never.
        _mode_prompt_waited(mode);
    }
}

void GameSession::_mode_prompt_waited(const std::string& mode) {
    if (_test_run)
        _test_prompt_ready(mode, "mode");
    else
        _take_prompt(mode == INPUT_MODE_LINE);
}

void GameSession::_take_prompt(bool line) {
    _prompt_taken = true;
    _prompt_line = line;
    _busy_notice_timer.reset();
    _at_prompt = true;
    _speak_held_status();
    if (_services.settings.speak_prompts) _speak_game_text(PROMPT_ANNOUNCEMENT);
    if (line) _send_next_queued();
}

void GameSession::_speak_held_status() {
    if (!_held_status) return;
    const std::string status = std::move(*_held_status);
    _held_status.reset();
    _speak_game_text(status);
}

void GameSession::_begin_request() {
    ++_inputs_sent;
    _prompt_taken = false;
    _mode_seen = false;
    _mode_prompt_timer.reset();
    _text_prompt_waiting = false;
    _text_prompt_timer.reset();
}

void GameSession::_input_sent() {
    _begin_request();
    _passages_since_input = 0;
    _watch_for_busy_game();
}

void GameSession::_watch_for_busy_game() {
    _busy_notice_timer.reset();
    if (_test_run) return;
    // The request names the game too: it only ever grows, and every launch
    // begins a new one.
    const std::uint64_t request = _inputs_sent;
    try {
        _busy_notice_timer = _services.timers.start_once(BUSY_NOTICE_MS, [this, request] {
            if (request != _inputs_sent || _prompt_taken || !_game_screen_active || !adapter || _test_run) return;
            _services.speech.speak(BUSY_NOTICE);
        });
    } catch (const std::exception&) {
        // Without a timer the game plays on; only the notice is missed.
    }
}

bool GameSession::_looks_like_frotz_status(const std::string& text) {
    const std::string safe = text::strip(text::sanitize_utf8(text));
    const std::string compact = text::join(text::split_whitespace(safe), " ");
    if (compact.empty() || text::length(compact) > LONGEST_STATUS_LINE) return false;
    if (STATUS_FIELDS.fullmatch(compact)) return true;
    if (safe.find('\n') != std::string::npos) return false;
    const std::vector<std::string> parts = STATUS_GAP.split(safe);
    if (parts.size() < 2) return false;
    bool has_fields = false;
    for (const std::string& part : parts) {
        if (STATUS_FIELDS.fullmatch(part)) {
            has_fields = true;
        } else if (!STATUS_NAME.fullmatch(part)) {
            return false;
        }
    }
    return has_fields;
}

std::string GameSession::_status_as_spoken(const std::string& status) {
    // Each run of blanks that sets the parts apart (a Glulx status line's
    // padding) is one pause, not a run of blanks read out.
    std::string spoken;
    for (const std::string& part : STATUS_GAP.split(status)) {
        if (part.empty()) continue;
        if (!spoken.empty()) spoken += std::string_view(",;:.!?|").find(spoken.back()) == std::string_view::npos ? ", " : " ";
        spoken += part;
    }
    return spoken;
}

bool GameSession::_should_speak(const std::string&) const {
    if (_test_run) return false;
    return _services.settings.application_speech;
}

void GameSession::_speak_game_text(const std::string& text) {
    if (text.empty()) return;
    if (!_opening_speech_pending) {
        _services.speech.speak(text);
        return;
    }
    _opening_speech_parts.push_back(text);
    // Never restarted: the pause ends a fixed time after the first text.
    if (!_opening_speech_timer)
        _opening_speech_timer =
            _services.timers.start_once(OPENING_SPEECH_PAUSE_MS, [this] { _flush_opening_speech(); });
}

void GameSession::_flush_opening_speech() {
    std::unique_ptr<OneShotTimer> fired = std::move(_opening_speech_timer);
    if (!_opening_speech_pending) return;
    _opening_speech_pending = false;
    std::vector<std::string> parts = std::move(_opening_speech_parts);
    _opening_speech_parts.clear();
    // All at once, none interrupting, each a text of its own: a heading and
    // the room below it are heard apart, as they are later in the game.
    for (const std::string& part : parts) {
        const std::string trimmed = text::strip(part);
        if (!trimmed.empty()) _services.speech.speak(trimmed);
    }
}

void GameSession::_reset_opening_speech_delay() {
    if (_opening_speech_timer) {
        try {
            _opening_speech_timer->stop();
        } catch (const std::exception&) {
        }
    }
    _opening_speech_timer.reset();
    _opening_speech_parts.clear();
    _opening_speech_pending = true;
}

void GameSession::repeat_output(const std::string& character) {
    if (character.size() != 1 || character[0] < '0' || character[0] > '9') return;
    // "0" and "1" both name the latest response.
    const int distance = character[0] == '0' ? 1 : character[0] - '0';
    const std::string response = session.previous_response(distance);
    _services.speech.speak(response.empty() ? NOTHING_STORED : response, true);
}

}  // namespace quill
