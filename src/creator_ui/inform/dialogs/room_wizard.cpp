/*
 * Builds one form for both adding and editing a room, and reads it back as RoomWizardValues. In an
 * edit the name becomes read-only and a key handler explains why through the dialog's announcer.
 * The direction choice has an extra first entry for no link, so its indexes are one ahead of the
 * direction list; the constructor and values() both depend on that shift.
 */
#include "creator_ui/inform/dialogs/room_wizard.h"

#include <algorithm>

#include <wx/panel.h>

#include "creator_ui/inform/directions.h"
#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/labelled_controls.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"
#include "util/text.h"

namespace quill::creator_ui::dialogs {
namespace {

constexpr const char* NO_CONNECTION = "No connection";

}  // namespace

wxTextCtrl* RoomWizardDialog::_text(wxWindow* parent, wxBoxSizer* layout, const std::string& name, bool multiline) {
    return gui::field_text(parent, layout, name, multiline, 100);
}

void say_why_name_is_fixed(wxTextCtrl* field, gui::Announcer& announcer, std::string why) {
    // The announcer is captured by reference and must live as long as the field can receive keys;
    // the text is moved into the handler.
    field->Bind(wxEVT_KEY_DOWN, [&announcer, why = std::move(why)](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        const wxChar typed = event.GetUnicodeKey();
        const bool plain = !event.ControlDown() && !event.AltDown();
        // "A" is 65 and counts as typing. Tab (9), Enter (13) and Escape (27) lie below the space
        // (32), and arrow keys have no character, so they pass on and keyboard navigation still
        // works.
        const bool typing = plain && typed != WXK_NONE && typed >= WXK_SPACE && typed != WXK_DELETE;
        // The deleting keys are tested apart from plain, so they are answered even with Ctrl or
        // Alt held, while a shortcut such as Ctrl+C goes through.
        if (typing || key == WXK_BACK || key == WXK_DELETE || key == WXK_NUMPAD_DELETE) {
            announcer.announce(why);
            return;
        }
        event.Skip();
    });
}

RoomWizardDialog::RoomWizardDialog(wxWindow* parent, const RoomWizardValues& initial, bool editing,
                                   const std::vector<std::string>& rooms,
                                   const std::vector<std::string>& direction_names)
    : wxDialog(parent, wxID_ANY, editing ? "Edit room" : "Add a room") {
    platform::set_accessible_name(this, editing ? "Edit room" : "Add a room");
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Room details");
    auto* layout = new wxBoxSizer(wxVERTICAL);

    name = _text(panel, layout, "Room name");
    description = _text(panel, layout, "Room description", true);

    std::vector<std::string> available =
        direction_names.empty() ? std::vector<std::string>(DIRECTIONS.begin(), DIRECTIONS.end()) : direction_names;
    std::vector<std::string> entries{NO_CONNECTION};
    entries.insert(entries.end(), available.begin(), available.end());
    gui::FieldLayout placing;
    placing.border = 8;
    direction = gui::labelled_choice(panel, layout, "Direction from this room to the connected room, optional",
                                     entries, 0, placing);

    std::vector<std::string> room_choices;
    for (const std::string& room : rooms)
        if (!text::strip(room).empty()) room_choices.push_back(room);
    other_room = gui::field_combo(panel, layout, "Connected room, optional", room_choices);

    name->SetValue(wx_text(initial.name));
    if (editing) {
        // Read-only instead of disabled: the field can still take the focus, so its text can be
        // read and its keys reach the handler.
        name->SetEditable(false);
        say_why_name_is_fixed(name, announcer, ROOM_NAME_FIXED);
    }
    description->SetValue(wx_text(initial.description));
    // The edit reads the direction back in whatever case the source has it;
    // the entries are compared as they stand.
    const std::string wanted = text::casefold(initial.direction);
    const auto found = std::find(available.begin(), available.end(), wanted);
    // Shifted by one for "No connection": a match at index 2 of available selects entry 3. An
    // empty or unknown direction leaves the choice as it was created.
    if (found != available.end()) direction->SetSelection(static_cast<int>(found - available.begin()) + 1);
    other_room->SetValue(wx_text(initial.other_room));

    layout->Add(gui::standard_dialog_buttons(this, panel, wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    gui::fit_to_minimum(this, panel, layout, wxSize(620, 520));
    gui::safe_focus(name);
}

RoomWizardValues RoomWizardDialog::values() const {
    // Both entry 0 and wxNOT_FOUND (-1) fail this test and give an empty direction.
    const std::string chosen = direction->GetSelection() > 0 ? utf8_text(direction->GetStringSelection()) : "";
    return {utf8_text(name->GetValue()), utf8_text(description->GetValue()), chosen,
            utf8_text(other_room->GetValue())};
}

}  // namespace quill::creator_ui::dialogs
