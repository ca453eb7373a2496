#pragma once
// The creator window's command table, kept free of the GUI toolkit: for each
// of the window's commands, where it stands in the seven menus, the
// accelerator shown beside it, the key the window's hook runs it by, and the
// command core's handler that carries it out (with the caption under which
// the window shows what the handler lets escape). The window builds its menu
// bar and key hook from the table; adding a command is a row here and its
// handler in CreatorCommands. Pure; any thread.
#include <optional>
#include <vector>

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
    CHOOSE_INFORM_FOLDER,
    REFRESH_STRUCTURE,
    SHOW_WORLD_MAP,
    CHOOSE_MODE,
    TEACH_ME,
    SHOW_HELP,
    STRUCTURE_CONTEXT_MENU,
    DELETE_STRUCTURE_ITEM,
};

using gui::KEY_F10;
using gui::KEY_F11;
using gui::KEY_F8;
using gui::KEY_F9;
using CreatorKeyPress = gui::KeyPress;

class CreatorCommands;

// A row of the creator window's table; its handler is the core's.
using CreatorCommandRow = gui::CommandRow<CreatorCommand, void (CreatorCommands::*)()>;

// The focus a row of the hook may ask for: the project explorer's.
inline constexpr int EXPLORER_FOCUS = 1;

// Every command, in menu order (the menus: File, Edit, View, Add, Build,
// Project, Help), the explorer's item menu last, in no menu.
const std::vector<CreatorCommandRow>& creator_command_table();

// The command of the first row of the hook's table that the key matches, or
// none, when the key is left to the focused control and the menu
// accelerators. Shift+F10 (Ctrl not looked at) opens the explorer's item menu
// only while the explorer has the focus; no other row looks at the focus.
// Letter rows take Ctrl and Shift down (Ctrl+M: Ctrl down, Shift up), Alt
// never looked at; the function-key rows look only at the modifiers they name.
// A row with no key is then run by its accelerator exactly (Ctrl+N, F5),
// unless a text control edits by the key (gui::command_for_key).
std::optional<CreatorCommand> creator_shortcut(const CreatorKeyPress& key, bool explorer_focused);

}  // namespace quill::creator_ui
