#pragma once
// The decisions of the creator window's commands, kept apart from the
// toolkit: the window is seen through CreatorShell, every box and question
// goes through the player's Prompter, and every creator dialog through
// CreatorDialogs, so that each command runs headless in a test with an
// in-memory window and scripted answers. GUI thread only.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "creator_ui/inform/build_diagnostics.h"
#include "creator_ui/common/callbacks.h"
#include "creator_ui/inform/creator_keys.h"
#include "creator_ui/inform/creator_shell.h"
#include "creator_ui/inform/development_studio.h"
#include "creator_ui/inform/directions.h"
#include "creator_ui/inform/inform_backend.h"
#include "creator_ui/inform/inform_characters.h"
#include "creator_ui/inform/inform_directions.h"
#include "creator_ui/inform/inform_doors.h"
#include "creator_ui/inform/inform_objects.h"
#include "creator_ui/inform/inform_rooms.h"
#include "creator_ui/inform/inform_verbs.h"
#include "creator_ui/inform/logic_blocks.h"
#include "creator_ui/inform/project_model.h"
#include "creator_ui/inform/puzzles.h"
#include "creator_ui/inform/release_center.h"
#include "creator_ui/inform/source_discovery.h"
#include "creator_ui/inform/story_health.h"
#include "creator_ui/inform/story_logic.h"
#include "creator_ui/inform/story_templates.h"
#include "creator_ui/inform/structure_menu.h"
#include "creator_ui/inform/wizard_rules.h"
#include "services/prompter.h"

namespace quill::creator_ui {

// The creator window as its commands see it.
class CreatorShell {
public:
    virtual ~CreatorShell() = default;
    // Whether an Inform project is open.
    virtual bool has_project() const = 0;
    // The editor's whole text.
    virtual std::string source_text() const = 0;
    // The one write-back of a command's complete new text: editor, caret at
    // the end, changed, explorer rebuilt; a command sets its result after it.
    virtual void _insert_generated(const std::string& full_source) = 0;
    // Announces a result on the creator's status line.
    virtual void set_status(const std::string& text) = 0;
    // Shows a result on the status line without announcing it: a message
    // box that follows says it.
    virtual void show_status_quietly(const std::string& text) { set_status(text); }
    // The focus back to the explorer shortly after.
    virtual void _restore_explorer_focus() = 0;
    // The explorer's row of the place selected (and its category opened),
    // saying nothing: the focus coming back lands on it, and the screen
    // reader reads it then. Nothing without such a row.
    virtual void select_explorer_place(const ExplorerPlace& place) { (void)place; }
    // The selected explorer node's record, a category node's too; nothing
    // when no node is selected.
    virtual std::optional<ExplorerItemData> selected_record() const = 0;
    // The editor's caret to a code-point offset, scrolled into view.
    virtual void set_caret(std::size_t offset) = 0;
    // The focus to the editor (shown first when hidden), where it stays once
    // the dialog that asked for it has gone.
    virtual void focus_editor() = 0;
    // Shows the source editor and focuses it.
    virtual void show_source() = 0;

    // ---- Build, play, story health and test runs (each has a default, so
    // that a shell without these commands need not say anything of them)

