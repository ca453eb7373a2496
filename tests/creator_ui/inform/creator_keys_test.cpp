/*
 * Runs creator_shortcut over a table of key presses and compares the command it returns for each,
 * where nullopt means the key is passed on. letter_cases() derives three cases from each
 * Ctrl+Shift letter, and the test appends hand-written ones for function keys, Delete, other
 * modifier mixes and the focus. Each case carries its own explorer flag, so no window or real
 * focus is needed.
 */
#include "creator_ui/inform/creator_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quill::creator_ui {
namespace {

using C = CreatorCommand;

// Rows fill the fields by position, so adding or reordering a field means going through each
// initialiser below.
struct Case {
    // Printed on a failed comparison, since one EXPECT_EQ serves the whole table.
    std::string keys;
    CreatorKeyPress press;
    bool explorer_focused;
    std::optional<CreatorCommand> expected;
};

// Names for explorer_focused, so that a row does not carry a bare true or false.
constexpr bool IN_EXPLORER = true, ELSEWHERE = false;

// After the code the flags stand in the order Ctrl, Shift, Alt. Other mixes are written out in the
// table, as {'R', true, true, true} for Ctrl+Alt+Shift+R.
CreatorKeyPress ctrl_shift(int code) { return {code, true, true, false}; }
CreatorKeyPress ctrl(int code) { return {code, true, false, false}; }
CreatorKeyPress shift(int code) { return {code, false, true, false}; }
CreatorKeyPress alt(int code) { return {code, false, false, true}; }
CreatorKeyPress plain(int code) { return {code, false, false, false}; }

// Each Ctrl+Shift letter row, by its upper- and its lower-case code.
std::vector<Case> letter_cases() {
    // Fifteen rows give 45 cases. Ctrl+Shift+Q is not among them; it stands in the test's own
    // table.
    const std::vector<std::pair<char, C>> rows = {
        {'E', C::FOCUS_EXPLORER},   {'R', C::ADD_ROOM},         {'O', C::ADD_OBJECT},
        {'C', C::CONNECT_ROOMS},    {'D', C::ADD_DOOR},         {'G', C::ADD_REGION},
        {'P', C::ADD_CHARACTER},    {'T', C::ADD_CONVERSATION}, {'U', C::ADD_PUZZLE},
        {'A', C::ADD_VERB},         {'V', C::ADD_VARIABLE},     {'L', C::ADD_STORY_LOGIC},
        {'W', C::RUN_STORY_WIZARD}, {'F', C::SEARCH_EVERYWHERE}, {'N', C::RENAME_PROJECT_ITEM},
    };
    std::vector<Case> cases;
    for (const auto& [letter, command] : rows) {
        // Keeps the distance from 'A': 'E' lies 4 past it, and 4 past 'a' is 'e'. The sum is an
        // int, hence the cast back.
        const char lower = static_cast<char>(letter - 'A' + 'a');
        // The upper-case code is tried outside the explorer and the lower-case one inside it, so
        // two cases cover both codes and both focus states.
        cases.push_back({std::string("Ctrl+Shift+") + letter, ctrl_shift(letter), ELSEWHERE, command});
        cases.push_back({std::string("Ctrl+Shift+") + lower, ctrl_shift(lower), IN_EXPLORER, command});
        // The letter without Shift is the control's, or a File menu's.
        const std::optional<CreatorCommand> plain_ctrl = letter == 'E'   ? std::optional(C::MANAGE_STORY_EVENTS)
                                                         : letter == 'O' ? std::optional(C::OPEN_PROJECT)
                                                         : letter == 'N' ? std::optional(C::NEW_PROJECT)
                                                                         : std::nullopt;
        // Without Shift the letter must not fall into its Ctrl+Shift row: Ctrl+R expects nullopt,
        // and Ctrl+E expects MANAGE_STORY_EVENTS, not FOCUS_EXPLORER.
        cases.push_back({std::string("Ctrl+") + letter, ctrl(letter), ELSEWHERE, plain_ctrl});
    }
    return cases;
}

TEST(CreatorShortcut, EachRowAndTheKeysThatPassOn) {
    std::vector<Case> cases = letter_cases();
    // Neighbouring rows often differ in one modifier or in the focus alone, to pin where a rule
    // stops: Ctrl+Shift+F10 opens the item menu in the explorer but the studio elsewhere.
    const std::vector<Case> others = {
        {"Shift+F10 in the explorer", shift(KEY_F10), IN_EXPLORER, C::STRUCTURE_CONTEXT_MENU},
        {"Ctrl+Shift+F10 in the explorer", ctrl_shift(KEY_F10), IN_EXPLORER, C::STRUCTURE_CONTEXT_MENU},
        {"Shift+F10 elsewhere", shift(KEY_F10), ELSEWHERE, std::nullopt},
        // Delete in the explorer deletes its item; elsewhere it is the field's.
        {"Delete in the explorer", plain(gui::KEY_DELETE), IN_EXPLORER, C::DELETE_STRUCTURE_ITEM},
        {"Delete elsewhere", plain(gui::KEY_DELETE), ELSEWHERE, std::nullopt},
        {"Ctrl+Delete in the explorer", ctrl(gui::KEY_DELETE), IN_EXPLORER, std::nullopt},
        {"Shift+Delete in the explorer", shift(gui::KEY_DELETE), IN_EXPLORER, std::nullopt},
        {"Ctrl+Shift+F10 elsewhere", ctrl_shift(KEY_F10), ELSEWHERE, C::SHOW_DEVELOPMENT_STUDIO},
        {"F10 in the explorer", plain(KEY_F10), IN_EXPLORER, std::nullopt},
        {"Ctrl+F10 in the explorer", ctrl(KEY_F10), IN_EXPLORER, C::SHOW_DEVELOPMENT_STUDIO},
        {"Ctrl+Alt+Shift+R", {'R', true, true, true}, ELSEWHERE, C::ADD_ROOM},
        {"Ctrl+M", ctrl('M'), ELSEWHERE, C::SHOW_WORLD_MAP},
        {"Ctrl+m", ctrl('m'), IN_EXPLORER, C::SHOW_WORLD_MAP},
        {"Ctrl+Alt+M", {'M', true, false, true}, ELSEWHERE, C::SHOW_WORLD_MAP},
        {"Ctrl+Shift+M", ctrl_shift('M'), ELSEWHERE, std::nullopt},
        {"Shift+M", shift('M'), ELSEWHERE, std::nullopt},
        {"Ctrl+F11", ctrl(KEY_F11), ELSEWHERE, C::SHOW_RELEASE_CENTER},
        {"Ctrl+Shift+F11", ctrl_shift(KEY_F11), ELSEWHERE, C::SHOW_RELEASE_CENTER},
        {"F11", plain(KEY_F11), ELSEWHERE, std::nullopt},
        {"F8", plain(KEY_F8), ELSEWHERE, C::BUILD_GAME},
        {"Shift+F8", shift(KEY_F8), ELSEWHERE, C::BUILD_GAME},
        {"Alt+F8", alt(KEY_F8), ELSEWHERE, C::BUILD_GAME},
        {"Ctrl+F8", ctrl(KEY_F8), ELSEWHERE, C::CHECK_STORY_HEALTH},
        {"Ctrl+Shift+F8", ctrl_shift(KEY_F8), ELSEWHERE, C::CHECK_STORY_HEALTH},
        {"F9", plain(KEY_F9), IN_EXPLORER, C::PREVIEW_PLAY},
        {"Ctrl+F9", ctrl(KEY_F9), ELSEWHERE, C::PREVIEW_PLAY},
        {"Shift+F9", shift(KEY_F9), ELSEWHERE, C::PREVIEW_PLAY},
        // The rows reached by their accelerators, wherever the focus is.
        {"Ctrl+N in the explorer", ctrl('N'), IN_EXPLORER, C::NEW_PROJECT},
        {"Ctrl+O", ctrl('o'), ELSEWHERE, C::OPEN_PROJECT},
        {"Ctrl+S", ctrl('S'), ELSEWHERE, C::SAVE},
        {"Alt+F4", alt(343), ELSEWHERE, C::CLOSE},
        {"Ctrl+E", ctrl('E'), IN_EXPLORER, C::MANAGE_STORY_EVENTS},
        {"Ctrl+Shift+Q", ctrl_shift('Q'), ELSEWHERE, C::ADD_QUEST},
        {"F5", plain(344), ELSEWHERE, C::REFRESH_STRUCTURE},
        {"F1", plain(340), ELSEWHERE, C::SHOW_HELP},
        {"Ctrl+Alt+N: not the accelerator", {'N', true, false, true}, ELSEWHERE, std::nullopt},
        {"Ctrl+A is the text's", ctrl('A'), ELSEWHERE, std::nullopt},
        {"Ctrl+V is the text's", ctrl('V'), ELSEWHERE, std::nullopt},
        // A shifted letter alone is typing.
        {"Shift+R", shift('R'), ELSEWHERE, std::nullopt},
        {"Alt+Shift+R", {'R', false, true, true}, ELSEWHERE, std::nullopt},
    };
    cases.insert(cases.end(), others.begin(), others.end());
    // EXPECT_EQ does not stop the loop, so one run reports each wrong row.
    for (const Case& test : cases)
        EXPECT_EQ(creator_shortcut(test.press, test.explorer_focused), test.expected) << test.keys;
}

}  // namespace
}  // namespace quill::creator_ui
