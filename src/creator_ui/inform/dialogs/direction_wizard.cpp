/*
 * Lays out four labelled text fields for a pair of opposite directions, fills them from the given
 * values and hands them back as UTF-8 text. The constructor makes every control, so values() can
 * be called for as long as the dialog exists, normally after ShowModal has returned wxID_OK. No
 * event is bound here and no entry is refused.
 */
#include "creator_ui/inform/dialogs/direction_wizard.h"

#include <wx/panel.h>

#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/labelled_controls.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::dialogs {
wxTextCtrl* DirectionWizardDialog::_text(wxWindow* parent, wxBoxSizer* layout, const std::string& name) {
    return gui::field_text(parent, layout, name);
}

DirectionWizardDialog::DirectionWizardDialog(wxWindow* parent, const DirectionWizardValues& initial, bool editing)
    : wxDialog(parent, wxID_ANY, editing ? "Edit custom directions" : "Add custom directions") {
    platform::set_accessible_name(this, editing ? "Edit custom directions" : "Add custom directions");
    // Child windows are destroyed with their parent by wxWidgets, so the raw pointers here need no
    // delete.
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Custom direction details");
    auto* layout = new wxBoxSizer(wxVERTICAL);

    auto* explanation = gui::named_label(panel,
                                         "Inform directions come in opposite pairs. For example, port / starboard, "
                                         "turnwise / widdershins, or toward pub / away from pub.");
    platform::set_accessible_name(explanation, "Custom direction explanation");
    layout->Add(explanation, 0, wxEXPAND | wxALL, 8);

    // Creation order is also the default Tab order.
    name = _text(panel, layout, "Direction name");
    opposite = _text(panel, layout, "Opposite direction name");
    aliases = _text(panel, layout, "Short commands or aliases for the direction, optional; separate with commas");
    opposite_aliases =
        _text(panel, layout, "Short commands or aliases for the opposite direction, optional; separate with commas");

    name->SetValue(wx_text(initial.name));
    opposite->SetValue(wx_text(initial.opposite));
    aliases->SetValue(wx_text(initial.aliases));
    opposite_aliases->SetValue(wx_text(initial.opposite_aliases));

    layout->Add(gui::standard_dialog_buttons(this, panel, wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    gui::fit_to_minimum(this, panel, layout, wxSize(700, 430));
    gui::safe_focus(name);
}

DirectionWizardValues DirectionWizardDialog::values() const {
    // The values go in by position and all are text, so reordering the struct's fields would still
    // compile and put, say, the aliases where the opposite name belongs.
    return {utf8_text(name->GetValue()), utf8_text(opposite->GetValue()), utf8_text(aliases->GetValue()),
            utf8_text(opposite_aliases->GetValue())};
}

}  // namespace quill::creator_ui::dialogs
