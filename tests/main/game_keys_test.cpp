// The keyboard model's decisions for the keys the real-key tests do not
// press, and the wrapping focus step.
#include "main/game_keys.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace quill {
namespace {

// Checks the functions that turn a key press into a KeyDecision, with no window or event loop:
// values go in and values come out. key() builds a press from a code and a character, and ctrl(),
// alt() and shift() each set one flag on a copy and return it, so they nest in any order. The
// tests pass such presses to the function for the place concerned and compare the whole decision.
// The shortcut table, the menu labels, the focus step and the key names are checked directly.
KeyPress key(KeyCode code, char32_t character = 0) { return KeyPress{code, character}; }
KeyPress ctrl(KeyPress k) {
    k.ctrl = true;
    return k;
}
KeyPress alt(KeyPress k) {
    k.alt = true;
    return k;
}
KeyPress shift(KeyPress k) {
    k.shift = true;
    return k;
}

TEST(GameKeyModel, TheInputLineDecidesInItsOrderInLineAndSingleKeyMode) {
    // A default decision claims nothing: the key is left to the control that has the focus.
    const KeyDecision pass{};
    // Ctrl+Q may come as the letter Q or as control character 17, Q being the 17th letter, and
    // both must give "q". Ctrl+Backspace carries 8, which is also the control character of Ctrl+H,
    // so the key code has to count before the character does.
    struct Case {
        const char* name;
        KeyPress key;
        // The palette, the Ctrl shortcuts and the focus cycles take precedence over single-key
        // mode. Backspace, Enter and plain letters go to the game in that mode.
        bool char_mode;
        // The number is a direction: -1 for Up or a Shift step, 1 for Down or a plain step, and 0
        // where none applies. The text is the shortcut's character or what the game is sent.
        KeyDecision decision;
    } cases[] = {
        {"Alt+Enter opens the palette", alt(key(KeyCode::RETURN, 13)), false, {KeyAction::COMMAND_PALETTE, 0, ""}},
        {"Alt+Enter never sends return", alt(key(KeyCode::NUMPAD_ENTER)), true, {KeyAction::COMMAND_PALETTE, 0, ""}},
        {"Ctrl+Shift+Q quits", shift(ctrl(key(KeyCode::OTHER, U'Q'))), true, {KeyAction::SHORTCUT, 0, "q"}},
        {"Ctrl+Q as a control character", ctrl(key(KeyCode::OTHER, 17)), false, {KeyAction::SHORTCUT, 0, "q"}},
        {"Ctrl+Backspace is no Ctrl+H", ctrl(key(KeyCode::BACK, 8)), false, {}},
        {"Ctrl+1", ctrl(key(KeyCode::OTHER, U'1')), false, {KeyAction::SHORTCUT, 0, "1"}},
        {"Ctrl+Up moves through the history", ctrl(key(KeyCode::UP)), false, {KeyAction::HISTORY, -1, ""}},
        {"Down", key(KeyCode::DOWN), false, {KeyAction::HISTORY, 1, ""}},
        {"Escape stops speech", key(KeyCode::ESCAPE, 27), false, {KeyAction::STOP_SPEECH, 0, ""}},
        {"Ctrl with another letter is passed on", ctrl(key(KeyCode::OTHER, U'K')), false, pass},
        {"Ctrl with another letter is not sent", ctrl(key(KeyCode::OTHER, U'K')), true, pass},
        {"Enter makes the text-enter event", key(KeyCode::RETURN, 13), false, pass},
        {"Backspace", key(KeyCode::BACK, 8), true, {KeyAction::SEND_KEY, 0, "backspace"}},
        {"keypad Enter", key(KeyCode::NUMPAD_ENTER), true, {KeyAction::SEND_KEY, 0, "return"}},
        {"a letter as reported", key(KeyCode::OTHER, U'K'), true, {KeyAction::SEND_KEY, 0, "K"}},
        {"a letter beyond ASCII", key(KeyCode::OTHER, U'é'), true, {KeyAction::SEND_KEY, 0, "é"}},
        {"Alt with a letter", alt(key(KeyCode::OTHER, U'x')), true, pass},
        {"F6 keeps its meaning", shift(key(KeyCode::F6)), true, {KeyAction::REVIEW_CYCLE, -1, ""}},
        {"Tab keeps its meaning", key(KeyCode::TAB, 9), true, {KeyAction::INTERACTIVE_CYCLE, 1, ""}},
        {"a lone Shift", shift(key(KeyCode::OTHER)), true, pass},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(input_line_key(c.key, c.char_mode), c.decision);
    }
}

TEST(GameKeyModel, TheHookTheOutputTheStatusLineAndTheChoicesList) {
    const KeyDecision pass{};
    const KeyPress space = key(KeyCode::SPACE, U' ');
    // The second argument tells whether the choices list has the focus, the third whether choices
    // are on offer. Space activates a choice only when both are true.
    EXPECT_EQ(screen_hook_key(space, true, true), (KeyDecision{KeyAction::ACTIVATE_CHOICE, 0, ""}));
    EXPECT_EQ(screen_hook_key(space, true, false), pass) << "no choices on offer: the list's own handler";
    EXPECT_EQ(screen_hook_key(key(KeyCode::RETURN, 13), false, true), pass) << "the list has not the focus";
    // The focus cycle depends on neither flag. Ctrl does not stop the step, and Shift makes it -1.
    EXPECT_EQ(screen_hook_key(shift(ctrl(key(KeyCode::TAB, 9))), false, false),
              (KeyDecision{KeyAction::INTERACTIVE_CYCLE, -1, ""}));

    // The second argument is the character's code: 13 is a control character and is left alone,
    // while 32, the lowest printable one, is typed into the input line.
    EXPECT_EQ(output_key(key(KeyCode::RETURN, 13), 13), pass) << "a carriage return is not printable";
    EXPECT_EQ(output_key(space, 32), (KeyDecision{KeyAction::TYPE_INTO_INPUT, 0, " "}));
    EXPECT_EQ(output_key(ctrl(key(KeyCode::OTHER, U'C')), 67), (KeyDecision{KeyAction::COPY, 0, ""}));
    // 65 is a printable A, but with Ctrl held it must not be typed into the input line.
    EXPECT_EQ(output_key(ctrl(key(KeyCode::OTHER, U'A')), 65), pass);

    // Tab has an action of its own here, not the INTERACTIVE_CYCLE that the hook and the input
    // line give; Shift still sets the direction.
    EXPECT_EQ(status_line_key(shift(key(KeyCode::TAB, 9))),
              (KeyDecision{KeyAction::PASS_THEN_INTERACTIVE_CYCLE, -1, ""}));
    EXPECT_EQ(status_line_key(key(KeyCode::ESCAPE)), (KeyDecision{KeyAction::STOP_SPEECH, 0, ""}));
    EXPECT_EQ(status_line_key(key(KeyCode::OTHER, U'a')), pass);

    EXPECT_EQ(choices_key(key(KeyCode::NUMPAD_ENTER)), (KeyDecision{KeyAction::ACTIVATE_CHOICE, 0, ""}));
    EXPECT_EQ(choices_key(key(KeyCode::DOWN)), pass) << "the arrows move the selection";
    EXPECT_EQ(choices_key(space), pass) << "Space is the hook's";
}

TEST(GameKeyModel, TheShortcutTableNamesTheCtrlShortcutsAndTheirMenuLabels) {
    struct Case {
        const char* character;
        std::optional<ShortcutCommand> command;
    };
    // The characters "/" and ":" stand just before 0 and just after 9 in ASCII, so they catch a
    // digit range that is one too wide. "Q" shows that the lookup is case-sensitive, and "12" and
    // the empty string that it takes exactly one character.
    const Case cases[] = {
        {"q", ShortcutCommand::QUIT_GAME},
        {"z", ShortcutCommand::UNDO},
        {"s", ShortcutCommand::SAVE_GAME},
        {"r", ShortcutCommand::RESTORE_GAME},
        {"h", ShortcutCommand::GAME_HELP},
        {"t", ShortcutCommand::SAVE_TRANSCRIPT},
        {"f", ShortcutCommand::SEARCH_TRANSCRIPT},
        {"0", ShortcutCommand::REPEAT_OUTPUT},
        {"5", ShortcutCommand::REPEAT_OUTPUT},
        {"9", ShortcutCommand::REPEAT_OUTPUT},
        {"Q", std::nullopt},
        {"k", std::nullopt},
        {"12", std::nullopt},
        {"", std::nullopt},
        {"/", std::nullopt},
        {":", std::nullopt},
    };
    for (const Case& c : cases) {
        const GameShortcut* shortcut = find_shortcut(c.character);
        EXPECT_EQ(is_shortcut(c.character), c.command.has_value()) << c.character;
        if (c.command) {
            // Ends the test on null, which is the answer for an unknown character, before the
            // pointer is used.
            ASSERT_NE(shortcut, nullptr) << c.character;
            EXPECT_EQ(shortcut->command, *c.command) << c.character;
        } else {
            EXPECT_EQ(shortcut, nullptr) << c.character;
        }
    }

    // In a wxWidgets menu label, & marks the mnemonic letter and the tab separates the text from
    // the accelerator.
    EXPECT_EQ(shortcut_menu_label('t'), "Save &transcript...\tCtrl+T");
    EXPECT_EQ(shortcut_menu_label('f'), "&Search transcript...\tCtrl+F");
    EXPECT_EQ(shortcut_menu_label('q'), "&Quit game\tCtrl+Q");
    EXPECT_EQ(shortcut_menu_label('0'), "Repeat &current output\tCtrl+0");
    EXPECT_EQ(shortcut_menu_label('1'), "Repeat &previous output\tCtrl+1");
    // A valid shortcut throws just as the unknown k does, so being in the shortcut table is not
    // enough to have a label.
    EXPECT_THROW(shortcut_menu_label('s'), std::logic_error) << "no menu item carries Ctrl+S";
    EXPECT_THROW(shortcut_menu_label('k'), std::logic_error);
}

TEST(GameKeyModel, AFocusStepWrapsAndEntersTheCycleAtEitherEnd) {
    struct Case {
        std::size_t count;
        // The index of the focused control, or empty when the focus is outside the cycle. With
        // three controls, a step of 1 from 2 wraps to 0 and a step of -1 from 0 wraps to 2; from
        // outside, 1 enters at 0 and -1 at 2. A single control steps to itself.
        std::optional<std::size_t> position;
        int direction;
        std::size_t landing;
    } cases[] = {
        {3, 0, 1, 1}, {3, 2, 1, 0}, {3, 0, -1, 2}, {3, std::nullopt, 1, 0}, {3, std::nullopt, -1, 2}, {1, 0, 1, 0},
        {1, 0, -1, 0},
    };
    for (const Case& c : cases) {
        // A missing position prints as -9, which cannot be mistaken for an index.
        SCOPED_TRACE(testing::Message() << c.count << " " << (c.position ? int(*c.position) : -9) << " " << c.direction);
        EXPECT_EQ(focus_step(c.count, c.position, c.direction), c.landing);
    }
}

TEST(GameKeyModel, NamedKeysCoverTheFunctionKeys) {
    EXPECT_EQ(named_key(KeyCode::F1), "f1");
    EXPECT_EQ(named_key(KeyCode::F10), "f10");
    EXPECT_EQ(named_key(KeyCode::F12), "f12");
    // Tab stays with the focus cycle and Space is sent as a character, so neither has a name.
    EXPECT_EQ(named_key(KeyCode::TAB), std::nullopt);
    EXPECT_EQ(named_key(KeyCode::SPACE), std::nullopt);
}

}  // namespace
}  // namespace quill
