/*
 * Lays out the creator window's commands as one table and turns a key press into one of them. The
 * menu bar and the key hook both draw on that table, so a command's menu place, shown accelerator,
 * key binding, handler and failure caption sit together in its row. A key press goes in with a
 * flag for the explorer's focus, is matched against the rows by the shared gui matcher, and comes
 * out as a command id or nothing. Nothing here runs a handler: the rows only hold member pointers,
 * which need a CreatorCommands object to be called on. The order of the rows matters twice, for
 * the menus and for which row wins a key.
 */
#include "creator_ui/inform/creator_keys.h"

#include "creator_ui/inform/creator_commands.h"

namespace quill::creator_ui {
namespace {

using C = CreatorCommand;
using gui::ctrl_key;
using gui::ctrl_shift_key;
using gui::Modifier;
using gui::StockItem;

// Builds the key binding for a function-key row, where only Ctrl can be made to matter. A row that
// shares its key with another must pass UP or DOWN: F8 with UP builds the game and F8 with DOWN
// checks story health, so one press cannot fit both. F9 has a single row and keeps the default
// ANY, so Ctrl+F9 previews as plain F9 does.
constexpr gui::KeyBinding FUNCTION_KEY(int code, Modifier ctrl = Modifier::ANY) {
    // The order is key code, Ctrl, Shift, Alt, then the focus asked for. Shift and Alt stay at
    // ANY, so Shift+F8 still builds the game, and the closing 0 ties the row to no particular
    // focus.
    return {code, ctrl, Modifier::ANY, Modifier::ANY, 0};
}

}  // namespace

// Hands out the same table on each call, built once on the first. Callers may keep the reference
// or pointers to rows, since the vector is const and lives until the program ends.
const std::vector<CreatorCommandRow>& creator_command_table() {
    using K = CreatorCommands;
    // A row that sets only .menu names no command and has no handler; it stands between groups in
    // that menu, so code walking the table must not treat each row as runnable. The accelerator
    // text and .key are written separately and have to be changed together, or the menu would show
    // one key while the hook answers another. Rows without .key, such as Ctrl+E and Ctrl+Shift+Q,
    // depend on the accelerator text itself for matching. The designated initialisers must keep
    // the order of the row type's members, as C++20 requires, so .key comes before .stock and .run
    // before .failure.
    static const std::vector<CreatorCommandRow> table = {
        {.id = C::NEW_PROJECT, .menu = "&File", .label = "New project", .accelerator = "Ctrl+N",
         .stock = StockItem::NEW, .run = &K::new_project, .failure = "Could not create project"},
        {.id = C::OPEN_PROJECT, .menu = "&File", .label = "Open project", .accelerator = "Ctrl+O",
         .stock = StockItem::OPEN, .run = &K::open_project, .failure = "Could not open project"},
        {.id = C::SAVE, .menu = "&File", .label = "Save project", .accelerator = "Ctrl+S", .stock = StockItem::SAVE,
         .run = &K::save, .failure = "Could not save project"},
        {.menu = "&File"},
        // Not forced: the close handling may keep the window open.
        {.id = C::CLOSE, .menu = "&File", .label = "Close creator", .accelerator = "Alt+F4", .stock = StockItem::CLOSE,
         .run = &K::close_window, .failure = "Could not close the creator"},

        {.id = C::SEARCH_EVERYWHERE, .menu = "&Edit", .label = "Search project...", .accelerator = "Ctrl+Shift+F",
         .key = ctrl_shift_key('F'), .stock = StockItem::FIND, .run = &K::search_everywhere,
         .failure = "Could not search the project"},
        {.id = C::RENAME_PROJECT_ITEM, .menu = "&Edit", .label = "Rename selected item...",
         .accelerator = "Ctrl+Shift+N", .key = ctrl_shift_key('N'), .run = &K::rename_project_item,
         .failure = "Could not rename project item"},

        {.id = C::TOGGLE_SOURCE_VIEW, .menu = "&View", .label = "View Inform source", .check = true,
         .run = &K::toggle_source_view, .failure = "Could not show the Inform source"},
        {.id = C::FOCUS_EXPLORER, .menu = "&View", .label = "Focus project explorer", .accelerator = "Ctrl+Shift+E",
         .key = ctrl_shift_key('E'), .run = &K::focus_explorer, .failure = "Could not focus the project explorer"},

        {.id = C::ADD_ROOM, .menu = "&Add", .label = "Room...", .accelerator = "Ctrl+Shift+R",
         .key = ctrl_shift_key('R'), .run = &K::add_room, .failure = "Could not add room"},
        {.id = C::ADD_DIRECTION, .menu = "&Add", .label = "Direction pair...", .run = &K::add_direction,
         .failure = "Could not add directions"},
        {.id = C::ADD_OBJECT, .menu = "&Add", .label = "Object...", .accelerator = "Ctrl+Shift+O",
         .key = ctrl_shift_key('O'), .run = &K::add_object, .failure = "Could not add object"},
        {.id = C::CONNECT_ROOMS, .menu = "&Add", .label = "Room connection...", .accelerator = "Ctrl+Shift+C",
         .key = ctrl_shift_key('C'), .run = &K::connect_rooms, .failure = "Could not connect rooms"},
        {.id = C::ADD_DOOR, .menu = "&Add", .label = "Door...", .accelerator = "Ctrl+Shift+D",
         .key = ctrl_shift_key('D'), .run = &K::add_door, .failure = "Could not add door"},
        {.id = C::ADD_REGION, .menu = "&Add", .label = "Region...", .accelerator = "Ctrl+Shift+G",
         .key = ctrl_shift_key('G'), .run = &K::add_region, .failure = "Could not add region"},
        {.menu = "&Add"},
        {.id = C::ADD_CHARACTER, .menu = "&Add", .label = "Character...", .accelerator = "Ctrl+Shift+P",
         .key = ctrl_shift_key('P'), .run = &K::add_character, .failure = "Could not add character"},
        {.id = C::ADD_CONVERSATION, .menu = "&Add", .label = "Conversation topic...", .accelerator = "Ctrl+Shift+T",
         .key = ctrl_shift_key('T'), .run = &K::add_conversation, .failure = "Could not add conversation topic"},
        {.id = C::ADD_PUZZLE, .menu = "&Add", .label = "Puzzle...", .accelerator = "Ctrl+Shift+U",
         .key = ctrl_shift_key('U'), .run = &K::add_puzzle, .failure = "Could not add puzzle"},
        {.id = C::ADD_VERB, .menu = "&Add", .label = "Verb / action...", .accelerator = "Ctrl+Shift+A",
         .key = ctrl_shift_key('A'), .run = &K::add_verb, .failure = "Could not add verb"},
        {.menu = "&Add"},
        {.id = C::ADD_VARIABLE, .menu = "&Add", .label = "Variable...", .accelerator = "Ctrl+Shift+V",
         .key = ctrl_shift_key('V'), .run = &K::add_variable, .failure = "Could not add variable"},
        {.id = C::ADD_STORY_LOGIC, .menu = "&Add", .label = "Story logic...", .accelerator = "Ctrl+Shift+L",
         .key = ctrl_shift_key('L'), .run = &K::add_story_logic, .failure = "Could not add story logic"},
        {.id = C::MANAGE_STORY_EVENTS, .menu = "&Add", .label = "Manage story events...", .accelerator = "Ctrl+E",
         .run = &K::manage_story_events, .failure = "Could not manage story events"},
        {.id = C::ADD_QUEST, .menu = "&Add", .label = "Quest...", .accelerator = "Ctrl+Shift+Q", .run = &K::add_quest,
         .failure = "Could not add quest"},
        {.menu = "&Add"},
        {.id = C::RUN_STORY_WIZARD, .menu = "&Add", .label = "Story wizard...", .accelerator = "Ctrl+Shift+W",
         .key = ctrl_shift_key('W'), .run = &K::run_story_wizard, .failure = "Could not create starter story"},

        {.id = C::BUILD_GAME, .menu = "&Build", .label = "Build game", .accelerator = "F8",
         .key = FUNCTION_KEY(gui::KEY_F8, Modifier::UP), .run = &K::build_game, .failure = "Could not build game"},
        {.id = C::PREVIEW_PLAY, .menu = "&Build", .label = "Preview or play", .accelerator = "F9",
         .key = FUNCTION_KEY(gui::KEY_F9), .run = &K::preview_play, .failure = "Could not build game"},
        {.id = C::CHECK_STORY_HEALTH, .menu = "&Build", .label = "Check Story Health", .accelerator = "Ctrl+F8",
         .key = FUNCTION_KEY(gui::KEY_F8, Modifier::DOWN), .run = &K::check_story_health,
         .failure = "Could not check story health"},
        {.menu = "&Build"},
        {.id = C::SHOW_DEVELOPMENT_STUDIO, .menu = "&Build", .label = "Development Studio...",
         .accelerator = "Ctrl+F10", .key = FUNCTION_KEY(gui::KEY_F10, Modifier::DOWN),
         .run = &K::show_development_studio, .failure = "Development Studio"},
        {.id = C::SHOW_RELEASE_CENTER, .menu = "&Build", .label = "Release Centre...", .accelerator = "Ctrl+F11",
         .key = FUNCTION_KEY(gui::KEY_F11, Modifier::DOWN), .run = &K::show_release_center,
         .failure = "Release Centre"},
        {.id = C::CHOOSE_OUTPUT_FORMAT, .menu = "&Build", .label = "Output format...", .run = &K::choose_output_format,
         .failure = "Could not save project"},
        {.id = C::CHOOSE_INFORM_FOLDER, .menu = "&Build", .label = "Choose the Inform folder...",
         .run = &K::choose_inform_folder, .failure = "Could not choose the Inform folder"},

        {.id = C::REFRESH_STRUCTURE, .menu = "&Project", .label = "Refresh project explorer", .accelerator = "F5",
         .stock = StockItem::REFRESH, .run = &K::refresh_structure,
         .failure = "Could not refresh the project explorer"},
        {.id = C::SHOW_WORLD_MAP, .menu = "&Project", .label = "Explore world map...", .accelerator = "Ctrl+M",
         .key = ctrl_key('M', Modifier::UP), .run = &K::show_world_map, .failure = "Could not show the world map"},
        {.id = C::CHOOSE_MODE, .menu = "&Project", .label = "Authoring mode...", .run = &K::choose_mode,
         .failure = "Could not change the authoring mode"},
        {.id = C::TEACH_ME, .menu = "&Project", .label = "Teach me what to add next...", .run = &K::teach_me,
         .failure = "What to try next"},

        {.id = C::SHOW_HELP, .menu = "&Help", .label = "Creator help", .accelerator = "F1", .stock = StockItem::HELP,
         .run = &K::show_help, .failure = "Creator help"},

        // Shift+F10 (Ctrl not looked at) in the explorer; the Menu key reaches
        // the explorer as its own event.
        {.id = C::STRUCTURE_CONTEXT_MENU, .label = "Item menu",
         .key = {gui::KEY_F10, Modifier::ANY, Modifier::DOWN, Modifier::ANY, EXPLORER_FOCUS},
         .run = &K::_show_structure_context_menu, .failure = "Could not open the item menu"},
        // Delete in the explorer, as the item menu's Delete... does.
        {.id = C::DELETE_STRUCTURE_ITEM, .label = "Delete item",
         .key = {gui::KEY_DELETE, Modifier::UP, Modifier::UP, Modifier::UP, EXPLORER_FOCUS},
         .run = &K::_delete_structure_item_by_key, .failure = "Could not delete item"},
    };
    // Position decides between rows that accept the same press. Ctrl+Shift+F10 in the explorer
    // fits both F10 rows, because the Development Studio row ignores Shift and the item menu row
    // ignores Ctrl; the studio row stands earlier and is the one found. Moving the two explorer
    // rows up would change that.
    return table;
}

// Only looks the command up; running it, and showing its failure caption, is left to the caller.
// An empty result means no row took the key, and the caller should then let the press go on to the
// control that has the focus.
std::optional<CreatorCommand> creator_shortcut(const CreatorKeyPress& key, bool explorer_focused) {
    // The flag becomes the focus number the rows are compared with: 1 for the explorer, 0 for
    // anywhere else. Two rows ask for 1, the item menu on Shift+F10 and Delete with Ctrl, Shift
    // and Alt all up. So Delete pressed in the explorer gives DELETE_STRUCTURE_ITEM, while the
    // same key in the source editor arrives with 0, does not fit that row, and remains an ordinary
    // editing key. Passing the flag wrongly as true would turn a Delete typed in the text into a
    // request to delete the selected item.
    return gui::command_for_key(creator_command_table(), key, explorer_focused ? EXPLORER_FOCUS : 0);
}

}  // namespace quill::creator_ui
