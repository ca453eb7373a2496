#pragma once
// The story's geography as discovered in its source: the counts, every room
// connection as a row that leads to the sentence making it, and the rooms no
// connection touches.
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "creator_ui/common/callbacks.h"
#include "creator_ui/inform/source_discovery.h"

namespace quill::creator_ui::dialogs {

class WorldBrowserDialog : public wxDialog {
  public:
    WorldBrowserDialog(wxWindow* parent, const std::vector<std::string>& rooms,
                       std::vector<WorldConnection> connections, const std::vector<std::string>& isolated,
                       LineJumpCallback jump_to_line);

    // The selected connection: jumps to its line and ends with wxID_OK; no
    // selection, or the placeholder row, does nothing.
    void _activate_connection();

    LineJumpCallback _jump_to_line;
    std::vector<WorldConnection> _connections;
    wxListBox* connections = nullptr;
    wxTextCtrl* isolated = nullptr;
};

}  // namespace quill::creator_ui::dialogs
