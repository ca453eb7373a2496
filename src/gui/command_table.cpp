/*
 * Turns accelerator texts into key bindings and compares bindings with key presses.
 * accelerator_binding cuts off the modifiers one plus at a time and gives what remains to
 * key_code_of; the binding it returns pins all three modifiers. KeyBinding::matches tests a press
 * against such a binding or one written in a table. text_control_key tells which presses belong to
 * a focused text control. No state is kept between calls.
 */
#include "gui/command_table.h"

namespace quill::gui {
namespace {

bool modifier_matches(Modifier wanted, bool down) {
    return wanted == Modifier::ANY || (wanted == Modifier::DOWN) == down;
}

bool is_letter(int code) { return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z'); }

int upper(int code) { return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code; }

constexpr int FIRST_FUNCTION_KEY = KEY_F1;
// F24, code 363: the function keys' codes run without a gap.
constexpr int LAST_FUNCTION_KEY = KEY_F1 + 23;

bool is_function_key(int code) { return code >= FIRST_FUNCTION_KEY && code <= LAST_FUNCTION_KEY; }

// The code of an accelerator's key name, 0 when unknown.
int key_code_of(std::string_view name) {
    if (name.size() == 1) {
        const char c = name[0];
        if (is_letter(c)) return upper(c);
        if (c >= '0' && c <= '9') return c;
        return 0;
    }
    if (name == "Delete" || name == "Del") return KEY_DELETE;
    if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
        int number = 0;
        for (const char c : name.substr(1)) {
            if (c < '0' || c > '9') return 0;
            number = number * 10 + (c - '0');
        }
        // "F8" gives 340 + 8 - 1 = 347, which is KEY_F8; "F0" and "F25" fall through to 0.
        if (number >= 1 && FIRST_FUNCTION_KEY + number - 1 <= LAST_FUNCTION_KEY) return FIRST_FUNCTION_KEY + number - 1;
    }
    return 0;
}

}  // namespace

KeyBinding accelerator_binding(std::string_view accelerator) {
    bool ctrl = false, shift = false, alt = false;
    while (true) {
        const std::size_t plus = accelerator.find('+');
        // A trailing "+" is the key itself ("Ctrl++").
        if (plus == std::string_view::npos || plus + 1 == accelerator.size()) break;
        const std::string_view modifier = accelerator.substr(0, plus);
        if (modifier == "Ctrl")
            ctrl = true;
        else if (modifier == "Shift")
            shift = true;
        else if (modifier == "Alt")
            alt = true;
        else
            return {};
        accelerator.remove_prefix(plus + 1);
    }
    const int code = key_code_of(accelerator);
    if (code == 0) return {};
    const auto state = [](bool down) { return down ? Modifier::DOWN : Modifier::UP; };
    // Modifiers not written must be up, so "Ctrl+N" does not match Ctrl+Shift+N.
    return {code, state(ctrl), state(shift), state(alt), 0};
}

bool text_control_key(const KeyPress& key) {
    if (is_function_key(key.code)) return false;
    if (!key.ctrl && !key.alt) return true;
    // Alt, with or without Ctrl, is not an editing key; Shift is not looked at.
    if (!key.ctrl || key.alt) return false;
    switch (upper(key.code)) {
        case 'A': case 'C': case 'V': case 'X': case 'Z': case 'Y': return true;
        default: return false;
    }
}

bool KeyBinding::matches(const KeyPress& key, int current_focus) const {
    // Without this, an empty binding would match a press whose code is 0.
    if (code == 0) return false;
    const bool same_key = is_letter(code) ? is_letter(key.code) && upper(code) == upper(key.code) : code == key.code;
    return same_key && (focus == 0 || focus == current_focus) && modifier_matches(ctrl, key.ctrl) &&
           modifier_matches(shift, key.shift) && modifier_matches(alt, key.alt);
}

}  // namespace quill::gui