    // The open project's record, which the window keeps; null without one.
    virtual CreatorProject* project() { return nullptr; }
    // Whether the project has unsaved changes.
    virtual bool dirty() const { return false; }
    // The window's save, which tells of its own failure: true when it went through.
    virtual bool save() { return false; }
    // The program folder and the data (save) folder.
    virtual std::filesystem::path application_directory() const { return {}; }
    virtual std::filesystem::path data_directory() const { return {}; }
    // The player's two operations; empty when it gives none.
    virtual PlayGameCallback play_game() const { return {}; }
    virtual RunTestCallback run_test_game() const { return {}; }
    // The status, heard by a screen reader before the GUI thread blocks.
    virtual void announce_before_blocking(const std::string& text) { set_status(text); }
    // What the player calls once a run of the test has ended: it posts the
    // window's _test_run_completed(project_root, test_name, outcome) to a
    // later turn of the event loop and returns; once the window is gone it
    // does nothing.
    virtual TestRunCompleteCallback test_run_completion(const std::filesystem::path& project_root,
                                                        const std::string& test_name) {
        (void)project_root;
        (void)test_name;
        return {};
    }
    // ---- The project record's title and author (the starter story)
    virtual std::string project_title() const { return {}; }
    virtual std::string project_author() const { return {}; }
    // Changes the record only; the write-back that follows shows them.
    virtual void set_project_title_author(const std::string& title, const std::string& author) {
        (void)title;
        (void)author;
    }
    // ---- The explorer's item menu
    // The entries popped up beside the selected explorer node, modal until
    // dismissed: the chosen entry's command, or nothing.
    virtual std::optional<StructureMenuCommand> popup_structure_menu(const std::vector<StructureMenuEntry>&) {
        return std::nullopt;
    }
    // ---- Authoring modes, guidance, the Release Centre and the studio. The
    // defaults serve doubles of commands that never reach these.
    // The open project's record, shared; null without a project.
    virtual CreatorProject* project_record() { return nullptr; }
    virtual bool is_dirty() const { return false; }
    virtual void set_dirty(bool) {}
    virtual void _update_title() {}
    // The explorer rebuilt from the editor's text, saying nothing.
    virtual void refresh_structure() {}
    // The editor's whole text replaced without its change notification, so
    // that neither the changed mark nor the explorer's timer follows.
    virtual void set_source_quietly(const std::string&) {}
    // The accessible name of the source editor, on the widget a screen reader focuses.
    virtual void set_editor_name(const std::string&) {}
    // Runs a command exactly as its menu item does.
    virtual void run_command(CreatorCommand) {}
    // ---- The window's own commands (the defaults do nothing)
    // The hub's new project and open project.
    virtual void new_project() {}
    virtual void open_project() {}
    // Asks the window to close, its own questions first.
    virtual void close_window() {}
    // Shows the source box when hidden, hides it when shown.
    virtual void toggle_source_view() {}
    // The focus to the explorer; refused while it is disabled (no project).
    virtual void focus_explorer() {}
    // The studio's "Run test", which it calls while it stays open: it holds
    // nothing of the command that opened the studio. Empty when the window
    // cannot run tests.
    virtual std::function<void(const TestScript&)> saved_test_runner() { return {}; }
};

// The five name lists the story logic editor offers, from the current text.
struct LogicContext {
    std::vector<std::string> variables;
    std::vector<std::string> rooms;
    std::vector<std::string> objects;  // objects, then doors
    std::vector<std::string> people;
    std::vector<std::string> scenes;
};

// No row selected in the story events browser (the toolkit's wxNOT_FOUND).
inline constexpr int NO_EVENT_SELECTED = -1;

// What one pass of the story events browser answers: the button that ended
// it ("close" for Close, Escape or the close box; "new", "edit" or
// "delete") and the row selected then, read before the browser went.
struct EventBrowserPass {
    std::string action = "close";
    int selected_index = NO_EVENT_SELECTED;
};

// Given the chosen output folder, packages the open project's release.
using ReleaseBuilder = std::function<ReleasePackageResult(const std::filesystem::path&)>;
// Restores the chosen snapshot file; what it throws the studio shows.
using SnapshotRestorer = std::function<void(const std::filesystem::path&)>;

// The test a wizard runs on its answers when OK is pressed, while it is
// still open: the command's own generation of the answers, which throws to
// refuse them. A refused wizard shows the refusal under caption (the
// command's failure caption) and stays open with everything typed, the focus
// on the field to mend. The command tests again whatever comes back, so a
// wizard that ended another way loses nothing. An empty test tests nothing.
template <typename Answers>
struct AnswerCheck {
    std::string caption;
    std::function<void(const Answers&)> test;
};

// One call per creator dialog, shown modally with the creator window as its
// parent: the answers after OK, nothing otherwise. Each dialog is made for
// the one call and gone when it returns, whatever happened. A wizard given an
// AnswerCheck runs it on OK.
class CreatorDialogs {
public:
    virtual ~CreatorDialogs() = default;
    virtual std::optional<RoomAnswers> room(const std::vector<std::string>& rooms,
                                            const std::vector<std::string>& direction_names,
                                            const AnswerCheck<RoomAnswers>& check) = 0;
    virtual std::optional<DirectionAnswers> direction(const AnswerCheck<DirectionAnswers>& check) = 0;
    virtual std::optional<ObjectAnswers> object(const std::vector<std::string>& locations,
                                                const std::vector<std::string>& lock_targets,
                                                const AnswerCheck<ObjectAnswers>& check) = 0;
    virtual std::optional<ConnectionAnswers> connection(const std::vector<std::string>& room_names,
                                                        const std::vector<std::string>& direction_names,
                                                        const AnswerCheck<ConnectionAnswers>& check) = 0;
    virtual std::optional<DoorAnswers> door(const std::vector<std::string>& room_names,
                                            const std::vector<std::string>& object_names,
                                            const std::vector<std::string>& direction_names,
                                            const AnswerCheck<DoorAnswers>& check) = 0;
    virtual std::optional<RegionAnswers> region(const std::vector<std::string>& room_names,
                                                const AnswerCheck<RegionAnswers>& check) = 0;

