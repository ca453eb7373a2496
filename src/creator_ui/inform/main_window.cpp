#include "creator_ui/inform/main_window.h"

#include <memory>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/weakref.h>

#include "creator_ui/inform/creator_keys.h"
#include "creator_ui/inform/creator_services.h"
#include "creator_ui/inform/project_storage.h"
#include "creator_ui/inform/source_discovery.h"
#include "gui/command_menus.h"
#include "gui/data_view_rows.h"
#include "gui/focus_utils.h"
#include "gui/message_box.h"
#include "gui/status_line.h"
#include "gui/tree_rows.h"
#include "gui/window_closing.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"
#include "platform/windows.h"
#include "util/errors.h"

namespace quill::creator_ui {
namespace fs = std::filesystem;
namespace {

constexpr const char* WINDOW_TITLE = "Create interactive fiction";
constexpr int FOCUS_RETURN_DELAY = 120;
constexpr int STRUCTURE_REFRESH_DELAY = 500;
// Whether a dialog runs modally: this toolkit disables no window behind one.
bool modal_dialog_shown() {
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(top); dialog && dialog->IsModal()) return true;
    return false;
}

// Makes the projects folder and gives the frame its title. It runs as the
// frame's first argument is worked out, before the native window exists:
// a constructor that throws after that would leave the window on screen.
wxString title_once_projects_folder_made(const fs::path& data_directory) {
    const fs::path folder = data_directory / "projects";
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder))
        throw IoError("The creator cannot make its projects folder \"" + folder.string() + "\": " +
                      (error ? error.message() : std::string("something that is not a folder is there")) + ".");
    return wx_text(WINDOW_TITLE);
}

}  // namespace

CreatorWindow::CreatorWindow(wxWindow* parent, fs::path application_directory_, fs::path data_directory_,
                             PlayGameCallback play_game_, RunTestCallback run_test)
    : wxFrame(parent, wxID_ANY, title_once_projects_folder_made(data_directory_), wxDefaultPosition, wxSize(900, 800)),
      application_directory(std::move(application_directory_)),
      data_directory(std::move(data_directory_)),
      play_game(std::move(play_game_)),
      run_test_game(std::move(run_test)),
      projects_directory(data_directory / "projects"),
      _structure_timer(this) {
    platform::set_accessible_name(this, WINDOW_TITLE);
    _build_menu();
    _build_interface();
    Bind(wxEVT_CLOSE_WINDOW, &CreatorWindow::_on_close, this);
    Bind(wxEVT_CHAR_HOOK, &CreatorWindow::_on_shortcut, this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent& event) { _on_structure_timer(&event); }, _structure_timer.GetId());
    CentreOnParent();
    platform::lay_out_before_first_show(this);
    // Laid out before it is shown, the window is mapped at once, before any
    // key or click has given the program a time of its own, and the window
    // manager may then leave it behind the player: asked to come forward
    // once it is on screen, it becomes the active window.
    auto forward = std::make_shared<bool>(true);
    Bind(wxEVT_SHOW, [this, forward](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown() || !*forward) return;
        *forward = false;
        CallAfter([this] { Raise(); });
    });
    Show();
    gui::focus_now(new_button);
}

CreatorWindow::~CreatorWindow() {
    // A refresh still pending at close is dropped.
    _structure_timer.Stop();
}

bool CreatorWindow::_confirm_abandon_changes() {
    if (!dirty) return true;
    const int answer = message_box(this, "The current project has unsaved changes. Save them before continuing?",
                                   "Unsaved project", wxYES_NO | wxCANCEL | wxICON_QUESTION);
    if (answer == wxCANCEL) return false;
    if (answer == wxYES) return save();
    return true;
}

void CreatorWindow::_on_close(wxCloseEvent& event) {
    // Vetoing a close that cannot be refused asserts: such a close goes on.
    auto refuse = [&event] {
        if (!event.CanVeto()) return false;
        event.Veto();
        return true;
    };
    if (!_confirm_abandon_changes() && refuse()) return;
    // Child windows (a gamebook's, a TADS project's) would be destroyed with
    // this one unasked.
    if (!gui::close_child_frames(this) && refuse()) return;
    if (structure && !structure->IsBeingDeleted()) {
        try {
            structure->Unbind(wxEVT_DATAVIEW_SELECTION_CHANGED, &CreatorWindow::_on_structure_selection, this);
            structure->Unbind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CreatorWindow::_on_structure_activated, this);
        } catch (...) {
        }
    }
    Destroy();
}

