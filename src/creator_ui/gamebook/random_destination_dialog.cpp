/*
 * Edits a private list of passage and percentage rows through one set of controls below a list
 * box. The outcomes vector holds the truth: add, update and remove change it, then _refresh
 * rebuilds the list box and total from it, and the caller puts the selection back. Row numbers in
 * the list box are therefore indexes into outcomes, just as positions in the destination control
 * are indexes into the project's passages. A total other than 100 is allowed while editing and is
 * refused when OK is pressed.
 */
#include "creator_ui/gamebook/random_destination_dialog.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "gui/dialog_kit.h"
#include "creator_ui/gamebook/choice_dialog.h"
#include "creator_ui/gamebook/choice_dialog_parts.h"
#include "creator_ui/gamebook/dialog_logic.h"
#include "gui/labelled_controls.h"
#include "gui/message_box.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"
#include "util/errors.h"

namespace quill::creator_ui::gamebook {
RandomOutcomeDialog::RandomOutcomeDialog(wxWindow* parent, const GamebookProject& project_,
                                         const std::vector<RandomOutcome>& given)
    : wxDialog(parent, wxID_ANY, "Random destinations", wxDefaultPosition, wxSize(700, 540)),
      project(project_),
      outcomes(given) {
    platform::set_accessible_name(this, "Random destinations");
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Random destination editor");
    auto* layout = new wxBoxSizer(wxVERTICAL);

    wxStaticText* instructions = gui::named_label(panel,
                                             "When the reader selects this choice, one destination below is chosen "
                                             "at random. Percentages should total 100.",
                                             "Random destination instructions");
    layout->Add(instructions, 0, wxEXPAND | wxALL, 8);
    layout->Add(gui::named_label(panel, "Random destinations", "Random destinations"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    list = new wxListBox(panel, wxID_ANY);
    platform::set_accessible_name(list, "Random destination list");
    list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) { _selected(&e); });
    list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent& e) { _update(&e); });
    layout->Add(list, 1, wxEXPAND | wxALL, 8);

    layout->Add(gui::named_label(panel, "Destination passage", "Destination passage"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    wxArrayString titles;
    // Added in passage order to an unsorted control, so a position in it is also an index into
    // project.passages. _selected and _current_outcome depend on this; sorting the titles would
    // link rows to the wrong passages.
    for (const GamebookPassage& p : project.passages) titles.Add(wx_text(p.title));
    target = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, titles);
    platform::set_accessible_name(target, std::string(TARGET_NAME));
    // A project without passages leaves the control empty, and there is no position 0 to select.
    if (!titles.empty()) target->SetSelection(0);
    // A choice made by the user ends the missing-passage note that _selected may have put into the
    // name, so the plain name is set again.
    target->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        platform::set_accessible_name(target, std::string(TARGET_NAME));
        event.Skip();
    });
    layout->Add(target, 0, wxEXPAND | wxALL, 8);

    layout->Add(gui::named_label(panel, "Percentage", "Percentage"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    // The range of 1 to 100 means a row made from these controls has a weight of at least 1.
    weight = new wxSpinCtrl(panel, wxID_ANY, "50", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 100, 50);
    platform::set_accessible_name(weight, "Random destination percentage");
    layout->Add(weight, 0, wxEXPAND | wxALL, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    wxButton* row_buttons[3] = {};
    const char* const labels[3][2] = {{"Add destination", "Add random destination"},
                                      {"Update selected", "Update selected random destination"},
                                      {"Delete selected", "Delete selected random destination"}};
    for (int i = 0; i < 3; ++i) {
        row_buttons[i] = new wxButton(panel, wxID_ANY, labels[i][0]);
        platform::set_accessible_name(row_buttons[i], labels[i][1]);
        buttons->Add(row_buttons[i], 0, wxALL, 4);
    }
    layout->Add(buttons, 0, wxALL, 4);

    total = gui::named_label(panel, "Total percentage: 0 percent", "Total random destination percentage");
    layout->Add(total, 0, wxEXPAND | wxALL, 8);

    parts::finish_fixed_width(this, panel, layout, {instructions});

    // The indexes follow the order of the labels table: 0 adds, 1 updates, 2 deletes. Reordering
    // the table means reordering these lines too.
    row_buttons[0]->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { _add(&e); });
    row_buttons[1]->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { _update(&e); });
    row_buttons[2]->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { _remove(&e); });
    // Shows the rows the opener passed in. It writes to list and total, so it has to come after
    // both are created.
    _refresh();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { _accept(&e); }, wxID_OK);
}

