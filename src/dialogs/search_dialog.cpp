/*
 * Lays out one query field and four check boxes and turns their state into a SearchOptions value.
 * The constructor builds the controls inside a named panel and ends by giving the query field the
 * focus. Nothing is stored when the user accepts: get_options reads the live controls, so it has
 * to be called while the dialog object still exists.
 */
#include "dialogs/search_dialog.h"

#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "gui/focus_utils.h"
#include "gui/labelled_controls.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"
#include "util/text.h"

namespace quill {
namespace {

constexpr const char* TITLE = "Search transcript";
constexpr const char* QUERY_LABEL = "Words or phrase to find";

}  // namespace

SearchDialog::SearchDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wx_text(TITLE), wxDefaultPosition, wxSize(620, 420)) {
    platform::set_accessible_name(this, TITLE);
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, std::string(TITLE) + " contents");
    auto* fields = new wxBoxSizer(wxVERTICAL);

    query = gui::labelled_text(panel, fields, QUERY_LABEL, {}, wxTE_PROCESS_ENTER);
    // The event arrives thanks to wxTE_PROCESS_ENTER above; ending with wxID_OK makes Enter equal
    // to the OK button.
    query->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { EndModal(wxID_OK); });

    match_all = gui::named_check_box(panel, "Match all words in any order", false);
    case_sensitive = gui::named_check_box(panel, "Match capital letters exactly", false);
    commands = gui::named_check_box(panel, "Search commands", true);
    output = gui::named_check_box(panel, "Search game output", true);
    // named_check_box is given no sizer, unlike labelled_text, so the boxes are placed here, from
    // top to bottom in the order listed.
    for (wxCheckBox* box : {match_all, case_sensitive, commands, output}) fields->Add(box, 0, wxALL, 5);
    panel->SetSizer(fields);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(panel, 1, wxEXPAND | wxALL, 5);
    if (wxSizer* buttons = CreateSeparatedButtonSizer(wxOK | wxCANCEL)) outer->Add(buttons, 0, wxEXPAND | wxALL, 5);
    SetSizer(outer);

    query->SetFocus();
    // Once more when the modal loop runs: showing the dialog moves the focus.
    gui::safe_focus(query);
}

SearchOptions SearchDialog::get_options() const {
    // A query of spaces alone comes out empty, and neither Enter nor OK holds it back.
    return SearchOptions{.query = text::strip(utf8_text(query->GetValue())),
                         .match_all_words = match_all->GetValue(),
                         .case_sensitive = case_sensitive->GetValue(),
                         .include_commands = commands->GetValue(),
                         .include_output = output->GetValue()};
}

}  // namespace quill
