#pragma once
// The form that describes a custom pair of opposite directions and the short
// commands for each side, for adding a pair or editing one found in the
// source. It only collects text; direction_source tests the answer. GUI
// thread only.
#include <string>

#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "creator_ui/inform/inform_directions.h"

namespace quill::creator_ui::dialogs {

using DirectionWizardValues = creator_ui::DirectionAnswers;

class DirectionWizardDialog : public wxDialog {
public:
    // initial fills the four fields (an edit passes the four texts of the
    // pair found in the source); editing changes only the title, every field
    // stays editable.
    explicit DirectionWizardDialog(wxWindow* parent, const DirectionWizardValues& initial = {},
                                   bool editing = false);

    // The four fields as typed, aliases as one text each.
    DirectionWizardValues values() const;

    // The direction form's labelled single-line text field.
    static wxTextCtrl* _text(wxWindow* parent, wxBoxSizer* layout, const std::string& name);

    wxTextCtrl* name = nullptr;
    wxTextCtrl* opposite = nullptr;
    wxTextCtrl* aliases = nullptr;
    wxTextCtrl* opposite_aliases = nullptr;
};

}  // namespace quill::creator_ui::dialogs
