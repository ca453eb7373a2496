#include "dialogs/search_dialog.h"

#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "creator_ui/focus_utils.h"
#include "dialogs/wx_text.h"
#include "platform/accessibility.h"
#include "util/text.h"

namespace quill {
namespace {

constexpr const char* TITLE = "Search transcript";
constexpr const char* QUERY_LABEL = "Words or phrase to find";

wxCheckBox* named_check_box(wxWindow* parent, const char* label, bool ticked) {
    auto* box = new wxCheckBox(parent, wxID_ANY, wx_text(label));
    platform::set_accessible_name(box, label);
    box->SetValue(ticked);
    return box;
}

}  // namespace

SearchDialog::SearchDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wx_text(TITLE), wxDefaultPosition, wxSize(620, 420)) {
    platform::set_accessible_name(this, TITLE);
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, std::string(TITLE) + " panel");
    auto* fields = new wxBoxSizer(wxVERTICAL);

    auto* label = new wxStaticText(panel, wxID_ANY, wx_text(QUERY_LABEL));
    platform::set_accessible_name(label, QUERY_LABEL);
    fields->Add(label, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    query = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    platform::set_accessible_name(query, QUERY_LABEL);
    query->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { EndModal(wxID_OK); });
    fields->Add(query, 0, wxEXPAND | wxALL, 5);

    match_all = named_check_box(panel, "Match all words in any order", false);
    case_sensitive = named_check_box(panel, "Match capital letters exactly", false);
    commands = named_check_box(panel, "Search commands", true);
    output = named_check_box(panel, "Search game output", true);
    for (wxCheckBox* box : {match_all, case_sensitive, commands, output}) fields->Add(box, 0, wxALL, 5);
    panel->SetSizer(fields);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(panel, 1, wxEXPAND | wxALL, 5);
    if (wxSizer* buttons = CreateSeparatedButtonSizer(wxOK | wxCANCEL)) outer->Add(buttons, 0, wxEXPAND | wxALL, 5);
    SetSizer(outer);

    query->SetFocus();
    // Once more when the modal loop runs: showing the dialog moves the focus.
    creator_ui::safe_focus(query);
}

SearchOptions SearchDialog::get_options() const {
    return SearchOptions{.query = text::strip(utf8_text(query->GetValue())),
                         .match_all_words = match_all->GetValue(),
                         .case_sensitive = case_sensitive->GetValue(),
                         .include_commands = commands->GetValue(),
                         .include_output = output->GetValue()};
}

}  // namespace quill
