// A command table's key column and popups, without the toolkit: which row a
// key press runs, and which rows a popup offers in which order.
#include "gui/command_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace quill::gui {
namespace {

using Row = CommandRow<std::string_view>;
// Used both as the place that has the focus and as the number of a popup. In both uses 0 stands
// for none.
constexpr int LIST = 1;

// Order and gaps matter here. "studio" comes before "menu", though a press of Ctrl+Shift+F10 fits
// both, and "add" comes before the two rows with a lower popup place. A binding lists code, Ctrl,
// Shift, Alt and focus; a modifier left out is not looked at, so "build" answers to Shift+F8 but
// not to Ctrl+F8.
const std::vector<Row> TABLE = {
    {.id = "save", .menu = "&File", .label = "Save", .key = ctrl_key('S')},
    {.menu = "&File"},
    {.id = "add", .menu = "&Add", .label = "Add...", .key = ctrl_shift_key('A'), .popup = LIST, .popup_place = 2},
    {.id = "build", .menu = "&Build", .label = "Build", .key = {KEY_F8, Modifier::UP}},
    {.id = "health", .menu = "&Build", .label = "Health", .key = {KEY_F8, Modifier::DOWN}},
    {.id = "studio", .menu = "&Build", .label = "Studio", .key = {KEY_F10, Modifier::DOWN}},
    {.id = "map", .label = "Map", .key = ctrl_key('M', Modifier::UP)},
    {.id = "edit", .label = "Edit...", .popup = LIST, .popup_place = 1, .when = 7},
    {.popup = LIST, .popup_place = 1, .when = 7},
    {.id = "menu", .label = "Menu", .key = {KEY_F10, Modifier::ANY, Modifier::DOWN, Modifier::ANY, LIST}},
    // Reached by their accelerators alone.
    {.id = "new", .menu = "&File", .label = "New", .accelerator = "Ctrl+N"},
    {.id = "close", .menu = "&File", .label = "Close", .accelerator = "Alt+F4"},
    {.id = "refresh", .menu = "&File", .label = "Refresh", .accelerator = "F5"},
    {.id = "quest", .menu = "&Add", .label = "Quest", .accelerator = "Ctrl+Shift+Q"},
    {.id = "select_all", .menu = "&Edit", .label = "Select all", .accelerator = "Ctrl+A"},
    {.id = "odd", .menu = "&Edit", .label = "Odd", .accelerator = "Hyper+K"},
    {.id = "hidden", .label = "Not in a menu", .accelerator = "Ctrl+J"},
};

TEST(CommandTables, AKeyRunsTheRowItMatchesFocusedRowsFirstAndTheRestGoOn) {
    // A press lists code, Ctrl, Shift and Alt. The key column ignores the modifiers it leaves out
    // and works for rows without a menu, such as "map". An accelerator needs its exact modifiers
    // and a row with a menu: Ctrl+Shift+N does not run "new", and Ctrl+J does not run "hidden".
    // Ctrl+A stays unanswered although "select_all" names it.
    const struct {
        const char* what;
        KeyPress key;
        int focus;
        std::optional<std::string_view> command;
    } cases[] = {
        {"Ctrl+S", {'S', true}, 0, "save"},
        {"Ctrl+s, Shift and Alt not looked at", {'s', true, true, true}, 0, "save"},
        {"S alone", {'S'}, 0, std::nullopt},
        {"Ctrl+Shift+a", {'a', true, true}, 0, "add"},
        {"Ctrl+A without Shift", {'A', true}, 0, std::nullopt},
        {"F8", {KEY_F8}, 0, "build"},
        {"Shift+F8", {KEY_F8, false, true}, 0, "build"},
        {"Ctrl+F8", {KEY_F8, true}, 0, "health"},
        {"Ctrl+M", {'M', true}, 0, "map"},
        {"Ctrl+Shift+M", {'M', true, true}, 0, std::nullopt},
        {"Ctrl+Shift+F10 in the list, before the unfocused Ctrl+F10", {KEY_F10, true, true}, LIST, "menu"},
        {"Ctrl+Shift+F10 elsewhere", {KEY_F10, true, true}, 0, "studio"},
        {"Shift+F10 elsewhere", {KEY_F10, false, true}, 0, std::nullopt},
        {"a code no row has", {0}, 0, std::nullopt},
        {"Ctrl+N, by the accelerator", {'n', true}, LIST, "new"},
        {"Ctrl+Shift+N: not the accelerator", {'N', true, true}, 0, std::nullopt},
        {"Ctrl+Alt+N: not the accelerator", {'N', true, false, true}, 0, std::nullopt},
        {"Alt+F4", {KEY_F4, false, false, true}, 0, "close"},
        {"F4 alone", {KEY_F4}, 0, std::nullopt},
        {"F5", {KEY_F1 + 4}, LIST, "refresh"},
        {"Ctrl+Shift+q", {'q', true, true}, 0, "quest"},
        {"Ctrl+A, a text control's select-all", {'A', true}, 0, std::nullopt},
        {"Ctrl+J of a row in no menu", {'J', true}, 0, std::nullopt},
        {"N alone is typing", {'N'}, 0, std::nullopt},
    };
    // The row tied to the focus wins over an earlier one: Ctrl+Shift+F10 with focus LIST gives
    // "menu", and with focus 0 gives "studio". A focus of LIST does not shut out the other rows,
    // as F5 still gives "refresh".
    for (const auto& c : cases) EXPECT_EQ(command_for_key(TABLE, c.key, c.focus), c.command) << c.what;
}

TEST(CommandTables, AnAcceleratorTextIsTheKeyItNames) {
    // A modifier the text does not name must be up, not merely ignored: "Ctrl+Shift+r" becomes 'R'
    // with Ctrl and Shift down and Alt up. Text that is empty, lacks its key or names an
    // unsupported key or modifier gives the empty binding.
    const struct {
        const char* text;
        KeyBinding binding;
    } cases[] = {
        {"Ctrl+N", {'N', Modifier::DOWN, Modifier::UP, Modifier::UP}},
        {"Ctrl+Shift+r", {'R', Modifier::DOWN, Modifier::DOWN, Modifier::UP}},
        {"Alt+F4", {KEY_F4, Modifier::UP, Modifier::UP, Modifier::DOWN}},
        {"Ctrl+F10", {KEY_F10, Modifier::DOWN, Modifier::UP, Modifier::UP}},
        {"F11", {KEY_F11, Modifier::UP, Modifier::UP, Modifier::UP}},
        {"Delete", {KEY_DELETE, Modifier::UP, Modifier::UP, Modifier::UP}},
        {"", {}},
        {"Ctrl+", {}},
        {"F25", {}},
        {"Ctrl+Tab", {}},
        {"Meta+N", {}},
    };
    for (const auto& c : cases) {
        const KeyBinding got = accelerator_binding(c.text);
        EXPECT_EQ(got.code, c.binding.code) << c.text;
        // Code 0 means no key at all, so the modifiers beside it carry no meaning and are not
        // compared.
        if (got.code == 0) continue;
        EXPECT_EQ(got.ctrl, c.binding.ctrl) << c.text;
        EXPECT_EQ(got.shift, c.binding.shift) << c.text;
        EXPECT_EQ(got.alt, c.binding.alt) << c.text;
        // An accelerator is not tied to the place that has the focus.
        EXPECT_EQ(got.focus, 0) << c.text;
    }
}

TEST(CommandTables, APopupOffersItsRowsByPlaceAndOnlyWhenTheyMayRun) {
    // A separator is known by its empty label and written as "-", since it has no id to show.
    const auto ids = [](const std::vector<const Row*>& rows) {
        std::vector<std::string_view> out;
        for (const Row* row : rows) out.push_back(row->label.empty() ? "-" : row->id);
        return out;
    };
    // "edit" and the separator share place 1 and keep their table order; "add" has place 2 and
    // comes last, though it stands first in the table.
    EXPECT_EQ(ids(popup_rows(TABLE, LIST, [](int when) { return when == 7; })),
              (std::vector<std::string_view>{"edit", "-", "add"}));
    // "add" sets no condition, so it is offered even when the callback refuses everything. The
    // separator carries the same condition as "edit" and goes with it, which keeps a lone line out
    // of the popup.
    EXPECT_EQ(ids(popup_rows(TABLE, LIST, [](int) { return false; })), std::vector<std::string_view>{"add"});
    EXPECT_TRUE(popup_rows(TABLE, 0, [](int) { return true; }).empty()) << "popup 0 is no popup";
    EXPECT_EQ(row_of(TABLE, std::string_view("health"))->label, "Health");
    EXPECT_EQ(row_of(TABLE, std::string_view("nothing")), nullptr);
}

}  // namespace
}  // namespace quill::gui
