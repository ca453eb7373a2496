#include "creator_ui/tads/window.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <utility>

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "creator_ui/tads/build_results.h"
#include "creator_ui/tads/dialogs.h"
#include "creator_ui/tads/dialogs_frame.h"
#include "creator_ui/tads/health.h"
#include "creator_ui/tads/source.h"
#include "creator_ui/tads/storage.h"
#include "dialogs/text_dialogs.h"
#include "gui/command_menus.h"
#include "gui/data_view_rows.h"
#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/message_box.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"
#include "platform/windows.h"
#include "util/files.h"
#include "util/text.h"

namespace quill::creator_ui::tads {

// ---------------------------------------------------------------- the dialogs

namespace {

// How long the source view waits, once it has the focus, before it takes a
// source that waits to be laid out: the screen reader reads its name first.
constexpr int SOURCE_LAYOUT_DELAY_MS = 400;
// How long the focus waits, after Tab from the explorer filled the source
// view, before it goes there: the screen reader takes the view's new text
// meanwhile.
constexpr int SOURCE_FOCUS_DELAY_MS = 300;

// Shows a dialog whose record has a name: when the workspace gave a name
// check, OK refuses what the check refuses as well as what the dialog's own
// check does, the dialog staying open with everything typed and the focus
// going to the name. Whether it ended with OK.
template <class Dialog>
bool shown_named(Dialog& dialog, const std::function<void(const std::string&)>& name_check) {
    if (name_check) {
        // Bound after the dialog's own check, so run in its place.
        gui::check_on_ok(
            &dialog, std::string(ENTRY_REFUSAL_CAPTION),
            [&dialog, name_check] {
                name_check(dialog.values().name);
                if constexpr (requires { dialog.check(); }) dialog.check();
            },
            dialog.name);
    }
    return dialog.ShowModal() == wxID_OK;
}

}  // namespace

std::optional<TadsRoom> WxTadsDialogs::room(const std::string& name, const std::string& description) {
    TadsRoomDialog dialog(_parent, name, description);
    if (!shown_named(dialog, name_check)) return std::nullopt;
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
    if (!shown_named(dialog, name_check)) return std::nullopt;
    return dialog.values();
}

std::optional<TadsObject> WxTadsDialogs::object(const std::vector<TadsRoom>& rooms, const TadsObject& presets) {
    TadsObjectDialog dialog(_parent, rooms, presets.name, presets.description, presets.location, presets.portable,
                            presets.object_kind, presets.openable, presets.initially_open);
    if (!shown_named(dialog, name_check)) return std::nullopt;
    return dialog.values();
}

std::optional<TadsActor> WxTadsDialogs::actor(const std::vector<TadsRoom>& rooms, const TadsActor& presets) {
    TadsActorDialog dialog(_parent, rooms, presets.name, presets.description, presets.location, presets.greeting,
                           presets.response);
    if (!shown_named(dialog, name_check)) return std::nullopt;
    return dialog.values();
}

std::optional<TadsTopic> WxTadsDialogs::topic(const std::vector<TadsActor>& actors, const TadsTopic& presets) {
    TadsTopicDialog dialog(_parent, actors, presets.actor_id, presets.keywords, presets.response, presets.topic_kind);
    if (topic_check) {
        gui::check_on_ok(
            &dialog, std::string(ENTRY_REFUSAL_CAPTION), [&dialog, check = topic_check] { check(dialog.values()); },
            dialog.keywords);
    }
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.values();
}

std::optional<TadsDoor> WxTadsDialogs::door(const std::vector<TadsRoom>& rooms,
                                            const std::vector<TadsObject>& objects,
                                            const std::optional<TadsDoor>& door) {
    TadsDoorDialog dialog(_parent, rooms, objects, door);
    if (!shown_named(dialog, name_check)) return std::nullopt;
    return dialog.values();
}

std::optional<TadsEnding> WxTadsDialogs::ending(const TadsProject& project,
                                                const std::optional<TadsEnding>& ending) {
    TadsEndingDialog dialog(_parent, project, ending);
    if (!shown_named(dialog, name_check)) return std::nullopt;
    return dialog.values();
}

std::optional<TadsItemData> WxTadsDialogs::choose_search_result(const std::vector<TadsSearchResult>& results) {
    TadsSearchDialog dialog(_parent, results);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.selected_data();
}

std::optional<TadsBuildProblem> WxTadsDialogs::build_results(const std::string& title, const std::string& summary,
                                                             const std::vector<TadsBuildProblem>& problems,
                                                             const std::string& raw_output) {
    TadsBuildResultsDialog dialog(_parent, title, summary, problems, raw_output);
    dialog.ShowModal();
    return dialog.chosen;
}

std::optional<TadsEvent> WxTadsDialogs::event(const std::vector<TadsVariable>& variables,
                                              const std::optional<TadsEvent>& event) {
    TadsEventDialog dialog(_parent, variables, event);
    if (!shown_named(dialog, name_check)) return std::nullopt;
    return dialog.values();
}

std::optional<TadsVerb> WxTadsDialogs::verb(const TadsProject& project, const std::optional<TadsVerb>& verb) {
    TadsVerbDialog dialog(_parent, project, verb);
    if (!shown_named(dialog, name_check)) return std::nullopt;
    return dialog.values();
}

std::optional<TadsInteraction> WxTadsDialogs::interaction(const TadsProject& project,
                                                          const std::optional<TadsInteraction>& interaction) {
    TadsInteractionDialog dialog(_parent, project, interaction);
    if (!shown_named(dialog, name_check)) return std::nullopt;
    return dialog.values();
}

std::optional<TadsGiveRule> WxTadsDialogs::give_rule(const TadsProject& project,
                                                     const std::optional<TadsGiveRule>& rule) {
    TadsGiveRuleDialog dialog(_parent, project, rule);
    if (!shown_named(dialog, name_check)) return std::nullopt;
    return dialog.values();
}

// ---------------------------------------------------------------- the frame

std::string tads_window_title(const std::string& project_title) { return project_title + " - TADS 3 creator"; }

namespace {
const char* const CLOSE_WITHOUT_SAVING_QUESTION =
    "Close without saving? The changes since the last successful save will be lost.";
const char* const CLOSE_WITHOUT_SAVING_CAPTION = "Close TADS creator";
}  // namespace

// Posts to the window until it detaches, as it goes; work posted after that
// is dropped, and work still queued dies with the window unrun.
class TadsWindowThread final : public GuiThread {
public:
    explicit TadsWindowThread(wxEvtHandler* target) : _target(target) {}
    void post(std::function<void()> work) override {
        std::lock_guard<std::mutex> hold(_lock);
        // Queueing an event is safe from any thread.
        if (_target) _target->CallAfter(std::move(work));
    }
    void detach() {
        std::lock_guard<std::mutex> hold(_lock);
        _target = nullptr;
    }

private:
    std::mutex _lock;
    wxEvtHandler* _target;
};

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
    _thread = std::make_shared<TadsWindowThread>(this);
    workspace.save_in_background(_thread);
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
    // Told once the window is up, over it; the explorer gets the focus back after.
    CallAfter([this] {
        try {
            if (workspace.renumber_library_identifiers()) gui::focus_now(tree);
        } catch (const std::exception& error) {
            _prompter.message(error.what(), "Could not give new identifiers", MessageKind::FAILURE);
        }
    });
}