void RandomOutcomeDialog::_refresh() {
    wxArrayString rows;
    // One row for each outcome, in the same order, which lets the other methods use a list
    // position as an index into outcomes.
    for (const RandomOutcome& outcome : outcomes) rows.Add(wx_text(random_outcome_row(project, outcome)));
    list->Set(rows);
    total->SetLabel(wx_text("Total percentage: " + random_total(outcomes) + " percent"));
}

void RandomOutcomeDialog::_selected(wxCommandEvent* event) {
    const int row = list->GetSelection();
    // Keeps the index below within bounds. With no row selected, the controls keep what they show.
    if (row == wxNOT_FOUND || static_cast<std::size_t>(row) >= outcomes.size()) return;
    const RandomOutcome& outcome = outcomes[static_cast<std::size_t>(row)];
    // A row whose passage is gone shows no passage, and the list says so,
    // not the passage of the row before.
    const int at = title_position(project, outcome.target);
    target->SetSelection(at >= 0 ? at : wxNOT_FOUND);
    platform::set_accessible_name(target, at >= 0 ? std::string(TARGET_NAME)
                                                   : std::string(TARGET_NAME) + ", " + std::string(ChoiceDialog::MISSING_DESTINATION));
    // The spin control holds 1 to 100; the row keeps its stored weight until
    // it is updated.
    weight->SetValue(static_cast<int>(std::clamp<std::int64_t>(outcome.weight, weight->GetMin(), weight->GetMax())));
    if (event) event->Skip();
}

// Looks the passage up by position and stores its id, so two passages with the same title stay
// distinct.
std::optional<RandomOutcome> RandomOutcomeDialog::_current_outcome() const {
    const GamebookPassage* passage = chosen_passage(project, target->GetSelection());
    if (!passage) return std::nullopt;
    return RandomOutcome{.target = passage->id, .weight = weight->GetValue()};
}

void RandomOutcomeDialog::_add(wxCommandEvent*) {
    const std::optional<RandomOutcome> outcome = _current_outcome();
    if (!outcome) {
        message_box(this, "Choose a destination passage.", "Random destination", wxOK | wxICON_INFORMATION);
        return;
    }
    // Duplicates are not looked for: adding the same passage twice gives two rows.
    outcomes.push_back(*outcome);
    _refresh();
    list->SetSelection(static_cast<int>(outcomes.size()) - 1);
}

void RandomOutcomeDialog::_update(wxCommandEvent*) {
    const int row = list->GetSelection();
    // Tells the user, since a button press without a selected row would otherwise seem to do
    // nothing.
    if (row == wxNOT_FOUND || static_cast<std::size_t>(row) >= outcomes.size()) {
        message_box(this, "Select a random destination to update.", "Random destination", wxOK | wxICON_INFORMATION);
        return;
    }
    const std::optional<RandomOutcome> outcome = _current_outcome();
    // With no destination chosen, as after selecting a row whose passage is gone, the row keeps
    // its stored target and weight.
    if (!outcome) return;
    outcomes[static_cast<std::size_t>(row)] = *outcome;
    _refresh();
    // An update changes neither the order nor the number of rows, so the old position still names
    // the same row.
    list->SetSelection(row);
}

void RandomOutcomeDialog::_remove(wxCommandEvent*) {
    const int row = list->GetSelection();
    if (row == wxNOT_FOUND || static_cast<std::size_t>(row) >= outcomes.size()) return;
    outcomes.erase(outcomes.begin() + row);
    _refresh();
    // With three rows, deleting row 1 selects the former row 2, now at 1. Deleting row 2 leaves
    // two rows, and min(2, 1) selects the new last one. An emptied list has nothing to select.
    if (!outcomes.empty()) list->SetSelection(std::min(row, static_cast<int>(outcomes.size()) - 1));
}

void RandomOutcomeDialog::_accept(wxCommandEvent*) {
    // Not passed on: the toolkit's own OK handling would close the dialog.
    try {
        // Checks the list itself, not the controls: values set below but not yet added or updated
        // take no part.
        check_random_outcomes(outcomes);
    } catch (const ValueError& refused) {
        message_box(this, refused.what(), "Random destinations", wxOK | wxICON_INFORMATION);
        return;
    }
    // EndModal may be called only while the dialog runs modally. Otherwise the return code is set
    // and the window hidden. Neither branch destroys the dialog, so outcomes can still be read
    // afterwards.
    if (IsModal()) {
        EndModal(wxID_OK);
    } else {
        SetReturnCode(wxID_OK);
        Hide();
    }
}

}  // namespace quill::creator_ui::gamebook
