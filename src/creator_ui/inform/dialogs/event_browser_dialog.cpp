/*
 * Shows a list with one row for each story event block above a row of four buttons, and reports
 * which row is selected. The constructor takes over the blocks, words them through event_rows and
 * fills the list once; nothing refreshes the rows afterwards. Only Close works by itself, through
 * its standard id, while the other three buttons do nothing until a handler is bound to them.
 */
#include "creator_ui/inform/dialogs/event_browser_dialog.h"

#include <wx/arrstr.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "creator_ui/inform/report_rows.h"
#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::dialogs {

namespace {

// Takes two texts because the visible label is shorter than the name given to assistive
// technology, as with "New event" and "New story event".
wxButton* named_button(wxWindow* parent, wxWindowID id, const std::string& label, const std::string& name) {
    auto* button = new wxButton(parent, id, wx_text(label));
    platform::set_accessible_name(button, name);
    return button;
}

}  // namespace

EventBrowserDialog::EventBrowserDialog(wxWindow* parent, std::vector<LogicBlockLocation> blocks_)
    : wxDialog(parent, wxID_ANY, "Story events", wxDefaultPosition, wxSize(720, 560), wxDEFAULT_DIALOG_STYLE),
      blocks(std::move(blocks_)) {
    platform::set_accessible_name(this, "Story events");
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Story events browser");
    auto* layout = new wxBoxSizer(wxVERTICAL);

    auto* explanation = new wxStaticText(panel, wxID_ANY,
                                         "Wizard-created events can be edited safely. Hand-written Inform rules "
                                         "remain in the source editor.");
    platform::set_accessible_name(explanation, "Story events explanation");
    layout->Add(explanation, 0, wxEXPAND | wxALL, 8);

    wxArrayString rows;
    // Reads the member blocks, not the parameter blocks_, which has been moved from by now. The
    // list is not sorted, so row 2 stays blocks[2].
    for (const std::string& row : event_rows(blocks)) rows.Add(wx_text(row));
    list = new wxListBox(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, rows, wxLB_SINGLE);
    platform::set_accessible_name(list, "Managed story events");
    layout->Add(list, 1, wxEXPAND | wxALL, 8);

    // No default button: Enter on a row edits it (bound by whoever shows the browser).
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    new_button = named_button(panel, wxID_ANY, "New event", "New story event");
    edit_button = named_button(panel, wxID_ANY, "Edit event", "Edit story event");
    delete_button = named_button(panel, wxID_ANY, "Delete event", "Delete story event");
    // wxID_CANCEL makes wxDialog end itself on this button and on Escape without a handler here.
    wxButton* close = named_button(panel, wxID_CANCEL, "Close", "Close story events");
    for (wxButton* button : {new_button, edit_button, delete_button, close}) buttons->Add(button, 1, wxALL, 4);
    layout->Add(buttons, 0, wxEXPAND);
    gui::fill_with_panel(this, panel, layout, false);

    // An empty list has no row 0 to select; selected_index() then gives wxNOT_FOUND, which must
    // not be used as an index.
    if (!blocks.empty()) list->SetSelection(0);
    // Focused once the window is active, so that its title and role are
    // heard before the list's first row.
    gui::focus_list_once_active(list, close);
}

int EventBrowserDialog::selected_index() const { return list->GetSelection(); }

}  // namespace quill::creator_ui::dialogs
