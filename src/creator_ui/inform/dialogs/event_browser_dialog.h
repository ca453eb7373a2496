#pragma once
// The "Story events" browser: the managed events of the story text, one row
// each, and New, Edit and Delete for them. The dialog only shows the rows
// and tells which is selected; its opener binds the three action buttons,
// records which ended it and carries the action out after it has closed.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listbox.h>

#include <string>
#include <vector>

#include "creator_ui/inform/logic_blocks.h"

namespace quill::creator_ui::dialogs {

// Which button ended the browser: "close" (set before it is shown, and kept
// when Close, Escape or the close box ends it), "new", "edit" or "delete".
using EventBrowserAction = std::string;

class EventBrowserDialog : public wxDialog {
  public:
    // One row per block, in the given order, so a row index is an index into
    // blocks; the first row is selected.
    EventBrowserDialog(wxWindow* parent, std::vector<LogicBlockLocation> blocks);

    // The selected row, or wxNOT_FOUND. Read after the dialog has ended and
    // before it is destroyed.
    int selected_index() const;

    std::vector<LogicBlockLocation> blocks;
    wxListBox* list = nullptr;
    // Bound by the opener; the dialog binds nothing to them.
    wxButton* new_button = nullptr;
    wxButton* edit_button = nullptr;
    wxButton* delete_button = nullptr;
};

}  // namespace quill::creator_ui::dialogs
