#pragma once
// The outcome of one Inform build: the count of recognised problems, the
// problems as a list that leads to their source lines, and the whole
// compiler output. Reads only what it is given.
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "creator_ui/inform/build_diagnostics.h"
#include "creator_ui/common/callbacks.h"
#include "gui/announcer.h"
#include "gui/report_list.h"

namespace quill::creator_ui::dialogs {

class BuildResultsDialog : public wxDialog {
  public:
    BuildResultsDialog(wxWindow* parent, std::vector<BuildProblem> problems, const std::string& raw_output,
                       LineJumpCallback on_jump);

    // A problem with a line: jumps there and ends with wxID_OK; one without
    // a line says it names none (NO_LINE_TEXT) and the dialog stays; a row
    // that is not there does nothing.
    void _activate(int row);

    std::vector<BuildProblem> problems;
    std::string raw_output;
    LineJumpCallback on_jump;
    gui::ReportList* list = nullptr;
    wxTextCtrl* raw = nullptr;
    gui::Announcer announcer{this};
};

inline constexpr const char* NO_LINE_TEXT = "This problem names no line of the source to go to.";

// Close, Escape and the close box give wxID_CLOSE: the row holds only Close,
// which wx 3.2.2 does not make the affirmative button by itself.
void add_close_row(wxDialog* dialog, wxSizer* layout);

}  // namespace quill::creator_ui::dialogs
