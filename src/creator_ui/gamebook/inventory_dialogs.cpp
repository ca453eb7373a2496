/*
 * Lets the user list, add, edit and delete a gamebook's inventory items. The manager's commands
 * reach add_item, edit_item or delete_item, and the first two open an ItemDialog, which turns its
 * controls into a new record without touching the project. The manager then checks the name,
 * writes the record into the shared project, refills the list and announces the result. Rows and
 * project items share their indexes, so a change to the items has to be followed by _refresh()
 * before a row is used again.
 */
#include "creator_ui/gamebook/inventory_dialogs.h"

#include <algorithm>
#include <utility>

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include "creator_ui/gamebook/choice_dialog_parts.h"
#include "creator_ui/gamebook/dialog_logic.h"
#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/message_box.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"
#include "util/errors.h"

namespace quill::creator_ui::gamebook {
namespace {

constexpr const char* MANAGER_TITLE = "Inventory items";
const wxSize ITEM_DIALOG_MIN(600, 420);

using parts::selected_row;

}  // namespace

// ---------------------------------------------------------------- item dialog

wxTextCtrl* ItemDialog::_text(wxWindow* parent, wxSizer* layout, const std::string& name, const std::string& value,
                              bool multiline) {
    auto* label = new wxStaticText(parent, wxID_ANY, wx_text(name));
    platform::set_accessible_name(label, name);
    layout->Add(label, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    auto* field =
        multiline ? new wxTextCtrl(parent, wxID_ANY, wx_text(value), wxDefaultPosition, wxSize(-1, 100), wxTE_MULTILINE)
                  : new wxTextCtrl(parent, wxID_ANY, wx_text(value));
    platform::set_accessible_name(field, name);
    layout->Add(field, multiline ? 1 : 0, wxEXPAND | wxALL, 8);
    return field;
}

ItemDialog::ItemDialog(wxWindow* parent, const std::optional<GamebookItem>& item)
    : wxDialog(parent, wxID_ANY, "Inventory item") {
    platform::set_accessible_name(this, "Inventory item");
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Inventory item");
    auto* layout = new wxBoxSizer(wxVERTICAL);

    // The controls are created in the order they are shown, which is also the order the Tab key
    // follows.
    name = _text(panel, layout, "Item name", item ? item->name : "");
    description = _text(panel, layout, "Item description", item ? item->description : "", true);
    start_with = new wxCheckBox(panel, wxID_ANY, "Player starts with this item");
    platform::set_accessible_name(start_with, "Player starts with this item");
    // A new item starts unticked.
    start_with->SetValue(item && item->start_with);
    layout->Add(start_with, 0, wxALL, 8);
    layout->Add(gui::standard_dialog_buttons(this, panel, wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);

    gui::fit_to_minimum(this, panel, layout, ITEM_DIALOG_MIN);

    // The record is built only for the exception it may throw; the opener reads the real one after
    // the dialog has closed.
    gui::check_on_ok(this, item ? "Could not edit item" : "Could not add item", [this] { (void)value_result(); });
    gui::safe_focus(name);
}

// Builds a fresh record on each call and changes nothing, so it can serve both as the test on OK
// and as the final read.
GamebookItem ItemDialog::value_result() const {
    return item_result(utf8_text(name->GetValue()), utf8_text(description->GetValue()), start_with->GetValue());
}

// ---------------------------------------------------------------- inventory manager

ItemsDialog::ItemsDialog(wxWindow* parent, std::shared_ptr<GamebookProject> project_)
    : ManagerFrame(parent, std::move(project_),
                   {.title = MANAGER_TITLE,
                    .list_name = "Inventory item list",
                    .help = "Applications or Shift+F10: add, edit, or delete an inventory item.",
                    .help_name = "Inventory item instructions",
                    .close_name = "Close inventory manager"}) {
    // _refresh() works through list, so the pointer has to be set before the first call.
    list = _list;
    _refresh();
}

// Replaces the rows as a whole, which loses the old selection. Callers that want a row other than
// the first select it afterwards.
void ItemsDialog::_refresh() {
    wxArrayString rows;
    for (const GamebookItem& item : project->items) rows.Add(wx_text(item_row(item)));
    list->Set(rows);
    if (!rows.empty()) list->SetSelection(0);
}

std::unique_ptr<wxMenu> ItemsDialog::_context_menu() {
    auto menu = std::make_unique<wxMenu>();
    menu->Append(wxID_ADD, "Add item...");
    menu->Append(wxID_EDIT, "Edit item...");
    menu->Append(wxID_DELETE, "Delete item...");
    return menu;
}

void ItemsDialog::_command(int id) {
    switch (id) {
        case wxID_ADD:
            add_item();
            break;
        case wxID_EDIT:
            edit_item();
            break;
        case wxID_DELETE:
            delete_item();
            break;
        default:
            break;
    }
}

void ItemsDialog::add_item(wxCommandEvent*) {
    const char* caption = "Could not add item";
    {
        // The inner block destroys the dialog before the focus is sent back to the list.
        ItemDialog dialog(this);
        // Adds the test for a taken name, which needs the project and so cannot be made by the
        // dialog itself.
        gui::check_on_ok(&dialog, caption, [this, &dialog] { check_item_name(*project, dialog.value_result().name); });
        if (dialog.ShowModal() == wxID_OK) {
            try {
                GamebookItem added = dialog.value_result();
                // Tested once more on the very record that is stored; a refusal here leaves the
                // project as it was and is shown in a message box.
                check_item_name(*project, added.name);
                // Copied before the record is moved into the project, as the announcement still
                // needs it.
                const std::string name = added.name;
                project->items.push_back(std::move(added));
                _refresh();
                // The focus comes back to the row added, and the result is told.
                list->SetSelection(static_cast<int>(project->items.size()) - 1);
                _announce("Added item: " + name + ".");
            } catch (const ValueError& refused) {
                message_box(this, refused.what(), caption, wxOK | wxICON_ERROR);
            }
        }
    }
    gui::safe_focus(list, MANAGER_REFOCUS_DELAY_MS);
}

void ItemsDialog::edit_item(wxCommandEvent*) {
    const std::optional<std::size_t> row = selected_row(list, project->items.size());
    if (!row) return;
    // Stays valid while the dialog is open, since it is modal and the items are replaced in place,
    // not reordered.
    const std::size_t index = *row;
    const char* caption = "Could not edit item";
    {
        ItemDialog dialog(this, project->items[index]);
        // The row's index goes along so that an item may keep its own name without being refused
        // as taken.
        gui::check_on_ok(&dialog, caption,
                    [this, &dialog, index] { check_item_name(*project, dialog.value_result().name, index); });
        if (dialog.ShowModal() == wxID_OK) {
            try {
                GamebookItem replacement = dialog.value_result();
                check_item_name(*project, replacement.name, index);
                // Has to be copied before the record is overwritten, or the references could no
                // longer be found by the old name.
                const std::string old_name = project->items[index].name;
                const std::string new_name = replacement.name;
                project->items[index] = std::move(replacement);
                // The comparison is exact, so a change from "Lamp" to "lamp" also runs through the
                // references.
                if (old_name != new_name) rename_item(*project, old_name, new_name);
                _refresh();
                list->SetSelection(static_cast<int>(index));
                _announce("Updated item: " + new_name + ".");
            } catch (const ValueError& refused) {
                message_box(this, refused.what(), caption, wxOK | wxICON_ERROR);
            }
        }
    }
    gui::safe_focus(list, MANAGER_REFOCUS_DELAY_MS);
}

void ItemsDialog::delete_item(wxCommandEvent*) {
    const std::optional<std::size_t> row = selected_row(list, project->items.size());
    if (!row) return;
    // A copy, not a reference: the name is announced after its item has been erased.
    const std::string name = project->items[*row].name;
    // Asked before the confirmation, so the user is not made to confirm a deletion that would then
    // be refused.
    if (item_in_use(*project, name)) {
        message_box(this, name + " is still used in story logic. Remove those references first.", "Item is in use",
                    wxOK | wxICON_INFORMATION);
        return;
    }
    if (message_box(this, "Delete item '" + name + "'?", "Delete item", wxYES_NO | wxNO_DEFAULT | wxICON_WARNING) !=
        wxYES)
        return;
    // The later items move up one index, which is why the list is refilled at once.
    project->items.erase(project->items.begin() + static_cast<std::ptrdiff_t>(*row));
    _refresh();
    _announce("Deleted item: " + name + ".");
}

}  // namespace quill::creator_ui::gamebook
