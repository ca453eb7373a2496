#pragma once
// The form that declares one story variable: its name, one of the ten
// kinds, and its starting value, which the form fills in with the kind's
// usual one whenever the kind changes. It checks nothing and writes nothing;
// the add command hands its answer to the variable generator. GUI thread
// only.
#include <string>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "creator_ui/inform/story_logic.h"

namespace quill::creator_ui::dialogs {

using VariableWizardValues = creator_ui::VariableAnswers;

class VariableWizardDialog : public wxDialog {
public:
    explicit VariableWizardDialog(wxWindow* parent);

    // The name and starting value untrimmed, the chosen kind's label.
    VariableWizardValues values() const;

    // Puts the chosen kind's starting value in, over whatever was typed,
    // without a text-change event; passes the event on.
    void _type_changed(wxCommandEvent& event);

    wxTextCtrl* name = nullptr;
    wxChoice* kind = nullptr;  // the labels of VARIABLE_TYPES
    wxTextCtrl* initial = nullptr;

private:
    static wxStaticText* _label(wxWindow* parent, wxBoxSizer* layout, const std::string& text);
};

}  // namespace quill::creator_ui::dialogs
