#include "creator_ui/tads/window.h"

#include <array>
#include <exception>
#include <utility>

#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "creator_ui/tads/build_results.h"
#include "creator_ui/tads/dialogs.h"
#include "creator_ui/tads/health.h"
#include "creator_ui/tads/source.h"
#include "creator_ui/tads/storage.h"
#include "gui/data_view_rows.h"
#include "gui/focus_utils.h"
#include "gui/message_box.h"
#include "dialogs/text_dialogs.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"
#include "platform/windows.h"
#include "util/files.h"
#include "util/text.h"

namespace quill::creator_ui::tads {

// ---------------------------------------------------------------- the dialogs

std::optional<TadsRoom> WxTadsDialogs::room(const std::string& name, const std::string& description) {
    TadsRoomDialog dialog(_parent, name, description);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.values();
}

std::optional<TadsConnectionValues> WxTadsDialogs::connection(const std::vector<TadsRoom>& rooms,
                                                              const std::string& from_id,
                                                              const std::string& direction, const std::string& to_id,
                                                              bool two_way) {
    TadsConnectionDialog dialog(_parent, rooms, from_id, direction, to_id, two_way);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.values();
}

std::optional<TadsVariable> WxTadsDialogs::variable(const std::string& name, bool initial_value) {
    TadsVariableDialog dialog(_parent, name, initial_value);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.values();
}

std::optional<TadsObject> WxTadsDialogs::object(const std::vector<TadsRoom>& rooms, const TadsObject& presets) {
    TadsObjectDialog dialog(_parent, rooms, presets.name, presets.description, presets.location, presets.portable,
                            presets.object_kind, presets.openable, presets.initially_open);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.values();
}

std::optional<TadsActor> WxTadsDialogs::actor(const std::vector<TadsRoom>& rooms, const TadsActor& presets) {
    TadsActorDialog dialog(_parent, rooms, presets.name, presets.description, presets.location, presets.greeting,
                           presets.response);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.values();
}

std::optional<TadsTopic> WxTadsDialogs::topic(const std::vector<TadsActor>& actors, const TadsTopic& presets) {
    TadsTopicDialog dialog(_parent, actors, presets.actor_id, presets.keywords, presets.response, presets.topic_kind);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.values();
}

std::optional<TadsDoor> WxTadsDialogs::door(const std::vector<TadsRoom>& rooms,
                                            const std::vector<TadsObject>& objects,
                                            const std::optional<TadsDoor>& door) {
    TadsDoorDialog dialog(_parent, rooms, objects, door);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.values();
}

std::optional<TadsEnding> WxTadsDialogs::ending(const TadsProject& project,
                                                const std::optional<TadsEnding>& ending) {
    TadsEndingDialog dialog(_parent, project, ending);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.values();
}

std::optional<TadsItemData> WxTadsDialogs::choose_search_result(const std::vector<TadsSearchResult>& results) {
    TadsSearchDialog dialog(_parent, results);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.selected_data();
}

void WxTadsDialogs::build_results(const std::string& title, const std::string& summary,
                                  const std::vector<TadsBuildProblem>& problems, const std::string& raw_output) {
    TadsBuildResultsDialog dialog(_parent, title, summary, problems, raw_output);
    dialog.ShowModal();
}

std::optional<TadsEvent> WxTadsDialogs::event(const std::vector<TadsVariable>& variables,
                                              const std::optional<TadsEvent>& event) {
    TadsEventDialog dialog(_parent, variables, event);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.values();
}

std::optional<TadsVerb> WxTadsDialogs::verb(const TadsProject& project, const std::optional<TadsVerb>& verb) {
    TadsVerbDialog dialog(_parent, project, verb);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.values();
}

std::optional<TadsInteraction> WxTadsDialogs::interaction(const TadsProject& project,
                                                          const std::optional<TadsInteraction>& interaction) {
    TadsInteractionDialog dialog(_parent, project, interaction);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.values();
}

std::optional<TadsGiveRule> WxTadsDialogs::give_rule(const TadsProject& project,
                                                     const std::optional<TadsGiveRule>& rule) {
    TadsGiveRuleDialog dialog(_parent, project, rule);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.values();
}

// ---------------------------------------------------------------- the frame

std::string tads_window_title(const std::string& project_title) { return project_title + " - TADS 3 creator"; }

namespace {
const char* const CLOSE_WITHOUT_SAVING_QUESTION =
    "Close without saving? The changes since the last successful save will be lost.";
const char* const CLOSE_WITHOUT_SAVING_CAPTION = "Close TADS creator";
}  // namespace

TadsCreatorWindow::TadsCreatorWindow(wxWindow* parent, TadsProject project_,
                                     std::filesystem::path application_directory_,
                                     std::filesystem::path data_directory_, PlayGameCallback play_game_)
    : wxFrame(parent, wxID_ANY, wx_text(tads_window_title(project_.title)), wxDefaultPosition, wxSize(940, 780)),
      _prompter(this),
      _dialogs(this),
      workspace(std::move(project_), _prompter, _dialogs, *this),
      project(workspace.project),
      application_directory(std::move(application_directory_)),
      data_directory(std::move(data_directory_)),
      play_game(std::move(play_game_)),
      builder(project, _prompter, _dialogs, *this, [this] { return save(); }, data_directory, play_game) {
    platform::set_accessible_name(this, tads_window_title(project.title));
    _build_menu();
    _build_ui();
    Bind(wxEVT_CLOSE_WINDOW, &TadsCreatorWindow::_on_close, this);
    Bind(wxEVT_CHAR_HOOK, &TadsCreatorWindow::_shortcut, this);
    // A project whose source cannot be generated still opens, to be mended.
    _run("refresh", "Could not show the TADS project", [this] { refresh(); });
    CentreOnParent();
    platform::lay_out_before_first_show(this);
    Show();
    gui::focus_now(tree);
    // The first focus can be lost while the window manager maps the frame.
    gui::focus_when_shown(this, tree);
}

void TadsCreatorWindow::_build_menu() {
    auto* bar = new wxMenuBar();
    auto item = [this](wxMenu* menu, int id, const char* text, auto command) {
        wxMenuItem* made = menu->Append(id, text);
        Bind(wxEVT_MENU, [this, command](wxCommandEvent& event) { (this->*command)(&event); }, made->GetId());
    };
    auto* file = new wxMenu();
    item(file, wxID_SAVE, "Save project\tCtrl+S", &TadsCreatorWindow::save);
    file->Append(wxID_CLOSE, "Close TADS creator\tAlt+F4");
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_CLOSE);
    bar->Append(file, "&File");

