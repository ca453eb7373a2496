/*
 * Presents a finished build: a summary, a list of problems and the full compiler output. The
 * constructor takes over the problems and makes one list row from each, so a row number is also an
 * index into problems. Activating a row runs _activate, which either hands the line to on_jump and
 * ends the dialog or announces that there is no line. add_close_row supplies the closing buttons
 * and stands apart from the class, so other dialogs can call it.
 */
#include "creator_ui/inform/dialogs/build_results_dialog.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "creator_ui/inform/report_rows.h"
#include "gui/focus_utils.h"
#include "gui/labelled_controls.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::dialogs {

void add_close_row(wxDialog* dialog, wxSizer* layout) {
    wxSizer* row = dialog->CreateSeparatedButtonSizer(wxCLOSE);
    if (!row) return;
    layout->Add(row, 0, wxEXPAND | wxALL, 8);
    dialog->SetAffirmativeId(wxID_CLOSE);
    // The sizer created the button itself, so it can only be reached by its id.
    if (wxWindow* close = dialog->FindWindow(wxID_CLOSE)) platform::set_accessible_name(close, "Close");
}

BuildResultsDialog::BuildResultsDialog(wxWindow* parent, std::vector<BuildProblem> problems_,
                                       const std::string& raw_output_, LineJumpCallback on_jump_)
    : wxDialog(parent, wxID_ANY, "Build Results", wxDefaultPosition, wxSize(780, 560),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      problems(std::move(problems_)),
      raw_output(shown_output(raw_output_)),
      on_jump(std::move(on_jump_)) {
    platform::set_accessible_name(this, "Build Results");
    auto* layout = new wxBoxSizer(wxVERTICAL);
    // Reads the member, because the parameter problems_ was already moved from in the initialiser
    // list.
    layout->Add(gui::named_label(this, build_problem_summary(problems), "Build results summary"), 0, wxEXPAND | wxALL, 8);

    std::vector<std::vector<std::string>> rows;
    rows.reserve(problems.size());
    // Rows keep the order of problems; sorting or filtering only one of the two would make
    // _activate jump to the wrong line.
    for (const BuildProblem& p : problems) rows.push_back(build_problem_cells(p));
    list = new gui::ReportList(this, "Compiler problems", {{"Severity", 90}, {"Line", 70}, {"Message", 570}}, rows);
    list->on_activate = [this](int row) { _activate(row); };
    layout->Add(list, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);

    layout->Add(gui::named_label(this, "Complete compiler output", "Complete compiler output label"), 0,
                wxLEFT | wxRIGHT | wxTOP, 8);
    raw = new wxTextCtrl(this, wxID_ANY, wx_text(raw_output), wxDefaultPosition, wxDefaultSize,
                         wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL | wxTE_DONTWRAP);
    platform::set_accessible_name(raw, "Complete compiler output");
    layout->Add(raw, 1, wxEXPAND | wxALL, 8);
    add_close_row(this, layout);
    SetSizer(layout);

    // With no problems the list is empty, so the focus goes to the compiler output instead.
    if (!problems.empty()) {
        list->select_row(0);
        gui::focus_list_once_active(list, FindWindow(wxID_CLOSE));
    } else {
        gui::safe_focus(raw);
    }
}

void BuildResultsDialog::_activate(int row) {
    // The sign is tested before the cast to an unsigned index. With three problems, rows 0 to 2
    // pass, while -1 and 3 do nothing.
    if (row < 0 || row >= static_cast<int>(problems.size())) return;
    const int line = problems[static_cast<std::size_t>(row)].line;
    if (line == 0) {
        announcer.announce(NO_LINE_TEXT);
        return;
    }
    // The jump happens while the dialog is still open. An empty callback is skipped, and the
    // dialog still ends with wxID_OK.
    if (on_jump) on_jump(line);
    EndModal(wxID_OK);
}

}  // namespace quill::creator_ui::dialogs
