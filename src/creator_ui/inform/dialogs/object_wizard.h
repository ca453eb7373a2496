#pragma once
// Gathers one object of the story world: its name, where it starts, its
// description, which of eight kinds it is and the settings of that kind.
// Every kind's controls stay on the form; only those of the chosen kind are
// enabled, and a disabled control still answers with what it holds. Checks
// nothing: object_source refuses what it cannot write.
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "creator_ui/inform/inform_objects.h"

namespace quill::creator_ui::dialogs {

// The kinds' labels in the order of the radio box.
inline const std::vector<std::string> OBJECT_TYPES = {"Ordinary thing", "Container", "Supporter", "Wearable item",
                                                      "Edible item",    "Device",    "Key",       "Backdrop"};

// The answer. container and supporter stay false: the kind word alone says
// what the object is.
using ObjectWizardValues = ObjectAnswers;

class ObjectWizardDialog : public wxDialog {
public:
    // locations are offered for where the object starts, lock_targets for what
    // a key unlocks, each in the order given.
    explicit ObjectWizardDialog(wxWindow* parent, const std::vector<std::string>& locations = {},
                                const std::vector<std::string>& lock_targets = {});

    // The controls as they stand, texts untrimmed; any number of times.
    ObjectWizardValues values() const;

    // Enables the chosen kind's controls (see object_kind_rule).
    void _update_controls(wxCommandEvent* event = nullptr);

    // A labelled text field of this form; multi-line ones are 100 pixels high.
    static wxTextCtrl* _text(wxWindow* parent, wxBoxSizer* layout, const std::string& name, bool multiline = false);

    wxTextCtrl* name = nullptr;
    wxComboBox* location = nullptr;
    wxTextCtrl* description = nullptr;
    wxRadioBox* kind = nullptr;
    wxCheckBox* portable = nullptr;
    wxCheckBox* openable = nullptr;
    wxChoice* container_state = nullptr;
    wxCheckBox* switched_on = nullptr;
    wxComboBox* unlocks = nullptr;
    wxCheckBox* backdrop_everywhere = nullptr;
};

}  // namespace quill::creator_ui::dialogs
