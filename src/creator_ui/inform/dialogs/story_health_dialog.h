#pragma once
// The findings of a story health check: their count by severity, the
// findings as a list that leads to their source lines, and the selected
// finding's explanation with its suggested remedy.
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <vector>

#include "creator_ui/common/callbacks.h"
#include "gui/report_list.h"
#include "creator_ui/inform/story_health.h"

namespace quill::creator_ui::dialogs {

class StoryHealthDialog : public wxDialog {
  public:
    StoryHealthDialog(wxWindow* parent, std::vector<HealthIssue> issues, LineJumpCallback on_jump);

    // Puts the finding's explanation in the pane; a row that is not there does
    // nothing.
    void _show(int row);
    // Jumps to the finding's line, whatever it is, and ends with wxID_OK.
    void _activate(int row);

    std::vector<HealthIssue> issues;
    LineJumpCallback on_jump;
    gui::ReportList* list = nullptr;
    wxTextCtrl* detail = nullptr;
};

}  // namespace quill::creator_ui::dialogs