    // ---- Build, story health and test runs (defaults: nothing chosen, nothing shown)

    // The single-choice output-format chooser: the chosen row after OK.
    virtual std::optional<int> output_format(const std::vector<std::string>& choices, int preselected) {
        (void)choices;
        (void)preselected;
        return std::nullopt;
    }
    // The build results; a problem with a line, activated, calls on_jump.
    virtual void build_results(const std::vector<BuildProblem>& problems, const std::string& raw_output,
                               const LineJumpCallback& on_jump) {
        (void)problems;
        (void)raw_output;
        (void)on_jump;
    }
    // The story-health findings; a finding activated calls on_jump.
    virtual void story_health(const std::vector<HealthIssue>& issues, const LineJumpCallback& on_jump) {
        (void)issues;
        (void)on_jump;
    }
    // The folder chooser for the Inform folder, opened on start: the folder after OK.
    virtual std::optional<std::filesystem::path> inform_folder(const std::filesystem::path& start) {
        (void)start;
        return std::nullopt;
    }
    // How the current transcript file differs from the previous one.
    virtual void compare_transcripts(const std::filesystem::path& previous, const std::filesystem::path& current) {
        (void)previous;
        (void)current;
    }
    // ---- Characters, conversations, verbs, variables, story logic and the
    // starter story; each "nothing" by default, as a cancelled dialog.
    virtual std::optional<CharacterAnswers> character(const std::vector<std::string>& room_names,
                                                      const AnswerCheck<CharacterAnswers>& check) {
        (void)room_names;
        (void)check;
        return std::nullopt;
    }
    virtual std::optional<ConversationAnswers> conversation(const std::vector<std::string>& people_names,
                                                            const AnswerCheck<ConversationAnswers>& check) {
        (void)people_names;
        (void)check;
        return std::nullopt;
    }
    virtual std::optional<VerbAnswers> verb(const AnswerCheck<VerbAnswers>& check) {
        (void)check;
        return std::nullopt;
    }
    virtual std::optional<VariableAnswers> variable(const AnswerCheck<VariableAnswers>& check) {
        (void)check;
        return std::nullopt;
    }
    // The story logic editor, blank or filled with `rule`; `quests` are the
    // story's quest names, which its quest-completion template needs.
    virtual std::optional<ManagedLogicRule> story_logic(const LogicContext& names,
                                                        const std::vector<std::string>& quests,
                                                        const std::optional<ManagedLogicRule>& rule,
                                                        const AnswerCheck<ManagedLogicRule>& check) {
        (void)names;
        (void)quests;
        (void)rule;
        (void)check;
        return std::nullopt;
    }
    virtual std::optional<ManagedQuest> quest(const std::vector<std::string>& objects,
                                              const AnswerCheck<ManagedQuest>& check) {
        (void)objects;
        (void)check;
        return std::nullopt;
    }
    virtual std::optional<PuzzleAnswers> puzzle(const std::vector<std::string>& subjects,
                                                const std::vector<std::string>& targets,
                                                const std::vector<std::string>& people,
                                                const AnswerCheck<PuzzleAnswers>& check) {
        (void)subjects;
        (void)targets;
        (void)people;
        (void)check;
        return std::nullopt;
    }
    virtual std::optional<StoryWizardOptions> story_wizard(const std::string& title, const std::string& author,
                                                           const AnswerCheck<StoryWizardOptions>& check) {
        (void)title;
        (void)author;
        (void)check;
        return std::nullopt;
    }
    // One pass of the story events browser over blocks, listed in that order.
    virtual EventBrowserPass event_browser(const std::vector<LogicBlockLocation>& blocks) {
        (void)blocks;
        return {};
    }
    // ---- Edit forms, world map, project search and renaming
    // The edit forms, filled from `initial`; the room's and the character's
    // name cannot be changed in them.
    virtual std::optional<RoomAnswers> edit_room(const RoomAnswers&, const std::vector<std::string>&,
                                                 const std::vector<std::string>&, const AnswerCheck<RoomAnswers>&) {
        return std::nullopt;
    }
    virtual std::optional<DirectionAnswers> edit_direction(const DirectionAnswers&,
                                                           const AnswerCheck<DirectionAnswers>&) {
        return std::nullopt;
    }
    virtual std::optional<CharacterAnswers> edit_character(const std::vector<std::string>&, const CharacterAnswers&,
                                                           const AnswerCheck<CharacterAnswers>&) {
        return std::nullopt;
    }
    // The world map and the search call the line jump for an activated row.
    virtual void world_map(const WorldSummary&, const LineJumpCallback&) {}
    virtual void search(const std::string&, const LineJumpCallback&) {}
    virtual std::optional<RenameItemValues> rename(const std::vector<std::string>&, const std::string&,
                                                   const AnswerCheck<RenameItemValues>&) {
        return std::nullopt;
    }
    // ---- Authoring modes, the Release Centre and the studio (defaults: cancelled)
    // The chosen mode's name, the current one preselected.
    virtual std::optional<std::string> authoring_mode(const std::string&) { return std::nullopt; }
    // The Release Centre over the project, its fields copied into the project
    // however it ended; true when "Refresh checklist" ended it.
    virtual bool release_centre(CreatorProject&, const std::vector<ReleaseCheck>&, const ReleaseBuilder&) {
        return false;
    }
    virtual void development_studio(DevelopmentStore&, const SnapshotRestorer&,
                                    const std::function<void(const TestScript&)>&) {}
};

class CreatorCommands {
public:
    CreatorCommands(CreatorShell& shell, Prompter& prompter, CreatorDialogs& dialogs)
        : _shell(shell), _prompter(prompter), _dialogs(dialogs) {}

