#include "creator_ui/gamebook/variable_manager.h"

#include <optional>
#include <string>
#include <utility>

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "creator_ui/gamebook/check_on_ok.h"
#include "creator_ui/gamebook/dialog_logic.h"
#include "creator_ui/gamebook/variable_dialog.h"
#include "gui/focus_utils.h"
#include "gui/message_box.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"
#include "util/errors.h"

namespace quill::creator_ui::gamebook {
namespace {

constexpr int REFOCUS_DELAY_MS = 80;
constexpr const char* TITLE = "Gamebook variables";

}  // namespace

VariablesDialog::VariablesDialog(wxWindow* parent, std::shared_ptr<GamebookProject> project_)
    : wxFrame(parent, wxID_ANY, TITLE, wxDefaultPosition, wxSize(650, 430)), project(std::move(project_)) {
    // Keys and commands of the manager are its own, not the editor window's.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    platform::set_accessible_name(this, TITLE);
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, TITLE);
    auto* layout = new wxBoxSizer(wxVERTICAL);

    auto* label = new wxStaticText(panel, wxID_ANY, "Variables");
    platform::set_accessible_name(label, "Variables");
    layout->Add(label, 0, wxALL, 8);
    variables = new wxListBox(panel, wxID_ANY);
    platform::set_accessible_name(variables, "Variable list");
    layout->Add(variables, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* help = new wxStaticText(panel, wxID_ANY, "Use Applications or Shift+F10 to add, edit, or delete a variable.");
    platform::set_accessible_name(help, "Variable list instructions");
    layout->Add(help, 0, wxEXPAND | wxALL, 8);
    auto* close = new wxButton(panel, wxID_ANY, "Close");
    platform::set_accessible_name(close, "Close variable manager");
    close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); });
    layout->Add(close, 0, wxALIGN_RIGHT | wxALL, 8);

    panel->SetSizer(layout);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(panel, 1, wxEXPAND);
    // Not fitted: the frame keeps the size it was made with.
    SetSizer(outer);
    Layout();

    variables->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) { _context(&e); });
    variables->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent& e) { edit_variable(&e); });
    Bind(wxEVT_CHAR_HOOK, &VariablesDialog::_key_hook, this);
    _refresh();
}

void VariablesDialog::_refresh() {
    wxArrayString rows;
    for (const GamebookVariable& v : project->variables) rows.Add(wx_text(variable_row(v)));
    variables->Set(rows);
    if (!rows.empty()) variables->SetSelection(0);
}

void VariablesDialog::_key_hook(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
        Close();
        return;
    }
    event.Skip();
}

std::unique_ptr<wxMenu> VariablesDialog::_context_menu() {
    auto menu = std::make_unique<wxMenu>();
    menu->Append(wxID_ADD, "Add variable...");
    menu->Append(wxID_EDIT, "Edit variable...");
    menu->Append(wxID_DELETE, "Delete variable...");
    return menu;
}

void VariablesDialog::_context(wxContextMenuEvent*) {
    int chosen = wxID_NONE;
    {
        const std::unique_ptr<wxMenu> menu = _context_menu();
        // The choice comes back as an id, so no handler outlives the menu.
        chosen = variables->GetPopupMenuSelectionFromUser(*menu);
    }
    _command(chosen);
    gui::safe_focus(variables, REFOCUS_DELAY_MS);
}

void VariablesDialog::_command(int id) {
    switch (id) {
        case wxID_ADD:
            add_variable();
            break;
        case wxID_EDIT:
            edit_variable();
            break;
        case wxID_DELETE:
            delete_variable();
            break;
        default:
            break;
    }
}

namespace {

// The selected row when it still stands for an entry of the list.
std::optional<std::size_t> selected_row(wxListBox* list, std::size_t entries) {
    const int row = list->GetSelection();
    if (row == wxNOT_FOUND || row < 0 || static_cast<std::size_t>(row) >= entries) return std::nullopt;
    return static_cast<std::size_t>(row);
}

}  // namespace

void VariablesDialog::add_variable(wxCommandEvent*) {
    const char* caption = "Could not add variable";
    {
        VariableDialog dialog(this);
        check_on_ok(&dialog, caption, [this, &dialog] { check_variable_name(*project, dialog.value().name); });
        if (dialog.ShowModal() == wxID_OK) {
            try {
                GamebookVariable added = dialog.value();
                check_variable_name(*project, added.name);
                project->variables.push_back(std::move(added));
                _refresh();
            } catch (const ValueError& refused) {
                message_box(this, refused.what(), caption, wxOK | wxICON_ERROR);
            }
        }
    }
    gui::safe_focus(variables, REFOCUS_DELAY_MS);
}

void VariablesDialog::edit_variable(wxCommandEvent*) {
    const std::optional<std::size_t> row = selected_row(variables, project->variables.size());
    if (!row) return;
    const std::size_t index = *row;
    const char* caption = "Could not edit variable";
    {
        VariableDialog dialog(this, project->variables[index]);
        check_on_ok(&dialog, caption,
                    [this, &dialog, index] { check_variable_name(*project, dialog.value().name, index); });
        if (dialog.ShowModal() == wxID_OK) {
            try {
                GamebookVariable replacement = dialog.value();
                check_variable_name(*project, replacement.name, index);
                const std::string old_name = project->variables[index].name;
                const std::string new_name = replacement.name;
                project->variables[index] = std::move(replacement);
                if (old_name != new_name) rename_variable(*project, old_name, new_name);
                _refresh();
                variables->SetSelection(static_cast<int>(index));
            } catch (const ValueError& refused) {
                message_box(this, refused.what(), caption, wxOK | wxICON_ERROR);
            }
        }
    }
    gui::safe_focus(variables, REFOCUS_DELAY_MS);
}

void VariablesDialog::delete_variable(wxCommandEvent*) {
    const std::optional<std::size_t> row = selected_row(variables, project->variables.size());
    if (!row) return;
    const std::string name = project->variables[*row].name;
    if (const std::size_t uses = variable_use_count(*project, name); uses > 0) {
        message_box(
            this,
            name + " is still used by " + std::to_string(uses) + " choice(s). Remove those conditions/effects first.",
            "Variable is in use", wxOK | wxICON_INFORMATION);
        return;
    }
    if (message_box(this, "Delete variable '" + name + "'?", "Delete variable",
                    wxYES_NO | wxNO_DEFAULT | wxICON_WARNING) != wxYES)
        return;
    project->variables.erase(project->variables.begin() + static_cast<std::ptrdiff_t>(*row));
    _refresh();
    gui::safe_focus(variables, REFOCUS_DELAY_MS);
}

}  // namespace quill::creator_ui::gamebook
