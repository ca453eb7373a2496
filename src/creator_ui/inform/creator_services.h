#pragma once
// The toolkit's side of the creator's command core: the real wizards behind
// CreatorDialogs, and the creator window as the core's CreatorShell.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/defs.h>
#include <wx/window.h>

#include "creator_ui/inform/creator_commands.h"
#include "dialogs/wx_prompter.h"
#include "gui/dialog_kit.h"

namespace quill::creator_ui {

// A dialog's answer after OK, nothing after any other ending. The dialog
// lives on the caller's frame: gone on every way out, a throw included.
template <typename Dialog>
auto answer_of(Dialog& dialog) -> std::optional<decltype(dialog.values())> {
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.values();
}

// The same, with the command's test run on OK before the dialog closes (the
// kit's check_on_ok): a refused answer leaves the wizard open as it was.
template <typename Dialog, typename Answers>
std::optional<Answers> answer_of(Dialog& dialog, const AnswerCheck<Answers>& check) {
    if (check.test) gui::check_on_ok(&dialog, check.caption, [&dialog, &check] { check.test(dialog.values()); });
    return answer_of(dialog);
}

class CreatorWindow;

// The landed wizards, each parented to one window, shown modally once and
// destroyed when the call returns, whatever happens in it.
class WxCreatorDialogs final : public CreatorDialogs {
public:
    explicit WxCreatorDialogs(wxWindow* parent) : _parent(parent) {}

    std::optional<RoomAnswers> room(const std::vector<std::string>& rooms,
                                    const std::vector<std::string>& direction_names,
                                    const AnswerCheck<RoomAnswers>& check) override;
    std::optional<DirectionAnswers> direction(const AnswerCheck<DirectionAnswers>& check) override;
    std::optional<ObjectAnswers> object(const std::vector<std::string>& locations,
                                        const std::vector<std::string>& lock_targets,
                                        const AnswerCheck<ObjectAnswers>& check) override;
    std::optional<ConnectionAnswers> connection(const std::vector<std::string>& room_names,
                                                const std::vector<std::string>& direction_names,
                                                const AnswerCheck<ConnectionAnswers>& check) override;
    std::optional<DoorAnswers> door(const std::vector<std::string>& room_names,
                                    const std::vector<std::string>& object_names,
                                    const std::vector<std::string>& direction_names,
                                    const AnswerCheck<DoorAnswers>& check) override;
    std::optional<RegionAnswers> region(const std::vector<std::string>& room_names,
                                        const AnswerCheck<RegionAnswers>& check) override;

