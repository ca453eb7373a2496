/*
 * Shows one story variable as a form and builds a new record from what the form holds. The
 * constructor lays out the controls and fills them from variable_form; value() hands their raw
 * contents to variable_result, which makes the record or throws. OK runs value() as a test, and
 * the opener calls it again for the record it keeps. The dialog itself stores no variable, so the
 * controls are the only state.
 */
#include "creator_ui/gamebook/variable_dialog.h"

#include <algorithm>

#include <wx/panel.h>
#include <wx/stattext.h>

#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/labelled_controls.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::gamebook {
namespace {

constexpr int MIN_WIDTH = 580;

using gui::named_label;

}  // namespace

wxTextCtrl* VariableDialog::_text(wxWindow* parent, wxSizer* layout, const std::string& name) {
    layout->Add(named_label(parent, name), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    auto* field = new wxTextCtrl(parent, wxID_ANY);
    platform::set_accessible_name(field, name);
    layout->Add(field, 0, wxEXPAND | wxALL, 8);
    return field;
}

GamebookValue VariableDialog::_number_optional(const std::string& raw, const std::string& field) {
    return optional_number(raw, field);
}

VariableDialog::VariableDialog(wxWindow* parent, const std::optional<GamebookVariable>& variable)
    : wxDialog(parent, wxID_ANY, "Variable and statistic details") {
    platform::set_accessible_name(this, "Variable and statistic details");
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Variable details");
    auto* layout = new wxBoxSizer(wxVERTICAL);

    name = _text(panel, layout, "Variable name");
    layout->Add(named_label(panel, "Variable type"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    wxArrayString kinds;
    // The rows follow the order of TYPES, and the row number stands for the kind in both
    // directions: form.kind selects it here and value() passes the selection back. Sorting or
    // filtering the rows would break that link.
    for (std::string_view label : TYPES) kinds.Add(wx_text(label));
    kind = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, kinds);
    platform::set_accessible_name(kind, "Variable type");
    layout->Add(kind, 0, wxEXPAND | wxALL, 8);
    initial = _text(panel, layout, "Starting value");
    visible = new wxCheckBox(panel, wxID_ANY, "Show this variable in the reader's stats panel");
    platform::set_accessible_name(visible, "Show variable in stats panel");
    layout->Add(visible, 0, wxALL, 8);
    minimum = _text(panel, layout, "Minimum value, optional");
    maximum = _text(panel, layout, "Maximum value, optional");

    // A null pointer asks for the entries of a new variable; otherwise the form is made from the
    // given record.
    const VariableForm form = variable_form(variable ? &*variable : nullptr);
    // ChangeValue, unlike SetValue, sends no text event, so filling the form does not look like
    // typing.
    name->ChangeValue(wx_text(form.name));
    kind->SetSelection(form.kind);
    initial->ChangeValue(wx_text(form.initial));
    visible->SetValue(form.visible);
    minimum->ChangeValue(wx_text(form.minimum));
    maximum->ChangeValue(wx_text(form.maximum));

    layout->Add(gui::standard_dialog_buttons(this, panel, wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    panel->SetSizer(layout);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(panel, 1, wxEXPAND);
    // The fit comes after every control has been added and filled, because the sizes below are
    // taken from it.
    SetSizerAndFit(outer);
    const wxSize fitted = GetSize();
    // This replaces the minimum that the fit has set. A fitted width of 430 is raised to 580; one
    // of 640 is kept at first, but the user may narrow it to 580.
    SetMinSize(wxSize(MIN_WIDTH, fitted.GetHeight()));
    SetSize(wxSize(std::max(fitted.GetWidth(), MIN_WIDTH), fitted.GetHeight()));

    // The record is built only to see whether it throws, then dropped.
    gui::check_on_ok(this, variable ? "Could not edit variable" : "Could not add variable", [this] { (void)value(); });
    gui::safe_focus(name);
}

GamebookVariable VariableDialog::value() const {
    // Numbers travel as typed text, so a bad entry is found by variable_result and its exception
    // passes through to the caller.
    return variable_result({.name = utf8_text(name->GetValue()),
                            .kind = kind->GetSelection(),
                            .initial = utf8_text(initial->GetValue()),
                            .visible = visible->GetValue(),
                            .minimum = utf8_text(minimum->GetValue()),
                            .maximum = utf8_text(maximum->GetValue())});
}

}  // namespace quill::creator_ui::gamebook