void CreatorWindow::_build_menu() {
    const std::vector<CreatorCommandRow>& table = creator_command_table();
    const std::vector<wxMenuItem*> items =
        gui::set_menu_bar(this, table, [this](CreatorCommand command) { _run_command(command); });
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].id == CreatorCommand::TOGGLE_SOURCE_VIEW && items[i]) source_menu_item = items[i];
}

void CreatorWindow::_build_interface() {
    panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Interactive fiction creator");
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    project_status = new wxStaticText(panel, wxID_ANY, "No project is open.");
    platform::set_accessible_name(project_status, "Current project");
    sizer->Add(project_status, 0, wxEXPAND | wxALL, 8);

    home_buttons = new wxBoxSizer(wxHORIZONTAL);
    auto home_button = [this](const char* label) {
        auto* button = new wxButton(panel, wxID_ANY, label);
        platform::set_accessible_name(button, label);
        home_buttons->Add(button, 1, wxEXPAND | wxALL, 4);
        return button;
    };
    new_button = home_button("New parser or gamebook project");
    open_button = home_button("Open project");
    save_button = home_button("Save project");
    new_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { new_project(&event); });
    open_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { open_project_dialog(&event); });
    save_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { save(&event); });
    sizer->Add(home_buttons, 0, wxEXPAND, 0);

    body_sizer = new wxBoxSizer(wxHORIZONTAL);
    structure_box = new wxStaticBoxSizer(wxVERTICAL, panel, "Project structure");
    platform::set_accessible_name(structure_box->GetStaticBox(), "Project structure");
    body_sizer->Add(structure_box, 1, wxEXPAND | wxALL, 5);
    structure = new wxDataViewTreeCtrl(structure_box->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       wxDV_SINGLE | wxDV_NO_HEADER);
    platform::set_accessible_name(structure, "Project explorer");
    gui::select_first_row_on_focus(structure);
    gui::tab_moves_on(structure);
    // The toolkit's tree opens and closes rows by + and - alone; Right opens
    // a category and Left closes it, as in the trees of the desktop.
    structure->Bind(wxEVT_CHAR_HOOK, &CreatorWindow::_on_structure_arrow, this);
    structure_box->Add(structure, 1, wxEXPAND | wxALL, 5);
    structure->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CreatorWindow::_on_structure_activated, this);
    structure->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &CreatorWindow::_on_structure_selection, this);
    // The Menu key and Shift+F10 send the plain event, a right click the item's.
    structure->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) { _show_structure_context_menu(&event); });
    structure->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU,
                    [this](wxDataViewEvent& event) { _show_structure_context_menu(&event); });

    editor_box = new wxStaticBoxSizer(wxVERTICAL, panel, "Inform source");
    platform::set_accessible_name(editor_box->GetStaticBox(), "Inform source");
    body_sizer->Add(editor_box, 3, wxEXPAND | wxALL, 5);
    editor = new wxTextCtrl(editor_box->GetStaticBox(), wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_RICH2 | wxHSCROLL | wxTE_DONTWRAP);
    platform::set_accessible_name(editor, "Inform source editor");
    editor_box->Add(editor, 1, wxEXPAND | wxALL, 5);
    editor->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) { _source_changed(&event); });
    sizer->Add(body_sizer, 1, wxEXPAND, 0);

    // Every result is reported here: each text must be heard, a repeated one too.
    creator_status =
        new gui::StatusLine(panel, "Create a new parser or gamebook project, or open an existing project.");
    platform::set_accessible_name(creator_status, "Creator status");
    sizer->Add(creator_status, 0, wxEXPAND | wxALL, 8);

    panel->SetSizer(sizer);
    source_visible = false;
    body_sizer->Hide(editor_box);
    _set_project_controls(false);
}

void CreatorWindow::_set_project_controls(bool enabled) {
    editor->Enable(enabled);
    structure->Enable(enabled);
    save_button->Enable(enabled);
    home_buttons->ShowItems(!enabled);
    if (enabled)
        _restore_explorer_focus();
    else
        gui::focus_now(new_button);
    panel->Layout();
}

