#pragma once
// The separate, modeless window in which one TADS 3 project is edited: the
// explorer tree, the read-only generated source beside it and a status line
// that screen readers announce. What the explorer shows and what its
// commands decide is the wx-free TadsWorkspace's; this frame draws it, reads
// the keys and menus, and hands the workspace the toolkit's dialogs. GUI
// thread only.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/splitter.h>
#include <wx/textctrl.h>

#include "creator_ui/common/callbacks.h"
#include "creator_ui/tads/build.h"
#include "creator_ui/tads/explorer_model.h"
#include "creator_ui/tads/model.h"
#include "creator_ui/tads/workspace.h"
#include "dialogs/wx_prompter.h"
#include "gui/command_table.h"
#include "gui/status_line.h"

namespace quill::creator_ui::tads {

// The TADS dialogs on the toolkit, each shown modally over parent and
// destroyed when the call returns.
class WxTadsDialogs final : public TadsDialogs {
public:
    explicit WxTadsDialogs(wxWindow* parent) : _parent(parent) {}

    std::optional<TadsRoom> room(const std::string& name, const std::string& description) override;
    std::optional<TadsConnectionValues> connection(const std::vector<TadsRoom>& rooms, const std::string& from_id,
                                                   const std::string& direction, const std::string& to_id,
                                                   bool two_way) override;
    std::optional<TadsVariable> variable(const std::string& name, bool initial_value) override;
    std::optional<TadsObject> object(const std::vector<TadsRoom>& rooms, const TadsObject& presets) override;
    std::optional<TadsActor> actor(const std::vector<TadsRoom>& rooms, const TadsActor& presets) override;
    std::optional<TadsTopic> topic(const std::vector<TadsActor>& actors, const TadsTopic& presets) override;
    std::optional<TadsDoor> door(const std::vector<TadsRoom>& rooms, const std::vector<TadsObject>& objects,
                                 const std::optional<TadsDoor>& door) override;
    std::optional<TadsEnding> ending(const TadsProject& project, const std::optional<TadsEnding>& ending) override;
    std::optional<TadsItemData> choose_search_result(const std::vector<TadsSearchResult>& results) override;
    // The timed event and rule dialogs.
    std::optional<TadsEvent> event(const std::vector<TadsVariable>& variables,
                                   const std::optional<TadsEvent>& event) override;
    std::optional<TadsVerb> verb(const TadsProject& project, const std::optional<TadsVerb>& verb) override;
    std::optional<TadsInteraction> interaction(const TadsProject& project,
                                               const std::optional<TadsInteraction>& interaction) override;
    std::optional<TadsGiveRule> give_rule(const TadsProject& project, const std::optional<TadsGiveRule>& rule) override;

    // ---- The build's results
    std::optional<TadsBuildProblem> build_results(const std::string& title, const std::string& summary,
                                                  const std::vector<TadsBuildProblem>& problems,
                                                  const std::string& raw_output) override;

private:
    wxWindow* _parent;
};

// The title of the window of a project of that title, also its accessible name.
std::string tads_window_title(const std::string& project_title);

// The text of the status line after a successful save.
inline constexpr std::string_view TADS_SAVED_STATUS = "TADS project saved.";

class TadsCreatorWindow;

// A row of the TADS window's table: named by the command, run on the window.
using TadsCommandRow = gui::CommandRow<std::string_view, std::function<void(TadsCreatorWindow&)>>;

// The GUI thread an edit's save tells its failure on: the window, while it lives.
class TadsWindowThread;

class TadsCreatorWindow : public wxFrame, private TadsWorkspaceView {
    // Declared first: the workspace is handed them as it is made.
    WxPrompter _prompter;
    WxTadsDialogs _dialogs;

public:
    // Titled tads_window_title, 940 by 780, centred on parent, shown, the
    // first room selected and the explorer focused.
    TadsCreatorWindow(wxWindow* parent, TadsProject project, std::filesystem::path application_directory = {},
                      std::filesystem::path data_directory = {}, PlayGameCallback play_game = {});
    // Posts no more to the window, then waits for the edits' saves.
    ~TadsCreatorWindow() override;

    TadsWorkspace workspace;
    // The workspace's project, the one record the window edits.
    TadsProject& project;
    std::filesystem::path application_directory;
    std::filesystem::path data_directory;
    PlayGameCallback play_game;
    // The explorer: a native tree view over the explorer's rows.
    wxDataViewCtrl* tree = nullptr;
    wxTextCtrl* source = nullptr;
    gui::StatusLine* status = nullptr;
    wxPanel* panel = nullptr;
    wxSplitterWindow* splitter = nullptr;

    // ---- The commands, all in the window's command table (command_table()):
    // a menu item, a key, the explorer and the context menu run the same row.
    // The ones below are also called by name; each takes the event that
    // reached it and ignores it.

    // Stores the project, shows the regenerated source from its start and
    // says so on the status line; a failure is shown in a box and false.
    bool save(wxEvent* event = nullptr);
    void add_object(wxEvent* = nullptr) { _run_command("add_object"); }
    void add_variable(wxEvent* = nullptr) { _run_command("add_variable"); }
    void edit_selected(wxEvent* = nullptr) { _run_command("edit_selected"); }
    void delete_selected(wxEvent* = nullptr) { _run_command("delete_selected"); }
    void search_project(wxEvent* = nullptr) { _run_command("search_project"); }
    void check_health(wxEvent* = nullptr) { _run_command("check_health"); }
    // A release build: the game's path after a success, nothing otherwise.
    std::optional<std::filesystem::path> build(wxEvent* event = nullptr);