    auto* add = new wxMenu();
    item(add, wxID_ANY, "Room...", &TadsCreatorWindow::add_room);
    item(add, wxID_ANY, "Connection...", &TadsCreatorWindow::add_connection);
    item(add, wxID_ANY, "Object...", &TadsCreatorWindow::add_object);
    item(add, wxID_ANY, "Character...", &TadsCreatorWindow::add_actor);
    item(add, wxID_ANY, "Conversation topic...", &TadsCreatorWindow::add_topic);
    item(add, wxID_ANY, "Door...", &TadsCreatorWindow::add_door);
    item(add, wxID_ANY, "Timed event...", &TadsCreatorWindow::add_event);
    item(add, wxID_ANY, "Boolean variable...", &TadsCreatorWindow::add_variable);
    item(add, wxID_ANY, "Custom verb...", &TadsCreatorWindow::add_verb);
    item(add, wxID_ANY, "First-class interaction...", &TadsCreatorWindow::add_interaction);
    item(add, wxID_ANY, "Give item to character...", &TadsCreatorWindow::add_give_rule);
    item(add, wxID_ANY, "Win/loss condition...", &TadsCreatorWindow::add_ending);
    bar->Append(add, "&Add");

    auto* edit = new wxMenu();
    item(edit, wxID_EDIT, "Edit selected\tCtrl+E", &TadsCreatorWindow::edit_selected);
    item(edit, wxID_DELETE, "Delete selected\tDelete", &TadsCreatorWindow::delete_selected);
    bar->Append(edit, "&Edit");

    auto* build_menu = new wxMenu();
    item(build_menu, wxID_ANY, "Check project health\tCtrl+F8", &TadsCreatorWindow::check_health);
    item(build_menu, wxID_ANY, "Build TADS game\tF8", &TadsCreatorWindow::build);
    item(build_menu, wxID_ANY, "Build and play\tF9", &TadsCreatorWindow::build_and_play);
    // The generated files and the release package end the Build menu.
    item(build_menu, wxID_ANY, "View generated source", &TadsCreatorWindow::view_generated_source);
    item(build_menu, wxID_ANY, "View generated makefile", &TadsCreatorWindow::view_generated_makefile);
    item(build_menu, wxID_ANY, "Create release package", &TadsCreatorWindow::create_release_package);
    bar->Append(build_menu, "&Build");
    SetMenuBar(bar);
}