    // ---- The window's own commands, carried out by the window

    void new_project() { _shell.new_project(); }
    void open_project() { _shell.open_project(); }
    // The window's save, which tells of its own failure.
    void save() { _shell.save(); }
    void close_window() { _shell.close_window(); }
    void toggle_source_view() { _shell.toggle_source_view(); }
    // Nothing said, nothing selected.
    void focus_explorer() { _shell.focus_explorer(); }
    // The explorer rebuilt, then its count said: the one refresh that is a
    // result of its own.
    void refresh_structure();
    // What the keys do, in one box; needs no project.
    void show_help();

    // ---- Name lists, read afresh from the editor's text on every call

    // Rooms in discovery order, trimmed, each exact text once; empty without
    // a project or when discovery fails.
    std::vector<std::string> _known_room_names() const;
    // The twelve standard directions, then each custom pair, lower case;
    // only the standard ones without a project.
    std::vector<std::string> _known_direction_names() const;
    DirectionOpposites _known_direction_opposites() const;
    // The names of one explorer category exactly as discovery gives them.
    std::vector<std::string> _structure_names(const std::string& category) const;
    // What the story declares the named thing or person as ("supporter",
    // "woman", ...); empty for a room or a name the story does not declare.
    std::string _declared_kind(const std::string& name) const;

