#pragma once
// A window's command table, without the toolkit: one row per command, saying
// where it stands in the menus, what its item reads, the accelerator shown
// beside it, the key the window's key hook runs it by, whether the window's
// popup offers it and when it may run. The window's menus, key hook and
// popups are built from the table (gui/command_menus); which command a key
// press runs is decided here, so that a headless test can check every key.
// Plain values; any thread.
#include <optional>
#include <string_view>
#include <vector>

namespace quill::gui {

// The toolkit's codes of the keys the hooks read (letters arrive as their
// character codes); command_menus checks them against the toolkit's own.
inline constexpr int KEY_DELETE = 127;
inline constexpr int KEY_F1 = 340;
inline constexpr int KEY_F4 = 343;
inline constexpr int KEY_F8 = 347;
inline constexpr int KEY_F9 = 348;
inline constexpr int KEY_F10 = 349;
inline constexpr int KEY_F11 = 350;

struct KeyPress {
    int code = 0;  // the toolkit's key code: a letter's upper- or lower-case character code
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

// How a key binding looks at one modifier.
enum class Modifier { ANY, DOWN, UP };

// A key that the window's key hook runs a command by. A letter matches in
// either case; each modifier is looked at as the binding says.
struct KeyBinding {
    int code = 0;  // 0: no key
    Modifier ctrl = Modifier::ANY;
    Modifier shift = Modifier::ANY;
    Modifier alt = Modifier::ANY;
    // 0: wherever the focus is; another number: only while the window
    // reports that focus (its explorer, one of its lists). Bindings with a
    // focus are tried before all others.
    int focus = 0;

    bool matches(const KeyPress& key, int current_focus) const;
};

// Ctrl and the key, Shift down or up as asked, Alt not looked at.
constexpr KeyBinding ctrl_key(int code, Modifier shift = Modifier::ANY) {
    return {code, Modifier::DOWN, shift, Modifier::ANY, 0};
}
constexpr KeyBinding ctrl_shift_key(int code) { return {code, Modifier::DOWN, Modifier::DOWN, Modifier::ANY, 0}; }

// The toolkit's stock items a row may stand for: the theme and the screen
// reader know them. NONE gives the item an id of its own.
enum class StockItem { NONE, NEW, OPEN, SAVE, CLOSE, FIND, REFRESH, HELP, EDIT, DELETE, ADD, DUPLICATE };

template <class Id>
struct CommandRow {
    Id id{};
    // The title of the menu the item stands in ("&File"); empty: in no menu.
    std::string_view menu{};
    // The item's label, without the accelerator; with a menu and no label, a
    // separator. Also the popup's label.
    std::string_view label{};
    // Shown after the label ("Ctrl+Shift+R"); the toolkit builds the window's
    // accelerators from it.
    std::string_view accelerator{};
    // What the window's key hook runs the command by (code 0: nothing).
    KeyBinding key{};
    // The window's popup that offers it (0: none); the window numbers its popups.
    int popup = 0;
    // When the command may run: 0 always; another number is asked of the window.
    int when = 0;
    StockItem stock = StockItem::NONE;
    bool check = false;  // a check item
};

// A separator in `menu`.
template <class Id>
constexpr CommandRow<Id> separator(std::string_view menu) {
    return CommandRow<Id>{.menu = menu};
}

// The command of the first row whose key the press matches, rows with a
// focus first; none when the key goes on to the focused control and the
// menu accelerators. Separators never match.
template <class Id>
std::optional<Id> command_for_key(const std::vector<CommandRow<Id>>& rows, const KeyPress& key, int focus) {
    for (const bool focused_rows : {true, false})
        for (const CommandRow<Id>& row : rows)
            if (row.key.code != 0 && (row.key.focus != 0) == focused_rows && row.key.matches(key, focus))
                return row.id;
    return std::nullopt;
}

// The row of a command, or null.
template <class Id>
const CommandRow<Id>* row_of(const std::vector<CommandRow<Id>>& rows, const Id& id) {
    for (const CommandRow<Id>& row : rows)
        if (!row.label.empty() && row.id == id) return &row;
    return nullptr;
}

// The rows the popup offers, in table order, each that `may_run(when)` allows.
template <class Id, class MayRun>
std::vector<const CommandRow<Id>*> popup_rows(const std::vector<CommandRow<Id>>& rows, int popup, MayRun&& may_run) {
    std::vector<const CommandRow<Id>*> offered;
    for (const CommandRow<Id>& row : rows)
        if (row.popup == popup && !row.label.empty() && (row.when == 0 || may_run(row.when))) offered.push_back(&row);
    return offered;
}

}  // namespace quill::gui
