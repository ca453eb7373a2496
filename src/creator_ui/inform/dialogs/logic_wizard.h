#pragma once
// The single-page form of one plain story rule: the event, what it is about
// (or a custom Inform event heading), a message, one change to a variable, an
// optional condition and a follow-up taken when the condition holds. Nothing
// on it is ever disabled: which fields a choice uses is the rule writer's
// decision. It checks nothing and writes nothing. GUI thread only.
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "creator_ui/inform/story_logic.h"

namespace quill::creator_ui::dialogs {

class LogicWizardDialog : public wxDialog {
public:
    // The subject list offers the rooms, then the objects, then the people,
    // repeats and all; both variable lists the variables; the follow-up list
    // the rooms.
    LogicWizardDialog(wxWindow* parent, const std::vector<std::string>& variables,
                      const std::vector<std::string>& rooms, const std::vector<std::string>& objects,
                      const std::vector<std::string>& people);

    // Every field: the chosen labels as offered, the texts untrimmed.
    story_logic::LogicRule values() const;

    wxScrolledWindow* page = nullptr;
    wxChoice* event_type = nullptr;
    wxComboBox* subject = nullptr;
    wxTextCtrl* custom_event = nullptr;
    wxTextCtrl* message = nullptr;
    wxComboBox* variable = nullptr;
    wxChoice* change_type = nullptr;
    wxTextCtrl* change_value = nullptr;
    wxComboBox* condition_variable = nullptr;
    wxChoice* comparison = nullptr;
    wxTextCtrl* comparison_value = nullptr;
    wxChoice* follow_up = nullptr;
    wxComboBox* follow_up_value = nullptr;

private:
    static wxStaticText* _label(wxWindow* parent, wxBoxSizer* layout, const std::string& text);
    static wxChoice* _choice(wxWindow* parent, wxBoxSizer* layout, const std::string& name,
                             const std::vector<std::string>& values);
    static wxComboBox* _combo(wxWindow* parent, wxBoxSizer* layout, const std::string& name,
                              const std::vector<std::string>& values);
    static wxTextCtrl* _text(wxWindow* parent, wxBoxSizer* layout, const std::string& name, bool multiline = false);
};

}  // namespace quill::creator_ui::dialogs
