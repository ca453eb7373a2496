#pragma once
// The form that adds a managed quest: its name, a description, the Inform
// conditions that start and complete it, the completion message and an
// optional reward object. It checks nothing and writes nothing; the add
// command hands its answer to the quest generator. GUI thread only.
#include <string>
#include <vector>

#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "creator_ui/inform/logic_blocks.h"

namespace quill::creator_ui::dialogs {

class QuestWizardDialog : public wxDialog {
public:
    // objects are the reward's choices, in the order given.
    QuestWizardDialog(wxWindow* parent, const std::vector<std::string>& objects);

    // The six texts exactly as they stand, line breaks kept; version 1.
    ManagedQuest values() const;

    // The quest form's labelled text field: label and control 6 pixels apart
    // all round; a multi-line one is 90 pixels high and takes a share of the
    // spare height.
    static wxTextCtrl* _text(wxWindow* p, wxBoxSizer* l, const std::string& n, bool m = false);

    wxTextCtrl* name = nullptr;
    wxTextCtrl* description = nullptr;
    wxTextCtrl* starts = nullptr;
    wxTextCtrl* completes = nullptr;
    wxTextCtrl* message = nullptr;
    wxComboBox* reward = nullptr;
};

}  // namespace quill::creator_ui::dialogs
