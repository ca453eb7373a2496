/*
 * Collects an old and a new name for a rename that the caller carries out. The constructor offers
 * the known names in an editable combo box and starts the new name empty. values() passes the
 * current text of both fields through rename_values(), so the dialog must still exist at that
 * point.
 */
#include "creator_ui/inform/dialogs/rename_item_dialog.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/labelled_controls.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::dialogs {

RenameItemDialog::RenameItemDialog(wxWindow* parent, const std::vector<std::string>& names,
                                   const std::string& selected)
    : wxDialog(parent, wxID_ANY, "Rename project item", wxDefaultPosition, wxSize(520, 300)) {
    platform::set_accessible_name(this, "Rename project item");
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Rename project item contents");
    auto* layout = new wxBoxSizer(wxVERTICAL);

    wxStaticText* explanation =
        gui::named_label(panel,
                     "This conservatively replaces the selected Inform name in source code. Quoted story text "
                     "and bracketed comments are left unchanged.",
                     "Rename explanation");
    // Wrapped by hand to suit the 520 pixel dialog: 480 plus the 8 pixel border on both sides
    // makes 496, which leaves a little for the window frame.
    explanation->Wrap(480);
    layout->Add(explanation, 0, wxEXPAND | wxALL, 8);

    layout->Add(gui::named_label(panel, "Current name", "Current name label"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    wxArrayString choices;
    for (const std::string& name : names) choices.Add(wx_text(name));
    // The selected name goes in as the field's text, not as an index, so it need not be among the
    // choices. Without wxCB_READONLY the author can also type another one.
    old_name = new wxComboBox(panel, wxID_ANY, wx_text(selected), wxDefaultPosition, wxDefaultSize, choices,
                              wxCB_DROPDOWN);
    platform::set_accessible_name(old_name, "Current name");
    layout->Add(old_name, 0, wxEXPAND | wxALL, 8);

    layout->Add(gui::named_label(panel, "New name", "New name label"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    new_name = new wxTextCtrl(panel, wxID_ANY, "");
    platform::set_accessible_name(new_name, "New name");
    layout->Add(new_name, 0, wxEXPAND | wxALL, 8);

    layout->Add(gui::standard_dialog_buttons(this, panel, wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    gui::fill_with_panel(this, panel, layout, false);
    // The focus starts on the current name, as the author has to settle or confirm that one first.
    gui::safe_focus(old_name);
}

RenameItemValues RenameItemDialog::values() const {
    return rename_values(utf8_text(old_name->GetValue()), utf8_text(new_name->GetValue()));
}

}  // namespace quill::creator_ui::dialogs