    // ---- Add commands: wizard, generator, a new section at the end of the
    // source, the status, and (all but add_room) the focus to the explorer.
    // Nothing at all without a project; nothing changed on cancel or refusal.
    void add_room();
    void add_direction();
    void add_object();
    void connect_rooms();
    void add_door();
    void add_region();

    // ---- Explorer items and line jumps

    std::optional<ExplorerItemData> _selected_structure_data() const { return _shell.selected_record(); }
    // The selected item's name; empty for a category node or no selection.
    std::string _selected_structure_name() const;
    // After a Yes to the warning question, No the default: the item's whole
    // generated section goes, or a simple top-level room declaration.
    void delete_selected_structure_item();
    // The text without the simple declaration of the room on the 1-based
    // line and the description and relation lines just below it; a
    // ValueError when the line is not recognisably that declaration.
    std::string _delete_top_level_room(const std::string& name, int line_number) const;
    // Shows the source and moves to the selected item's line.
    void view_selected_source();
    // The caret to the start of the 1-based line, as discovery counts lines;
    // nothing for a line of 0 or less or one the text does not have.
    void _jump_to_line(int line);

    // ---- Build and play, story health, saved test runs

    // The output format chosen and written to the project file at once
    // (the editor's unsaved text stays unsaved).
    void choose_output_format();
    void build_game() { _run_build(false); }
    void preview_play() { _run_build(true); }
    // Saves unsaved text, snapshots the source, builds, records the attempt
    // and shows the outcome; with play_after a built game goes to the player.
    void _run_build(bool play_after);
    // A new store for the open project's folder, made on every call; nothing without a project.
    std::optional<DevelopmentStore> _development_store() const;
    // The remembered distribution, a detected one (then remembered), or the
    // manifest of the project's output format under the program and data
    // folders; nothing without a project or when none gives a toolchain.
    // For a release (`release`) a distribution builds without debugging; a
    // manifest's programs run as the manifest gives them.
    std::optional<InformToolchain> _toolchain_for_project(bool release = false);
    // When none is found: asks whether to choose the Inform folder, then
    // offers the chooser (_choose_inform_folder_until_usable). Nothing when
    // the author declines or cancels.
    std::optional<InformToolchain> _choose_toolchain();
    // The chooser until a usable folder (a distribution, or a folder with
    // the format's manifest) or Cancel: each wrong one is told what it lacks
    // and the chooser offered again where it was; a good one is remembered.
    std::optional<InformToolchain> _choose_inform_folder_until_usable();
    // Where the chooser starts: the remembered folder, a detected
    // distribution, a folder named for Inform among the searched ones, else
    // the home folder.
    std::filesystem::path _inform_chooser_start() const;
    // Build > "Choose the Inform folder...": the chooser at any time, the
    // folder it ends with told on the status line. Nothing without a project.
    void choose_inform_folder();
    // The findings over the editor's text, shown, then counted on the status line.
    void check_story_health();
    // Builds the game and hands it with the script's commands to the player.
    void run_saved_test(const TestScript& script);
    // One ended run, filed in the development store of the project the run
    // was started from, and reported; dropped when no project is open.
    void _test_run_completed(const std::filesystem::path& project_root, const std::string& test_name,
                             const TestRunOutcome& outcome);
    // ---- Characters, conversations, verbs and variables; story events,
    // quests and puzzles; the starter story
    void add_character();
    // Refused with an information box while the story has no people.
    void add_conversation();
    void add_verb();
    void add_variable();
    LogicContext _logic_context() const;
    void add_story_logic();
    // The browser again after every new, edit or delete, until Close.
    void manage_story_events();
    void add_quest();
    void add_puzzle();
    // The starter story in place of the whole source, after a question
    // when the source holds anything but white space or a new project's
    // opening text untouched.
    void run_story_wizard();
    // ---- Editing in place, world map, project search, renaming, the item menu

