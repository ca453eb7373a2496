/*
 * Builds the form for a choice's text and keeps the list of random destinations that a second
 * dialog edits. The outcomes vector is the shared state: the editor starts from it, an accepted
 * edit replaces it, and the summary line and value() are both worked out from it. The text has no
 * copy of its own; value() reads it from the control at each call, so the dialog must still exist
 * when the opener asks for the result.
 */
#include "creator_ui/gamebook/random_choice_dialog.h"

#include <string>

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "creator_ui/gamebook/choice_dialog_parts.h"
#include "creator_ui/gamebook/dialog_logic.h"
#include "creator_ui/gamebook/random_destination_dialog.h"
#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/labelled_controls.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::gamebook {
RandomChoiceDialog::RandomChoiceDialog(wxWindow* parent, const GamebookProject& project_)
    : wxDialog(parent, wxID_ANY, "Add random choice", wxDefaultPosition, wxSize(620, 260)), project(project_) {
    platform::set_accessible_name(this, "Add random choice");
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Random choice details");
    auto* layout = new wxBoxSizer(wxVERTICAL);

    layout->Add(gui::named_label(panel, "Choice text", "Choice text"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    text = new wxTextCtrl(panel, wxID_ANY);
    platform::set_accessible_name(text, "Random choice text");
    layout->Add(text, 0, wxEXPAND | wxALL, 8);
    wxStaticText* instructions = gui::named_label(panel,
                                             "This is the button the reader sees. After entering the text, choose "
                                             "Edit random destinations to add the possible passages and percentages.",
                                             "Random choice instructions");
    layout->Add(instructions, 0, wxEXPAND | wxALL, 8);
    edit = new wxButton(panel, wxID_ANY, "Edit random destinations");
    platform::set_accessible_name(edit, "Edit random destinations");
    edit->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { _edit_destinations(&e); });
    layout->Add(edit, 0, wxALL, 8);
    summary = gui::named_label(panel, random_summary(project, outcomes), "Random destination summary");
    layout->Add(summary, 0, wxEXPAND | wxALL, 8);

    parts::finish_fixed_width(this, panel, layout, {instructions});

    // The choice built here is thrown away. The call is made for the exception value() raises on
    // unusable input, and the opener's later call builds the choice that is kept.
    gui::check_on_ok(this, "Could not add random choice", [this] { (void)value(); });
    gui::safe_focus(text);
}

GamebookChoice RandomChoiceDialog::value() const { return random_choice(utf8_text(text->GetValue()), outcomes); }

void RandomChoiceDialog::_edit_destinations(wxCommandEvent*) {
    // Back to the button that opened the editor in every case, also when
    // the editor fails, as every dialog gives the focus back to its opener.
    struct ReturnFocus {
        RandomChoiceDialog* dialog;
        ~ReturnFocus() { dialog->_return_focus(); }
    } return_focus{this};
    // Declared after return_focus, so it is destroyed first: the editor window is gone by the time
    // the focus moves to the button. The editor copies outcomes, so a cancelled edit leaves this
    // dialog's list as it was.
    RandomOutcomeDialog editor(this, project, outcomes);
    if (editor.ShowModal() == wxID_OK) {
        // Replaced before the refresh, which builds the summary from this member.
        outcomes = editor.outcomes;
        _refresh_summary();
    }
}

void RandomChoiceDialog::_refresh_summary() {
    // As text: a passage title may hold an ampersand. Many destinations
    // take more than one line.
    summary->SetLabelText(wx_text(random_summary(project, outcomes)));
    parts::lay_out_fixed_width(this, {summary});
}

void RandomChoiceDialog::_return_focus() { gui::safe_focus(edit, 80); }

}  // namespace quill::creator_ui::gamebook
