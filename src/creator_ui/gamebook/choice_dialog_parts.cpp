/*
 * Builds the shared pieces of dialogs: named choices, a list with its three buttons, help texts
 * tied to their controls, and a final layout step. finish_fixed_width adds the buttons, puts the
 * panel in the dialog and then hands over to lay_out_fixed_width, which measures what is there by
 * then.
 */
#include "creator_ui/gamebook/choice_dialog_parts.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <wx/button.h>
#include <wx/weakref.h>

#include "gui/dialog_kit.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::gamebook::parts {

wxChoice* named_choice(wxWindow* parent, const std::string& name, const wxArrayString& entries, int selected) {
    auto* choice = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, entries);
    platform::set_accessible_name(choice, name);
    // A choice has no selection until it is given one.
    if (selected >= 0 && static_cast<unsigned>(selected) < choice->GetCount()) choice->SetSelection(selected);
    return choice;
}

std::optional<std::size_t> selected_row(wxListBox* list, std::size_t entries) {
    if (!list) return std::nullopt;
    const int row = list->GetSelection();
    // The bound against entries matters when the list still shows rows that the data has lost: row
    // 3 of a data list of 3 gives nothing.
    if (row == wxNOT_FOUND || row < 0 || static_cast<std::size_t>(row) >= entries) return std::nullopt;
    return static_cast<std::size_t>(row);
}

void help_heard_once(wxWindow* window, std::vector<std::pair<wxWindow*, wxWindow*>> helps) {
    // The handler lives as long as the window does, while a control may be destroyed earlier; a
    // weak reference then turns null and its pair is skipped.
    std::vector<std::pair<wxWeakRef<wxWindow>, wxWeakRef<wxWindow>>> held;
    for (const auto& [help, helped] : helps) held.emplace_back(help, helped);
    // The lambda's captures are const, so the flag is held through a pointer that still lets the
    // handler set it.
    auto tied = std::make_shared<bool>(false);
    window->Bind(wxEVT_ACTIVATE, [held = std::move(held), tied](wxActivateEvent& event) {
        // Skipping first lets the window's other activation handling run, whichever way this
        // handler returns.
        event.Skip();
        if (event.GetActive() || *tied) return;
        *tied = true;
        for (const auto& [help, helped] : held)
            if (help && helped) platform::set_describes(help.get(), helped.get());
    });
}

wxListBox* list_with_buttons(wxWindow* parent, wxSizer* row, const std::string& name, const std::string& what,
                             ListHandler add, ListHandler edit, ListHandler remove) {
    auto* list = new wxListBox(parent, wxID_ANY);
    platform::set_accessible_name(list, name);
    row->Add(list, 1, wxEXPAND | wxALL, 4);
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The order here is the order of the buttons from top to bottom.
    for (auto& [label, handler] : {std::pair<std::string, ListHandler>{"Add " + what, std::move(add)},
                                   {"Edit " + what, std::move(edit)},
                                   {"Delete " + what, std::move(remove)}}) {
        auto* button = new wxButton(parent, wxID_ANY, wx_text(label));
        platform::set_accessible_name(button, label);
        button->Bind(wxEVT_BUTTON, handler);
        column->Add(button, 0, wxEXPAND | wxALL, 3);
    }
    row->Add(column, 0, wxALL, 2);
    return list;
}

void lay_out_fixed_width(wxDialog* dialog, std::initializer_list<wxStaticText*> wrapped) {
    // The labels sit in the panel with 8 pixels on either side.
    const int width = dialog->GetClientSize().GetWidth() - 16;
    // Wrapping changes the labels' heights, so it has to come before the minimum height is read.
    for (wxStaticText* label : wrapped) label->Wrap(width);
    const int needed = dialog->GetSizer()->GetMinSize().GetHeight();
    const wxSize client = dialog->GetClientSize();
    if (needed > client.GetHeight()) dialog->SetClientSize(client.GetWidth(), needed);
    dialog->Layout();
}

void finish_fixed_width(wxDialog* dialog, wxWindow* panel, wxSizer* layout,
                        std::initializer_list<wxStaticText*> wrapped) {
    // The button row must be in the layout before the height is measured, or the dialog could be
    // too short for it.
    layout->Add(gui::standard_dialog_buttons(dialog, panel, wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    gui::fill_with_panel(dialog, panel, layout, false);
    lay_out_fixed_width(dialog, wrapped);
}

}  // namespace quill::creator_ui::gamebook::parts
