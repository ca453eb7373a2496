#pragma once
// The game screen's keyboard model, kept free of the GUI toolkit: what each
// key does in the input line, the status line, the output, the choices list
// and the screen's own key hook, which keys go to a game that waits for a
// single key, and the step through a focus cycle. The screen translates the
// toolkit's key events into KeyPress and carries out the decisions.
//
// Every decision is made afresh for each key press from the state passed in;
// nothing here keeps state.
#include <cstddef>
#include <optional>
#include <string>

namespace quill {

// The keys the model tells apart by their key code; every other key is
// OTHER and known only by the character it types.
enum class KeyCode {
    OTHER,
    TAB,
    SPACE,
    RETURN,
    NUMPAD_ENTER,
    ESCAPE,
    BACK,
    DELETE,
    LEFT,
    RIGHT,
    UP,
    DOWN,
    PAGEUP,
    PAGEDOWN,
    HOME,
    END,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
};

struct KeyPress {
    KeyCode code = KeyCode::OTHER;
    // The character the key types, as the toolkit reports it; 0 when it
    // types none.
    char32_t character = 0;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// The name send_key is given for a key code ("return", "f1", ...), or nothing.
std::optional<std::string> named_key(KeyCode code);

// What a game that waits for one key is sent for this key: its name, whatever
// modifiers are down; else, without Ctrl and Alt, the printable character it
// types, unchanged; else nothing (the key is passed on).
std::optional<std::string> key_for_game(const KeyPress& key);

// The Ctrl shortcut character: the typed character lower-cased, as UTF-8;
// empty when the key types none.
std::string shortcut_character(const KeyPress& key);

// Whether a shortcut character names a Ctrl shortcut: "q", "z", "s", "r",
// "h", "t", "f" or a digit.
bool is_shortcut(const std::string& character);

// What a key does; `argument` is the shortcut character, the key to send or
// the character to type, `direction` 1 or -1 for a focus step.
enum class KeyAction {
    PASS,               // the control's own handling
    REVIEW_CYCLE,       // F6: input, status, choices, output
    INTERACTIVE_CYCLE,  // Tab: input, choices, output
    COMMAND_PALETTE,
    KEYSTROKE_HELP,
    SHORTCUT,
    SEND_KEY,
    STOP_SPEECH,
    HISTORY,            // direction -1 back, 1 forward
    ACTIVATE_CHOICE,
    FOCUS_INPUT,        // leaves the choices on offer
    TYPE_INTO_INPUT,    // the focus moves to the input line and the character is typed there
    COPY,               // passed on, then "Copied to clipboard." is spoken
    PASS_THEN_INTERACTIVE_CYCLE,
};

struct KeyDecision {
    KeyAction action = KeyAction::PASS;
    int direction = 0;
    std::string argument;

    bool operator==(const KeyDecision&) const = default;
};

// The screen's key hook, which sees every key first.
KeyDecision screen_hook_key(const KeyPress& key, bool choices_focused, bool choices_on_offer);
// The input line; `char_mode` when the running game waits for a single key.
KeyDecision input_line_key(const KeyPress& key, bool char_mode);
// The read-only status line.
KeyDecision status_line_key(const KeyPress& key);
// The output. `raw_code` is the toolkit's key code (the C key is 67 or 99).
KeyDecision output_key(const KeyPress& key, int raw_code);
// The choices list.
KeyDecision choices_key(const KeyPress& key);

// The member a focus step lands on, in a cycle of `count` members (count > 0)
// where the focus is at `position` (nothing when it is outside the cycle):
// wraps at both ends; from outside, forward reaches the first member and
// backward the last.
std::size_t focus_step(std::size_t count, std::optional<std::size_t> position, int direction);

}  // namespace quill
