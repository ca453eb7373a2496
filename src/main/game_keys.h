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

// What a Ctrl shortcut of the game screen does.
enum class ShortcutCommand {
    REPEAT_OUTPUT,  // the digit says which response
    SAVE_GAME,
    RESTORE_GAME,
    UNDO,           // queues "undo"
    GAME_HELP,      // queues "help"
    SAVE_TRANSCRIPT,
    SEARCH_TRANSCRIPT,
    QUIT_GAME,
};

// One row of the game screen's Ctrl shortcuts: the characters `first` to
// `last` (a letter is a row of its own), what they do, their line in the
// keystroke help and, for the rows the menus carry as well, the menu item's
// label, whose accelerator is Ctrl with `first`.
struct GameShortcut {
    char first;
    char last;
    ShortcutCommand command;
    const char* help;
    const char* menu_label;  // null when no menu item carries the row

    bool covers(char character) const { return character >= first && character <= last; }
};

// The one list of the game screen's Ctrl shortcuts, in the order the
// keystroke help tells them; the key model, the session, the menus and the
// help all read it.
inline constexpr GameShortcut GAME_SHORTCUTS[] = {
    {'0', '0', ShortcutCommand::REPEAT_OUTPUT, "Repeat current output", "Repeat &current output"},
    {'1', '9', ShortcutCommand::REPEAT_OUTPUT, "Repeat earlier output", "Repeat &previous output"},
    {'s', 's', ShortcutCommand::SAVE_GAME, "Save game", nullptr},
    {'r', 'r', ShortcutCommand::RESTORE_GAME, "Restore game", nullptr},
    {'z', 'z', ShortcutCommand::UNDO, "Undo", nullptr},
    {'h', 'h', ShortcutCommand::GAME_HELP, "Ask the game for help", nullptr},
    {'t', 't', ShortcutCommand::SAVE_TRANSCRIPT, "Save transcript", "Save &transcript..."},
    {'f', 'f', ShortcutCommand::SEARCH_TRANSCRIPT, "Search transcript", "&Search transcript..."},
    {'q', 'q', ShortcutCommand::QUIT_GAME, "Quit the current game and return home", "&Quit game"},
};

// The row of a shortcut character (one lower-case letter or digit), or null
// when it names no Ctrl shortcut.
const GameShortcut* find_shortcut(const std::string& character);

// Whether a shortcut character names a Ctrl shortcut of the table.
bool is_shortcut(const std::string& character);

// The label of the menu item that carries the shortcut of `character`, with
// its accelerator: "Save &transcript...\tCtrl+T". Throws std::logic_error
// when no menu item carries that row.
std::string shortcut_menu_label(char character);

// The keystroke help's line of a row: "Control+S: Save game",
// "Control+1 through Control+9: Repeat earlier output".
std::string shortcut_help_line(const GameShortcut& shortcut);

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
