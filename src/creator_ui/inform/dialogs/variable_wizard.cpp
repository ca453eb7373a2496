/*
 * Lays out a name field, a list of variable types and a starting-value field, and hands back what
 * they hold as UTF-8 text. The constructor fills in the starting value of the first type; after
 * that _type_changed refills it from variable_starting_value when the user picks a type. values()
 * reads the live controls, so it has to be called while the dialog still exists.
 */
#include "creator_ui/inform/dialogs/variable_wizard.h"

#include <wx/panel.h>

#include "creator_ui/inform/wizard_rules.h"
#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/labelled_controls.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::dialogs {
namespace {

// No wxTOP: the gap above a control comes from the 6 pixel border that _label puts round the
// caption.
const int CONTROL_FLAGS = wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM;

// The given height, grown where the fields would not fit in it (a larger
// font or theme): a squeezed multi-line field can shrink to nothing. The
// width stays, as the long texts wrap to it.
void keep_size_or_grow(wxDialog* dialog) {
    // The dialog must have its sizer by now, so this runs after fill_with_panel. With a client
    // height of 400, a need of 470 grows it to 470, while a need of 380 leaves it at 400.
    const int needed = dialog->GetSizer()->CalcMin().GetHeight();
    const wxSize client = dialog->GetClientSize();
    if (needed > client.GetHeight()) dialog->SetClientSize(wxSize(client.GetWidth(), needed));
}

}  // namespace

wxStaticText* VariableWizardDialog::_label(wxWindow* parent, wxBoxSizer* layout, const std::string& text) {
    wxStaticText* label = gui::named_label(parent, text);
    layout->Add(label, 0, wxALL, 6);
    return label;
}

VariableWizardDialog::VariableWizardDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Add a story variable", wxDefaultPosition, wxSize(620, 430)) {
    platform::set_accessible_name(this, "Add a story variable");
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Story variable details");
    auto* layout = new wxBoxSizer(wxVERTICAL);

    _label(panel, layout, "Variable name");
    name = new wxTextCtrl(panel, wxID_ANY);
    platform::set_accessible_name(name, "Variable name");
    layout->Add(name, 0, CONTROL_FLAGS, 8);

    _label(panel, layout, "Variable type");
    wxArrayString kinds;
    for (const std::string& label : VARIABLE_TYPES) kinds.Add(wx_text(label));
    kind = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, kinds);
    platform::set_accessible_name(kind, "Variable type");
    // SetSelection sends no wxEVT_CHOICE, so the starting value is filled in separately below,
    // from VARIABLE_TYPES.front(), the same entry as row 0.
    kind->SetSelection(0);
    layout->Add(kind, 0, CONTROL_FLAGS, 8);
    kind->Bind(wxEVT_CHOICE, &VariableWizardDialog::_type_changed, this);

    _label(panel, layout, "Starting value");
    initial = new wxTextCtrl(panel, wxID_ANY, wx_text(variable_starting_value(VARIABLE_TYPES.front())));
    platform::set_accessible_name(initial, "Starting value");
    layout->Add(initial, 0, CONTROL_FLAGS, 8);

    auto* examples = new wxStaticText(panel, wxID_ANY,
                                      "Examples: Player health, Number, 100. Has sword, Yes or no, No. Current "
                                      "weapon, Object, nothing. Visited rooms, List of rooms.");
    platform::set_accessible_name(examples, "Variable examples");
    // Wrapped before the sizer is measured, so that keep_size_or_grow counts the wrapped lines.
    // The 2 * 8 is the border on both sides: a client 600 wide wraps at 584.
    examples->Wrap(GetClientSize().GetWidth() - 2 * 8);
    layout->Add(examples, 0, wxEXPAND | wxALL, 8);
    layout->Add(gui::standard_dialog_buttons(this, panel, wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);

    gui::fill_with_panel(this, panel, layout, false);
    keep_size_or_grow(this);
    Layout();
    gui::safe_focus(name);
}

void VariableWizardDialog::_type_changed(wxCommandEvent& event) {
    initial->ChangeValue(wx_text(variable_starting_value(utf8_text(kind->GetStringSelection()))));
    event.Skip();
}

VariableWizardValues VariableWizardDialog::values() const {
    VariableWizardValues answer;
    answer.name = utf8_text(name->GetValue());
    // The label and not the row number, so the answer does not depend on the order of
    // VARIABLE_TYPES.
    answer.kind = utf8_text(kind->GetStringSelection());
    answer.initial_value = utf8_text(initial->GetValue());
    return answer;
}

}  // namespace quill::creator_ui::dialogs
