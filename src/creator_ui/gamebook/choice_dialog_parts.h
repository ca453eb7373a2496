#pragma once
// Pieces the choice dialogs and the random destination editor are built
// from. GUI thread only.
#include <functional>
#include <initializer_list>
#include <string>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace quill::creator_ui::gamebook::parts {

// A label on parent showing text, named name for a screen reader.
wxStaticText* named_label(wxWindow* parent, const std::string& text, const std::string& name);

// A choice of entries, named name, with selected chosen when it is one of them.
wxChoice* named_choice(wxWindow* parent, const std::string& name, const wxArrayString& entries, int selected);

using ListHandler = std::function<void(wxCommandEvent&)>;

// A list named name and its column of "Add what", "Edit what" and "Delete
// what" buttons, added to row.
wxListBox* list_with_buttons(wxWindow* parent, wxSizer* row, const std::string& name, const std::string& what,
                             ListHandler add, ListHandler edit, ListHandler remove);

// Lays out a dialog of a fixed width: the labels given are broken to the
// width there is, and the dialog grows taller than it was made when its
// contents need more at the system's font, so that no line or button is cut.
void lay_out_fixed_width(wxDialog* dialog, std::initializer_list<wxStaticText*> wrapped);

}  // namespace quill::creator_ui::gamebook::parts
