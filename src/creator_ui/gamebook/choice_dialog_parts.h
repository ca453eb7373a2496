#pragma once
// Pieces the gamebook's dialogs are built from. GUI thread only.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "gui/wx_text.h"

namespace quill::creator_ui::gamebook::parts {

// The texts as a choice's entries.
template <class Texts>
wxArrayString choices_of(const Texts& texts) {
    wxArrayString out;
    for (const auto& text : texts) out.Add(wx_text(text));
    return out;
}

// A choice of entries, named name, with selected chosen when it is one of them.
wxChoice* named_choice(wxWindow* parent, const std::string& name, const wxArrayString& entries, int selected);

// The row selected in list when it is also an index into a list of size
// entries (the list may lag behind what it shows), or nothing.
std::optional<std::size_t> selected_row(wxListBox* list, std::size_t entries);

using ListHandler = std::function<void(wxCommandEvent&)>;

// A list named name and its column of "Add what", "Edit what" and "Delete
// what" buttons, added to row.
wxListBox* list_with_buttons(wxWindow* parent, wxSizer* row, const std::string& name, const std::string& what,
                             ListHandler add, ListHandler edit, ListHandler remove);

// Each help line is heard with its window as a loose text the first time
// the window arrives; once the window has been left (a box over it, a nested
// dialog, another window), each is tied to the control it helps with, so that
// coming back is heard by the focused control and not by the help again.
void help_heard_once(wxWindow* window, std::vector<std::pair<wxWindow*, wxWindow*>> helps);

// Lays out a dialog of a fixed width: the labels given are broken to the
// width there is, and the dialog grows taller than it was made when its
// contents need more at the system's font, so that no line or button is cut.
void lay_out_fixed_width(wxDialog* dialog, std::initializer_list<wxStaticText*> wrapped);

// Ends a fixed-width dialog whose rows are in layout on panel: the OK and
// Cancel row below them, the panel filling the dialog (not fitted: the
// dialog keeps the width it was made with), then lay_out_fixed_width.
void finish_fixed_width(wxDialog* dialog, wxWindow* panel, wxSizer* layout,
                        std::initializer_list<wxStaticText*> wrapped);

}  // namespace quill::creator_ui::gamebook::parts
