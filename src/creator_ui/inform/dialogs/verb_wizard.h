#pragma once
// Adds a new command to the story: the command word and its synonyms,
// whether it takes a target and whether that must be a person, what the game
// says when it succeeds, and whether the story then goes on, is won or is
// lost. Checks nothing: verb_source refuses what it cannot write.
#include <string>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "creator_ui/inform/inform_verbs.h"

namespace quill::creator_ui::dialogs {

// The answer; synonyms are one text as typed.
using VerbWizardValues = VerbAnswers;

class VerbWizardDialog : public wxDialog {
public:
    explicit VerbWizardDialog(wxWindow* parent);

    // The controls as they stand, texts untrimmed; people_only only with a
    // target; the ending message also while its field is disabled.
    VerbWizardValues values() const;

    // Enables what the target and the outcome allow (see verb_controls);
    // disabling keeps every tick and text.
    void _update_enabled(wxCommandEvent* event = nullptr);

    // A labelled text field of this form; multi-line ones are 120 pixels high.
    static wxTextCtrl* _text(wxWindow* parent, wxBoxSizer* layout, const std::string& name, bool multiline = false);

    wxTextCtrl* verb = nullptr;
    wxTextCtrl* synonyms = nullptr;
    wxRadioBox* applies_to = nullptr;
    wxCheckBox* people_only = nullptr;
    wxTextCtrl* response = nullptr;
    wxChoice* outcome = nullptr;
    wxTextCtrl* ending_message = nullptr;
};

}  // namespace quill::creator_ui::dialogs
