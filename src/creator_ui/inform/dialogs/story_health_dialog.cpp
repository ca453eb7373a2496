/*
 * Lists health issues in a table with the explanation of the selected one below, and lets the
 * author jump to an issue's source line. Table rows and the issues vector share one order, so the
 * row number handed to _show() and _activate() is also the index into issues.
 */
#include "creator_ui/inform/dialogs/story_health_dialog.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "creator_ui/inform/dialogs/build_results_dialog.h"
#include "creator_ui/inform/report_rows.h"
#include "gui/focus_utils.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::dialogs {

StoryHealthDialog::StoryHealthDialog(wxWindow* parent, std::vector<HealthIssue> issues_, LineJumpCallback on_jump_)
    : wxDialog(parent, wxID_ANY, "Story Health", wxDefaultPosition, wxSize(760, 520),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      issues(std::move(issues_)),
      on_jump(std::move(on_jump_)) {
    platform::set_accessible_name(this, "Story Health");
    auto* layout = new wxBoxSizer(wxVERTICAL);
    // Reads the member, since the parameter issues_ was already moved from in the initialiser
    // list.
    auto* summary = new wxStaticText(this, wxID_ANY, wx_text(health_summary(issues)));
    platform::set_accessible_name(summary, "Story Health summary");
    layout->Add(summary, 0, wxEXPAND | wxALL, 8);

    std::vector<std::vector<std::string>> rows;
    rows.reserve(issues.size());
    // One row per issue and none skipped or sorted; otherwise a row would explain or open the
    // wrong issue.
    for (const HealthIssue& issue : issues) rows.push_back(health_issue_cells(issue));
    list = new gui::ReportList(this, "Story Health results",
                          {{"Severity", 90}, {"Category", 110}, {"Line", 60}, {"Problem", 440}}, rows);
    list->on_select = [this](int row) { _show(row); };
    list->on_activate = [this](int row) { _activate(row); };
    layout->Add(list, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);

    // Tall enough for a message and its suggestion: at the toolkit's default
    // height its scroll bar has no room to draw.
    detail = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(-1, 96),
                            wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);
    platform::set_accessible_name(detail, "Selected Story Health explanation");
    layout->Add(detail, 0, wxEXPAND | wxALL, 8);
    add_close_row(this, layout);
    SetSizer(layout);

    if (!issues.empty()) {
        list->select_row(0);
        // Fills the explanation directly, so it does not depend on select_row() calling on_select.
        _show(0);
        gui::focus_list_once_active(list, FindWindow(wxID_CLOSE));
    } else {
        detail->ChangeValue(NO_HEALTH_FINDINGS);
        // With no issues there is no row to land on, so the focus goes to the text that says so.
        gui::safe_focus(detail);
    }
}

void StoryHealthDialog::_show(int row) {
    // A row outside the list, such as -1, leaves the previous explanation in place.
    if (row < 0 || row >= static_cast<int>(issues.size())) return;
    detail->ChangeValue(wx_text(health_explanation(issues[static_cast<std::size_t>(row)])));
}

void StoryHealthDialog::_activate(int row) {
    if (row < 0 || row >= static_cast<int>(issues.size())) return;
    // The jump runs before the dialog ends, so the callback is called while it is still open.
    // Without a callback, activating a row just closes the dialog with wxID_OK.
    if (on_jump) on_jump(static_cast<int>(issues[static_cast<std::size_t>(row)].line));
    EndModal(wxID_OK);
}

}  // namespace quill::creator_ui::dialogs