void TadsCreatorWindow::_build_ui() {
    panel = new wxPanel(this);
    platform::set_accessible_name(panel, "TADS 3 creator");
    auto* outer = new wxBoxSizer(wxVERTICAL);

    auto* heading = new wxStaticText(panel, wxID_ANY, "TADS 3 project");
    platform::set_accessible_name(heading, "TADS 3 project");
    outer->Add(heading, 0, wxALL, 6);

    splitter = new wxSplitterWindow(panel, wxID_ANY);
    // A native tree: the toolkit's own tree control is invisible to screen
    // readers here. Its top level stands for the hidden root.
    tree = new wxDataViewTreeCtrl(splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxDV_SINGLE | wxDV_NO_HEADER);
    platform::set_accessible_name(tree, "TADS project explorer");
    tree->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent& event) { edit_selected(&event); });
    tree->Bind(wxEVT_SET_FOCUS, &TadsCreatorWindow::_on_tree_focus, this);
    tree->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this](wxDataViewEvent& event) { _context_menu(event); });
    // Shift+F10 and the Menu key reach the tree only as this plain event.
    tree->Bind(wxEVT_CONTEXT_MENU, &TadsCreatorWindow::_keyboard_context_menu, this);

    source = new wxTextCtrl(splitter, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL);
    platform::set_accessible_name(source, "Generated TADS source, read only");
    splitter->SplitVertically(tree, source, 320);
    outer->Add(splitter, 1, wxEXPAND | wxALL, 6);

    // Every text put here is announced, a repeated one too.
    status = new gui::StatusLine(panel, wxEmptyString);
    platform::set_accessible_name(status, "TADS creator status");
    outer->Add(status, 0, wxEXPAND | wxALL, 6);
    panel->SetSizer(outer);
}

// ---------------------------------------------------------------- keys and closing

void TadsCreatorWindow::_shortcut(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const bool ctrl = event.ControlDown();
    // Handled keys are not skipped, so the menu accelerator of the same key
    // does not run the command a second time.
    auto is = [key](char upper) { return key == upper || key == upper - 'A' + 'a'; };
    if (ctrl && is('S')) {
        save();
    } else if (ctrl && is('E')) {
        edit_selected();
    } else if (ctrl && is('D')) {
        duplicate_selected();
    } else if (ctrl && is('R')) {
        rename_selected();
    } else if (ctrl && is('F')) {
        search_project();
    } else if (ctrl && is('L')) {
        show_references();
    } else if (key == WXK_DELETE) {
        delete_selected();
    } else if (key == WXK_F8 && ctrl) {
        check_health();
    } else if (key == WXK_F8) {
        build();
    } else if (key == WXK_F9 && ctrl) {
        build_debug();
    } else if (key == WXK_F9) {
        build_and_play();
    } else {
        event.Skip();
    }
}

