#include "creator_ui/tads/dialogs_frame.h"

#include <wx/button.h>
#include <wx/stattext.h>

#include "creator_ui/tads/dialog_tables.h"
#include "gui/focus_utils.h"
#include "gui/message_box.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::tads {
namespace {

std::string name_or(std::string_view name, std::string_view fallback) {
    return std::string(name.empty() ? fallback : name);
}

}  // namespace

DialogFrame::DialogFrame(wxDialog* dialog, const std::string& accessible_name, int border)
    : _dialog(dialog), _panel(new wxPanel(dialog)), _layout(new wxBoxSizer(wxVERTICAL)), _border(border) {
    platform::set_accessible_name(dialog, accessible_name);
    platform::set_accessible_name(_panel, accessible_name + " contents");
}

void DialogFrame::_label(std::string_view text, bool named) {
    auto* label = new wxStaticText(_panel, wxID_ANY, wx_text(text));
    if (named) platform::set_accessible_name(label, std::string(text));
    _last_label = label;
    _layout->Add(label, 0, wxALL, _border);
}

void DialogFrame::_add_control(wxWindow* control, std::string_view label, std::string_view name, int proportion) {
    platform::set_accessible_name(control, name_or(name, label));
    _layout->Add(control, proportion, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, _border);
}

wxTextCtrl* DialogFrame::text_field(std::string_view label, std::string_view value, std::string_view name,
                                    bool name_label) {
    _label(label, name_label);
    auto* field = new wxTextCtrl(_panel, wxID_ANY, wx_text(value));
    _add_control(field, label, name);
    return field;
}

wxTextCtrl* DialogFrame::multiline_field(std::string_view label, std::string_view value, const wxSize& size,
                                         std::string_view name, bool name_label) {
    _label(label, name_label);
    auto* field = new wxTextCtrl(_panel, wxID_ANY, wx_text(value), wxDefaultPosition, size, wxTE_MULTILINE);
    _add_control(field, label, name, 1);
    return field;
}

wxChoice* DialogFrame::choice_field(std::string_view label, const std::vector<std::string>& entries, int selection,
                                    std::string_view name, bool name_label) {
    _label(label, name_label);
    auto* choice = new wxChoice(_panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wx_texts(entries));
    if (selection >= 0 && selection < static_cast<int>(entries.size())) choice->SetSelection(selection);
    _add_control(choice, label, name);
    return choice;
}

wxSpinCtrl* DialogFrame::spin_field(std::string_view label, int value, int minimum, int maximum,
                                    std::string_view name, bool name_label) {
    _label(label, name_label);
    auto* spin = new wxSpinCtrl(_panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxSP_ARROW_KEYS, minimum, maximum, value);
    _add_control(spin, label, name);
    return spin;
}

wxChoice* DialogFrame::effect_operation_choice(std::string_view name, std::string_view code) {
    auto* choice =
        new wxChoice(_panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wx_texts(labels_of(EFFECT_OPERATIONS)));
    choice->SetSelection(code_position(EFFECT_OPERATIONS, code));
    _add_control(choice, name, name);
    return choice;
}

wxCheckBox* DialogFrame::check_box(std::string_view text, bool ticked, std::string_view name) {
    auto* box = new wxCheckBox(_panel, wxID_ANY, wx_text(text));
    platform::set_accessible_name(box, name_or(name, text));
    box->SetValue(ticked);
    _layout->Add(box, 0, wxALL, _border);
    return box;
}

wxListBox* DialogFrame::list_field(std::string_view label, const std::vector<std::string>& entries,
                                   const wxSize& size, std::string_view name) {
    _label(label, false);
    auto* list = new wxListBox(_panel, wxID_ANY, wxDefaultPosition, size, wx_texts(entries));
    platform::set_accessible_name(list, name_or(name, label));
    _layout->Add(list, 1, wxEXPAND | wxALL, _border);
    return list;
}

void DialogFrame::finish(wxWindow* first, std::function<void()> check, const std::function<void()>& before_focus) {
    auto* buttons = new wxStdDialogButtonSizer();
    auto* ok = new wxButton(_panel, wxID_OK);
    auto* cancel = new wxButton(_panel, wxID_CANCEL);
    platform::set_accessible_name(ok, "OK");
    platform::set_accessible_name(cancel, "Cancel");
    buttons->AddButton(ok);
    buttons->AddButton(cancel);
    buttons->Realize();
    // GTK's row puts Cancel first, and the tab order with it; the keyboard
    // goes from the fields to OK, then Cancel.
    ok->MoveBeforeInTabOrder(cancel);
    _layout->Add(buttons, 0, wxEXPAND | wxALL, _border);
    _panel->SetSizer(_layout);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(_panel, 1, wxEXPAND);
    _dialog->SetSizerAndFit(outer);

    if (check) {
        wxDialog* dialog = _dialog;
        ok->Bind(wxEVT_BUTTON, [dialog, first, check = std::move(check)](wxCommandEvent& event) {
            try {
                check();
            } catch (const EntryError& refusal) {
                message_box(dialog, refusal.what(), std::string(ENTRY_REFUSAL_CAPTION), wxOK | wxICON_ERROR);
                gui::safe_focus(first);
                return;
            }
            // On to the dialog's own handling, which ends it with wxID_OK.
            event.Skip();
        });
    }
    if (before_focus) before_focus();
    gui::safe_focus(first);
}

}  // namespace quill::creator_ui::tads