    // Build, story health and test runs (creator_services_build.cpp).
    std::optional<int> output_format(const std::vector<std::string>& choices, int preselected) override;
    void build_results(const std::vector<BuildProblem>& problems, const std::string& raw_output,
                       const LineJumpCallback& on_jump) override;
    void story_health(const std::vector<HealthIssue>& issues, const LineJumpCallback& on_jump) override;
    void compare_transcripts(const std::filesystem::path& previous, const std::filesystem::path& current) override;
    std::optional<std::filesystem::path> inform_folder(const std::filesystem::path& start) override;
    // ---- Characters, conversations, verbs, variables, story logic and the
    // starter story (creator_services_story.cpp)
    std::optional<CharacterAnswers> character(const std::vector<std::string>& room_names,
                                              const AnswerCheck<CharacterAnswers>& check) override;
    std::optional<ConversationAnswers> conversation(const std::vector<std::string>& people_names,
                                                    const AnswerCheck<ConversationAnswers>& check) override;
    std::optional<VerbAnswers> verb(const AnswerCheck<VerbAnswers>& check) override;
    std::optional<VariableAnswers> variable(const AnswerCheck<VariableAnswers>& check) override;
    std::optional<ManagedLogicRule> story_logic(const LogicContext& names, const std::vector<std::string>& quests,
                                                const std::optional<ManagedLogicRule>& rule,
                                                const AnswerCheck<ManagedLogicRule>& check) override;
    std::optional<ManagedQuest> quest(const std::vector<std::string>& objects,
                                      const AnswerCheck<ManagedQuest>& check) override;
    std::optional<PuzzleAnswers> puzzle(const std::vector<std::string>& subjects,
                                        const std::vector<std::string>& targets,
                                        const std::vector<std::string>& people,
                                        const AnswerCheck<PuzzleAnswers>& check) override;
    std::optional<StoryWizardOptions> story_wizard(const std::string& title, const std::string& author,
                                                   const AnswerCheck<StoryWizardOptions>& check) override;
    // The three action buttons bound to this pass's browser only: each sets
    // the pass's action and ends the browser with OK.
    EventBrowserPass event_browser(const std::vector<LogicBlockLocation>& blocks) override;
    // ---- Edit forms, world map, project search and renaming
    std::optional<RoomAnswers> edit_room(const RoomAnswers& initial, const std::vector<std::string>& rooms,
                                         const std::vector<std::string>& direction_names,
                                         const AnswerCheck<RoomAnswers>& check) override;
    std::optional<DirectionAnswers> edit_direction(const DirectionAnswers& initial,
                                                   const AnswerCheck<DirectionAnswers>& check) override;
    std::optional<CharacterAnswers> edit_character(const std::vector<std::string>& room_names,
                                                   const CharacterAnswers& initial,
                                                   const AnswerCheck<CharacterAnswers>& check) override;
    void world_map(const WorldSummary& summary, const LineJumpCallback& jump_to_line) override;
    void search(const std::string& source, const LineJumpCallback& jump_to_line) override;
    std::optional<RenameItemValues> rename(const std::vector<std::string>& names, const std::string& selected,
                                           const AnswerCheck<RenameItemValues>& check) override;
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
    void show_status_quietly(const std::string& text) override;
    void _restore_explorer_focus() override;
    void select_explorer_place(const ExplorerPlace& place) override;
    std::optional<ExplorerItemData> selected_record() const override;
    void set_caret(std::size_t offset) override;
    void focus_editor() override;
    void show_source() override;

    // Build, play, story health and test runs (creator_services_build.cpp).
    CreatorProject* project() override;
    bool dirty() const override;
    bool save() override;
    std::filesystem::path application_directory() const override;
    std::filesystem::path data_directory() const override;
    PlayGameCallback play_game() const override;
    RunTestCallback run_test_game() const override;
    void announce_before_blocking(const std::string& text) override;
    TestRunCompleteCallback test_run_completion(const std::filesystem::path& project_root,
                                                const std::string& test_name) override;
    // ---- The project record's title and author
    std::string project_title() const override;
    std::string project_author() const override;
    void set_project_title_author(const std::string& title, const std::string& author) override;
    // ---- The explorer's item menu
    // Beside the selected node (or the tree's corner), the choice returned
    // as an id, so that no handler outlives the menu.
    std::optional<StructureMenuCommand> popup_structure_menu(const std::vector<StructureMenuEntry>& entries) override;
    // ---- Authoring modes, guidance, the Release Centre and the studio
    CreatorProject* project_record() override;
    bool is_dirty() const override;
    void set_dirty(bool changed) override;
    void _update_title() override;
    void refresh_structure() override;
    void set_source_quietly(const std::string& text) override;
    void set_editor_name(const std::string& name) override;
    void run_command(CreatorCommand command) override;
    std::function<void(const TestScript&)> saved_test_runner() override;
    // ---- The window's own commands
    void new_project() override;
    void open_project() override;
    void close_window() override;
    void toggle_source_view() override;
    void focus_explorer() override;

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

// The same for a command that takes arguments, given as a call on the core.
void run_creator_call(CreatorWindow& window, const std::string& caption,
                      const std::function<void(CreatorCommands&)>& call);

}  // namespace quill::creator_ui
