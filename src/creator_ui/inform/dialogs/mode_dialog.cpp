/*
 * Shows one radio button per entry of MODES and, under them, a text that follows the selection.
 * The position in MODES ties it together: the same index picks the button, the description shown
 * and the name answered. The constructor selects a button first and then fills in the text, and
 * value reads the radio box afresh at each call.
 */
#include "creator_ui/inform/dialogs/mode_dialog.h"

#include <wx/panel.h>
#include <wx/sizer.h>

#include "creator_ui/inform/wizard_rules.h"
#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::dialogs {

const std::vector<std::pair<std::string, std::string>> AuthoringModeDialog::MODES = {
    {"Beginner", "Wizard-first. Common creation tools are emphasised and the source remains available."},
    {"Intermediate", "Wizards and source editing share equal emphasis."},
    {"Advanced", "Source-first. All tools remain available, with fewer guidance messages."},
};

namespace {

// Keeps the order of MODES, so an index into this list is also an index into MODES and a button
// number.
std::vector<std::string> mode_names() {
    std::vector<std::string> names;
    for (const auto& [name, text] : AuthoringModeDialog::MODES) names.push_back(name);
    return names;
}

}  // namespace

AuthoringModeDialog::AuthoringModeDialog(wxWindow* parent, const std::string& current)
    : wxDialog(parent, wxID_ANY, "Choose authoring mode") {
    platform::set_accessible_name(this, "Choose authoring mode");
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Authoring mode choices");
    auto* layout = new wxBoxSizer(wxVERTICAL);

    wxArrayString choices;
    const std::vector<std::string> names = mode_names();
    for (const std::string& name : names) choices.Add(wx_text(name));
    mode = new wxRadioBox(panel, wxID_ANY, "Authoring mode", wxDefaultPosition, wxDefaultSize, choices);
    platform::set_accessible_name(mode, "Authoring mode");
    mode->SetSelection(static_cast<int>(preselected_mode(current, names)));
    layout->Add(mode, 0, wxEXPAND | wxALL, 8);

    description = new wxStaticText(panel, wxID_ANY, "");
    platform::set_accessible_name(description, "Authoring mode description");
    layout->Add(description, 0, wxEXPAND | wxALL, 8);
    mode->Bind(wxEVT_RADIOBOX, [this](wxCommandEvent& event) { _changed(&event); });
    // Selecting a button in code raises no radio event, so the first description has to be filled
    // in by a direct call.
    _changed();

    layout->Add(gui::standard_dialog_buttons(this, panel, wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    gui::fit_panel(this, panel, layout, 600);
    gui::safe_focus(mode);
}

void AuthoringModeDialog::_changed(wxCommandEvent*) {
    const int at = mode->GetSelection();
    // A radio box without a selection reports -1; the text then stays as it was.
    if (at < 0 || at >= static_cast<int>(MODES.size())) return;
    description->SetLabel(wx_text(MODES[at].second));
}

std::string AuthoringModeDialog::value() const {
    const int at = mode->GetSelection();
    // Without a usable selection the answer falls back to the first mode, so it is never empty.
    return at >= 0 && at < static_cast<int>(MODES.size()) ? MODES[at].first : MODES[0].first;
}

}  // namespace quill::creator_ui::dialogs
