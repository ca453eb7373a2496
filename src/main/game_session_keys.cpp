// Single keys, the Ctrl shortcuts and the chosen hyperlink.
#include "main/game_session.h"

#include <exception>

#include "main/game_keys.h"
#include "main/startup.h"
#include "services/speech.h"
#include "util/errors.h"

namespace quill {

void GameSession::send_single_key(const std::string& key) {
    if (!adapter) return;
    // One unit: a key the game did not take leaves the line and the mode alone.
    try {
        adapter->send_key(key);
        // Follows the send, so a throw from send_key leaves _inputs_sent and _prompt_taken as they
        // were and the current request still stands.
        _input_sent();
        if (GameScreenView* view = _view()) view->set_input_text("");
        set_input_mode("busy");
    } catch (const ValueError& e) {
        // A ValueError is spoken and goes no further: it skips the broken link test that the other
        // failures go through.
        _services.speech.speak(e.what(), true);
    } catch (const std::exception& e) {
        if (_ended_by_broken_link(e)) return;
        _notice(std::string("The key was not sent to the game: ") + e.what());
    }
}

void GameSession::run_shortcut(const std::string& character) {
    const GameShortcut* shortcut = find_shortcut(character);
    if (!shortcut) return;
    switch (shortcut->command) {
        case ShortcutCommand::QUIT_GAME:
            quit_game();
            break;
        case ShortcutCommand::UNDO:
            queue_command("undo");
            break;
        case ShortcutCommand::SAVE_GAME:
            savedialog();
            break;
        case ShortcutCommand::RESTORE_GAME:
            restoredialog();
            break;
        case ShortcutCommand::GAME_HELP:
            queue_command("help");
            break;
        case ShortcutCommand::SAVE_TRANSCRIPT:
            save_transcript();
            break;
        case ShortcutCommand::SEARCH_TRANSCRIPT:
            search_transcript();
            break;
        case ShortcutCommand::REPEAT_OUTPUT:
            // The character itself picks the response: "3" becomes distance 3 in repeat_output,
            // which ignores anything but a single digit.
            repeat_output(character);
            break;
    }
}

void GameSession::activate_selected_hyperlink() {
    if (_hyperlink_items.empty() || !adapter) return;
    GameScreenView* view = _view();
    const std::optional<int> row = view ? view->selected_choice() : std::nullopt;
    // The row comes from the view and is checked against the list held here: with three items,
    // rows 0 to 2 pass, while no selection, -1 or 3 does nothing.
    if (!row || *row < 0 || static_cast<std::size_t>(*row) >= _hyperlink_items.size()) return;
    const HyperlinkChoice choice = _hyperlink_items[static_cast<std::size_t>(*row)];
    debug_print("UI activating hyperlink:", "(" + std::to_string(choice.window) + ", " + std::to_string(choice.value) +
                                                ", '" + choice.label + "')");
    auto* sender = dynamic_cast<HyperlinkSender*>(adapter.get());
    // Leaves before the turn begins, so an adapter that cannot send links adds nothing to the
    // transcript.
    if (!sender) return;
    // A chosen link is a turn of its own, headed by its label as a typed
    // command is by the command.
    const std::string label = hyperlink_row(choice);
    session.begin_turn(label);
    if (view) view->append_output("> " + label + "\n");
    _flush_automatic_transcript();
    _at_prompt = false;
    // Comes before the send, unlike in send_single_key, so a prompt the link brings about belongs
    // to the new request and is not cleared by it. If the send then fails, the turn and the new
    // request remain.
    _input_sent();
    try {
        sender->activate_hyperlink(choice.window, choice.value);
        // Reached only once the send has returned: after a failure the links are not replaced by
        // an empty list.
        receive_hyperlinks({});
        if (GameScreenView* screen = _view()) screen->focus_input();
    } catch (const std::exception& e) {
        if (_ended_by_broken_link(e)) return;
        _notice(std::string("The choice was not sent to the game: ") + e.what());
    }
}

}  // namespace quill
