#pragma once
// The window in which one choice-based gamebook is edited: the passage list,
// the selected passage's title and text edited in place, its choices, and a
// status line. The title and text fields are an editing buffer over the
// current passage: what is typed reaches the passage only through _commit,
// which every reload of the editor must be preceded by while the passage that
// was typed into is still current. The decisions live in GamebookEditor, the
// window's other half. GUI thread only.
#include <filesystem>
#include <memory>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "creator_ui/gamebook/advanced_dialogs.h"
#include "creator_ui/gamebook/editor_core.h"
#include "creator_ui/gamebook/model.h"
#include "creator_ui/gamebook/passage_dialog.h"
#include "creator_ui/gamebook/story_settings_dialog.h"
#include "gui/command_table.h"
#include "gui/status_line.h"

namespace quill::creator_ui::gamebook {

// The story health report: one row per finding, else a pass row, then one
// per passage's pathways, filled once; the list has the focus and OK (also
// Escape) ends the dialog. The opener shows it modally and destroys it.
class HealthDialog : public wxDialog {
public:
    HealthDialog(wxWindow* parent, const GamebookProject& project);

    wxListBox* results = nullptr;
};

class GamebookWindow;

// A row of the gamebook window's table: named by the command, run on the window.
using GamebookCommandRow = gui::CommandRow<std::string_view, std::function<void(GamebookWindow&)>>;

// The focus the hook's rows and the popups ask about.
enum GamebookFocus { PASSAGE_LIST = 1, CHOICE_LIST = 2 };
// When a popup row is offered: a choice of the current passage is selected.
inline constexpr int CHOICE_SELECTED = 1;

// Accessible passage-first gamebook editor.
class GamebookWindow : public wxFrame, public GamebookEditor {
public:
    // Shown at once, the passage list focused shortly after; values of the
    // wrong kind that the story file held are told in a box just after. The
    // project is shared with the windows this one opens on it and outlives
    // them all.
    GamebookWindow(wxWindow* parent, std::shared_ptr<GamebookProject> project);
    GamebookWindow(wxWindow* parent, GamebookProject project);

    void _menu();
    void _ui();
    // Focus set while a modal dialog or a popup menu is still closing leaves
    // screen readers with no new focus event to announce, so the focus goes
    // back 120 ms later, once per call; a control or window gone by then is
    // left alone.
    void _return_focus(wxWindow* control);
    void _shortcut(wxKeyEvent& event);
    void _passage_context(wxContextMenuEvent* event = nullptr);
    void _choice_context(wxContextMenuEvent* event = nullptr);

    // Every command of the window, in menu order (File, Add, Edit, Build),
    // then those its keys and popups alone reach; the passage list's popup
    // is PASSAGE_LIST, the choice list's CHOICE_LIST. Adding a command is a
    // row here and, where the editor decides it, its command below.
    static const std::vector<GamebookCommandRow>& command_table();
    // Runs the command of that name; false for a name the table lacks.
    bool _run_command(std::string_view name);

    using GamebookEditor::current;
    // The typed title and text into the current passage (GamebookEditor::commit).
    void _commit();
    // Relabels every passage row, selects the current one (else the first)
    // and reloads the editor. Commits nothing.
    void _refresh();
    // Fills the fields, the choice list and the status line from the current
    // passage, raising no change events; empties them without one. Commits nothing.
    void _load_current();
    void _select(wxCommandEvent& event);
    void _changed(wxCommandEvent& event);
    // Leaving the title field shows the typed title in the passage's row,
    // which is what a screen reader reads in the passage list, and in the
    // status line's summary; the passage itself still changes only through
    // _commit. A title of white space alone, which _commit does not take,
    // gives way to the kept one, and the status line says so.
    void _title_left();
    // The title, marked or not, on the frame and as its accessible name, so
    // that a screen reader hears the unsaved mark too.
    void _set_title(bool marked);

    // The commands: each runs GamebookEditor's own through the real dialogs
    // and boxes, then shows its outcome (_show). The event is not used.
    void add_passage(wxCommandEvent* event = nullptr);
    void edit_passage(wxCommandEvent* event = nullptr);
    void make_start(wxCommandEvent* event = nullptr);
    void delete_passage(wxCommandEvent* event = nullptr);
    void add_random_choice(wxCommandEvent* event = nullptr);
    void add_choice(wxCommandEvent* event = nullptr);
    void edit_choice(wxCommandEvent* event = nullptr);
    void delete_choice(wxCommandEvent* event = nullptr);
    void add_variable(wxCommandEvent* event = nullptr);
    // Raise the open manager, else open one beside the editor; its close
    // event, however it is closed, marks the project changed and reloads
    // the editor before the manager goes.
    void manage_variables(wxCommandEvent* event = nullptr);
    void manage_items(wxCommandEvent* event = nullptr);
    void story_settings(wxCommandEvent* event = nullptr);
    void duplicate_passage(wxCommandEvent* event = nullptr);
    void show_incoming_links(wxCommandEvent* event = nullptr);
    // Writes the project (also without changes); false after a failure,
    // which is shown.
    bool save(wxCommandEvent* event = nullptr);
    void health(wxCommandEvent* event = nullptr);
    // Saves and exports the web release: the page, or nullopt after a
    // failure (shown).
    std::optional<std::filesystem::path> _build();
    void preview(wxCommandEvent* event = nullptr);
    void release(wxCommandEvent* event = nullptr);
    // Closes the open managers first, so that their changes count, then asks
    // about unsaved changes; vetoes only a close that can be vetoed.
    void _close(wxCloseEvent& event);

    // Opens the previewed page: the desktop's browser, unless a test gives another.
    PageOpener open_page;

    // What the title and text fields hold.
    TypedPassage _typed() const;
    // The choice list's selection; nullopt for none.
    std::optional<int> _choice_row() const;
    // Shows what a command left: the lists and editor again, the status
    // line, the focus back on a list.
    void _show(const CommandOutcome& outcome);
    // The focus on control at once and again after _return_focus's delay.
    void _focus_back(wxWindow* control);

    wxListBox* passages = nullptr;
    wxTextCtrl* title = nullptr;
    wxTextCtrl* text = nullptr;
    wxListBox* choices = nullptr;
    gui::StatusLine* status = nullptr;
    // The open variable and inventory managers; null while none is open.
    wxWeakRef<wxFrame> _variables_window;
    wxWeakRef<wxFrame> _items_window;

private:
    // Raises the manager open in slot, else opens a Manager and keeps it there.
    template <class Manager>
    void _manage(wxWeakRef<wxFrame>& slot);
};

}  // namespace quill::creator_ui::gamebook
