#include "creator_ui/inform/dialogs/search_everywhere_dialog.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "creator_ui/inform/report_rows.h"
#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/status_line.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::dialogs {
namespace {

// Milliseconds from the move of the focus to the results to their count.
constexpr int COUNT_AFTER_FOCUS = 400;

}  // namespace

SearchEverywhereDialog::SearchEverywhereDialog(wxWindow* parent, std::string source, LineJumpCallback jump_to_line)
    : wxDialog(parent, wxID_ANY, "Search project", wxDefaultPosition, wxSize(760, 520)),
      _source(std::move(source)),
      _jump_to_line(std::move(jump_to_line)) {
    platform::set_accessible_name(this, "Search project");
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Search project contents");
    auto* layout = new wxBoxSizer(wxVERTICAL);

    auto* label = new wxStaticText(panel, wxID_ANY, "Search for");
    platform::set_accessible_name(label, "Search for label");
    layout->Add(label, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    query = new wxTextCtrl(panel, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    platform::set_accessible_name(query, "Search for");
    // Not skipped: Enter here searches and must not reach the default OK button.
    query->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { _search(); });
    layout->Add(query, 0, wxEXPAND | wxALL, 8);

    auto* search = new wxButton(panel, wxID_ANY, "Search");
    platform::set_accessible_name(search, "Search project");
    search->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { _search(); });
    layout->Add(search, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT, 8);

    results = new wxListBox(panel, wxID_ANY);
    platform::set_accessible_name(results, "Search results");
    layout->Add(results, 1, wxEXPAND | wxALL, 8);

    // Every result of a search is announced: the focus stays in the field
    // after a refused or empty one, and a count must be heard too.
    status = new gui::StatusLine(panel, SEARCH_HINT);
    platform::set_accessible_name(status, "Search status");
    layout->Add(status, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    layout->Add(gui::standard_dialog_buttons(this, panel, wxOK), 0, wxEXPAND | wxALL, 8);
    gui::fill_with_panel(this, panel, layout, false);
    gui::bind_row_activation(results, FindWindow(wxID_OK), [this] {
        _activate();
        return !IsModal();
    });
    gui::safe_focus(query);
}

void SearchEverywhereDialog::_search() {
    SearchStep step = search_rows(_source, utf8_text(query->GetValue()));
    if (step.refused || step.results.empty()) status->SetLabel(wx_text(step.status));
    if (step.refused) return;
    _results = std::move(step.results);
    wxArrayString rows;
    for (const std::string& row : step.rows) rows.Add(wx_text(row));
    results->Set(rows);
    if (_results.empty()) return;
    results->SetSelection(0);
    // The count is told once the list has the focus and its first row has
    // been read: told before, the move of the focus would cut it off.
    status->show_quietly(wx_text(step.status));
    gui::safe_focus(results);
    gui::call_later(this, COUNT_AFTER_FOCUS, [this, told = wx_text(step.status)] { status->SetLabel(told); });
}

void SearchEverywhereDialog::_activate() {
    const int row = results->GetSelection();
    if (row < 0 || row >= static_cast<int>(_results.size())) return;
    if (_jump_to_line) _jump_to_line(static_cast<int>(_results[static_cast<std::size_t>(row)].line));
    EndModal(wxID_OK);
}

}  // namespace quill::creator_ui::dialogs
