/*
 * Shows one story consequence as a form and turns the form back into a RuleAction. The constructor
 * first builds a label and a control each for type, target and value, then fills them from the
 * action it was given. values() goes the other way and reads the same three controls. Both
 * directions pass through logic_editor, which alone knows how an action maps to the fields.
 */
#include "creator_ui/inform/dialogs/action_dialog.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "creator_ui/inform/logic_editor.h"
#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::dialogs {

namespace {

// A label named like the control after it, so that both are read alike.
void add_label(wxWindow* parent, wxSizer* layout, const std::string& text, const std::string& name) {
    auto* label = new wxStaticText(parent, wxID_ANY, wx_text(text));
    // The spoken name can differ from the visible text: the target label shows "Target variable,
    // object, room, or scene" but is named "Action target", like its combo box.
    platform::set_accessible_name(label, name);
    layout->Add(label, 0, wxALL, 6);
}

}  // namespace

ActionDialog::ActionDialog(wxWindow* parent, const std::vector<std::string>& variables,
                           const std::vector<std::string>& rooms, const std::vector<std::string>& objects,
                           const std::vector<std::string>& scenes, const std::optional<RuleAction>& action)
    : wxDialog(parent, wxID_ANY, "Story consequence", wxDefaultPosition, wxSize(620, 430)) {
    platform::set_accessible_name(this, "Story consequence");
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Story consequence details");
    auto* layout = new wxBoxSizer(wxVERTICAL);

    add_label(panel, layout, "Action type", "Action type");
    // The type travels as a position in this list, both into SetSelection and out of GetSelection,
    // so the entries must keep the order of ACTION_TYPES.
    kind = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wx_texts(ACTION_TYPES));
    platform::set_accessible_name(kind, "Action type");
    layout->Add(kind, 0, wxEXPAND | wxALL, 6);

    add_label(panel, layout, "Target variable, object, room, or scene", "Action target");
    // Without wxCB_READONLY the box also takes typed text, so a stored target that is no longer
    // among the names still shows.
    target = new wxComboBox(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                            wx_texts(logic_editor::target_names(variables, rooms, objects, scenes)), wxCB_DROPDOWN);
    platform::set_accessible_name(target, "Action target");
    layout->Add(target, 0, wxEXPAND | wxALL, 6);

    add_label(panel, layout, "Value, message, or custom statement", "Action value");
    value = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(-1, 110), wxTE_MULTILINE);
    platform::set_accessible_name(value, "Action value");
    layout->Add(value, 1, wxEXPAND | wxALL, 6);

    layout->Add(gui::standard_dialog_buttons(this, panel, wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    gui::fill_with_panel(this, panel, layout, false);

    const logic_editor::ActionFields fields = logic_editor::action_fields(action);
    kind->SetSelection(fields.kind);
    target->SetValue(wx_text(fields.target));
    value->SetValue(wx_text(fields.value));
    gui::safe_focus(kind);
}

RuleAction ActionDialog::values() const {
    // GetSelection gives wxNOT_FOUND (-1) while no type is chosen, so action_answer has to accept
    // that as well as real positions.
    return logic_editor::action_answer(
        {kind->GetSelection(), utf8_text(target->GetValue()), utf8_text(value->GetValue())});
}

}  // namespace quill::creator_ui::dialogs
