/*
 * Builds the form for one rule condition and turns its controls back into a RuleCondition. The
 * constructor lays the controls out from top to bottom and then fills them from
 * logic_editor::condition_fields; values() passes the same five pieces to
 * logic_editor::condition_answer. The flag for a first condition is not stored: after construction
 * it lives on only in what condition_fields made of it, the enabled state of the connector.
 */
#include "creator_ui/inform/dialogs/condition_dialog.h"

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
    platform::set_accessible_name(label, name);
    layout->Add(label, 0, wxALL, 6);
}

// Hands the control back with its own type, so one expression can create a wxChoice or a
// wxComboBox, name it, place it and store it in the matching member.
template <class Control>
Control* add_control(wxSizer* layout, Control* control, const std::string& name) {
    platform::set_accessible_name(control, name);
    layout->Add(control, 0, wxEXPAND | wxALL, 6);
    return control;
}

}  // namespace

ConditionDialog::ConditionDialog(wxWindow* parent, const std::vector<std::string>& values,
                                 const std::optional<RuleCondition>& condition, bool first)
    : wxDialog(parent, wxID_ANY, "Story condition", wxDefaultPosition, wxSize(600, 430)) {
    platform::set_accessible_name(this, "Story condition");
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Story condition details");
    auto* layout = new wxBoxSizer(wxVERTICAL);
    const wxArrayString offered = wx_texts(values);

    add_label(panel, layout, "Join to the previous condition", "Condition connector");
    connector = add_control(
        layout, new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wx_texts(logic_editor::CONNECTORS)),
        "Condition connector");
    add_label(panel, layout, "Variable or value", "Condition left value");
    left = add_control(layout,
                       new wxComboBox(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, offered,
                                      wxCB_DROPDOWN),
                       "Condition left value");
    add_label(panel, layout, "Comparison", "Condition comparison");
    op = add_control(
        layout, new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wx_texts(CONDITION_OPERATORS)),
        "Condition comparison");
    add_label(panel, layout, "Compared with", "Condition right value");
    right = add_control(layout,
                        new wxComboBox(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, offered,
                                       wxCB_DROPDOWN),
                        "Condition right value");
    layout->Add(gui::standard_dialog_buttons(this, panel, wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    gui::fill_with_panel(this, panel, layout, false);

    // Filling waits until the choices exist with their items, because connector and op are set by
    // index into CONNECTORS and CONDITION_OPERATORS. Index 0 is the first entry of the list, so
    // the choices must keep the order of those lists.
    const logic_editor::ConditionFields fields = logic_editor::condition_fields(condition, first);
    connector->SetSelection(fields.connector);
    connector->Enable(fields.connector_enabled);
    left->SetValue(wx_text(fields.left));
    op->SetSelection(fields.op);
    right->SetValue(wx_text(fields.right));
    gui::safe_focus(left);
}

RuleCondition ConditionDialog::values() const {
    // The braces are filled by position: connector, left, comparison, right, enabled. A choice
    // with nothing selected gives wxNOT_FOUND (-1), which is passed on as it is.
    return logic_editor::condition_answer({connector->GetSelection(), utf8_text(left->GetValue()),
                                           op->GetSelection(), utf8_text(right->GetValue()),
                                           connector->IsEnabled()});
}

}  // namespace quill::creator_ui::dialogs
