#pragma once
// The toolkit's side of the creator's command core: the real wizards behind
// CreatorDialogs, and the creator window as the core's CreatorShell.
#include <cstddef>
#include <functional>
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

    // ---- Authoring modes, the Release Centre and the studio
    std::optional<std::string> authoring_mode(const std::string& current) override;
    bool release_centre(CreatorProject& project, const std::vector<ReleaseCheck>& checks,
                        const ReleaseBuilder& build_release) override;
    void development_studio(DevelopmentStore& store, const SnapshotRestorer& on_restore,
                            const std::function<void(const TestScript&)>& on_run_test) override;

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

    // ---- Authoring modes, guidance, the Release Centre and the studio
    CreatorProject* project_record() override;
    bool is_dirty() const override;
    void set_dirty(bool changed) override;
    bool save() override;
    void _update_title() override;
    void refresh_structure() override;
    void set_source_quietly(const std::string& text) override;
    void set_editor_name(const std::string& name) override;
    void run_command(CreatorCommand command) override;
    std::function<void(const TestScript&)> saved_test_runner() override;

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