const std::vector<TadsCommandRow>& TadsCreatorWindow::command_table() {
    using W = TadsCreatorWindow;
    using gui::ctrl_key;
    using gui::Modifier;
    using gui::StockItem;
    constexpr auto function_key = [](int code, Modifier ctrl) {
        return gui::KeyBinding{code, ctrl, Modifier::ANY, Modifier::ANY, 0};
    };
    // Letters with Ctrl, Shift and Alt not looked at; Delete with any modifier.
    static const std::vector<TadsCommandRow> table = {
        {.id = "save", .menu = "&File", .label = "Save project", .accelerator = "Ctrl+S", .key = ctrl_key('S'),
         .stock = StockItem::SAVE, .run = [](W& w) { w._save(); }, .failure = "Could not save TADS project"},
        // No caption: closing runs the close handler, which saves and tells
        // its own failure.
        {.id = "close", .menu = "&File", .label = "Close TADS creator", .accelerator = "Alt+F4",
         .stock = StockItem::CLOSE, .run = [](W& w) { w.Close(); }},

        {.id = "add_room", .menu = "&Add", .label = "Room...", .run = [](W& w) { w.workspace.add_room(); },
         .failure = "Could not add the room"},
        {.id = "add_connection", .menu = "&Add", .label = "Connection...",
         .run = [](W& w) { w.workspace.add_connection(); }, .failure = "Could not add the connection"},
        {.id = "add_object", .menu = "&Add", .label = "Object...", .run = [](W& w) { w.workspace.add_object(); },
         .failure = "Could not add the object"},
        {.id = "add_actor", .menu = "&Add", .label = "Character...", .run = [](W& w) { w.workspace.add_actor(); },
         .failure = "Could not add the character"},
        {.id = "add_topic", .menu = "&Add", .label = "Conversation topic...",
         .run = [](W& w) { w.workspace.add_topic(); }, .failure = "Could not add the topic"},
        {.id = "add_door", .menu = "&Add", .label = "Door...", .run = [](W& w) { w.workspace.add_door(); },
         .failure = "Could not add the door"},
        {.id = "add_event", .menu = "&Add", .label = "Timed event...", .run = [](W& w) { w.workspace.add_event(); },
         .failure = "Could not add the timed event"},
        {.id = "add_variable", .menu = "&Add", .label = "Boolean variable...",
         .run = [](W& w) { w.workspace.add_variable(); }, .failure = "Could not add the variable"},
        {.id = "add_verb", .menu = "&Add", .label = "Custom verb...", .run = [](W& w) { w.workspace.add_verb(); },
         .failure = "Could not add the custom verb"},
        {.id = "add_interaction", .menu = "&Add", .label = "First-class interaction...",
         .run = [](W& w) { w.workspace.add_interaction(); }, .failure = "Could not add the interaction"},
        {.id = "add_give_rule", .menu = "&Add", .label = "Give item to character...",
         .run = [](W& w) { w.workspace.add_give_rule(); }, .failure = "Could not add the give interaction"},
        {.id = "add_ending", .menu = "&Add", .label = "Win/loss condition...",
         .run = [](W& w) { w.workspace.add_ending(); }, .failure = "Could not add the condition"},

        {.id = "edit_selected", .menu = "&Edit", .label = "Edit selected", .accelerator = "Ctrl+E",
         .key = ctrl_key('E'), .stock = StockItem::EDIT, .run = [](W& w) { w.workspace.edit_selected(); },
         .failure = "Could not edit the item"},
        // Delete only in the explorer: pressed in the source view it would
        // take the explorer's selection, unseen. No accelerator, which the
        // toolkit would run wherever the focus is.
        {.id = "delete_selected", .menu = "&Edit", .label = "Delete selected",
         .key = {.code = gui::KEY_DELETE, .focus = EXPLORER_FOCUS}, .stock = StockItem::DELETE,
         .run = [](W& w) { w.workspace.delete_selected(); }, .failure = "Could not delete the item"},

        // The generated source view does not say where its caret is.
        {.id = "say_source_line", .menu = "&Edit", .label = "Say the source line", .accelerator = "Ctrl+G",
         .key = ctrl_key('G'), .run = [](W& w) { w._say_source_line(); },
         .failure = "Could not tell the source line"},

        {.id = "check_health", .menu = "&Build", .label = "Check project health", .accelerator = "Ctrl+F8",
         .key = function_key(gui::KEY_F8, Modifier::DOWN), .run = [](W& w) { w._show_health(); },
         .failure = "Could not check the TADS project"},
        {.id = "build", .menu = "&Build", .label = "Build TADS game", .accelerator = "F8",
         .key = function_key(gui::KEY_F8, Modifier::UP), .run = [](W& w) { w._built = w.builder.build(); },
         .failure = "Could not build the TADS game"},
        {.id = "build_and_play", .menu = "&Build", .label = "Build and play", .accelerator = "F9",
         .key = function_key(gui::KEY_F9, Modifier::UP), .run = [](W& w) { w.builder.build_and_play(); },
         .failure = "Could not build and play the TADS game"},
        {.id = "choose_t3make", .menu = "&Build", .label = "Choose TADS 3 compiler...",
         .run = [](W& w) { w.builder.choose_compiler(); }, .failure = "Could not choose the TADS 3 compiler"},
        // The generated files and the release package end the Build menu.
        {.id = "view_generated_source", .menu = "&Build", .label = "View generated source",
         .run = [](W& w) { w._show_generated_text("Generated TADS source", w.project.source_path()); },
         .failure = "Could not show the generated source"},
        {.id = "view_generated_makefile", .menu = "&Build", .label = "View generated makefile",
         .run = [](W& w) { w._show_generated_text("Generated TADS makefile", w.project.makefile_path()); },
         .failure = "Could not show the generated makefile"},
        {.id = "create_release_package", .menu = "&Build", .label = "Create release package",
         .run = [](W& w) { w.builder.create_release_package(); }, .failure = RELEASE_FAILED_CAPTION},

        {.id = "duplicate_selected", .label = "Duplicate", .key = ctrl_key('D'),
         .run = [](W& w) { w.workspace.duplicate_selected(); }, .failure = "Could not duplicate the item"},
        {.id = "rename_selected", .label = "Rename", .key = ctrl_key('R'),
         .run = [](W& w) { w.workspace.rename_selected(); }, .failure = "Could not rename the item"},
        {.id = "search_project", .label = "Search", .key = ctrl_key('F'),
         .run = [](W& w) { w.workspace.search_project(); }, .failure = "Could not search the TADS project"},
        {.id = "show_references", .label = "References", .key = ctrl_key('L'),
         .run = [](W& w) { w.workspace.show_references(); }, .failure = "Could not show the references"},
        {.id = "build_debug", .label = "Build debug game", .key = function_key(gui::KEY_F9, Modifier::DOWN),
         .run = [](W& w) { w._built = w.builder.build_debug(); }, .failure = "Could not build the TADS game"},
        {.id = "set_start_room", .label = "Set starting room", .run = [](W& w) { w.workspace.set_start_room(); },
         .failure = "Could not set the starting room"},
    };
    return table;
}

