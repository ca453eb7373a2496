/*
 * Builds the complete object form once and from then on only enables and disables its controls as
 * the type changes. The constructor ends with a call of _update_controls, which asks
 * object_kind_rule what the selected type may use; the radio box repeats that call at each change.
 * The carry box also serves as memory between these calls, as its enabled state tells the next one
 * which kind was left. Reading the answer changes nothing on the form.
 */
#include "creator_ui/inform/dialogs/object_wizard.h"

#include <wx/arrstr.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include "creator_ui/inform/wizard_rules.h"
#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/labelled_controls.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"
#include "util/text.h"

namespace quill::creator_ui::dialogs {

namespace {

constexpr const char* TITLE = "Add an object";

// The list is only a suggestion: without a read-only style the user can type a name that is not
// offered, which the comma-separated backdrop rooms depend on. It starts empty, whatever the
// choices are.
wxComboBox* named_combo(wxWindow* parent, const std::vector<std::string>& choices, const std::string& name) {
    auto* box = new wxComboBox(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wx_texts(choices),
                               wxCB_DROPDOWN);
    platform::set_accessible_name(box, name);
    return box;
}

}  // namespace

wxTextCtrl* ObjectWizardDialog::_text(wxWindow* parent, wxBoxSizer* layout, const std::string& name, bool multiline) {
    return gui::field_text(parent, layout, name, multiline, 100);
}

ObjectWizardDialog::ObjectWizardDialog(wxWindow* parent, const std::vector<std::string>& locations,
                                       const std::vector<std::string>& lock_targets)
    : wxDialog(parent, wxID_ANY, TITLE) {
    platform::set_accessible_name(this, TITLE);
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Object details");
    auto* layout = new wxBoxSizer(wxVERTICAL);
    constexpr int SIDES = wxLEFT | wxRIGHT | wxTOP;

    name = _text(panel, layout, "Object name");
    layout->Add(
        gui::named_label(panel, "Starting location, or backdrop rooms separated by commas", "Object location instructions"),
        0, SIDES, 8);
    location = named_combo(panel, locations, "Object location");
    layout->Add(location, 0, wxALL | wxEXPAND, 8);
    description = _text(panel, layout, "Object description", true);

    // Created with all types in one row first, because only a real control can report how wide the
    // labels come out in the current font.
    kind = new wxRadioBox(panel, wxID_ANY, "Object type", wxDefaultPosition, wxDefaultSize, wx_texts(OBJECT_TYPES));
    // The eight kinds stand in one row; where that row is wider than the
    // form (the toolkit's fonts, a large font), the last kinds would be cut
    // off unseen, so they stand in two rows of four instead.
    constexpr int WIDTH = 680, MARGINS = 2 * 8 + 2 * 8;
    // The margins come to 32 pixels, so a row of 648 still fits exactly into 680, while one of 649
    // makes 681 and is replaced.
    if (kind->GetBestSize().GetWidth() + MARGINS > WIDTH) {
        // The first box has no sizer entry, handler or accessible name yet, so it can be destroyed
        // outright. The new one is made before any later control and so takes the same place in
        // the tab order.
        kind->Destroy();
        kind = new wxRadioBox(panel, wxID_ANY, "Object type", wxDefaultPosition, wxDefaultSize,
                              wx_texts(OBJECT_TYPES), 4, wxRA_SPECIFY_COLS);
    }
    // From here on kind is the box that stays; naming, selecting, adding and binding any earlier
    // could be lost with the discarded one.
    platform::set_accessible_name(kind, "Object type");
    kind->SetSelection(0);
    layout->Add(kind, 0, wxALL | wxEXPAND, 8);
    kind->Bind(wxEVT_RADIOBOX, [this](wxCommandEvent& event) { _update_controls(&event); });

    portable = gui::named_check_box(panel, "The object can be carried", true);
    layout->Add(portable, 0, wxALL, 8);
    openable = gui::named_check_box(panel, "The container can be opened and closed", false);
    layout->Add(openable, 0, wxALL, 8);
    layout->Add(gui::named_label(panel, "Container starts", "Container starts"), 0, SIDES, 8);
    container_state =
        new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wx_texts({"Closed", "Open", "Locked"}));
    platform::set_accessible_name(container_state, "Container initial state");
    // A state is selected from the start, so the answer holds one of the three words even if the
    // user never touches this control.
    container_state->SetSelection(0);
    layout->Add(container_state, 0, wxALL | wxEXPAND, 8);
    switched_on = gui::named_check_box(panel, "The device starts switched on", false);
    layout->Add(switched_on, 0, wxALL, 8);
    layout->Add(gui::named_label(panel, "Door or container unlocked by this key, optional", "Key unlock target"), 0, SIDES,
                8);
    unlocks = named_combo(panel, lock_targets, "Door or container unlocked by this key");
    layout->Add(unlocks, 0, wxALL | wxEXPAND, 8);
    backdrop_everywhere = gui::named_check_box(panel, "The backdrop appears everywhere", false);
    layout->Add(backdrop_everywhere, 0, wxALL, 8);

