/*
 * Builds the window that the managers derive from and routes its events. The constructor lays out
 * the controls from the layout record, gives them accessible names and binds the events; the list
 * stays empty for the derived class to fill. A context menu request asks the derived class for a
 * menu, shows it, hands the chosen id back to the derived class and then returns the focus to the
 * list.
 */
#include "creator_ui/gamebook/manager_frame.h"

#include <utility>

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "gui/command_menus.h"
#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::gamebook {

ManagerFrame::ManagerFrame(wxWindow* parent, std::shared_ptr<GamebookProject> project_, const ManagerLayout& layout)
    : wxFrame(parent, wxID_ANY, wx_text(layout.title), wxDefaultPosition, wxSize(650, 430)),
      project(std::move(project_)) {
    // Keys and commands of the manager are its own, not the editor window's.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    platform::set_accessible_name(this, layout.title);
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, layout.title);
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    if (!layout.heading.empty()) {
        auto* label = new wxStaticText(panel, wxID_ANY, wx_text(layout.heading));
        platform::set_accessible_name(label, layout.heading);
        sizer->Add(label, 0, wxALL, 8);
    }
    _list = new wxListBox(panel, wxID_ANY);
    platform::set_accessible_name(_list, layout.list_name);
    // The heading's own border of 8 already makes the gap above the list, so the list then takes
    // borders only at the sides; without a heading it needs them all round.
    sizer->Add(_list, 1, wxEXPAND | (layout.heading.empty() ? wxALL : wxLEFT | wxRIGHT), 8);
    auto* help = new wxStaticText(panel, wxID_ANY, wx_text(layout.help));
    platform::set_accessible_name(help, layout.help_name);
    platform::set_accessible_description(_list, layout.help);
    sizer->Add(help, 0, (layout.wide_help ? wxEXPAND : 0) | wxALL, 8);
    auto* close = new wxButton(panel, wxID_ANY, "Close");
    platform::set_accessible_name(close, layout.close_name);
    close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); });
    sizer->Add(close, 0, wxALIGN_RIGHT | wxALL, 8);

    gui::fill_with_panel(this, panel, sizer, false);

    // These handlers end in pure virtual methods. That works because they run only on events, once
    // the derived class is complete; the constructor itself must not call them.
    _list->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) { _context(&e); });
    _list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { _edit_row(); });
    Bind(wxEVT_CHAR_HOOK, &ManagerFrame::_key_hook, this);
}

void ManagerFrame::_key_hook(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
        Close();
        return;
    }
    event.Skip();
}

void ManagerFrame::_context(wxContextMenuEvent*) {
    int chosen = wxID_NONE;
    {
        const std::unique_ptr<wxMenu> menu = _make_context_menu();
        // The choice comes back as an id, so no handler outlives the menu.
        chosen = gui::show_popup(_list, *menu);
    }
    // Runs after the block above has destroyed the menu. The focus request follows the command, so
    // its delay starts only when the command has returned.
    _run_command(chosen);
    gui::safe_focus(_list, MANAGER_REFOCUS_DELAY_MS);
}

}  // namespace quill::creator_ui::gamebook