    // A room, person or direction pair in its edit form; the form's lines are
    // replaced by the regenerated ones, every line it did not show stays.
    // Any other item, or a declaration no longer on the explorer's line, is
    // shown in the source instead.
    void edit_selected_structure_item();
    // The plain text of one quoted story text, quotes, backslash escapes and
    // "[']" undone.
    static std::string _unquote_story_text(const std::string& value);
    // What the edit forms open with, read from the editor's text below the
    // 1-based declaration line.
    RoomAnswers _room_edit_values(const std::string& name, int line_number) const;
    CharacterAnswers _character_edit_values(const std::string& name, int line_number) const;
    // The declaration line and the lines its form showed (for a direction
    // pair, every line discovery read for it) replaced by `generated`, at the
    // declaration; written back whole.
    void _replace_entity_lines(int line_number, const std::string& category, const std::string& name,
                               const std::string& generated);
    void show_world_map();
    // The search dialog; no status of its own.
    void search_everywhere();
    // After the confirmation, Yes the default: every source reference and
    // the stored definitions of the story events and quests.
    void rename_project_item();
    // The item menu for the selected node; each choice runs its command once,
    // then the focus returns to the explorer, except after View source.
    void _show_structure_context_menu();
    // The Delete key in the explorer: the item menu's Delete... for an item
    // that has it, then the focus back in the explorer; nothing otherwise.
    void _delete_structure_item_by_key();
    // ---- Authoring modes, next-step guidance, the Release Centre, the
    // Development Studio and snapshot restore. Nothing without a project.

    // The dialog, then the chosen mode stored and applied and the project
    // marked changed, also for the mode already set; Cancel changes nothing.
    void choose_mode();
    // The source editor named for the project's mode.
    void _apply_mode();
    // One question for the first element the story lacks, its command run on
    // Yes as its menu item runs it; a box of its own when nothing is missing.
    void teach_me();
    // Saves a changed project first (a failed save ends it), then the Release
    // Centre until it ends other than by "Refresh checklist", the details
    // written to disk at every close.
    void show_release_center();
    // The project written, the release checks passed, the game built again
    // without debugging (the builds for testing keep it), then packaged into
    // the output folder; the status names the archive. Throws what refuses or
    // fails, for the Release Centre to show.
    ReleasePackageResult _build_release_package(DevelopmentStore& store, const std::filesystem::path& output);
    // The studio over the project's development store; nothing saved first.
    void show_development_studio();
    // The snapshot checked, read and decoded before anything changes; the
    // saved source kept as a "Before restore" snapshot; then the disk, the
    // project, the editor and the explorer hold the snapshot's text, clean.
    // Throws, changing nothing, for a file that is no snapshot of the store
    // or is not UTF-8 text.
    void _restore_snapshot(const std::filesystem::path& snapshot);

private:
    // Appends the section, selects what it made in the explorer and
    // announces the result; the focus return last.
    void _write_section(const std::string& heading, const std::string& generated, const std::string& status,
                        bool restore_focus, const ExplorerPlace& made);
    void _show_error(const std::string& text, const std::string& caption);

    // ---- Story logic: the names of the story's quests, in source order
    std::vector<std::string> _quest_names() const;
    // _jump_to_line for a result dialog's handler (build results, story
    // health, world map, search): a failure is shown, never thrown.
    LineJumpCallback _line_jump();
    // ---- Editing in place
    // The direction pair's edit; false when the item has no complete pair.
    bool _edit_direction_pair(const std::string& name);

    CreatorShell& _shell;
    Prompter& _prompter;
    CreatorDialogs& _dialogs;
    // Whether a line jump has moved the caret since a result dialog opened:
    // the focus is then the editor's, and no explorer return may take it.
    bool _jumped = false;

    // Build and test runs: the search roots.
    std::vector<std::filesystem::path> _search_roots() const;
};

}  // namespace quill::creator_ui
