#pragma once
// Searches the whole story, its discovered items and every source line, as
// often as the author asks, and jumps to the line of a hit.
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "creator_ui/common/callbacks.h"
#include "creator_ui/inform/source_discovery.h"
#include "gui/status_line.h"

namespace quill::creator_ui::dialogs {

class SearchEverywhereDialog : public wxDialog {
  public:
    SearchEverywhereDialog(wxWindow* parent, std::string source, LineJumpCallback jump_to_line);

    // Searches for the field's text; a refused search changes only the status.
    void _search();
    // The selected hit: jumps to its line and ends with wxID_OK.
    void _activate();

    std::string _source;
    LineJumpCallback _jump_to_line;
    std::vector<SearchResult> _results;
    wxTextCtrl* query = nullptr;
    wxListBox* results = nullptr;
    // Announces what it is given; a count once the results have the focus.
    gui::StatusLine* status = nullptr;
};

}  // namespace quill::creator_ui::dialogs