    // The focus a key binding of the table may ask for: the explorer tree.
    static constexpr int EXPLORER_FOCUS = 1;
    // Whether the keyboard focus is in the explorer tree.
    bool _explorer_focused() const;

    // Every command of the window, in menu order (File, Add, Edit, Build),
    // then those reached by key or the context menu alone. Adding a command
    // is a row here; its name is what the probe and the context menu use.
    static const std::vector<TadsCommandRow>& command_table();

    // The explorer's item context menu: the row the event names is
    // selected first, and the menu opens at the pointer.
    void _context_menu(wxDataViewEvent& event);

    // Rebuilds the explorer, the source view and the status line from the
    // project and selects select_data (without it, the first room).
    void refresh(const std::optional<TadsItemData>& select_data = std::nullopt);
    // Puts the latest generated source into the source view, when it is not
    // there yet. The view is filled only as the focus goes to it (Tab from
    // the explorer, or the focus coming back to it), or when a command reads
    // it: laying out a big story's text takes the toolkit seconds, which an
    // edit in the explorer should not wait for.
    void lay_out_source();
    // The data of the explorer's selected node, nothing when none is selected.
    std::optional<TadsItemData> selected_data();
    // The explorer's rows, as its tree view shows them.
    const TadsExplorerModel& explorer_rows() const { return *_explorer; }

    // Saves, and destroys the window. When the save fails, asks whether to
    // close without saving; No keeps the window open, unless the close
    // cannot be refused.
    void _on_close(wxCloseEvent& event);

    // ---- Health, build and play, the generated files and the release

    // The size of the generated-text viewers.
    static constexpr int GENERATED_TEXT_WIDTH = 820;
    static constexpr int GENERATED_TEXT_HEIGHT = 620;

    // The builds, the compiler's location and the release package, without
    // the toolkit; its time limit may be shortened by tests.
    TadsBuilder builder;

    void view_generated_source(wxEvent* = nullptr) { _run_command("view_generated_source"); }
    void view_generated_makefile(wxEvent* = nullptr) { _run_command("view_generated_makefile"); }
    // Saves, then shows the file read-only under title, unwrapped, the
    // focus in its text; a file that cannot be read is told under title.
    void _show_generated_text(const std::string& title, const std::filesystem::path& path);

    // Tests record here which command each key, menu item or explorer event
    // reached: called with the operation's name as it starts.
    std::function<void(std::string_view)> _command_probe;

    // ---- The context menu from the keyboard and its commands.
    // Shift+F10 and the Menu key on the explorer: the menu at the selected
    // row, or at the explorer's corner when no row is selected.
    void _keyboard_context_menu(wxContextMenuEvent& event);
    // Builds the menu for the selection, shows it at position (in the
    // explorer's coordinates; the pointer for the default) and runs the
    // chosen entry's command.
    void _open_context_menu(const wxPoint& position);
    // Runs the window command of that name; false for a name it lacks.
    bool _run_command(std::string_view name);
    void _build_menu();
    void _build_ui();
    void _shortcut(wxKeyEvent& event);

private:
    // Runs command, telling the probe its name; whatever it throws is shown
    // under caption and does not leave the event handler.
    void _run(std::string_view name, std::string_view caption, const std::function<void()>& command);
    wxDataViewItem _item_at(const TadsNodePath& path) const;
    // Selects the explorer's row and puts its cursor there.
    void _select_row(const wxDataViewItem& item);
    void _cursor_without_selection();
    void _on_tree_focus(wxFocusEvent& event);

    void show_explorer(const std::vector<TadsNode>& nodes) override;
    void show_source(const std::string& text, std::size_t insertion_point) override;
    void show_source_of(const TadsProject& project) override;
    void show_status(const std::string& text) override;
    void once_status_told(std::function<void()> then) override;
    void show_summary(const std::string& text) override;
    void select_node(const TadsNodePath& path) override;
    std::optional<TadsNodePath> selected_node() override;
    void focus_explorer() override;
    void show_source_line(std::size_t line, const std::string& status) override;

    // The bodies of the table's save and health rows.
    void _save();
    void _show_health();
    // Says on the status line which line of the source view the caret is on.
    void _say_source_line();

    // The source the view shows once it is laid out (generated from the
    // project then, when empty), and where its insertion point goes; whether
    // the view still shows an older one.
    std::string _source_text;
    std::size_t _source_point = 0;
    bool _source_pending = false;
    // The source view, not the explorer, had the focus last: the focus comes
    // back to it when a dialog over the window closes.
    bool _source_focused_last = false;

    // The rows the tree shows, kept from refresh to refresh where they can be.
    wxObjectDataPtr<TadsExplorerModel> _explorer{new TadsExplorerModel};

    // The width the explorer's longest row needs, estimated from its length
    // in characters when the rows were filled; the column is at least as
    // wide as the tree.
    int _explorer_rows_width = 0;
    void _fit_explorer_column();

    std::shared_ptr<TadsWindowThread> _thread;
    bool _closing = false;
    // What the last save and build left, for the calls that answer it.
    bool _saved = false;
    std::optional<std::filesystem::path> _built;
    // Nothing was selected at the latest rebuild and the tree has not had
    // the focus since.
    bool _keep_unselected = false;
};

}  // namespace quill::creator_ui::tads