void TadsCreatorWindow::_on_close(wxCloseEvent& event) {
    // Alt+F4 can arrive both as the menu accelerator and from the window
    // manager: the window saves and goes once.
    if (_closing || IsBeingDeleted()) return;
    _closing = true;
    // save shows its own failure; closing then would lose every change
    // since the last good save, so the user decides.
    if (!save() && event.CanVeto()) {
        const int answer = message_box(this, CLOSE_WITHOUT_SAVING_QUESTION, CLOSE_WITHOUT_SAVING_CAPTION,
                                       wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
        if (answer != wxYES) {
            _closing = false;
            event.Veto();
            return;
        }
    }
    Destroy();
}

// ---------------------------------------------------------------- commands

void TadsCreatorWindow::_run(std::string_view name, const char* caption, const std::function<void()>& command) {
    try {
        if (_command_probe) _command_probe(name);
        command();
    } catch (const std::exception& error) {
        message_box(this, error.what(), caption, wxOK | wxICON_ERROR);
    } catch (...) {
        message_box(this, "An unexpected error occurred.", caption, wxOK | wxICON_ERROR);
    }
}

bool TadsCreatorWindow::save(wxEvent*) {
    bool saved = false;
    _run("save", "Could not save TADS project", [this, &saved] {
        save_tads_project(project);
        show_source(generate_source(project), 0);
        status->SetLabel(wx_text(std::string(TADS_SAVED_STATUS)));
        saved = true;
    });
    return saved;
}

// The item commands are decided by the workspace with its dialogs; the
// ones still empty are reached from here and built apart.
void TadsCreatorWindow::add_room(wxEvent*) {
    _run("add_room", "Could not add the room", [this] { workspace.add_room(); });
}
void TadsCreatorWindow::add_connection(wxEvent*) {
    _run("add_connection", "Could not add the connection", [this] { workspace.add_connection(); });
}
void TadsCreatorWindow::add_object(wxEvent*) {
    _run("add_object", "Could not add the object", [this] { workspace.add_object(); });
}
void TadsCreatorWindow::add_actor(wxEvent*) {
    _run("add_actor", "Could not add the character", [this] { workspace.add_actor(); });
}
void TadsCreatorWindow::add_topic(wxEvent*) {
    _run("add_topic", "Could not add the topic", [this] { workspace.add_topic(); });
}
void TadsCreatorWindow::add_door(wxEvent*) {
    _run("add_door", "Could not add the door", [this] { workspace.add_door(); });
}
void TadsCreatorWindow::add_event(wxEvent*) {
    _run("add_event", "Could not add the timed event", [this] { workspace.add_event(); });
}
void TadsCreatorWindow::add_variable(wxEvent*) {
    _run("add_variable", "Could not add the variable", [this] { workspace.add_variable(); });
}
void TadsCreatorWindow::add_verb(wxEvent*) {
    _run("add_verb", "Could not add the custom verb", [this] { workspace.add_verb(); });
}
void TadsCreatorWindow::add_interaction(wxEvent*) {
    _run("add_interaction", "Could not add the interaction", [this] { workspace.add_interaction(); });
}
void TadsCreatorWindow::add_give_rule(wxEvent*) {
    _run("add_give_rule", "Could not add the give interaction", [this] { workspace.add_give_rule(); });
}
void TadsCreatorWindow::add_ending(wxEvent*) {
    _run("add_ending", "Could not add the condition", [this] { workspace.add_ending(); });
}
void TadsCreatorWindow::edit_selected(wxEvent*) {
    _run("edit_selected", "Could not edit the item", [this] { workspace.edit_selected(); });
}
void TadsCreatorWindow::delete_selected(wxEvent*) {
    _run("delete_selected", "Could not delete the item", [this] { workspace.delete_selected(); });
}
void TadsCreatorWindow::set_start_room(wxEvent*) {
    _run("set_start_room", "Could not set the starting room", [this] { workspace.set_start_room(); });
}
void TadsCreatorWindow::duplicate_selected(wxEvent*) {
    _run("duplicate_selected", "Could not duplicate the item", [this] { workspace.duplicate_selected(); });
}
void TadsCreatorWindow::rename_selected(wxEvent*) {
    _run("rename_selected", "Could not rename the item", [this] { workspace.rename_selected(); });
}
void TadsCreatorWindow::_context_menu(wxDataViewEvent& event) {
    _run("_context_menu", "Could not open the menu", [this, &event] {
        // A click beside the rows keeps the selection, and the menu follows it.
        if (event.GetItem().IsOk()) {
            _keep_unselected = false;
            gui::select_as_current(tree, event.GetItem());
        }
        _open_context_menu(wxDefaultPosition);
    });
}

void TadsCreatorWindow::search_project(wxEvent*) {
    _run("search_project", "Could not search the TADS project", [this] { workspace.search_project(); });
}

void TadsCreatorWindow::show_references(wxEvent*) {
    _run("show_references", "Could not show the references", [this] { workspace.show_references(); });
}

// ---------------------------------------------------------------- health, build and play

void TadsCreatorWindow::check_health(wxEvent*) {
    _run("check_health", "Could not check the TADS project", [this] {
        const TadsHealthReport report = health_report(project);
        message_box(this, report.message, HEALTH_CAPTION,
                    wxOK | (report.warning ? wxICON_WARNING : wxICON_INFORMATION));
    });
}
std::optional<std::filesystem::path> TadsCreatorWindow::build(wxEvent*) {
    std::optional<std::filesystem::path> game;
    _run("build", "Could not build the TADS game", [this, &game] { game = builder.build(); });
    return game;
}
std::optional<std::filesystem::path> TadsCreatorWindow::build_debug(wxEvent*) {
    std::optional<std::filesystem::path> game;
    _run("build_debug", "Could not build the TADS game", [this, &game] { game = builder.build_debug(); });
    return game;
}
void TadsCreatorWindow::build_and_play(wxEvent*) {
    _run("build_and_play", "Could not build and play the TADS game", [this] { builder.build_and_play(); });
}
void TadsCreatorWindow::create_release_package(wxEvent*) {
    _run("create_release_package", RELEASE_FAILED_CAPTION, [this] { builder.create_release_package(); });
}

void TadsCreatorWindow::view_generated_source(wxEvent*) {
    _run("view_generated_source", "Could not show the generated source",
         [this] { _show_generated_text("Generated TADS source", project.source_path()); });
}
void TadsCreatorWindow::view_generated_makefile(wxEvent*) {
    _run("view_generated_makefile", "Could not show the generated makefile",
         [this] { _show_generated_text("Generated TADS makefile", project.makefile_path()); });
}

void TadsCreatorWindow::_show_generated_text(const std::string& title, const std::filesystem::path& path) {
    // What is shown is always freshly generated from the project.
    if (!save()) return;
    std::error_code error;
    const auto bytes = read_file_bytes(path, error);
    if (!bytes) {
        message_box(this, "The file " + path.string() + " could not be read: " + error.message() + ".", title,
                    wxOK | wxICON_ERROR);
        return;
    }
    TextViewerDialog dialog(this, title, text::sanitize_utf8(*bytes),
                            {GENERATED_TEXT_WIDTH, GENERATED_TEXT_HEIGHT, /*wrap=*/false});
    dialog.ShowModal();
}

// ---------------------------------------------------------------- the explorer

void TadsCreatorWindow::refresh(const std::optional<TadsItemData>& select_data) { workspace.refresh(select_data); }

std::optional<TadsItemData> TadsCreatorWindow::selected_data() { return workspace.selected_data(); }

void TadsCreatorWindow::_append_nodes(const wxDataViewItem& parent, const std::vector<TadsNode>& nodes) {
    for (const TadsNode& node : nodes) {
        // A category is a container even when empty, so that it can be opened.
        const bool container = node.data.kind() == "category" || !node.children.empty();
        const wxString label = wx_text(node.label);
        const wxDataViewItem item = container ? tree->AppendContainer(parent, label) : tree->AppendItem(parent, label);
        _append_nodes(item, node.children);
        if (node.expanded) tree->Expand(item);
    }
}

void TadsCreatorWindow::show_explorer(const std::vector<TadsNode>& nodes) {
    tree->DeleteAllItems();
    _append_nodes(wxDataViewItem(), nodes);
    _cursor_without_selection();
}

void TadsCreatorWindow::_cursor_without_selection() {
    // A tree view taking the focus without a cursor row puts the cursor on
    // its first row and selects it: give it one, and nothing is selected
    // until the workspace selects a node.
    _keep_unselected = !tree->GetSelection().IsOk();
    const wxDataViewItem first = tree->GetNthChild(wxDataViewItem(), 0);
    if (!_keep_unselected || !first.IsOk()) return;
    tree->SetCurrentItem(first);
    tree->UnselectAll();
}

void TadsCreatorWindow::_on_tree_focus(wxFocusEvent& event) {
    event.Skip();
    if (!_keep_unselected) return;
    _keep_unselected = false;
    // The view may still select its first row as it takes the focus; that
    // row, and no row the user chose, is let go again.
    gui::call_later(this, 0, [this] {
        const wxDataViewItem first = tree->GetNthChild(wxDataViewItem(), 0);
        if (first.IsOk() && tree->GetSelection() == first) tree->UnselectAll();
    });
}

void TadsCreatorWindow::show_source(const std::string& text, std::size_t insertion_point) {
    source->ChangeValue(wx_text(text));
    source->SetInsertionPoint(static_cast<long>(insertion_point));
}

void TadsCreatorWindow::show_status(const std::string& text) {
    status->SetLabel(wx_text(text));
    panel->Layout();
}

wxDataViewItem TadsCreatorWindow::_item_at(const TadsNodePath& path) const {
    wxDataViewItem item;
    for (std::size_t index : path) {
        if (static_cast<int>(index) >= tree->GetChildCount(item)) return {};
        item = tree->GetNthChild(item, static_cast<unsigned int>(index));
        if (!item.IsOk()) return {};
    }
    return item;
}

void TadsCreatorWindow::select_node(const TadsNodePath& path) {
    const wxDataViewItem item = _item_at(path);
    if (!item.IsOk()) return;
    _keep_unselected = false;
    // Opens the closed rooms or characters above it; the cursor goes with
    // the selection, so that arrow keys and a screen reader start there.
    tree->EnsureVisible(item);
    gui::select_as_current(tree, item);
}

std::optional<TadsNodePath> TadsCreatorWindow::selected_node() {
    wxDataViewItem item = tree->GetSelection();
    if (!item.IsOk()) return std::nullopt;
    TadsNodePath path;
    while (item.IsOk()) {
        const wxDataViewItem parent = tree->GetStore()->GetParent(item);
        const int count = tree->GetChildCount(parent);
        int index = 0;
        while (index < count && tree->GetNthChild(parent, static_cast<unsigned int>(index)) != item) ++index;
        if (index == count) return std::nullopt;
        path.insert(path.begin(), static_cast<std::size_t>(index));
        item = parent;
    }
    return path;
}

void TadsCreatorWindow::focus_explorer() { gui::focus_now(tree); }

// ---------------------------------------------------------------- the context menu

void TadsCreatorWindow::_keyboard_context_menu(wxContextMenuEvent&) {
    _run("_keyboard_context_menu", "Could not open the menu", [this] {
        // Opened where the keyboard user is, not where the pointer rests.
        wxPoint position(0, 0);
        const wxDataViewItem selected = tree->GetSelection();
        if (selected.IsOk()) {
            const wxRect row = tree->GetItemRect(selected);
            if (!row.IsEmpty()) position = wxPoint(row.GetLeft() + row.GetHeight(), row.GetBottom());
        }
        _open_context_menu(position);
    });
}

void TadsCreatorWindow::_open_context_menu(const wxPoint& position) {
    const std::vector<TadsMenuEntry> entries = context_menu_entries(project, selected_data());
    wxMenu menu;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].label.empty()) {
            menu.AppendSeparator();
        } else {
            menu.Append(static_cast<int>(wxID_HIGHEST + 1 + i), wx_text(entries[i].label));
        }
    }
    // The choice is run here, after the menu has closed: the blocking pop-up
    // gives no binding a chance a test could reach.
    const int chosen = tree->GetPopupMenuSelectionFromUser(menu, position);
    const int index = chosen - (wxID_HIGHEST + 1);
    if (chosen == wxID_NONE || index < 0 || index >= static_cast<int>(entries.size())) return;
    _run_command(entries[static_cast<std::size_t>(index)].command);
}

