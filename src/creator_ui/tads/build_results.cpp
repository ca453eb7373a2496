/*
 * Shows a build's outcome in a dialog and records which problem the user activated. Activating a
 * row fills chosen and ends the modal loop; the OK button leaves chosen empty. Both end with
 * wxID_OK, so a caller has to look at chosen and not at the return code.
 */
#include "creator_ui/tads/build_results.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "gui/focus_utils.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::tads {
namespace {

constexpr int BORDER = 6;

// The parent window owns the label and deletes it, as is usual in wxWidgets.
wxStaticText* named_text(wxWindow* parent, const std::string& text, const std::string& name) {
    auto* label = new wxStaticText(parent, wxID_ANY, wx_text(text));
    platform::set_accessible_name(label, name);
    return label;
}

}  // namespace

TadsBuildResultsDialog::TadsBuildResultsDialog(wxWindow* parent, const std::string& title, const std::string& summary,
                                               const std::vector<TadsBuildProblem>& problem_list,
                                               const std::string& output)
    : wxDialog(parent, wxID_ANY, wx_text(title), wxDefaultPosition,
               wxSize(BUILD_RESULTS_WIDTH, BUILD_RESULTS_HEIGHT)) {
    platform::set_accessible_name(this, title);
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, title + " contents");
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(named_text(panel, summary, "Build summary"), 0, wxEXPAND | wxALL, BORDER);

    // One cell per row, so that a screen reader reads each problem whole.
    std::vector<std::vector<std::string>> rows;
    for (std::string& line : problem_lines(problem_list)) rows.push_back({std::move(line)});
    // The column is 700 wide, 60 less than the dialog's 760.
    problems = new gui::ReportList(panel, "TADS compiler problems", {{"Problem", BUILD_RESULTS_WIDTH - 60}}, rows);
    layout->Add(problems, 1, wxEXPAND | wxALL, BORDER);
    // The list is captured by copy, because the handler runs after the constructor's reference
    // parameter may have ended. Rows and problems share one order, so the row number is the index.
    problems->on_activate = [this, problem_list](int row) {
        // With no problems the placeholder is row 0 of an empty list: 0 >= 0 holds, and Enter on
        // it does nothing.
        if (row < 0 || static_cast<std::size_t>(row) >= problem_list.size()) return;
        chosen = problem_list[static_cast<std::size_t>(row)];
        EndModal(wxID_OK);
    };

    layout->Add(named_text(panel, "Compiler output", "Compiler output"), 0, wxALL, BORDER);
    raw_output = new wxTextCtrl(panel, wxID_ANY, wx_text(output.empty() ? std::string(NO_COMPILER_OUTPUT) : output),
                                wxDefaultPosition, wxSize(-1, 180),
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL);
    platform::set_accessible_name(raw_output, "Raw TADS compiler output");
    layout->Add(raw_output, 1, wxEXPAND | wxALL, BORDER);

    auto* buttons = new wxStdDialogButtonSizer();
    // The standard identifier gives the button its label and lets wxDialog close itself without a
    // handler here.
    auto* ok = new wxButton(panel, wxID_OK);
    platform::set_accessible_name(ok, "OK");
    buttons->AddButton(ok);
    buttons->Realize();
    layout->Add(buttons, 0, wxEXPAND | wxALL, BORDER);
    // The panel alone fills the dialog, which keeps its first size: long
    // output scrolls inside its view rather than widening the dialog.
    panel->SetSizer(layout);
    gui::focus_list_once_active(problems, ok);
}

}  // namespace quill::creator_ui::tads
