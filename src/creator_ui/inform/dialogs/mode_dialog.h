#pragma once
// Lets the author pick the authoring mode of the open project, describing
// the mode that is selected. Changes nothing itself.
#include <string>
#include <utility>
#include <vector>

#include <wx/dialog.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>

namespace quill::creator_ui::dialogs {

class AuthoringModeDialog : public wxDialog {
public:
    // The modes as (name, description), in the order of the radio buttons.
    static const std::vector<std::pair<std::string, std::string>> MODES;

    // current is preselected when it names a mode in any letter case.
    AuthoringModeDialog(wxWindow* parent, const std::string& current);

    // The selected mode's name, spelt as in MODES.
    std::string value() const;

    // Shows the selected mode's description, without laying the dialog out again.
    void _changed(wxCommandEvent* event = nullptr);

    wxRadioBox* mode = nullptr;
    wxStaticText* description = nullptr;
};

}  // namespace quill::creator_ui::dialogs