    wxStaticText* guidance =
        gui::named_label(panel,
                     "Keys can optionally be linked to an existing door or container. For a "
                     "backdrop, enter one or more rooms separated by commas, or choose everywhere.",
                     "Object wizard guidance");
    // Wrapped to 580 pixels, 40 less than the minimum width set below, which leaves room for
    // margins and frame when the dialog is at its narrowest.
    guidance->Wrap(580);
    layout->Add(guidance, 0, wxALL | wxEXPAND, 8);
    layout->Add(gui::standard_dialog_buttons(this, panel, wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 8);

    gui::fill_with_panel(this, panel, layout, false);
    SetSize(wxSize(WIDTH, 780));
    SetMinSize(wxSize(620, 650));
    // SetSelection on the radio box raises no event, so the controls are matched to the first type
    // here. This needs all six dependent controls to exist already.
    _update_controls();
    gui::safe_focus(name);
}

void ObjectWizardDialog::_update_controls(wxCommandEvent* event) {
    // Disabled exactly while the kind was a backdrop.
    const bool was_disabled = !portable->IsEnabled();
    // The old state had to be read before this point, as the Enable calls below overwrite the only
    // record of the previous kind.
    const ObjectKindRule rule = object_kind_rule(kind->GetSelection(), was_disabled);
    portable->Enable(rule.enabled.portable);
    openable->Enable(rule.enabled.openable);
    container_state->Enable(rule.enabled.container_state);
    switched_on->Enable(rule.enabled.switched_on);
    unlocks->Enable(rule.enabled.unlocks);
    backdrop_everywhere->Enable(rule.enabled.backdrop_everywhere);
    // The rule gives a tick only when the box must change; otherwise the user's own choice is left
    // alone.
    if (rule.portable_tick) portable->SetValue(*rule.portable_tick);
    // There is no event when the constructor calls; a real one is passed on so that other handlers
    // still receive it.
    if (event) event->Skip();
}

ObjectWizardValues ObjectWizardDialog::values() const {
    ObjectWizardValues answer;
    answer.name = utf8_text(name->GetValue());
    answer.location = utf8_text(location->GetValue());
    answer.description = utf8_text(description->GetValue());
    answer.portable = portable->GetValue();
    // The answer carries the word that belongs to the button's index, not the label on the button,
    // so the order of OBJECT_TYPES must match what object_kind_word expects.
    answer.kind = object_kind_word(kind->GetSelection());
    answer.openable = openable->GetValue();
    // The label itself becomes the stored word, so "Locked" is answered as "locked"; rewording a
    // choice would therefore change the answer as well.
    answer.initial_state = text::casefold(utf8_text(container_state->GetStringSelection()));
    answer.switched_on = switched_on->GetValue();
    answer.unlocks = utf8_text(unlocks->GetValue());
    answer.backdrop_everywhere = backdrop_everywhere->GetValue();
    return answer;
}

}  // namespace quill::creator_ui::dialogs
