// The status line, the input modes and the hyperlink choices on offer.
#include "main/game_session.h"

#include <iomanip>
#include <sstream>

#include "main/input_presentation.h"
#include "main/startup.h"
#include "services/settings.h"
#include "util/text.h"

namespace quill {

std::string hyperlink_row(const HyperlinkChoice& link) {
    return text::strip(link.label.empty() ? "Choice " + std::to_string(link.value) : link.label);
}

void GameSession::receive_status(const std::string& status, std::optional<std::int64_t> generation) {
    if (generation && (*generation != _game_generation || !_game_screen_active)) return;
    std::ostringstream quoted;
    quoted << std::quoted(status);
    debug_print("UI status received:", quoted.str());
    const std::string cleaned = text::strip(status);
    const bool changed = cleaned != _status_text;
    if (changed) {
        _status_text = cleaned;
        if (GameScreenView* view = _view()) view->set_status(cleaned.empty() ? NO_STATUS_TEXT : cleaned);
    }
    const AppSettings& settings = _services.settings;
    const std::string& mode = settings.status_speech_mode;
    const bool wanted = mode == "always" || (mode == "changes" && changed);
    if (cleaned.empty() || !settings.application_speech || !wanted) return;
    // Every reply says it in one place: after its text, before its
    // "Prompt". So it waits until the game's request for input is taken as
    // the prompt; one that changes while the game waits is said at once,
    // and so is every one of a test run, which says no "Prompt".
    const std::string spoken = _status_as_spoken(cleaned);
    if (_test_run || _prompt_taken)
        _speak_game_text(spoken);
    else
        _held_status = spoken;
}

void GameSession::set_input_mode(const std::string& mode, std::optional<std::int64_t> generation) {
    if (stale(generation, _game_generation)) return;
    if (!_game_screen_active) return;
    const bool request = mode == INPUT_MODE_LINE || mode == INPUT_MODE_CHAR;
    _input_mode = mode;
    if (generation && mode == INPUT_MODE_UNAVAILABLE) _game_reports_busy = true;
    // The answer before the request comes on another stream and may still be
    // on its way: the run would send the next command, or end, without it.
    if (_test_run && request) _wait_for_mode_prompt(mode, 0);
    GameScreenView* view = _view();
    // The same request asked again (a timer tick) leaves the input line, and
    // what the player is typing in it, alone.
    if (view && view->input_shown() && _presented_mode != mode) {
        view->present_input(input_presentation(mode));
        _presented_mode = mode;
    }
    if (!_test_run && request) _mode_prompt(mode);
    // The prompt in the text came before the game could take the command it
    // released: the command goes now.
    if (!_test_run && mode == INPUT_MODE_LINE && _release_owed && _prompt_taken) _send_next_queued();
}

void GameSession::receive_hyperlinks(const std::vector<HyperlinkChoice>& links,
                                     std::optional<std::int64_t> generation) {
    if (DEBUG_MODE.load()) {
        std::string listing;
        for (const HyperlinkChoice& link : links)
            listing += "(" + std::to_string(link.window) + ", " + std::to_string(link.value) + ", '" + link.label + "')";
        debug_print("UI hyperlinks received:", "[" + listing + "]");
    }
    if (!_game_screen_active) return;
    if (stale(generation, _game_generation)) return;
    // The same choices again (a timer tick, a status change) leave the list,
    // and the player's place in it, alone.
    if (links == _hyperlink_items) return;
    _hyperlink_items = links;
    GameScreenView* view = _view();
    if (!view) return;
    std::vector<std::string> rows;
    for (const HyperlinkChoice& link : links) rows.push_back(hyperlink_row(link));
    view->show_choices(rows);
}

}  // namespace quill
