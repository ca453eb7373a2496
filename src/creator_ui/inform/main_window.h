#pragma once
// The creator's window: its home screen without a project and the editor of
// one Inform project with one. One window per run (the hub remembers it, so
// that opening the creator again brings it forward); which window a new or
// chosen project folder goes to is the hub's, through ProjectRouting.
// Everything here runs on the GUI thread.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <wx/button.h>
#include <wx/clntdata.h>
#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "creator_ui/common/callbacks.h"
#include "creator_ui/inform/creator_keys.h"
#include "creator_ui/inform/creator_shell.h"
#include "creator_ui/inform/development_studio.h"
#include "creator_ui/inform/project_model.h"

namespace quill::creator_ui {

// An explorer record as the tree's item data: each node owns one.
struct ExplorerNodeData : wxClientData, ExplorerItemData {
    ExplorerNodeData() = default;
    explicit ExplorerNodeData(ExplorerItemData record) : ExplorerItemData(std::move(record)) {}
};

class CreatorWindow;

// What the window asks of the creator's hub: a new project, or a chosen
// folder, each routed to its kind of window (an Inform project back into
// this one). Each call catches and shows its own failures.
class ProjectRouting {
public:
    virtual ~ProjectRouting() = default;
    virtual void new_project(CreatorWindow& window) = 0;
    virtual void open_project(CreatorWindow& window) = 0;
};

class CreatorWindow : public wxFrame {
public:
    // Makes the projects folder (before any window exists, so a failure leaves
    // none behind), then builds, shows and focuses the window.
    CreatorWindow(wxWindow* parent, std::filesystem::path application_directory,
                  std::filesystem::path data_directory, PlayGameCallback play_game = {},
                  RunTestCallback run_test = {});
    ~CreatorWindow() override;

    // True when the caller may go on and drop the unsaved state: nothing
    // changed, or the user chose No, or Yes and the save went through.
    bool _confirm_abandon_changes();
    void _on_close(wxCloseEvent& event);

    // The seven menus from the command table, built once and never changed:
    // no item is disabled, and each command decides for itself what to do
    // without a project.
    void _build_menu();
    void _build_interface();
    // The home mode (false) or the project mode (true).
    void _set_project_controls(bool enabled);
    // Focus back to the explorer 120 ms later, for a screen reader to hear a
    // real focus change after a dialog or menu has gone. Nothing without a project.
    void _restore_explorer_focus();
    // The source shown and the focus in the editor, now and again once no
    // modal dialog is shown: a jump chosen in a dialog happens while it is
    // open, and its closing would hand the focus back to the explorer.
    void _focus_editor_after_dialogs();
    // Shows or hides the source box; none turns it over.
    void toggle_source_view(wxEvent* event = nullptr, std::optional<bool> show = std::nullopt);

    // The project's life. Commands take the event that started them and
    // never read it; each failure is shown in a box named after the action,
    // and leaves the loaded project as it was.

