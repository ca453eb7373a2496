/*
 * Decides what a key press means, with a separate function for each place where it can arrive.
 * These functions only return a decision; carrying it out is left to the caller. Their tests run
 * in order and the first match wins, so moving one can change what a key does. Shortcuts are
 * looked up in GAME_SHORTCUTS, which also supplies the menu labels and help lines, so keys and
 * texts stay in step.
 */
#include "main/game_keys.h"

#include <stdexcept>

#include "util/text.h"

namespace quill {
namespace {

int direction_of(const KeyPress& key) { return key.shift ? -1 : 1; }

// A shortcut character as the menus and the help write it: "S", "0".
std::string key_name(char character) {
    return std::string(1, character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character);
}

bool is_enter(KeyCode code) { return code == KeyCode::RETURN || code == KeyCode::NUMPAD_ENTER; }

// The character a key types, when it types a printable one.
std::optional<std::string> printable_character(const KeyPress& key) {
    if (key.character == 0 || !text::is_printable(key.character)) return std::nullopt;
    return text::encode(key.character);
}

}  // namespace

std::optional<std::string> named_key(KeyCode code) {
    switch (code) {
        case KeyCode::RETURN:
        case KeyCode::NUMPAD_ENTER:
            return "return";
        case KeyCode::ESCAPE:
            return "escape";
        case KeyCode::BACK:
            return "backspace";
        case KeyCode::DELETE:
            return "delete";
        case KeyCode::LEFT:
            return "left";
        case KeyCode::RIGHT:
            return "right";
        case KeyCode::UP:
            return "up";
        case KeyCode::DOWN:
            return "down";
        case KeyCode::PAGEUP:
            return "pageup";
        case KeyCode::PAGEDOWN:
            return "pagedown";
        case KeyCode::HOME:
            return "home";
        case KeyCode::END:
            return "end";
        default:
            break;
    }
    // Relies on F1 to F12 being consecutive in KeyCode: F5 lies 4 after F1 and gives "f5".
    if (code >= KeyCode::F1 && code <= KeyCode::F12)
        return "f" + std::to_string(static_cast<int>(code) - static_cast<int>(KeyCode::F1) + 1);
    return std::nullopt;
}

std::optional<std::string> key_for_game(const KeyPress& key) {
    // Named keys are tried before the modifiers are looked at, so Ctrl+Left is still "left", while
    // Ctrl or Alt with a letter gives nothing.
    if (std::optional<std::string> name = named_key(key.code)) return name;
    if (key.ctrl || key.alt) return std::nullopt;
    return printable_character(key);
}

// The result is in lower case, so Shift makes no difference to a letter. A control character is
// turned back into its letter, 17 becoming "a" plus 16, "q", but only for KeyCode::OTHER: Return,
// Tab and Backspace have codes of their own and must not be read as letters. The early return for
// 0 keeps the subtraction from going below "a".
std::string shortcut_character(const KeyPress& key) {
    char32_t character = key.character;
    if (character == 0) return "";
    // Some toolkits report Ctrl with a letter as the control character it
    // would type (Ctrl+Q as 17): the shortcut is still the letter.
    if (key.ctrl && key.code == KeyCode::OTHER && character <= 26) character = U'a' + (character - 1);
    return text::lower(text::encode(character));
}

const GameShortcut* find_shortcut(const std::string& character) {
    // Shortcuts are single bytes, so an empty string or a character that takes several bytes in
    // UTF-8 cannot be one.
    if (character.size() != 1) return nullptr;
    for (const GameShortcut& shortcut : GAME_SHORTCUTS)
        if (shortcut.covers(character[0])) return &shortcut;
    return nullptr;
}

bool is_shortcut(const std::string& character) { return find_shortcut(character) != nullptr; }

// A shortcut covering a range is labelled with its first key, whichever of its characters is asked
// for. Asking for one without a menu label is a programming error and throws.
std::string shortcut_menu_label(char character) {
    const GameShortcut* shortcut = find_shortcut(std::string(1, character));
    if (!shortcut || !shortcut->menu_label)
        throw std::logic_error(std::string("no menu item carries the shortcut ") + character);
    return std::string(shortcut->menu_label) + "\tCtrl+" + key_name(shortcut->first);
}

std::string shortcut_help_line(const GameShortcut& shortcut) {
    std::string keys = "Control+" + key_name(shortcut.first);
    // A range from 1 to 9 would read "Control+1 through Control+9"; a single key has first equal
    // to last.
    if (shortcut.last != shortcut.first) keys += " through Control+" + key_name(shortcut.last);
    return keys + ": " + shortcut.help;
}

KeyDecision screen_hook_key(const KeyPress& key, bool choices_focused, bool choices_on_offer) {
    if (key.code == KeyCode::TAB) return {KeyAction::INTERACTIVE_CYCLE, direction_of(key), ""};
    // Both conditions are needed: otherwise Enter and Space get the empty decision.
    if ((is_enter(key.code) || key.code == KeyCode::SPACE) && choices_focused && choices_on_offer)
        return {KeyAction::ACTIVATE_CHOICE, 0, ""};
    return {};
}

// The window's own keys are tested before char_mode, so they keep working while the game waits for
// a single key. Placed later, Alt+Enter would reach the game as "return" and Shift+F1 as "f1".
KeyDecision input_line_key(const KeyPress& key, bool char_mode) {
    if (key.code == KeyCode::F6) return {KeyAction::REVIEW_CYCLE, direction_of(key), ""};
    if (key.code == KeyCode::TAB) return {KeyAction::INTERACTIVE_CYCLE, direction_of(key), ""};
    if (key.alt && is_enter(key.code)) return {KeyAction::COMMAND_PALETTE, 0, ""};
    if (key.shift && key.code == KeyCode::F1) return {KeyAction::KEYSTROKE_HELP, 0, ""};
    if (key.ctrl) {
        std::string character = shortcut_character(key);
        // A Ctrl combination that is no shortcut falls through to the tests below.
        if (is_shortcut(character)) return {KeyAction::SHORTCUT, 0, character};
    }
    // Here Escape, Up and Down belong to the game and are sent by name. The return for other keys
    // keeps them from the line editing meanings below.
    if (char_mode) {
        if (std::optional<std::string> sent = key_for_game(key)) return {KeyAction::SEND_KEY, 0, *sent};
        return {};
    }
    if (key.code == KeyCode::ESCAPE) return {KeyAction::STOP_SPEECH, 0, ""};
    if (key.code == KeyCode::UP) return {KeyAction::HISTORY, -1, ""};
    if (key.code == KeyCode::DOWN) return {KeyAction::HISTORY, 1, ""};
    return {};
}

KeyDecision status_line_key(const KeyPress& key) {
    if (key.code == KeyCode::F6) return {KeyAction::REVIEW_CYCLE, direction_of(key), ""};
    if (key.code == KeyCode::ESCAPE) return {KeyAction::STOP_SPEECH, 0, ""};
    if (key.code == KeyCode::TAB) return {KeyAction::PASS_THEN_INTERACTIVE_CYCLE, direction_of(key), ""};
    return {};
}

KeyDecision output_key(const KeyPress& key, int raw_code) {
    if (key.code == KeyCode::ESCAPE) return {KeyAction::STOP_SPEECH, 0, ""};
    if (key.code == KeyCode::F6) return {KeyAction::REVIEW_CYCLE, direction_of(key), ""};
    // Copying is recognised by raw_code rather than by the typed character, and needs Ctrl, which
    // the typing branch below excludes.
    if (key.ctrl && (raw_code == 67 || raw_code == 99)) return {KeyAction::COPY, 0, ""};
    if (!key.ctrl && !key.alt) {
        if (std::optional<std::string> typed = printable_character(key))
            return {KeyAction::TYPE_INTO_INPUT, 0, *typed};
    }
    return {};
}

// Unlike in the other places, Escape here moves the focus to the input line and does not stop
// speech.
KeyDecision choices_key(const KeyPress& key) {
    if (is_enter(key.code)) return {KeyAction::ACTIVATE_CHOICE, 0, ""};
    if (key.code == KeyCode::ESCAPE) return {KeyAction::FOCUS_INPUT, 0, ""};
    if (key.code == KeyCode::F6) return {KeyAction::REVIEW_CYCLE, direction_of(key), ""};
    return {};
}

// Steps through count items and wraps at both ends; count must not be 0, since it is the divisor.
// Without a position, a forward step starts at -1 and lands on item 0, and a backward step starts
// at 0 and lands on the last.
std::size_t focus_step(std::size_t count, std::optional<std::size_t> position, int direction) {
    const long long n = static_cast<long long>(count);
    long long from = position ? static_cast<long long>(*position) : (direction > 0 ? -1 : 0);
    // The remainder of a negative number is negative in C++, hence the added n: with 3 items, one
    // step back from 0 gives -1, then 2. The arithmetic is signed for the same reason.
    long long to = ((from + direction) % n + n) % n;
    return static_cast<std::size_t>(to);
}

}  // namespace quill
