/*
 * Builds the creator's frame, switches it between home and project mode, and guards its closing.
 * open_creator reuses the remembered window or constructs one, and the constructor builds the menu
 * and controls before it binds the frame's events and shows itself. Menu, button and tree events
 * are forwarded to command methods, while the project and dirty members steer focus and the
 * question asked on closing. Focus returns to the explorer through a delayed step that checks the
 * window again before touching it.
 */
#include "creator_ui/main_window.h"

#include <system_error>
#include <utility>

#include <wx/app.h>
#include <wx/weakref.h>

#include "gui/focus_utils.h"
#include "gui/message_box.h"
#include "gui/status_line.h"
#include "gui/window_closing.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"
#include "util/errors.h"

namespace quill::creator_ui {
namespace fs = std::filesystem;
namespace {

constexpr const char* WINDOW_TITLE = "Create interactive fiction";
constexpr int FOCUS_RETURN_DELAY = 120;

// A weak reference forgets the window by itself once it has been deleted.
wxWeakRef<CreatorWindow>& _open_window() {
    // Shared by open_creator, which sets it, and _on_close, which clears it. Being local to the
    // function, it is first made when one of them asks.
    static wxWeakRef<CreatorWindow> window;
    return window;
}

// Makes the projects folder and gives the frame its title. It runs as the
// frame's first argument is worked out, before the native window exists:
// a constructor that throws after that would leave the window on screen.
wxString title_once_projects_folder_made(const fs::path& data_directory) {
    const fs::path folder = data_directory / "projects";
    std::error_code error;
    // A folder that is already there is no error, so this can run at each opening. The error code
    // form leaves the failure to be reported below with the path in the message.
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder))
        throw IoError("The creator cannot make its projects folder \"" + folder.string() + "\": " +
                      (error ? error.message() : std::string("something that is not a folder is there")) + ".");
    return wx_text(WINDOW_TITLE);
}

}  // namespace

// The base class is initialised before the members, so the title helper still reads
// data_directory_ before it is moved from. projects_directory is then made from the member, not
// the emptied parameter, which relies on data_directory being declared ahead of it in the class.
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
    // The timer names this frame as its owner, so its events arrive here. Binding by its id keeps
    // events of other timers out of this handler.
    Bind(wxEVT_TIMER, [this](wxTimerEvent& event) { _on_structure_timer(&event); }, _structure_timer.GetId());
    CentreOnParent();
    Show();
    // _build_interface has already asked for this focus through _set_project_controls, but the
    // frame was not shown then, so it is asked for again.
    gui::focus_now(new_button);
}

CreatorWindow::~CreatorWindow() {
    // A refresh still pending at close is dropped.
    _structure_timer.Stop();
}

CreatorWindow* CreatorWindow::open_creator(wxWindow* parent, const fs::path& application_directory,
                                           const fs::path& data_directory, PlayGameCallback play_game,
                                           RunTestCallback run_test) {
    // A closed window waiting for idle time to be deleted is as good as gone.
    CreatorWindow* remembered = _open_window().get();
    // The pointer is tested first, as the weak reference gives null once the window is gone.
    // Failing any of these tests falls through to a new window.
    if (remembered && !remembered->IsBeingDeleted() && !wxTheApp->IsScheduledForDestruction(remembered) &&
        remembered->IsShown()) {
        remembered->Raise();
        gui::focus_now(remembered);
        return remembered;
    }
    // Not held in a smart pointer: a wxWidgets frame is deleted by the toolkit after Destroy,
    // which _on_close calls. The callbacks are moved only on this path, as the reused window keeps
    // its own.
    auto* window = new CreatorWindow(parent, application_directory, data_directory, std::move(play_game),
                                     std::move(run_test));
    _open_window() = window;
    return window;
}

// Cancel stops the caller, Yes passes on whether the save succeeded, and No lets it continue. No
// leaves dirty set, so a caller that keeps the window must reset it, or the question comes up
// again.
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
    // Detached before the window goes, so that selection changes sent while the tree is taken down
    // no longer reach this object. Each Unbind must name the same event, method and handler as its
    // Bind in _build_interface, or it finds nothing to remove.
    if (structure && !structure->IsBeingDeleted()) {
        try {
            structure->Unbind(wxEVT_DATAVIEW_SELECTION_CHANGED, &CreatorWindow::_on_structure_selection, this);
            structure->Unbind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CreatorWindow::_on_structure_activated, this);
        } catch (...) {
        }
    }
    // Another window may be remembered by now, since open_creator makes a new one when this one is
    // hidden; that one must not be forgotten.
    if (_open_window().get() == this) _open_window() = nullptr;
    // A frame is not deleted on the spot but queued until idle time, so this handler can still
    // finish. The reference is cleared above because it would stay set until then.
    Destroy();
}

