#pragma once
// A window's command table, without the toolkit: one row per command, saying
// where it stands in the menus, what its item reads, the accelerator shown
// beside it, the key the window's key hook runs it by, whether the window's
// popup offers it and when it may run. The window's menus, key hook and
// popups are built from the table (gui/command_menus); which command a key
// press runs is decided here, so that a headless test can check every key.
// Plain values; any thread.
#include <algorithm>
#include <cstddef>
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

// One command of a window. Handler is what the window runs it by (a member
// of the window's command core, or of the window); failure is the caption
// under which the window shows what the handler lets escape.
template <class Id, class Handler = std::nullptr_t>
struct CommandRow {
    Id id{};
    // The title of the menu the item stands in ("&File"); empty: in no menu.
    std::string_view menu{};
    // The item's label, without the accelerator; with no label, a separator
    // (in the menu, or in the popup).
    std::string_view label{};
    // Shown after the label ("Ctrl+Shift+R"); the toolkit builds the window's
    // accelerators from it.
    std::string_view accelerator{};
    // What the window's key hook runs the command by (code 0: nothing).
    KeyBinding key{};
    // The window's popup that offers it (0: none; the window numbers its
    // popups), at popup_place among the popup's rows (the lower first, then
    // in table order), under popup_label (empty: the label).
    int popup = 0;
    int popup_place = 0;
    std::string_view popup_label{};
    // When the command may run: 0 always; another number the window is asked
    // about. A menu item is enabled, a popup entry offered, only when it may.
    int when = 0;
    StockItem stock = StockItem::NONE;
    bool check = false;  // a check item
    Handler run{};
    // Not brace-initialised: in a table where no row sets it, GCC 12 at -O3
    // then leaves the optimised build with an unresolved string_view constructor.
    std::string_view failure;
};

// The key an accelerator text stands for ("Ctrl+Shift+R", "F8", "Alt+F4"),
// each modifier down or up as written; code 0 for an empty or unknown text.
KeyBinding accelerator_binding(std::string_view accelerator);

// Whether a text control edits by this key (Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X,
// Ctrl+Z, Ctrl+Y and their shifted forms), or it is typing (no Ctrl, no Alt,
// not a function key): such a key goes to the focused control first.
bool text_control_key(const KeyPress& key);

// The command of the first row whose key the press matches, rows with a
// focus first; then of the first row with no key whose accelerator it
// matches exactly, unless a text control needs the key: a list or tree
// with the focus would otherwise take the key for its own (a tree moves its
// selection by Ctrl+N) before the menu accelerator sees it. None when the
// key goes on to the focused control and the menu accelerators.
template <class Row>
std::optional<decltype(Row::id)> command_for_key(const std::vector<Row>& rows, const KeyPress& key, int focus) {
    for (const bool focused_rows : {true, false})
        for (const Row& row : rows)
            if (row.key.code != 0 && (row.key.focus != 0) == focused_rows && row.key.matches(key, focus))
                return row.id;
    if (text_control_key(key)) return std::nullopt;
    for (const Row& row : rows)
        if (row.key.code == 0 && !row.menu.empty() && !row.label.empty() &&
            accelerator_binding(row.accelerator).matches(key, focus))
            return row.id;
    return std::nullopt;
}

// The row of a command (separators left out), or null.
template <class Row, class Id>
const Row* row_of(const std::vector<Row>& rows, const Id& id) {
    for (const Row& row : rows)
        if (!row.label.empty() && row.id == id) return &row;
    return nullptr;
}

// The rows the popup offers, separators included, by popup_place, each whose
// `when` is 0 or that may_run(when) allows.
template <class Row, class MayRun>
std::vector<const Row*> popup_rows(const std::vector<Row>& rows, int popup, MayRun&& may_run) {
    std::vector<const Row*> offered;
    for (const Row& row : rows)
        if (popup != 0 && row.popup == popup && (row.when == 0 || may_run(row.when))) offered.push_back(&row);
    std::stable_sort(offered.begin(), offered.end(),
                     [](const Row* a, const Row* b) { return a->popup_place < b->popup_place; });
    return offered;
}

}  // namespace quill::gui
