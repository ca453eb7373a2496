#pragma once
// The inventory: ItemDialog, the modal dialog of one item's name,
// description and start flag, read into a new record by value_result(), whose
// OK keeps it open over a refusal (an opener adds its own tests through
// check_on_ok); and ItemsDialog, the inventory manager, a modeless frame
// listing the open gamebook's items, one row each in the project's order,
// with add, edit and delete in the list's context menu (Applications key,
// Shift+F10, right click) and edit on a double click. The manager changes the
// project it shares with the editor window at once, renames an item through
// every condition and effect that names it, refuses to delete one still named
// and tells the editor window nothing: the window follows the frame's close
// event. Only its own commands refill the list. GUI thread only.
#include <memory>
#include <optional>
#include <string>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "creator_ui/gamebook/manager_frame.h"
#include "creator_ui/gamebook/model.h"

namespace quill::creator_ui::gamebook {

class ItemDialog : public wxDialog {
public:
    // Shows item, or a new one when none is given. OK refuses under "Could
    // not edit item" or "Could not add item".
    explicit ItemDialog(wxWindow* parent, const std::optional<GamebookItem>& item = std::nullopt);

    // A new item from the controls; throws ValueError "Enter an item name.".
    GamebookItem value_result() const;

    // A label and a field holding value under it on parent, both named name;
    // a multi-line field is 100 pixels high and takes the spare height.
    static wxTextCtrl* _text(wxWindow* parent, wxSizer* layout, const std::string& name, const std::string& value = "",
                             bool multiline = false);

    wxTextCtrl* name = nullptr;
    wxTextCtrl* description = nullptr;
    wxCheckBox* start_with = nullptr;
};

class ItemsDialog : public ManagerFrame {
public:
    // Builds the frame and fills the list; the caller shows it. The project
    // must be given.
    ItemsDialog(wxWindow* parent, std::shared_ptr<GamebookProject> project);

    // Refills the list from the project and selects the first row, if any.
    void _refresh();

    // The context menu's three entries, whatever is selected.
    static std::unique_ptr<wxMenu> _context_menu();
    // Runs the command of a context menu entry; any other id does nothing.
    void _command(int id);

    // Add and edit open the item dialog over the frame, whose OK refuses an
    // empty or taken name while it stays open, and put the focus back on the
    // list 80 ms after it has gone; edit renames every reference when the
    // name changed, in any letter case. Delete refuses an item still named
    // and asks before removing one, No the default; it moves no focus. Edit
    // and delete do nothing without a selected row. The event is not used.
    void add_item(wxCommandEvent* event = nullptr);
    void edit_item(wxCommandEvent* event = nullptr);
    void delete_item(wxCommandEvent* event = nullptr);

    wxListBox* list = nullptr;

protected:
    std::unique_ptr<wxMenu> _make_context_menu() const override { return _context_menu(); }
    void _run_command(int id) override { _command(id); }
    void _edit_row() override { edit_item(); }
};

}  // namespace quill::creator_ui::gamebook
