#pragma once
// Adds a person or an animal to the story, or edits one: its name, kind,
// starting room, description and initial appearance. Checks nothing:
// character_source refuses what it cannot write.
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "creator_ui/inform/inform_characters.h"

#include "gui/announcer.h"
namespace quill::creator_ui::dialogs {

// The kinds' labels in the order of the choice.
inline const std::vector<std::string> CHARACTER_KINDS = {"Person", "Man", "Woman", "Boy", "Girl", "Animal"};

// The answer; kind is the chosen label in lower case.
using CharacterWizardValues = CharacterAnswers;

class CharacterWizardDialog : public wxDialog {
public:
    // room_names are offered for the starting room in the order given.
    // initial fills the form (an empty kind reads as "person", a kind that is
    // none of the six, blanks around it included, leaves Person); editing
    // makes it the edit form, whose name can be read and focused but not
    // changed.
    CharacterWizardDialog(wxWindow* parent, const std::vector<std::string>& room_names,
                          const CharacterAnswers& initial = {}, bool editing = false);

    // The controls as they stand, texts untrimmed; any number of times.
    CharacterWizardValues values() const;

    // A labelled text field of this form; multi-line ones are 100 pixels high.
    static wxTextCtrl* _text(wxWindow* parent, wxBoxSizer* layout, const std::string& name, bool multiline = false);

    // A labelled editable drop-down of this form over choices.
    static wxComboBox* _combo(wxWindow* parent, wxBoxSizer* layout, const std::string& name,
                              const std::vector<std::string>& choices);

    wxTextCtrl* name = nullptr;
    wxChoice* kind = nullptr;
    wxComboBox* location = nullptr;
    wxTextCtrl* description = nullptr;
    wxTextCtrl* initial_appearance = nullptr;
    gui::Announcer announcer{this};
};

}  // namespace quill::creator_ui::dialogs
