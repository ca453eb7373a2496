/*
 * Carries out the list's add, edit and delete commands on the shared project. Rows stand in the
 * same order as project->variables, so a row number is also an index into it, and a change to the
 * variables must be followed by _refresh. Add and edit test the name twice, once while the dialog
 * is open and again on the record about to be stored. A refusal therefore comes before the project
 * is touched.
 */
#include "creator_ui/gamebook/variable_manager.h"

#include <optional>
#include <string>
#include <utility>

#include <wx/msgdlg.h>

#include "creator_ui/gamebook/choice_dialog_parts.h"
#include "creator_ui/gamebook/dialog_logic.h"
#include "creator_ui/gamebook/variable_dialog.h"
#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/message_box.h"
#include "gui/wx_text.h"
#include "util/errors.h"

namespace quill::creator_ui::gamebook {
namespace {

constexpr const char* TITLE = "Gamebook variables";

}  // namespace

VariablesDialog::VariablesDialog(wxWindow* parent, std::shared_ptr<GamebookProject> project_)
    : ManagerFrame(parent, std::move(project_),
                   {.title = TITLE,
                    .heading = "Variables",
                    .list_name = "Variable list",
                    .help = "Use Applications or Shift+F10 to add, edit, or delete a variable.",
                    .help_name = "Variable list instructions",
                    .close_name = "Close variable manager",
                    .wide_help = true}) {
    // The base class's list under a second name, not another control. It must be set before
    // _refresh, which fills the list through it.
    variables = _list;
    _refresh();
}

void VariablesDialog::_refresh() {
    wxArrayString rows;
    for (const GamebookVariable& v : project->variables) rows.Add(wx_text(variable_row(v)));
    variables->Set(rows);
    // Set drops the old selection along with the rows, so a command that wants another row
    // selected must do so after this call.
    if (!rows.empty()) variables->SetSelection(0);
}

std::unique_ptr<wxMenu> VariablesDialog::_context_menu() {
    auto menu = std::make_unique<wxMenu>();
    // These ids are what _command switches on; a new entry needs a case there, or choosing it does
    // nothing.
    menu->Append(wxID_ADD, "Add variable...");
    menu->Append(wxID_EDIT, "Edit variable...");
    menu->Append(wxID_DELETE, "Delete variable...");
    return menu;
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

using parts::selected_row;

}  // namespace

void VariablesDialog::add_variable(wxCommandEvent*) {
    const char* caption = "Could not add variable";
    {
        // The block destroys the dialog before the focus is sent back to the list.
        VariableDialog dialog(this);
        // This test is in addition to the one the dialog binds for itself. It refers to the local
        // dialog, which is alive for as long as its OK can be pressed.
        gui::check_on_ok(&dialog, caption, [this, &dialog] { check_variable_name(*project, dialog.value().name); });
        if (dialog.ShowModal() == wxID_OK) {
            try {
                // Both calls can throw, and both stand before push_back, so a refused record
                // leaves the project and the list unchanged.
                GamebookVariable added = dialog.value();
                check_variable_name(*project, added.name);
                // Copied out for the announcement, because the record is moved away on the next
                // line.
                const std::string name = added.name;
                project->variables.push_back(std::move(added));
                _refresh();
                // The new variable is last, while _refresh has selected the first row. With four
                // variables after the addition, this selects row 3.
                variables->SetSelection(static_cast<int>(project->variables.size()) - 1);
                _announce("Added variable: " + name + ".");
            } catch (const ValueError& refused) {
                message_box(this, refused.what(), caption, wxOK | wxICON_ERROR);
            }
        }
    }
    gui::safe_focus(variables, MANAGER_REFOCUS_DELAY_MS);
}

void VariablesDialog::edit_variable(wxCommandEvent*) {
    const std::optional<std::size_t> row = selected_row(variables, project->variables.size());
    if (!row) return;
    const std::size_t index = *row;
    const char* caption = "Could not edit variable";
    {
        VariableDialog dialog(this, project->variables[index]);
        // The index tells the check which variable is being edited, so that its own entry can be
        // told apart from the others.
        gui::check_on_ok(&dialog, caption,
                    [this, &dialog, index] { check_variable_name(*project, dialog.value().name, index); });
        if (dialog.ShowModal() == wxID_OK) {
            try {
                GamebookVariable replacement = dialog.value();
                check_variable_name(*project, replacement.name, index);
                // Both names are copied before the assignment, which overwrites the old record and
                // empties the replacement.
                const std::string old_name = project->variables[index].name;
                const std::string new_name = replacement.name;
                project->variables[index] = std::move(replacement);
                // The comparison is exact, so changing "Gold" to "gold" also goes through the
                // references.
                if (old_name != new_name) rename_variable(*project, old_name, new_name);
                _refresh();
                variables->SetSelection(static_cast<int>(index));
            } catch (const ValueError& refused) {
                message_box(this, refused.what(), caption, wxOK | wxICON_ERROR);
            }
        }
    }
    gui::safe_focus(variables, MANAGER_REFOCUS_DELAY_MS);
}

void VariablesDialog::delete_variable(wxCommandEvent*) {
    const std::optional<std::size_t> row = selected_row(variables, project->variables.size());
    if (!row) return;
    const std::string name = project->variables[*row].name;
    // Removing a variable still in use would leave choices naming something that no longer exists,
    // so the count is taken before the question is asked.
    if (const std::size_t uses = variable_use_count(*project, name); uses > 0) {
        message_box(
            this,
            name + " is still used by " + std::to_string(uses) + " choice(s). Remove those conditions/effects first.",
            "Variable is in use", wxOK | wxICON_INFORMATION);
        return;
    }
    // Only an explicit Yes goes on; every other answer leaves the variable in place.
    if (message_box(this, "Delete variable '" + name + "'?", "Delete variable",
                    wxYES_NO | wxNO_DEFAULT | wxICON_WARNING) != wxYES)
        return;
    // Later variables move down by one: after row 1 of four goes, the old row 2 is row 1. The
    // refill brings the list back in step and selects the first row, not the neighbour of the
    // deleted one.
    project->variables.erase(project->variables.begin() + static_cast<std::ptrdiff_t>(*row));
    _refresh();
    gui::safe_focus(variables, MANAGER_REFOCUS_DELAY_MS);
}

}  // namespace quill::creator_ui::gamebook
