/*
 * Shows the counts, the connections and the unconnected rooms of a story, and jumps to a
 * connection's source line when its row is activated. The rows are built from _connections, and
 * _activate_connection uses the row number as an index into that same vector, so the two must stay
 * in step. Activation ends the modal loop, so the dialog has to be run with ShowModal.
 */
#include "creator_ui/inform/dialogs/world_browser_dialog.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "creator_ui/inform/report_rows.h"
#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::dialogs {

// The trailing underscores keep two parameters apart from the controls connections and isolated,
// which the body assigns. connections_ has been moved from, so the body reads _connections
// instead.
WorldBrowserDialog::WorldBrowserDialog(wxWindow* parent, const std::vector<std::string>& rooms,
                                       std::vector<WorldConnection> connections_,
                                       const std::vector<std::string>& isolated_, LineJumpCallback jump_to_line)
    : wxDialog(parent, wxID_ANY, "World map", wxDefaultPosition, wxSize(720, 520)),
      _jump_to_line(std::move(jump_to_line)),
      _connections(std::move(connections_)) {
    platform::set_accessible_name(this, "World map");
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "World map contents");
    auto* layout = new wxBoxSizer(wxVERTICAL);

    auto* summary = new wxStaticText(panel, wxID_ANY,
                                     wx_text(world_map_summary(rooms.size(), _connections.size(), isolated_.size())));
    platform::set_accessible_name(summary, "World map summary");
    layout->Add(summary, 0, wxEXPAND | wxALL, 8);

    wxArrayString rows;
    for (const std::string& row : connection_rows(_connections)) rows.Add(wx_text(row));
    // Created without wxLB_SORT: sorted rows would no longer match the indexes of _connections.
    connections = new wxListBox(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, rows);
    platform::set_accessible_name(connections, "Room connections");
    layout->Add(connections, 1, wxEXPAND | wxALL, 8);

    auto* label = new wxStaticText(panel, wxID_ANY, "Rooms with no discovered connection");
    platform::set_accessible_name(label, "Rooms with no discovered connection label");
    layout->Add(label, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    isolated = new wxTextCtrl(panel, wxID_ANY, wx_text(isolated_rooms_text(isolated_)), wxDefaultPosition,
                              wxDefaultSize, wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    platform::set_accessible_name(isolated, "Rooms with no discovered connection");
    layout->Add(isolated, 0, wxEXPAND | wxALL, 8);

    layout->Add(gui::standard_dialog_buttons(this, panel, wxOK), 0, wxEXPAND | wxALL, 8);
    gui::fill_with_panel(this, panel, layout, false);
    gui::bind_row_activation(connections, FindWindow(wxID_OK), [this] {
        _activate_connection();
        return !IsModal();
    });
    gui::focus_list_once_active(connections, FindWindow(wxID_OK));
}

void WorldBrowserDialog::_activate_connection() {
    const int row = connections->GetSelection();
    // No selection is -1. Without connections the size is 0, so a placeholder in row 0 stops here
    // too.
    if (row < 0 || row >= static_cast<int>(_connections.size())) return;
    // Runs before EndModal, so the callback is called while the dialog is still modal; an empty
    // callback is passed over.
    if (_jump_to_line) _jump_to_line(static_cast<int>(_connections[static_cast<std::size_t>(row)].line));
    EndModal(wxID_OK);
}

}  // namespace quill::creator_ui::dialogs
