#pragma once
// Adds a random choice in two steps: the text the reader sees, then its
// destinations and percentages in the random destination editor. It changes
// nothing of the project; the opener shows it modally, reads value() after
// wxID_OK and destroys it. OK reads the result first and, refused, shows why
// over the dialog and keeps it open as it was. GUI thread only.
#include <vector>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "creator_ui/gamebook/model.h"

namespace quill::creator_ui::gamebook {

class RandomChoiceDialog : public wxDialog {
public:
    RandomChoiceDialog(wxWindow* parent, const GamebookProject& project);

    // A new choice, with a fresh id, of the text and the destinations; throws
    // ValueError "Enter choice text." or the random destinations' rule.
    GamebookChoice value() const;

    // Opens the random destination editor over the dialog; its OK replaces
    // outcomes and the summary. The focus returns to the button after.
    void _edit_destinations(wxCommandEvent* event = nullptr);
    void _refresh_summary();
    void _return_focus();

    const GamebookProject& project;
    std::vector<RandomOutcome> outcomes;
    wxTextCtrl* text = nullptr;
    wxButton* edit = nullptr;
    wxStaticText* summary = nullptr;
};

}  // namespace quill::creator_ui::gamebook
