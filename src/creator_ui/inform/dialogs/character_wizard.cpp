/*
 * Collects the answers that describe a character, for adding a new one or editing an existing one.
 * The constructor creates all the controls, fills them from the initial answers and, when editing,
 * locks the name. values() later reads the controls back into the same structure, so what it
 * returns can serve as the initial answers of another dialog. The kind is a label on screen and a
 * lower-case word in the answers, and is converted on the way in and out.
 */
#include "creator_ui/inform/dialogs/character_wizard.h"

#include <wx/arrstr.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include "creator_ui/inform/dialogs/room_wizard.h"
#include "creator_ui/inform/wizard_rules.h"
#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/labelled_controls.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"
#include "util/text.h"

namespace quill::creator_ui::dialogs {

wxTextCtrl* CharacterWizardDialog::_text(wxWindow* parent, wxBoxSizer* layout, const std::string& name,
                                         bool multiline) {
    return gui::field_text(parent, layout, name, multiline, 100);
}

wxComboBox* CharacterWizardDialog::_combo(wxWindow* parent, wxBoxSizer* layout, const std::string& name,
                                          const std::vector<std::string>& choices) {
    return gui::field_combo(parent, layout, name, choices);
}

CharacterWizardDialog::CharacterWizardDialog(wxWindow* parent, const std::vector<std::string>& room_names,
                                             const CharacterAnswers& initial, bool editing)
    : wxDialog(parent, wxID_ANY, editing ? "Edit character" : "Add a character") {
    platform::set_accessible_name(this, editing ? "Edit character" : "Add a character");
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Character details");
    auto* layout = new wxBoxSizer(wxVERTICAL);

    name = _text(panel, layout, "Character name");
    layout->Add(gui::named_label(panel, "Character type"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    wxArrayString kinds;
    // Added in the order of CHARACTER_KINDS, since character_kind_index below returns a position
    // in that list which is used directly as the selection.
    for (const std::string& label : CHARACTER_KINDS) kinds.Add(wx_text(label));
    kind = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, kinds);
    platform::set_accessible_name(kind, "Character type");
    kind->SetSelection(0);
    layout->Add(kind, 0, wxEXPAND | wxALL, 8);
    location = _combo(panel, layout, "Starting room", room_names);
    description = _text(panel, layout, "Character description, optional", true);
    initial_appearance = _text(panel, layout, "Initial appearance text, optional", true);

    name->SetValue(wx_text(initial.name));
    // Read-only, not disabled: the name must still take the focus and be read.
    if (editing) {
        name->SetEditable(false);
        say_why_name_is_fixed(name, announcer,
                              "The character's name cannot be changed here. To rename the character, use Rename "
                              "selected item in the Edit menu.");
    }
    // The kind "woman" selects position 2, and values() gives "woman" again. An unknown kind shows
    // as Person, so reading the form back then returns "person" and not the original word.
    kind->SetSelection(static_cast<int>(character_kind_index(initial.kind, CHARACTER_KINDS)));
    // As text: a room missing from room_names shows as typed.
    location->SetValue(wx_text(initial.location));
    description->SetValue(wx_text(initial.description));
    initial_appearance->SetValue(wx_text(initial.initial_appearance));

    auto* explanation = new wxStaticText(panel, wxID_ANY,
                                         "The initial appearance is shown while the character is in the room. The "
                                         "description is shown when the player examines them.");
    platform::set_accessible_name(explanation, "Character wizard explanation");
    layout->Add(explanation, 0, wxEXPAND | wxALL, 8);
    layout->Add(gui::standard_dialog_buttons(this, panel, wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);

    gui::fit_panel(this, panel, layout, 680);
    // Set after the panel is fitted, as a lower limit for later resizing by the user.
    SetMinSize(wxSize(680, 720));
    wxSize size = GetSize();
    // IncTo raises width and height separately and never shrinks either: a fitted size of 700 by
    // 600 becomes 700 by 720.
    size.IncTo(GetMinSize());
    SetSize(size);
    // The name takes the first focus in the edit form too, which works because it is read-only and
    // not disabled.
    gui::safe_focus(name);
}

CharacterWizardValues CharacterWizardDialog::values() const {
    // The values are matched to the members of CharacterAnswers by position. Four of the five are
    // free texts, so swapping two of them, such as the description and the initial appearance,
    // would still compile and silently exchange the answers.
    return {utf8_text(name->GetValue()), text::lower(utf8_text(kind->GetStringSelection())),
            utf8_text(location->GetValue()), utf8_text(description->GetValue()),
            utf8_text(initial_appearance->GetValue())};
}

}  // namespace quill::creator_ui::dialogs
