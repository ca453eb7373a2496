#pragma once
#include <optional>
// The outcome of one TADS compiler run: a summary, the parsed errors and
// warnings one line each in a list, and the compiler's whole output. It
// keeps its first size whatever it shows, has one OK button and gives
// nothing back.
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "gui/report_list.h"
#include "creator_ui/tads/build_diagnostics.h"

namespace quill::creator_ui::tads {

// The dialog's first size, kept.
inline constexpr int BUILD_RESULTS_WIDTH = 760;
inline constexpr int BUILD_RESULTS_HEIGHT = 560;

class TadsBuildResultsDialog : public wxDialog {
public:
    // title is also the dialog's accessible name; problems are listed in
    // the given order, raw_output shown unwrapped. Focus goes to the list.
    TadsBuildResultsDialog(wxWindow* parent, const std::string& title, const std::string& summary,
                           const std::vector<TadsBuildProblem>& problems, const std::string& raw_output);

    // The problem Enter (or a double click) was pressed on; the dialog then
    // closes, so that its line can be shown.
    std::optional<TadsBuildProblem> chosen;

    gui::ReportList* problems = nullptr;
    wxTextCtrl* raw_output = nullptr;
};

}  // namespace quill::creator_ui::tads