void CreatorWindow::_build_menu() {
    auto* bar = new wxMenuBar();
    auto* view = new wxMenu();
    source_menu_item = view->AppendCheckItem(wxID_ANY, "View Inform &source");
    // No show value is passed, so each choice of the item flips source_visible. toggle_source_view
    // then sets the check mark from that flag, which keeps menu and box in step.
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { toggle_source_view(&event); }, source_menu_item->GetId());
    bar->Append(view, "&View");
    SetMenuBar(bar);
}

// Creates the controls from top to bottom: project status, home buttons, the explorer beside the
// source box, then the status line. Parents must exist before their children, and the switch to
// home mode comes last because it uses many of the controls made here.
void CreatorWindow::_build_interface() {
    panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Interactive fiction creator");
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    project_status = new wxStaticText(panel, wxID_ANY, "No project is open.");
    platform::set_accessible_name(project_status, "Current project");
    sizer->Add(project_status, 0, wxEXPAND | wxALL, 8);

    // Must be made before the first call of home_button, which adds each button to it.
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
    // The tree is a child of the static box itself, not of the panel, which is how wxWidgets wants
    // controls inside a wxStaticBoxSizer to be parented. The editor below does the same.
    structure = new wxDataViewTreeCtrl(structure_box->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       wxDV_SINGLE | wxDV_NO_HEADER);
    platform::set_accessible_name(structure, "Project explorer");
    structure_box->Add(structure, 1, wxEXPAND | wxALL, 5);
    // These two are bound as methods, not lambdas, so that _on_close can name them again to unbind
    // them.
    structure->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CreatorWindow::_on_structure_activated, this);
    structure->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &CreatorWindow::_on_structure_selection, this);
    // The Menu key and Shift+F10 send the plain event, a right click the item's.
    structure->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) { _show_structure_context_menu(&event); });
    structure->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU,
                    [this](wxDataViewEvent& event) { _show_structure_context_menu(&event); });

    editor_box = new wxStaticBoxSizer(wxVERTICAL, panel, "Inform source");
    platform::set_accessible_name(editor_box->GetStaticBox(), "Inform source");
    // Proportion 3 against the explorer's 1: with the source shown, the editor side gets about
    // three quarters of the width; with it hidden, the explorer takes all of it.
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
    // Hide looks the box up among the sizer's items, so it works only after the box was added to
    // body_sizer. The flag is set beside it so that the first toggle shows the source.
    body_sizer->Hide(editor_box);
    _set_project_controls(false);
}

// Project mode enables the explorer and editor and hides the home row; home mode does the reverse.
// Set project before calling this with true, since _restore_explorer_focus does nothing without
// one and the focus would not move.
void CreatorWindow::_set_project_controls(bool enabled) {
    editor->Enable(enabled);
    structure->Enable(enabled);
    save_button->Enable(enabled);
    home_buttons->ShowItems(!enabled);
    if (enabled)
        _restore_explorer_focus();
    else
        gui::focus_now(new_button);
    // Showing or hiding the row does not move its neighbours; the layout closes or reopens the
    // gap.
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
    // The delay gives the window and tree time to change, so everything is tested again here. The
    // native handle is checked last, once the tree is known to exist.
    if (IsBeingDeleted() || !structure || structure->IsBeingDeleted() || !structure->GetHandle()) return;
    gui::focus_now(structure);
    const wxDataViewItem selected = structure->GetSelection();
    // With nothing selected the tree keeps the focus it was just given, and the status text stays
    // as it was.
    if (!selected.IsOk()) return;
    structure->EnsureVisible(selected);
    auto* data = dynamic_cast<ExplorerItemData*>(structure->GetItemData(selected));
    // Category "Room" and name "Kitchen" give "Project explorer. Selected Room: Kitchen."; an
    // empty category reads "item". Nodes without a name, such as categories and the root, get the
    // general sentence instead, as does a node with no record.
    if (data && !data->name.empty())
        creator_status->SetLabel(wx_text("Project explorer. Selected " +
                                         (data->category.empty() ? std::string("item") : data->category) + ": " +
                                         data->name + "."));
    else
        creator_status->SetLabel("Project explorer focused.");
}

