// The gamebook window's key column, read from its command table without a
// window: which command each key runs, and which keys go on to the control.
#include "creator_ui/gamebook/window.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include <wx/frame.h>

namespace quill::creator_ui::gamebook {
namespace {

// Looks up each key with the focus it is pressed in. The table needs both: Delete is a command in
// the passage list and an ordinary editing key in a field.
TEST(GamebookWindowKeys, TheHookRunsTheFirstMatchingRowAndLetsTheRestGo) {
    struct Case {
        const char* what;
        // The flags after the key are Ctrl, Shift and Alt, in that order, and default to not
        // pressed: {gui::KEY_F9, false, true} is Shift+F9.
        gui::KeyPress key;
        // Says which list has the focus; 0 stands for neither of the two.
        int focus;
        // No value means that the table does not claim the key, so the control gets it.
        std::optional<std::string_view> command;
    };
    // Letters match in either case. Neighbouring rows pin down Shift: Ctrl+Shift+V adds a
    // variable, while plain Ctrl+V has to stay free for pasting.
    const std::vector<Case> cases = {
        {"Ctrl+S", {'S', true}, 0, "save"},
        {"Ctrl+Shift+s", {'s', true, true}, 0, "save"},
        {"Ctrl+Shift+E", {'E', true, true}, 0, "edit_passage"},
        {"Ctrl+Shift+P", {'P', true, true}, 0, "add_passage"},
        {"Ctrl+P", {'P', true}, 0, std::nullopt},
        {"Ctrl+Alt+Shift+c", {'c', true, true, true}, 0, "add_choice"},
        {"Ctrl+C", {'C', true}, 0, std::nullopt},
        {"Ctrl+Shift+V", {'V', true, true}, 0, "add_variable"},
        {"Ctrl+V", {'V', true}, 0, std::nullopt},
        {"Ctrl+X", {'X', true}, 0, std::nullopt},
        {"Ctrl+A", {'A', true}, 0, std::nullopt},
        {"Ctrl+Shift+F8", {gui::KEY_F8, true, true}, 0, "health"},
        {"F8", {gui::KEY_F8}, 0, std::nullopt},
        {"Shift+F9", {gui::KEY_F9, false, true}, 0, "preview"},
        {"Ctrl+F11", {gui::KEY_F11, true}, 0, "release"},
        {"Shift+F10 in the passages", {gui::KEY_F10, false, true}, PASSAGE_LIST, "passage_popup"},
        {"Ctrl+Shift+F10 in the choices", {gui::KEY_F10, true, true}, CHOICE_LIST, "choice_popup"},
        {"Shift+F10 in a field", {gui::KEY_F10, false, true}, 0, std::nullopt},
        {"F10 in the passages", {gui::KEY_F10}, PASSAGE_LIST, std::nullopt},
        {"Delete in the passages", {gui::KEY_DELETE}, PASSAGE_LIST, "delete_passage"},
        {"Delete in a field", {gui::KEY_DELETE}, 0, std::nullopt},
        {"Shift+Delete in the passages", {gui::KEY_DELETE, false, true}, PASSAGE_LIST, std::nullopt},
        {"Escape", {27}, PASSAGE_LIST, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(gui::command_for_key(GamebookWindow::command_table(), c.key, c.focus), c.command);
    }
}

}  // namespace
}  // namespace quill::creator_ui::gamebook
