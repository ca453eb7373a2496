/*
 * Builds a form with a name field and a checklist of rooms, and turns both into RegionWizardValues
 * on request. The checklist itself holds the author's picks, so values() asks it for the ticked
 * rows and needs the dialog to be alive.
 */
#include "creator_ui/inform/dialogs/region_wizard.h"

#include <algorithm>

#include <wx/arrstr.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/labelled_controls.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::dialogs {
RegionWizardDialog::RegionWizardDialog(wxWindow* parent, const std::vector<std::string>& room_names)
    : wxDialog(parent, wxID_ANY, "Add a region") {
    platform::set_accessible_name(this, "Add a region");
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Region details");
    auto* layout = new wxBoxSizer(wxVERTICAL);

    gui::FieldLayout placing;
    placing.border = 8;
    name = gui::labelled_text(panel, layout, "Region name", placing);

    wxArrayString rows;
    for (const std::string& room : room_names) rows.Add(wx_text(room));
    // Raised only after the name field was placed with this same struct, so the spare height goes
    // to the room list and not to the name.
    placing.proportion = 1;
    // The lambda captures panel and rows by reference, so it must run before this constructor
    // returns.
    rooms = gui::add_labelled(panel, layout, "Rooms in this region", placing, [&] {
        return new wxCheckListBox(panel, wxID_ANY, wxDefaultPosition, wxSize(-1, 260), rows);
    });

    auto* explanation =
        gui::named_label(panel, "You can create an empty region now and add rooms to it later in the source.");
    platform::set_accessible_name(explanation, "Region explanation");
    layout->Add(explanation, 0, wxEXPAND | wxALL, 8);

    layout->Add(gui::standard_dialog_buttons(this, panel, wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    gui::fit_to_minimum(this, panel, layout, wxSize(620, 560));
    gui::safe_focus(name);
}

RegionWizardValues RegionWizardDialog::values() const {
    // Starts with no rooms; with nothing ticked the loop below adds none and the list stays empty.
    RegionWizardValues answer{utf8_text(name->GetValue()), {}};
    wxArrayInt checked;
    rooms->GetCheckedItems(checked);
    // In list order, not the order in which the rows were ticked.
    std::vector<int> rows(checked.begin(), checked.end());
    // Rows ticked as 4 then 1 are answered as 1, 4.
    std::sort(rows.begin(), rows.end());
    for (int row : rows) answer.rooms.push_back(utf8_text(rooms->GetString(static_cast<unsigned>(row))));
    return answer;
}

}  // namespace quill::creator_ui::dialogs