void TadsCreatorWindow::_build_menu() {
    gui::set_menu_bar(this, command_table(), [this](std::string_view name) { _run_command(name); });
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
    tree = new wxDataViewCtrl(splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxDV_SINGLE | wxDV_NO_HEADER);
    // Drawn as the toolkit's tree control draws its rows: an icon and a
    // text in the one column, which holds the expanders.
    tree->AppendIconTextColumn(wxString(), 0, wxDATAVIEW_CELL_INERT, -1, wxALIGN_NOT, 0);
    tree->AssociateModel(_explorer.get());
    platform::set_accessible_name(tree, "TADS project explorer");
    // Every row is one line of text of the same height: told so, GTK lays
    // out only the rows it shows, not all of a big project's thousands after
    // every refill. That needs a column of a set width, fitted to the rows.
    _fit_explorer_column();
    platform::set_rows_of_one_height(tree);
    tree->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        _fit_explorer_column();
    });
    tree->Bind(wxEVT_DATAVIEW_ITEM_EXPANDED, [this](wxDataViewEvent& event) {
        event.Skip();
        _explorer->set_open(event.GetItem(), true);
    });
    tree->Bind(wxEVT_DATAVIEW_ITEM_COLLAPSED, [this](wxDataViewEvent& event) {
        event.Skip();
        _explorer->set_open(event.GetItem(), false);
    });
    tree->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent& event) { edit_selected(&event); });
    tree->Bind(wxEVT_SET_FOCUS, &TadsCreatorWindow::_on_tree_focus, this);
    tree->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this](wxDataViewEvent& event) { _context_menu(event); });
    // Shift+F10 and the Menu key reach the tree only as this plain event.
    tree->Bind(wxEVT_CONTEXT_MENU, &TadsCreatorWindow::_keyboard_context_menu, this);

    source = new wxTextCtrl(splitter, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL);
    platform::set_accessible_name(source, "Generated TADS source");
    source->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        _source_focused_last = true;
        // The keys that move the focus here have laid it out already. Where
        // the focus came some other way, laid out once the screen reader has
        // been told of the focus: a million characters put in as the focus
        // arrives cut its name off.
        if (_source_pending)
            gui::call_later(this, SOURCE_LAYOUT_DELAY_MS, [this] {
                if (wxWindow::FindFocus() == source) lay_out_source();
            });
    });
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
    // Tab and Shift+Tab from the explorer go to the source view. One that
    // waits to be laid out is filled first, so that the screen reader reads
    // its name and then the source, never the stand-in text; and the focus
    // follows a moment later: a screen reader that learns of the new text
    // only once the view has the focus takes it for the focus's arrival and
    // says nothing.
    if (event.GetKeyCode() == WXK_TAB && _source_pending && _explorer_focused()) {
        lay_out_source();
        gui::call_later(this, SOURCE_FOCUS_DELAY_MS, [this] {
            if (_explorer_focused()) gui::focus_now(source);
        });
        return;
    }
    // Handled keys are not skipped, so the menu accelerator of the same key
    // does not run the command a second time.
    if (const std::optional<std::string_view> name =
            gui::command_for_key(command_table(), gui::key_press_of(event), _explorer_focused() ? EXPLORER_FOCUS : 0)) {
        _run_command(*name);
        return;
    }
    event.Skip();
}

