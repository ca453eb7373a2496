#pragma once
// Gathers one conversation topic of one character: the character, the topic,
// the response, whether it serves asking, telling or both, an optional
// condition and an optional reward. Checks nothing: conversation_source
// refuses what it cannot write.
#include <string>
#include <vector>

#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "creator_ui/inform/inform_characters.h"

namespace quill::creator_ui::dialogs {

// The answer; mode is "ask", "tell" or "both".
using ConversationWizardValues = ConversationAnswers;

class ConversationWizardDialog : public wxDialog {
public:
    // people_names are offered for the character in the order given.
    ConversationWizardDialog(wxWindow* parent, const std::vector<std::string>& people_names);

    // The controls as they stand, texts untrimmed; any number of times.
    ConversationWizardValues values() const;

    // A labelled text field of this form; multi-line ones are 120 pixels high.
    static wxTextCtrl* _text(wxWindow* parent, wxBoxSizer* layout, const std::string& name, bool multiline = false);

    // A labelled editable drop-down of this form over choices.
    static wxComboBox* _combo(wxWindow* parent, wxBoxSizer* layout, const std::string& name,
                              const std::vector<std::string>& choices);

    wxComboBox* person = nullptr;
    wxTextCtrl* topic = nullptr;
    wxTextCtrl* response = nullptr;
    wxTextCtrl* condition = nullptr;
    wxTextCtrl* reward = nullptr;
    wxRadioBox* mode = nullptr;
};

}  // namespace quill::creator_ui::dialogs