void CreatorWindow::_restore_explorer_focus() {
    if (!project) return;
    // Each call schedules its own step; none is cancelled.
    gui::call_later(this, FOCUS_RETURN_DELAY, [this] { _restore_step(); });
}

// Runs only while the window lives and is not going away (call_later's owner);
// the toolkit's failures here end it silently.
void CreatorWindow::_restore_step() {
    if (IsBeingDeleted() || !structure || structure->IsBeingDeleted() || !structure->GetHandle()) return;
    // A modal dialog opened meanwhile (the story events browser coming back
    // after a new event) keeps the focus: this toolkit leaves the window
    // behind it enabled, so the explorer would take it out of the dialog.
    if (modal_dialog_shown()) return;
    gui::focus_now(structure);
    // The screen reader reads the focused row itself; a status here would
    // cover the result of the command the focus comes back from.
    const wxDataViewItem selected = structure->GetSelection();
    if (selected.IsOk()) structure->EnsureVisible(selected);
}

void CreatorWindow::_focus_editor_after_dialogs() {
    if (!project || !editor) return;
    if (!source_visible) toggle_source_view(nullptr, true);
    gui::focus_now(editor);
    gui::call_later(this, FOCUS_RETURN_DELAY, [this] { _focus_editor_step(25); });
}

void CreatorWindow::_focus_editor_step(int tries_left) {
    if (IsBeingDeleted() || !editor || editor->IsBeingDeleted() || !editor->GetHandle()) return;
    if (modal_dialog_shown()) {
        // The dialog that asked for the jump is still closing; a dialog
        // that stays open past this keeps the focus.
        if (tries_left > 0) gui::call_later(this, FOCUS_RETURN_DELAY, [this, tries_left] { _focus_editor_step(tries_left - 1); });
        return;
    }
    gui::focus_now(editor);
}

void CreatorWindow::toggle_source_view(wxEvent*, std::optional<bool> show) {
    source_visible = show.value_or(!source_visible);
    body_sizer->Show(editor_box, source_visible);
    if (source_menu_item) source_menu_item->Check(source_visible);
    panel->Layout();
    gui::focus_now(source_visible ? static_cast<wxWindow*>(editor) : structure);
}

void CreatorWindow::_on_structure_arrow(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const bool right = key == WXK_RIGHT || key == WXK_NUMPAD_RIGHT;
    if ((!right && key != WXK_LEFT && key != WXK_NUMPAD_LEFT) || event.GetModifiers() != wxMOD_NONE) {
        event.Skip();
        return;
    }
    try {
        const wxDataViewItem row = gui::current_or_selected(structure);
        if (!row.IsOk()) return;
        auto* record = dynamic_cast<ExplorerNodeData*>(structure->GetItemData(row));
        const bool category = record && record->container;
        // Opening or closing a row, the tree tells the screen reader itself.
        switch (explorer_arrow(right, category, structure->IsExpanded(row), structure->GetChildCount(row) > 0)) {
            case ExplorerArrow::EXPAND:
                structure->Expand(row);
                break;
            case ExplorerArrow::COLLAPSE:
                structure->Collapse(row);
                break;
            case ExplorerArrow::NOTHING:
                break;
        }
    } catch (const std::exception& error) {
        message_box(this, error.what(), "Could not move in the explorer", wxOK | wxICON_ERROR);
    }
}

void CreatorWindow::_on_structure_activated(wxDataViewEvent& event) { jump_to_structure_item(&event); }
void CreatorWindow::_on_structure_selection(wxDataViewEvent& event) { _structure_selection_changed(&event); }

void CreatorWindow::_on_shortcut(wxKeyEvent& event) {
    auto* origin = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!origin || wxGetTopLevelParent(origin) != this) {
        event.Skip();
        return;
    }
    // Without a project the window is the creator's home: Escape leaves it
    // for the player, as closing it does.
    if (!project && event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers()) {
        Close();
        return;
    }
    const std::optional<CreatorCommand> command = creator_shortcut(gui::key_press_of(event), _explorer_has_focus());
    if (!command) {
        event.Skip();
        return;
    }
    _run_command(*command);
}

