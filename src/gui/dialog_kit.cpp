#include "gui/dialog_kit.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

#include <wx/listbox.h>
#include <wx/button.h>
#include <wx/stockitem.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "gui/labelled_controls.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::dialogs {
namespace {

struct ButtonRow {
    int flag;
    int id;
};

constexpr ButtonRow BUTTONS[] = {{wxOK, wxID_OK},   {wxCANCEL, wxID_CANCEL}, {wxCLOSE, wxID_CLOSE}, {wxYES, wxID_YES},
                                 {wxNO, wxID_NO},   {wxAPPLY, wxID_APPLY},   {wxHELP, wxID_HELP}};

// The sizer keeps one place for OK and Yes, one for Cancel and Close.
int slot_of(int id) {
    switch (id) {
        case wxID_OK:
        case wxID_YES:
            return 0;
        case wxID_CANCEL:
        case wxID_CLOSE:
            return 1;
        case wxID_NO:
            return 2;
        case wxID_APPLY:
            return 3;
        default:
            return 4;
    }
}

// A dialog ends by itself only on OK and Cancel.
void end_dialog_on_click(wxButton* button) {
    const int id = button->GetId();
    button->Bind(wxEVT_BUTTON, [button, id](wxCommandEvent& event) {
        auto* dialog = dynamic_cast<wxDialog*>(wxGetTopLevelParent(button));
        if (!dialog) {
            event.Skip();
            return;
        }
        if (dialog->IsModal()) {
            dialog->EndModal(id);
        } else {
            dialog->SetReturnCode(id);
            dialog->Hide();
        }
    });
}

}  // namespace

void fit_panel(wxDialog* dialog, wxPanel* panel, wxSizer* layout, int minimum_width) {
    panel->SetSizer(layout);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(panel, 1, wxEXPAND);
    dialog->SetSizerAndFit(outer);
    const int height = dialog->GetSize().GetHeight();
    dialog->SetMinSize(wxSize(minimum_width, height));
    if (dialog->GetSize().GetWidth() < minimum_width) dialog->SetSize(wxSize(minimum_width, height));
}

void fit_to_minimum(wxDialog* dialog, wxPanel* panel, wxSizer* layout, const wxSize& minimum) {
    fit_panel(dialog, panel, layout, minimum.GetWidth());
    dialog->SetMinSize(minimum);
    const wxSize fitted = dialog->GetSize();
    dialog->SetSize(wxSize(std::max(fitted.GetWidth(), minimum.GetWidth()),
                           std::max(fitted.GetHeight(), minimum.GetHeight())));
}

wxStdDialogButtonSizer* standard_dialog_buttons(wxDialog*, wxWindow* parent, int flags) {
    auto* sizer = new wxStdDialogButtonSizer();
    wxButton* default_button = nullptr;
    bool taken[5] = {};
    std::vector<wxButton*> extra;
    for (const ButtonRow& row : BUTTONS) {
        if (!(flags & row.flag)) continue;
        auto* button = new wxButton(parent, row.id);
        // The name is what is read, so without the mnemonic marker.
        wxString label = wxStripMenuCodes(button->GetLabel());
        if (label.empty()) label = wxGetStockLabel(row.id, wxSTOCK_NOFLAGS);
        platform::set_accessible_name(button, utf8_text(label));
        const int slot = slot_of(row.id);
        if (taken[slot])
            extra.push_back(button);
        else
            sizer->AddButton(button);
        taken[slot] = true;
        if (row.id == wxID_YES || row.id == wxID_NO || row.id == wxID_CLOSE) end_dialog_on_click(button);
        if ((row.id == wxID_OK || row.id == wxID_YES) && !default_button) default_button = button;
    }
    sizer->Realize();
    // Added by hand: the sizer would drop the first of a shared place.
    for (wxButton* button : extra) sizer->Add(button, 0, wxALIGN_CENTRE_VERTICAL | wxLEFT | wxRIGHT, 6);
    if (default_button) default_button->SetDefault();
    return sizer;
}

wxTextCtrl* field_text(wxWindow* parent, wxBoxSizer* layout, const std::string& name, bool multiline, int height) {
    gui::FieldLayout placing;
    placing.border = 8;
    placing.proportion = multiline ? 1 : 0;
    return gui::labelled_text(parent, layout, name, placing, multiline ? wxTE_MULTILINE : 0,
                              multiline ? wxSize(-1, height) : wxDefaultSize);
}

wxComboBox* field_combo(wxWindow* parent, wxBoxSizer* layout, const std::string& name,
                        const std::vector<std::string>& choices) {
    gui::FieldLayout placing;
    placing.border = 8;
    return gui::labelled_combo(parent, layout, name, choices, placing);
}

wxBoxSizer* page_sizer(wxPanel* panel) {
    if (!panel->GetSizer()) panel->SetSizer(new wxBoxSizer(wxVERTICAL));
    return static_cast<wxBoxSizer*>(panel->GetSizer());
}

namespace {
gui::FieldLayout page_layout() {
    gui::FieldLayout placing;
    placing.label_flags = wxALL;
    placing.control_flags = wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM;
    placing.border = 6;
    return placing;
}
}  // namespace

wxTextCtrl* page_text(wxPanel* panel, const std::string& label, const std::string& value) {
    return gui::labelled_text(panel, page_sizer(panel), label, page_layout(), 0, wxDefaultSize, value);
}

wxChoice* page_choice(wxPanel* panel, const std::string& label, const std::vector<std::string>& choices) {
    return gui::labelled_choice(panel, page_sizer(panel), label, choices, 0, page_layout());
}

void bind_row_activation(wxListBox* list, wxWindow* default_button, std::function<bool()> activate) {
    // The toolkit presses the default button a quarter of a second after the
    // row's Enter (a button shows itself pressed first), so the press is
    // told by its time, not by the event that caused it.
    using Clock = std::chrono::steady_clock;
    auto unacted_at = std::make_shared<std::optional<Clock::time_point>>();
    list->Bind(wxEVT_LISTBOX_DCLICK, [unacted_at, activate = std::move(activate)](wxCommandEvent&) {
        if (activate()) return;
        *unacted_at = Clock::now();
    });
    if (!default_button) return;
    default_button->Bind(wxEVT_BUTTON, [unacted_at](wxCommandEvent& event) {
        const bool follows_unacted_row = *unacted_at && Clock::now() - **unacted_at < std::chrono::milliseconds(750);
        unacted_at->reset();
        if (!follows_unacted_row) event.Skip();
    });
}

}  // namespace quill::creator_ui::dialogs
