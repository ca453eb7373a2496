#pragma once
// The toolkit's side of the creator's command core: the real wizards behind
// CreatorDialogs, and the creator window as the core's CreatorShell.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <wx/window.h>

#include "creator_ui/creator_commands.h"
#include "dialogs/wx_prompter.h"

namespace quill::creator_ui {

class CreatorWindow;

// The landed wizards, each parented to one window, shown modally once and
// destroyed when the call returns, whatever happens in it.
class WxCreatorDialogs final : public CreatorDialogs {
public:
    explicit WxCreatorDialogs(wxWindow* parent) : _parent(parent) {}

    std::optional<RoomAnswers> room(const std::vector<std::string>& rooms,
                                    const std::vector<std::string>& direction_names) override;
    std::optional<DirectionAnswers> direction() override;
    std::optional<ObjectAnswers> object(const std::vector<std::string>& locations,
                                        const std::vector<std::string>& lock_targets) override;
    std::optional<ConnectionAnswers> connection(const std::vector<std::string>& room_names,
                                                const std::vector<std::string>& direction_names) override;
    std::optional<DoorAnswers> door(const std::vector<std::string>& room_names,
                                    const std::vector<std::string>& object_names,
                                    const std::vector<std::string>& direction_names) override;
    std::optional<RegionAnswers> region(const std::vector<std::string>& room_names) override;

    // ---- Edit forms, world map, project search and renaming
    std::optional<RoomAnswers> edit_room(const RoomAnswers& initial, const std::vector<std::string>& rooms,
                                         const std::vector<std::string>& direction_names) override;
    std::optional<DirectionAnswers> edit_direction(const DirectionAnswers& initial) override;
    std::optional<CharacterAnswers> edit_character(const std::vector<std::string>& room_names,
                                                   const CharacterAnswers& initial) override;
    void world_map(const WorldSummary& summary, const LineJumpCallback& jump_to_line) override;
    void search(const std::string& source, const LineJumpCallback& jump_to_line) override;
    std::optional<RenameItemValues> rename(const std::vector<std::string>& names,
                                           const std::string& selected) override;

private:
    wxWindow* _parent;
};

// The creator window as its commands see it.
class WindowCreatorShell final : public CreatorShell {
public:
    explicit WindowCreatorShell(CreatorWindow& window) : _window(window) {}

    bool has_project() const override;
    std::string source_text() const override;
    void _insert_generated(const std::string& full_source) override;
    void set_status(const std::string& text) override;
    void _restore_explorer_focus() override;
    std::optional<ExplorerItemData> selected_record() const override;
    void set_caret(std::size_t offset) override;
    void focus_editor() override;
    void show_source() override;

    // ---- The explorer's item menu
    // Beside the selected node (or the tree's corner), the choice returned
    // as an id, so that no handler outlives the menu.
    std::optional<StructureMenuCommand> popup_structure_menu(const std::vector<StructureMenuEntry>& entries) override;

private:
    CreatorWindow& _window;
};

// The core over one window, with the window's own prompter and wizards.
class WindowCommandCore {
public:
    explicit WindowCommandCore(CreatorWindow& window);
    CreatorCommands& commands() { return _commands; }

private:
    WindowCreatorShell _shell;
    WxPrompter _prompter;
    WxCreatorDialogs _dialogs;
    CreatorCommands _commands;
};

// Runs one command of the core over the window. The core catches what its
// commands expect; anything else is shown under `caption`, since no error
// may leave a toolkit event handler.
void run_creator_command(CreatorWindow& window, const std::string& caption, void (CreatorCommands::*command)());

}  // namespace quill::creator_ui
