/*
 * Collects the parts of a conversation topic and returns them as one answer. The constructor
 * stacks the fields, the ask or tell choice and the buttons, then sizes the window; values() reads
 * the controls and lets conversation_mode_word turn the chosen radio button into a word. The order
 * of the radio buttons is therefore part of the contract with that function.
 */
#include "creator_ui/inform/dialogs/conversation_wizard.h"

#include <wx/panel.h>
#include <wx/stattext.h>

#include "creator_ui/inform/wizard_rules.h"
#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::dialogs {

namespace {
constexpr const char* TITLE = "Add a conversation topic";
}  // namespace

// The height of 120 is passed for single-line fields too; multiline tells field_text which kind to
// make.
wxTextCtrl* ConversationWizardDialog::_text(wxWindow* parent, wxBoxSizer* layout, const std::string& name,
                                            bool multiline) {
    return gui::field_text(parent, layout, name, multiline, 120);
}

wxComboBox* ConversationWizardDialog::_combo(wxWindow* parent, wxBoxSizer* layout, const std::string& name,
                                             const std::vector<std::string>& choices) {
    return gui::field_combo(parent, layout, name, choices);
}

ConversationWizardDialog::ConversationWizardDialog(wxWindow* parent, const std::vector<std::string>& people_names)
    : wxDialog(parent, wxID_ANY, TITLE) {
    platform::set_accessible_name(this, TITLE);
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Conversation topic details");
    auto* layout = new wxBoxSizer(wxVERTICAL);

    person = _combo(panel, layout, "Character", people_names);
    topic = _text(panel, layout, "Topic word or phrase");
    response = _text(panel, layout, "Character response", true);
    condition = _text(panel, layout, "Optional Inform condition, for example: the player carries the brass key");
    reward = _text(panel, layout, "Optional reward object already defined in the project");

    // values() passes on the position of the chosen button, not its label: 0 is ask, 1 is tell, 2
    // is both. Labels can be reworded freely, but reordering them changes the meaning of the
    // answer.
    const wxString modes[] = {"Ask the character about the topic", "Tell the character about the topic",
                              "Both ask and tell"};
    mode = new wxRadioBox(panel, wxID_ANY, "Conversation action", wxDefaultPosition, wxDefaultSize, 3, modes);
    platform::set_accessible_name(mode, "Conversation action");
    mode->SetSelection(0);
    layout->Add(mode, 0, wxEXPAND | wxALL, 8);

    auto* explanation = new wxStaticText(panel, wxID_ANY,
                                         "This creates simple ASK and/or TELL rules. Advanced conversation systems "
                                         "can still be written directly in the source editor.");
    platform::set_accessible_name(explanation, "Conversation wizard explanation");
    layout->Add(explanation, 0, wxEXPAND | wxALL, 8);
    layout->Add(gui::standard_dialog_buttons(this, panel, wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);

    gui::fit_panel(this, panel, layout, 680);
    SetMinSize(wxSize(680, 620));
    // Fitting to the contents may leave the window below the minimum just set, so it is enlarged
    // here. IncTo treats width and height separately and never shrinks: 700 by 500 becomes 700 by
    // 620.
    wxSize size = GetSize();
    size.IncTo(GetMinSize());
    SetSize(size);
    gui::safe_focus(person);
}

ConversationWizardValues ConversationWizardDialog::values() const {
    // Filled by position, in the order of the answer's fields and not of the form: the mode stands
    // fourth, before condition and reward.
    return {utf8_text(person->GetValue()),    utf8_text(topic->GetValue()),
            utf8_text(response->GetValue()),  conversation_mode_word(mode->GetSelection()),
            utf8_text(condition->GetValue()), utf8_text(reward->GetValue())};
}

}  // namespace quill::creator_ui::dialogs