bool CreatorWindow::_explorer_has_focus() const {
    if (!structure) return false;
    const wxWindow* focus = wxWindow::FindFocus();
    return structure->HasFocus() || (focus && (focus == structure || focus->GetParent() == structure));
}

void CreatorWindow::_run_command(CreatorCommand command) {
    if (_command_probe) _command_probe(command);
    if (const CreatorCommandRow* row = gui::row_of(creator_command_table(), command))
        run_creator_command(*this, std::string(row->failure), row->run);
}

ExplorerItemData* CreatorWindow::_selected_structure_data() {
    const wxDataViewItem selected = structure ? structure->GetSelection() : wxDataViewItem();
    return selected.IsOk() ? dynamic_cast<ExplorerNodeData*>(structure->GetItemData(selected)) : nullptr;
}

void CreatorWindow::new_project(wxEvent*) {
    if (routing) routing->new_project(*this);
}

void CreatorWindow::open_project_dialog(wxEvent*) {
    if (routing) routing->open_project(*this);
}

void CreatorWindow::_load_project(CreatorProject loaded) {
    project = std::move(loaded);
    // No text event: loading is no change.
    editor->ChangeValue(wx_text(project->source));
    dirty = false;
    _set_project_controls(true);
    _update_title();
    refresh_structure();
    _apply_mode();
    creator_status->SetLabel(wx_text(project_opened_status(project->authoring_mode)));
    _restore_explorer_focus();
}

void CreatorWindow::_queue_story_wizard() {
    CallAfter([this] {
        if (_story_wizard_probe) _story_wizard_probe();
        run_creator_command(*this, "Could not create starter story", &CreatorCommands::run_story_wizard);
        // The explorer's focus return after loading fell while the wizard
        // was shown. It is asked again unless the starter story's
        // write-back has put the focus in the editor: else the focus
        // would stay on a hidden button or nowhere.
        wxWindow* focus = wxWindow::FindFocus();
        if (!dirty || !focus || !focus->IsShownOnScreen() || wxGetTopLevelParent(focus) != this)
            _restore_explorer_focus();
    });
}

void CreatorWindow::_source_changed(wxEvent* event) {
    if (event) event->Skip();
    if (!project) return;
    dirty = true;
    _update_title();
    // A start while running starts the wait over.
    _structure_timer.StartOnce(STRUCTURE_REFRESH_DELAY);
}

void CreatorWindow::_update_title() {
    const CreatorProject* current = project ? &*project : nullptr;
    const std::string title = creator_window_title(current, dirty);
    SetTitle(wx_text(title));
    platform::set_accessible_name(this, title);
    project_status->SetLabel(wx_text(project_line(current)));
}

bool CreatorWindow::save(wxEvent*) {
    if (!project) return false;
    try {
        project->source = utf8_text(editor->GetValue());
        save_project(*project);
        dirty = false;
        _update_title();
        refresh_structure();
        creator_status->SetLabel("Project saved.");
        return true;
    } catch (const std::exception& error) {
        message_box(this, error.what(), "Could not save project", wxOK | wxICON_ERROR);
        return false;
    }
}

void CreatorWindow::_insert_generated(const std::string& full_source) {
    // SetValue, unlike ChangeValue, raises the text event: changed, and the timer.
    editor->SetValue(wx_text(full_source));
    editor->SetInsertionPointEnd();
    editor->ShowPosition(editor->GetLastPosition());
    gui::focus_now(editor);
    dirty = true;
    refresh_structure();
    _update_title();
}

void CreatorWindow::_on_structure_timer(wxEvent*) {
    try {
        refresh_structure();
    } catch (const std::exception& error) {
        message_box(this, error.what(), "Could not refresh the project explorer", wxOK | wxICON_ERROR);
    }
}

