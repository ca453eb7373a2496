#pragma once
// Asks for the name to replace in the story source, picked from the names
// found there or typed freely, and the new name. Renames and checks nothing.
#include <string>
#include <vector>

#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "creator_ui/inform/wizard_rules.h"

namespace quill::creator_ui::dialogs {

using creator_ui::RenameItemValues;

class RenameItemDialog : public wxDialog {
public:
    // names are offered in the given order; a non-empty selected is the
    // current-name field's first text.
    RenameItemDialog(wxWindow* parent, const std::vector<std::string>& names, const std::string& selected = "");

    // Both names, trimmed at both ends, read now.
    RenameItemValues values() const;

    wxComboBox* old_name = nullptr;
    wxTextCtrl* new_name = nullptr;
};

}  // namespace quill::creator_ui::dialogs