    // Saves the editor's text: true when it went through, false without a
    // project (nothing shown) or after "Could not save project".
    bool save(wxEvent* event = nullptr);
    // The hub's new project and open project (nothing without a hub).
    void new_project(wxEvent* event = nullptr);
    void open_project_dialog(wxEvent* event = nullptr);
    // Into the editor without a text event, clean; explorer rebuilt, focus
    // to the explorer shortly after.
    void _load_project(CreatorProject loaded);
    // After a new project has been loaded: the Story Wizard, once the
    // current event has been handled.
    void _queue_story_wizard();
    // The editor's text event: changed, and the explorer rebuilt 500 ms
    // after the last of a burst.
    void _source_changed(wxEvent* event = nullptr);
    // Title and project line from the project and the changed flag.
    void _update_title();
    // A command's whole new source into the editor, caret at the end,
    // changed, explorer rebuilt at once and again by the timer.
    void _insert_generated(const std::string& full_source);
    // The editor's accessible name for the project's authoring mode.
    void _apply_mode();
    void _on_structure_timer(wxEvent* event = nullptr);
    // Rebuilds the explorer from the editor's text; selects nothing and says
    // nothing.
    void refresh_structure(wxEvent* event = nullptr);
    // A category node opens or closes; an item moves the editor's caret to
    // its line. Without an event, the selected node.
    void jump_to_structure_item(wxEvent* event = nullptr);
    void _structure_selection_changed(wxEvent* event = nullptr);
    // Selects the row of the place among the rows shown, as the cursor row,
    // its category opened and scrolled to; silent. Nothing without the row.
    void select_explorer_place(const ExplorerPlace& place);
    // The window's key hook, which sees each key before the focused control
    // and the menu accelerators: a key of the command table's key column runs
    // its command and goes no further (or an accelerator would run it again);
    // every other key, and every key pressed in another frame (a TADS 3 or
    // gamebook window, whose keys reach this hook when their own let them
    // go), is passed on.
    void _on_shortcut(wxKeyEvent& event);
    // Runs one command of the table through the command core, after telling
    // _command_probe; what escapes the core is shown under the row's caption.
    void _run_command(CreatorCommand command);
    // Whether the explorer tree, or the native tree view inside it, has the focus.
    bool _explorer_has_focus() const;
    ExplorerItemData* _selected_structure_data();
    // The explorer's item menu for the selected node, through the command core.
    void _show_structure_context_menu(wxEvent* event = nullptr);

    // Saved test runs: the development studio's on_run_test, and where the
    // completion callback handed to the player brings the outcome back.
    void run_saved_test(const TestScript& script);
    void _test_run_completed(const std::filesystem::path& project_root, const std::string& test_name,
                             const TestRunOutcome& outcome);

    std::filesystem::path application_directory;
    std::filesystem::path data_directory;
    PlayGameCallback play_game;
    RunTestCallback run_test_game;
    std::filesystem::path projects_directory;
    std::optional<CreatorProject> project;
    bool dirty = false;
    wxTimer _structure_timer;
    // The record of the tree's own invisible root, which holds none itself.
    ExplorerItemData structure_root;
    // What the explorer's rows were last filled from.
    std::optional<ExplorerContents> _shown_structure;
    // Called as the queued Story Wizard is about to run; for tests.
    std::function<void()> _story_wizard_probe;
    // Told each command a menu item or the key hook runs, before it runs; for tests.
    std::function<void(CreatorCommand)> _command_probe;
    // While the Development Studio is open: shows a status there, where the
    // author is, for it to be heard; the window's own line then shows it
    // without a word.
    std::function<void(const std::string&)> studio_status;
    // The Development Studio while it is open: the commands' boxes and
    // dialogs (a test run's result among them) stand over it, so that the
    // focus comes back to it when they close.
    wxWindow* studio = nullptr;
    // Routes new and opened projects; set by the hub that makes the window.
    std::unique_ptr<ProjectRouting> routing;

    wxMenuItem* source_menu_item = nullptr;
    wxPanel* panel = nullptr;
    wxStaticText* project_status = nullptr;
    wxBoxSizer* home_buttons = nullptr;
    wxButton* new_button = nullptr;
    wxButton* open_button = nullptr;
    wxButton* save_button = nullptr;
    wxBoxSizer* body_sizer = nullptr;
    wxStaticBoxSizer* structure_box = nullptr;
    // A native tree: the toolkit's own drawn tree is invisible to screen readers.
    wxDataViewTreeCtrl* structure = nullptr;
    wxStaticBoxSizer* editor_box = nullptr;
    wxTextCtrl* editor = nullptr;
    wxStaticText* creator_status = nullptr;
    bool source_visible = false;

private:
    void _on_structure_activated(wxDataViewEvent& event);
    void _on_structure_selection(wxDataViewEvent& event);
    void _on_structure_arrow(wxKeyEvent& event);
    void _restore_step();
    void _focus_editor_step(int tries_left);
};

}  // namespace quill::creator_ui