void CreatorWindow::toggle_source_view(wxEvent*, std::optional<bool> show) {
    // An explicit value wins, so passing true twice leaves the source shown; without one the
    // current state is turned over.
    source_visible = show.value_or(!source_visible);
    body_sizer->Show(editor_box, source_visible);
    if (source_menu_item) source_menu_item->Check(source_visible);
    panel->Layout();
    // Focus follows the change, because hiding the box while the editor has focus would leave the
    // keyboard in a control that is no longer visible. The cast gives both branches a common
    // pointer type.
    gui::focus_now(source_visible ? static_cast<wxWindow*>(editor) : structure);
}

void CreatorWindow::_on_structure_activated(wxDataViewEvent& event) { jump_to_structure_item(&event); }
void CreatorWindow::_on_structure_selection(wxDataViewEvent& event) { _structure_selection_changed(&event); }

// Skip lets the key travel on. A char hook handler that does not skip swallows the key, and typing
// and menu keys would stop working throughout the window.
void CreatorWindow::_on_shortcut(wxKeyEvent& event) { event.Skip(); }

// Null when there is no tree, nothing is selected, or the node carries no such record, so callers
// must test it. The tree owns the record: do not delete it, and do not keep the pointer after the
// node may have been removed.
ExplorerItemData* CreatorWindow::_selected_structure_data() {
    const wxDataViewItem selected = structure ? structure->GetSelection() : wxDataViewItem();
    return selected.IsOk() ? dynamic_cast<ExplorerItemData*>(structure->GetItemData(selected)) : nullptr;
}

// Filled by the project lifecycle, the explorer and the creator commands.
bool CreatorWindow::save(wxEvent*) { return false; }
void CreatorWindow::new_project(wxEvent*) {}
void CreatorWindow::open_project_dialog(wxEvent*) {}
void CreatorWindow::_source_changed(wxEvent*) {}
void CreatorWindow::_on_structure_timer(wxEvent*) {}
void CreatorWindow::jump_to_structure_item(wxEvent*) {}
void CreatorWindow::_structure_selection_changed(wxEvent*) {}
void CreatorWindow::_show_structure_context_menu(wxEvent*) {}
void CreatorWindow::view_selected_source(wxEvent*) {}
void CreatorWindow::edit_selected_structure_item(wxEvent*) {}
void CreatorWindow::delete_selected_structure_item(wxEvent*) {}
void CreatorWindow::rename_project_item(wxEvent*) {}
void CreatorWindow::add_room(wxEvent*) {}
void CreatorWindow::add_direction(wxEvent*) {}
void CreatorWindow::connect_rooms(wxEvent*) {}
void CreatorWindow::add_door(wxEvent*) {}
void CreatorWindow::add_region(wxEvent*) {}
void CreatorWindow::add_object(wxEvent*) {}
void CreatorWindow::add_character(wxEvent*) {}
void CreatorWindow::add_conversation(wxEvent*) {}
void CreatorWindow::add_verb(wxEvent*) {}
void CreatorWindow::run_story_wizard(wxEvent*) {}
void CreatorWindow::add_puzzle(wxEvent*) {}
void CreatorWindow::add_story_logic(wxEvent*) {}
void CreatorWindow::manage_story_events(wxEvent*) {}
void CreatorWindow::search_everywhere(wxEvent*) {}
void CreatorWindow::show_world_map(wxEvent*) {}
void CreatorWindow::choose_mode(wxEvent*) {}
void CreatorWindow::teach_me(wxEvent*) {}
void CreatorWindow::build_game(wxEvent*) {}
void CreatorWindow::preview_play(wxEvent*) {}
void CreatorWindow::check_story_health(wxEvent*) {}
void CreatorWindow::show_development_studio(wxEvent*) {}
void CreatorWindow::show_release_center(wxEvent*) {}
void CreatorWindow::choose_output_format(wxEvent*) {}

}  // namespace quill::creator_ui
