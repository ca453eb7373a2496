/*
 * Shows a short form for linking two rooms and returns what was entered as three UTF-8 strings.
 * The constructor builds the fields in reading order, using the shared gui helpers for labels and
 * layout, and puts the focus on the first room; values() reads the controls back. The rooms can be
 * typed freely, while the direction has to come from its list.
 */
#include "creator_ui/inform/dialogs/connection_wizard.h"

#include <wx/panel.h>

#include "creator_ui/inform/directions.h"
#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/labelled_controls.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::dialogs {

wxComboBox* ConnectionWizardDialog::_combo(wxWindow* parent, wxBoxSizer* layout, const std::string& name,
                                           const std::vector<std::string>& choices) {
    return gui::field_combo(parent, layout, name, choices);
}

ConnectionWizardDialog::ConnectionWizardDialog(wxWindow* parent, const std::vector<std::string>& room_names,
                                               const std::vector<std::string>& direction_names)
    : wxDialog(parent, wxID_ANY, "Connect two rooms") {
    platform::set_accessible_name(this, "Connect two rooms");
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Room connection details");
    auto* layout = new wxBoxSizer(wxVERTICAL);

    first_room = _combo(panel, layout, "First room", room_names);
    gui::FieldLayout placing;
    placing.border = 8;
    // The caller's directions replace the standard list completely; the two are not merged. With
    // {"north", "up"} just those two are offered, and index 0 selects "north" from the start.
    direction = gui::labelled_choice(
        panel, layout, "Direction from the first room to the second room",
        direction_names.empty() ? std::vector<std::string>(DIRECTIONS.begin(), DIRECTIONS.end()) : direction_names, 0,
        placing);
    second_room = _combo(panel, layout, "Second room", room_names);

    auto* explanation = gui::named_label(panel,
                                         "Inform automatically understands the reverse direction where one exists. "
                                         "For example, north also creates the matching south connection.");
    platform::set_accessible_name(explanation, "Connection explanation");
    layout->Add(explanation, 0, wxEXPAND | wxALL, 8);

    layout->Add(gui::standard_dialog_buttons(this, panel, wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    // As high as its contents, as the form has no field that could use more.
    gui::fit_panel(this, panel, layout, 650);
    gui::safe_focus(first_room);
}

ConnectionWizardValues ConnectionWizardDialog::values() const {
    // Filled by position: first room, direction, second room. Hall, north, Cellar means that
    // Cellar lies north of Hall, so swapping the rooms reverses the link.
    return {utf8_text(first_room->GetValue()), utf8_text(direction->GetStringSelection()),
            utf8_text(second_room->GetValue())};
}

}  // namespace quill::creator_ui::dialogs