bool TadsCreatorWindow::_explorer_focused() const {
    for (const wxWindow* focus = wxWindow::FindFocus(); focus; focus = focus->GetParent())
        if (focus == tree) return true;
    return false;
}

TadsCreatorWindow::~TadsCreatorWindow() {
    // The workspace, going after this, waits for the saves under way.
    if (_thread) _thread->detach();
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

void TadsCreatorWindow::_run(std::string_view name, std::string_view caption, const std::function<void()>& command) {
    const std::string title(caption);
    try {
        if (_command_probe) _command_probe(name);
        command();
    } catch (const std::exception& error) {
        message_box(this, error.what(), title, wxOK | wxICON_ERROR);
    } catch (...) {
        message_box(this, "An unexpected error occurred.", title, wxOK | wxICON_ERROR);
    }
}

bool TadsCreatorWindow::_run_command(std::string_view name) {
    const TadsCommandRow* row = gui::row_of(command_table(), name);
    if (!row) return false;
    if (row->failure.empty()) {
        row->run(*this);
    } else {
        _run(name, row->failure, [this, row] { row->run(*this); });
    }
    return true;
}

bool TadsCreatorWindow::save(wxEvent*) {
    _saved = false;
    _run_command("save");
    return _saved;
}

void TadsCreatorWindow::_save() {
    workspace.save_now();
    show_source_of(project);
    status->SetLabel(wx_text(std::string(TADS_SAVED_STATUS)));
    _saved = true;
}

std::optional<std::filesystem::path> TadsCreatorWindow::build(wxEvent*) {
    _built.reset();
    _run_command("build");
    return _built;
}

void TadsCreatorWindow::_show_health() {
    const TadsHealthReport report = health_report(project);
    message_box(this, report.message, HEALTH_CAPTION, wxOK | (report.warning ? wxICON_WARNING : wxICON_INFORMATION));
}

void TadsCreatorWindow::_context_menu(wxDataViewEvent& event) {
    _run("_context_menu", "Could not open the menu", [this, &event] {
        // A click beside the rows keeps the selection, and the menu follows it.
        if (event.GetItem().IsOk()) {
            _keep_unselected = false;
            _select_row(event.GetItem());
        }
        _open_context_menu(wxDefaultPosition);
    });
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

namespace {

// The width in characters of the longest row below nodes, a level's indent
// counted as four.
std::size_t longest_row(const std::vector<TadsNode>& nodes, std::size_t indent = 0) {
    std::size_t longest = 0;
    for (const TadsNode& node : nodes)
        longest = std::max({longest, indent + text::length(node.label), longest_row(node.children, indent + 4)});
    return longest;
}

}  // namespace

void TadsCreatorWindow::_fit_explorer_column() {
    wxDataViewColumn* column = tree ? tree->GetColumn(0) : nullptr;
    if (!column) return;
    const int width = std::max({tree->GetClientSize().GetWidth(), _explorer_rows_width, 100});
    if (column->GetWidth() != width) column->SetWidth(width);
}

void TadsCreatorWindow::show_explorer(const std::vector<TadsNode>& nodes) {
    // The rows kept where they can be, the view told only of the rows that
    // changed: a big project's thousands are not built and laid out again
    // after every edit. As after a rebuild, nothing is selected, the
    // categories are open and every other row is closed.
    if (_explorer->update(nodes)) {
        for (const wxDataViewItem& item : _explorer->added_containers())
            platform::tell_row_has_children(tree, _explorer->shown_path(item));
        // Closed first: a row closed over the cursor takes the cursor and the
        // selection.
        for (const wxDataViewItem& item : _explorer->rows_open_but_shown_closed()) tree->Collapse(item);
        tree->UnselectAll();
    } else {
        wxObjectDataPtr<TadsExplorerModel> rows(new TadsExplorerModel(nodes));
        tree->AssociateModel(rows.get());
        _explorer = rows;
    }
    // From the labels' lengths: measuring each row is what the fixed height
    // spares the toolkit.
    _explorer_rows_width = static_cast<int>(longest_row(nodes) + 4) * tree->GetCharWidth();
    _fit_explorer_column();
    for (const wxDataViewItem& item : _explorer->rows_shown_open()) tree->Expand(item);
    _cursor_without_selection();
}

void TadsCreatorWindow::_cursor_without_selection() {
    // A tree view taking the focus without a cursor row puts the cursor on
    // its first row and selects it: give it one, and nothing is selected
    // until the workspace selects a node.
    _keep_unselected = !tree->GetSelection().IsOk();
    const wxDataViewItem first = _explorer->child({}, 0);
    if (!_keep_unselected || !first.IsOk()) return;
    platform::set_cursor_row(tree, _explorer->shown_path(first));
    tree->UnselectAll();
}

void TadsCreatorWindow::_on_tree_focus(wxFocusEvent& event) {
    event.Skip();
    _source_focused_last = false;
    if (!_keep_unselected) return;
    _keep_unselected = false;
    // The view may still select its first row as it takes the focus; that
    // row, and no row the user chose, is let go again.
    gui::call_later(this, 0, [this] {
        const wxDataViewItem first = _explorer->child({}, 0);
        if (first.IsOk() && tree->GetSelection() == first) tree->UnselectAll();
    });
}

namespace {
// What the source view says while the latest source waits to be laid out.
const char* const SOURCE_PENDING = "The generated source is shown here when this view has the focus.";
}  // namespace

void TadsCreatorWindow::show_source(const std::string& text, std::size_t insertion_point) {
    _source_text = text;
    _source_point = insertion_point;
    _source_pending = true;
    // The focus is in the view, or comes back to it as the dialog open over
    // the window closes.
    if (wxWindow::FindFocus() == source || _source_focused_last) {
        lay_out_source();
    } else {
        source->ChangeValue(SOURCE_PENDING);
    }
}

void TadsCreatorWindow::show_source_of(const TadsProject&) {
    // Generated from the window's project when it is laid out.
    show_source(std::string(), 0);
}

void TadsCreatorWindow::lay_out_source() {
    if (!_source_pending) return;
    _source_pending = false;
    source->ChangeValue(wx_text(_source_text.empty() ? generate_source(project) : _source_text));
    source->SetInsertionPoint(static_cast<long>(_source_point));
    // Kept only until laid out.
    std::string().swap(_source_text);
}

void TadsCreatorWindow::show_status(const std::string& text) {
    status->SetLabel(wx_text(text));
    panel->Layout();
}

void TadsCreatorWindow::once_status_told(std::function<void()> then) { status->once_told(std::move(then)); }

void TadsCreatorWindow::show_summary(const std::string& text) {
    status->show_quietly(wx_text(text));
    panel->Layout();
}

wxDataViewItem TadsCreatorWindow::_item_at(const TadsNodePath& path) const { return _explorer->item_at(path); }

void TadsCreatorWindow::select_node(const TadsNodePath& path) {
    const wxDataViewItem item = _item_at(path);
    if (!item.IsOk()) return;
    _keep_unselected = false;
    // Opens the closed rooms or characters above it; the cursor goes with
    // the selection, so that arrow keys and a screen reader start there.
    tree->EnsureVisible(item);
    _select_row(item);
}

void TadsCreatorWindow::_select_row(const wxDataViewItem& item) {
    gui::select_as_current(tree, item);
    // The tree keeps its rows from refresh to refresh, and with them a
    // cursor row that selecting does not move: Enter would act on that row.
    platform::set_cursor_row(tree, _explorer->shown_path(item));
}

std::optional<TadsNodePath> TadsCreatorWindow::selected_node() { return _explorer->path_of(tree->GetSelection()); }

void TadsCreatorWindow::focus_explorer() { gui::focus_now(tree); }

void TadsCreatorWindow::_say_source_line() {
    lay_out_source();
    long column = 0, line = 0;
    if (!source->PositionToXY(source->GetInsertionPoint(), &column, &line)) line = 0;
    show_status("Line " + std::to_string(line + 1) + " of " + std::to_string(source->GetNumberOfLines()) +
                " of the generated source.");
}

void TadsCreatorWindow::show_source_line(std::size_t line, const std::string& text) {
    lay_out_source();
    const long position = source->XYToPosition(0, static_cast<long>(line) - 1);
    if (position < 0) return;
    source->SetInsertionPoint(position);
    source->ShowPosition(position);
    gui::focus_now(source);
    show_status(text);
}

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
    std::vector<gui::PopupEntry> shown;
    for (const TadsMenuEntry& entry : entries) shown.push_back({entry.label});
    // The choice is run here, after the menu has closed: the blocking pop-up
    // gives no binding a chance a test could reach.
    const std::optional<std::size_t> chosen = gui::popup_menu(tree, shown, position);
    if (chosen) _run_command(entries[*chosen].command);
}

}  // namespace quill::creator_ui::tads
