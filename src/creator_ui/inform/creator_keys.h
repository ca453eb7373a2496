#pragma once
// The creator window's keyboard hook, kept free of the GUI toolkit: which of
// the window's commands a key press runs, beside the menu accelerators that
// carry most of the same keys. The window translates the toolkit's key event
// and carries the command out. Pure; any thread.
#include <optional>

#include "gui/command_table.h"

namespace quill::creator_ui {

// Every command the creator window's menus and keys reach.
enum class CreatorCommand {
    NEW_PROJECT,
    OPEN_PROJECT,
    SAVE,
    CLOSE,
    SEARCH_EVERYWHERE,
    RENAME_PROJECT_ITEM,
    TOGGLE_SOURCE_VIEW,
    FOCUS_EXPLORER,
    ADD_ROOM,
    ADD_DIRECTION,
    ADD_OBJECT,
    CONNECT_ROOMS,
    ADD_DOOR,
    ADD_REGION,
    ADD_CHARACTER,
    ADD_CONVERSATION,
    ADD_PUZZLE,
    ADD_VERB,
    ADD_VARIABLE,
    ADD_STORY_LOGIC,
    MANAGE_STORY_EVENTS,
    ADD_QUEST,
    RUN_STORY_WIZARD,
    BUILD_GAME,
    PREVIEW_PLAY,
    CHECK_STORY_HEALTH,
    SHOW_DEVELOPMENT_STUDIO,
    SHOW_RELEASE_CENTER,
    CHOOSE_OUTPUT_FORMAT,
    REFRESH_STRUCTURE,
    SHOW_WORLD_MAP,
    CHOOSE_MODE,
    TEACH_ME,
    SHOW_HELP,
    STRUCTURE_CONTEXT_MENU,
};

using gui::KEY_F10;
using gui::KEY_F11;
using gui::KEY_F8;
using gui::KEY_F9;
using CreatorKeyPress = gui::KeyPress;

// The command of the first row of the hook's table that the key matches, or
// none, when the key is left to the focused control and the menu
// accelerators. Shift+F10 (Ctrl not looked at) opens the explorer's item menu
// only while the explorer has the focus; no other row looks at the focus.
// Letter rows take Ctrl and Shift down (Ctrl+M: Ctrl down, Shift up), Alt
// never looked at; the function-key rows look only at the modifiers they name.
std::optional<CreatorCommand> creator_shortcut(const CreatorKeyPress& key, bool explorer_focused);

}  // namespace quill::creator_ui
