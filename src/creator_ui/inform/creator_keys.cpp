#include "creator_ui/inform/creator_keys.h"

namespace quill::creator_ui {
namespace {

struct LetterRow {
    char letter;  // upper case
    CreatorCommand command;
};

// Ctrl+Shift with a letter, in the order they are tried.
constexpr LetterRow CTRL_SHIFT_LETTERS[] = {
    {'E', CreatorCommand::FOCUS_EXPLORER},      {'R', CreatorCommand::ADD_ROOM},
    {'O', CreatorCommand::ADD_OBJECT},          {'C', CreatorCommand::CONNECT_ROOMS},
    {'D', CreatorCommand::ADD_DOOR},            {'G', CreatorCommand::ADD_REGION},
    {'P', CreatorCommand::ADD_CHARACTER},       {'T', CreatorCommand::ADD_CONVERSATION},
    {'U', CreatorCommand::ADD_PUZZLE},          {'A', CreatorCommand::ADD_VERB},
    {'V', CreatorCommand::ADD_VARIABLE},        {'L', CreatorCommand::ADD_STORY_LOGIC},
    {'W', CreatorCommand::RUN_STORY_WIZARD},    {'F', CreatorCommand::SEARCH_EVERYWHERE},
    {'N', CreatorCommand::RENAME_PROJECT_ITEM},
};

bool is_letter(int code, char upper) { return code == upper || code == upper - 'A' + 'a'; }

}  // namespace

std::optional<CreatorCommand> creator_shortcut(const CreatorKeyPress& key, bool explorer_focused) {
    const int code = key.code;
    if (code == KEY_F10 && key.shift && explorer_focused) return CreatorCommand::STRUCTURE_CONTEXT_MENU;
    if (key.ctrl && key.shift)
        for (const LetterRow& row : CTRL_SHIFT_LETTERS)
            if (is_letter(code, row.letter)) return row.command;
    if (key.ctrl && !key.shift && is_letter(code, 'M')) return CreatorCommand::SHOW_WORLD_MAP;
    if (key.ctrl) {
        if (code == KEY_F10) return CreatorCommand::SHOW_DEVELOPMENT_STUDIO;
        if (code == KEY_F11) return CreatorCommand::SHOW_RELEASE_CENTER;
        if (code == KEY_F8) return CreatorCommand::CHECK_STORY_HEALTH;
    }
    if (code == KEY_F8) return CreatorCommand::BUILD_GAME;
    if (code == KEY_F9) return CreatorCommand::PREVIEW_PLAY;
    return std::nullopt;
}

}  // namespace quill::creator_ui
