#pragma once
// The variable manager: a modeless frame listing the open gamebook's
// variables, one row each in the project's order, with add, edit and delete
// in the list's context menu (Applications key, Shift+F10, right click) and
// edit on a double click. It changes the project it shares with the editor
// window at once, renames a variable through every condition and effect that
// names it, and refuses to delete one that is still named. It tells the
// editor window nothing: the window follows the frame's close event. Only
// its own commands refill the list. GUI thread only.
#include <memory>

#include <wx/event.h>
#include <wx/listbox.h>
#include <wx/menu.h>

#include "creator_ui/gamebook/manager_frame.h"
#include "creator_ui/gamebook/model.h"

namespace quill::creator_ui::gamebook {

class VariablesDialog : public ManagerFrame {
public:
    // Builds the frame and fills the list; the caller shows it. The project
    // must be given.
    VariablesDialog(wxWindow* parent, std::shared_ptr<GamebookProject> project);

    // Refills the list from the project and selects the first row, if any.
    void _refresh();

    // The context menu's three entries, whatever is selected.
    static std::unique_ptr<wxMenu> _context_menu();
    // Runs the command of a context menu entry; any other id does nothing.
    void _command(int id);

    // Add and edit open the variable dialog over the frame, whose OK refuses
    // a bad entry or a taken name while it stays open; edit renames every
    // reference when the name changed, in any letter case. Delete refuses a
    // variable still named and asks before removing one, No the default.
    // Edit and delete do nothing without a selected row. The event is not
    // used.
    void add_variable(wxCommandEvent* event = nullptr);
    void edit_variable(wxCommandEvent* event = nullptr);
    void delete_variable(wxCommandEvent* event = nullptr);

    wxListBox* variables = nullptr;

protected:
    std::unique_ptr<wxMenu> _make_context_menu() const override { return _context_menu(); }
    void _run_command(int id) override { _command(id); }
    void _edit_row() override { edit_variable(); }
};

}  // namespace quill::creator_ui::gamebook