void CreatorWindow::refresh_structure(wxEvent*) {
    ExplorerContents contents =
        explorer_nodes(project ? extract_project_structure(utf8_text(editor->GetValue()))
                               : std::vector<ProjectStructureItem>{},
                       project.has_value());
    structure_root = contents.root;
    // Each pause in typing refreshes: when the items are those shown, the
    // rows, the selection and the screen reader's place stay as they are.
    if (!_shown_structure || _shown_structure->nodes != contents.nodes) {
        std::vector<wxDataViewItem> to_expand;
        structure->Freeze();
        gui::replace_tree_rows(structure, [&](wxDataViewTreeStore& store) {
            for (const ExplorerNode& node : contents.nodes) {
                if (!node.record.container) {
                    store.AppendItem(wxDataViewItem(), wx_text(node.label), wxNullIcon,
                                     new ExplorerNodeData(node.record));
                    continue;
                }
                const wxDataViewItem category = store.AppendContainer(
                    wxDataViewItem(), wx_text(node.label), wxNullIcon, wxNullIcon, new ExplorerNodeData(node.record));
                for (const ExplorerNode& child : node.children)
                    store.AppendItem(category, wx_text(child.label), wxNullIcon, new ExplorerNodeData(child.record));
                if (node.expanded) to_expand.push_back(category);
            }
        });
        structure->Thaw();
        for (const wxDataViewItem& category : to_expand) structure->Expand(category);
        structure->UnselectAll();
    }
    // Silent: a rebuild follows a command or typing, whose own result must
    // stay heard. The Refresh command says its count itself.
    _shown_structure = std::move(contents);
}

void CreatorWindow::select_explorer_place(const ExplorerPlace& place) {
    if (!structure || !_shown_structure) return;
    const std::optional<ExplorerRow> row = explorer_row_of(_shown_structure->nodes, place);
    if (!row) return;
    const wxDataViewItem root;
    if (row->category >= static_cast<std::size_t>(structure->GetChildCount(root))) return;
    const wxDataViewItem category = structure->GetNthChild(root, static_cast<unsigned>(row->category));
    wxDataViewItem target = category;
    if (row->item && *row->item < static_cast<std::size_t>(structure->GetChildCount(category))) {
        structure->Expand(category);
        target = structure->GetNthChild(category, static_cast<unsigned>(*row->item));
    }
    gui::select_as_current(structure, target);
    structure->EnsureVisible(target);
}

void CreatorWindow::_structure_selection_changed(wxEvent* event) {
    // Nothing is announced: the screen reader reads the selected row itself,
    // and a status on every arrow key would be heard over it.
    if (event) event->Skip();
}

void CreatorWindow::jump_to_structure_item(wxEvent* event) {
    try {
        auto* view_event = dynamic_cast<wxDataViewEvent*>(event);
        const wxDataViewItem node = view_event ? view_event->GetItem() : structure->GetSelection();
        if (!node.IsOk()) return;
        auto* record = dynamic_cast<ExplorerNodeData*>(structure->GetItemData(node));
        if (!record) return;
        if (record->container) {
            if (structure->IsExpanded(node))
                structure->Collapse(node);
            else
                structure->Expand(node);
            return;
        }
        const std::size_t line = jump_line(*record);
        // The text control's own line count breaks lines elsewhere than
        // discovery does; the start comes from the breaks the item's line counts.
        const std::optional<std::size_t> start = line_start_position(utf8_text(editor->GetValue()), line);
        if (!start) return;
        editor->SetInsertionPoint(static_cast<long>(*start));
        editor->ShowPosition(static_cast<long>(*start));
        gui::focus_now(editor);
        creator_status->SetLabel(wx_text(moved_status(*record, line)));
    } catch (const std::exception& error) {
        message_box(this, error.what(), "Could not move to the item", wxOK | wxICON_ERROR);
    }
}

// Saved test runs, which the studio and the player call back into.
void CreatorWindow::run_saved_test(const TestScript& script) {
    run_creator_call(*this, "Could not run test", [&script](CreatorCommands& core) { core.run_saved_test(script); });
}
void CreatorWindow::_test_run_completed(const fs::path& project_root, const std::string& test_name,
                                        const TestRunOutcome& outcome) {
    run_creator_call(*this, "Could not record test run", [&](CreatorCommands& core) {
        core._test_run_completed(project_root, test_name, outcome);
    });
}

void CreatorWindow::_show_structure_context_menu(wxEvent*) {
    run_creator_command(*this, "Could not open the item menu", &CreatorCommands::_show_structure_context_menu);
}

// Authoring modes, next-step guidance, the Release Centre and the studio.
void CreatorWindow::_apply_mode() {
    run_creator_command(*this, "Could not apply the authoring mode", &CreatorCommands::_apply_mode);
}
}  // namespace quill::creator_ui
