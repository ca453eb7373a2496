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

#include "creator_ui/creator_keys.h"
#include "creator_ui/creator_shell.h"
#include "creator_ui/development_studio.h"
#include "creator_ui/directions.h"
#include "creator_ui/inform_directions.h"
#include "creator_ui/inform_doors.h"
#include "creator_ui/inform_objects.h"
#include "creator_ui/inform_rooms.h"
#include "creator_ui/project_model.h"
#include "creator_ui/release_center.h"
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
    // the end, changed, explorer rebuilt (which writes a status of its own).
    virtual void _insert_generated(const std::string& full_source) = 0;
    // Announces a result on the creator's status line.
    virtual void set_status(const std::string& text) = 0;
    // The focus back to the explorer shortly after.
    virtual void _restore_explorer_focus() = 0;
    // The selected explorer node's record, a category node's too; nothing
    // when no node is selected.
    virtual std::optional<ExplorerItemData> selected_record() const = 0;
    // The editor's caret to a code-point offset, scrolled into view.
    virtual void set_caret(std::size_t offset) = 0;
    // The focus to the editor; nothing while it is hidden or disabled.
    virtual void focus_editor() = 0;
    // Shows the source editor and focuses it.
    virtual void show_source() = 0;

    // ---- Authoring modes, guidance, the Release Centre and the studio. The
    // defaults serve doubles of commands that never reach these.
    // The open project's record, shared; null without a project.
    virtual CreatorProject* project_record() { return nullptr; }
    virtual bool is_dirty() const { return false; }
    virtual void set_dirty(bool) {}
    // The window's save: editor text into the project, files written, clean;
    // false after it has shown "Could not save project" itself.
    virtual bool save() { return false; }
    virtual void _update_title() {}
    // The explorer rebuilt from the editor's text, with its own status.
    virtual void refresh_structure() {}
    // The editor's whole text replaced without its change notification, so
    // that neither the changed mark nor the explorer's timer follows.
    virtual void set_source_quietly(const std::string&) {}
    // The accessible name of the source editor, on the widget a screen reader focuses.
    virtual void set_editor_name(const std::string&) {}
    // Runs a command exactly as its menu item does.
    virtual void run_command(CreatorCommand) {}
    // The studio's "Run test", which it calls after it has closed: it must
    // hold nothing of the command that opened the studio. Empty when the
    // window cannot run tests.
    virtual std::function<void(const TestScript&)> saved_test_runner() { return {}; }
};

// Given the chosen output folder, packages the open project's release.
using ReleaseBuilder = std::function<ReleasePackageResult(const std::filesystem::path&)>;
// Restores the chosen snapshot file; what it throws the studio shows.
using SnapshotRestorer = std::function<void(const std::filesystem::path&)>;

// One call per creator dialog, shown modally with the creator window as its
// parent: the answers after OK, nothing otherwise. Each dialog is made for
// the one call and gone when it returns, whatever happened.
class CreatorDialogs {
public:
    virtual ~CreatorDialogs() = default;
    virtual std::optional<RoomAnswers> room(const std::vector<std::string>& rooms,
                                            const std::vector<std::string>& direction_names) = 0;
    virtual std::optional<DirectionAnswers> direction() = 0;
    virtual std::optional<ObjectAnswers> object(const std::vector<std::string>& locations,
                                                const std::vector<std::string>& lock_targets) = 0;
    virtual std::optional<ConnectionAnswers> connection(const std::vector<std::string>& room_names,
                                                        const std::vector<std::string>& direction_names) = 0;
    virtual std::optional<DoorAnswers> door(const std::vector<std::string>& room_names,
                                            const std::vector<std::string>& object_names,
                                            const std::vector<std::string>& direction_names) = 0;
    virtual std::optional<RegionAnswers> region(const std::vector<std::string>& room_names) = 0;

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
    // The project written, then packaged into the output folder; the status
    // names the archive. Throws what refuses or fails, for the Release Centre to show.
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
    // Appends the section and announces the result; the focus return last.
    void _write_section(const std::string& heading, const std::string& generated, const std::string& status,
                        bool restore_focus);
    void _show_error(const std::string& text, const std::string& caption);

    CreatorShell& _shell;
    Prompter& _prompter;
    CreatorDialogs& _dialogs;
};

}  // namespace quill::creator_ui
