#pragma once
// The boolean variable editor: a story variable's name and whether it starts
// true, for adding and editing.
#include <string>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "creator_ui/tads/model.h"

namespace quill::creator_ui::tads {

class TadsVariableDialog : public wxDialog {
public:
    TadsVariableDialog(wxWindow* parent, const std::string& name = "", bool initial_value = false);

    // The variable the fields describe, with the identifier proposed from
    // its name; EntryError for an empty name. Reads the controls only.
    TadsVariable values() const;

    wxTextCtrl* name = nullptr;
    wxCheckBox* initial = nullptr;
};

}  // namespace quill::creator_ui::tads