bool TadsCreatorWindow::_run_command(std::string_view name) {
    using Command = void (TadsCreatorWindow::*)(wxEvent*);
    static const std::array<std::pair<std::string_view, Command>, 17> COMMANDS{{
        {"add_room", &TadsCreatorWindow::add_room},
        {"add_object", &TadsCreatorWindow::add_object},
        {"add_actor", &TadsCreatorWindow::add_actor},
        {"add_topic", &TadsCreatorWindow::add_topic},
        {"add_door", &TadsCreatorWindow::add_door},
        {"add_event", &TadsCreatorWindow::add_event},
        {"add_variable", &TadsCreatorWindow::add_variable},
        {"add_verb", &TadsCreatorWindow::add_verb},
        {"add_interaction", &TadsCreatorWindow::add_interaction},
        {"add_give_rule", &TadsCreatorWindow::add_give_rule},
        {"add_ending", &TadsCreatorWindow::add_ending},
        {"add_connection", &TadsCreatorWindow::add_connection},
        {"edit_selected", &TadsCreatorWindow::edit_selected},
        {"duplicate_selected", &TadsCreatorWindow::duplicate_selected},
        {"set_start_room", &TadsCreatorWindow::set_start_room},
        {"show_references", &TadsCreatorWindow::show_references},
        {"delete_selected", &TadsCreatorWindow::delete_selected},
    }};
    for (const auto& [command_name, command] : COMMANDS) {
        if (command_name == name) {
            (this->*command)(nullptr);
            return true;
        }
    }
    return false;
}

}  // namespace quill::creator_ui::tads
