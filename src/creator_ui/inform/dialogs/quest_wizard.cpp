/*
 * Lays out the quest form from top to bottom on one panel and reads it back into a ManagedQuest.
 * The constructor keeps pointers to the six input controls, then sizes the dialog and sets the
 * focus once the layout is complete. values() reads those controls directly and caches nothing, so
 * the dialog must still exist when it is called.
 */
#include "creator_ui/inform/dialogs/quest_wizard.h"

#include <wx/panel.h>
#include <wx/stattext.h>

#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/labelled_controls.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::dialogs {
namespace {

// The given height, grown where the fields would not fit in it (a larger
// font or theme): a squeezed multi-line field can shrink to nothing. The
// width stays, as the long texts wrap to it.
void keep_size_or_grow(wxDialog* dialog) {
    // The sizer is used without a null test, so the dialog must have been given one before this
    // runs.
    const int needed = dialog->GetSizer()->CalcMin().GetHeight();
    const wxSize client = dialog->GetClientSize();
    // Grows only: with a client height of 580, a need of 640 sets 640, while a need of 500 changes
    // nothing.
    if (needed > client.GetHeight()) dialog->SetClientSize(wxSize(client.GetWidth(), needed));
}

}  // namespace

wxTextCtrl* QuestWizardDialog::_text(wxWindow* p, wxBoxSizer* l, const std::string& n, bool m) {
    gui::FieldLayout placing;
    placing.label_flags = wxALL;
    placing.control_flags = wxEXPAND | wxALL;
    placing.border = 6;
    // The two multi-line fields weigh 1 each and so share the spare height, while the single-line
    // ones weigh 0 and keep their own.
    placing.proportion = m ? 1 : 0;
    return gui::labelled_text(p, l, n, placing, m ? wxTE_MULTILINE : 0, m ? wxSize(-1, 90) : wxDefaultSize);
}

QuestWizardDialog::QuestWizardDialog(wxWindow* parent, const std::vector<std::string>& objects)
    : wxDialog(parent, wxID_ANY, "Add quest", wxDefaultPosition, wxSize(680, 620)) {
    platform::set_accessible_name(this, "Add quest");
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Quest details");
    auto* layout = new wxBoxSizer(wxVERTICAL);

    name = _text(panel, layout, "Quest name");
    description = _text(panel, layout, "Quest description", true);
    starts = _text(panel, layout, "Inform condition that starts the quest");
    completes = _text(panel, layout, "Inform condition that completes the quest");
    message = _text(panel, layout, "Completion message", true);

    // The label shows what the field is for; both are read by what they hold.
    auto* reward_label = new wxStaticText(panel, wxID_ANY, "Optional reward object");
    platform::set_accessible_name(reward_label, "Quest reward object");
    layout->Add(reward_label, 0, wxALL, 6);
    wxArrayString choices;
    for (const std::string& object : objects) choices.Add(wx_text(object));
    // Not read-only, so the author can type an object that is missing from the choices or leave
    // the field empty; values() therefore reads the text, not a selection index.
    reward = new wxComboBox(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, choices, wxCB_DROPDOWN);
    platform::set_accessible_name(reward, "Quest reward object");
    layout->Add(reward, 0, wxEXPAND | wxALL, 6);

    layout->Add(gui::standard_dialog_buttons(this, panel, wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    gui::fill_with_panel(this, panel, layout, false);
    keep_size_or_grow(this);
    Layout();
    gui::safe_focus(name);
}

ManagedQuest QuestWizardDialog::values() const {
    // Members not assigned below keep the defaults of ManagedQuest.
    ManagedQuest quest;
    quest.name = utf8_text(name->GetValue());
    quest.description = utf8_text(description->GetValue());
    quest.starts_when = utf8_text(starts->GetValue());
    quest.completes_when = utf8_text(completes->GetValue());
    quest.reward_message = utf8_text(message->GetValue());
    quest.reward_object = utf8_text(reward->GetValue());
    return quest;
}

}  // namespace quill::creator_ui::dialogs
