#include "gui/command_table.h"

namespace quill::gui {
namespace {

bool modifier_matches(Modifier wanted, bool down) {
    return wanted == Modifier::ANY || (wanted == Modifier::DOWN) == down;
}

bool is_letter(int code) { return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z'); }

int upper(int code) { return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code; }

}  // namespace

bool KeyBinding::matches(const KeyPress& key, int current_focus) const {
    if (code == 0) return false;
    const bool same_key = is_letter(code) ? is_letter(key.code) && upper(code) == upper(key.code) : code == key.code;
    return same_key && (focus == 0 || focus == current_focus) && modifier_matches(ctrl, key.ctrl) &&
           modifier_matches(shift, key.shift) && modifier_matches(alt, key.alt);
}

}  // namespace quill::gui
