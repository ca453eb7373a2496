#pragma once
// The row cursor of the native tree views behind the data-view lists. The
// tree view keeps a cursor row apart from its selection: a list shown with a
// selection but no cursor puts the cursor on row 0 as it takes the focus,
// and a screen reader reads the cursor row. Both lists of texts (the player's
// chooser, the creator's report lists) go through here.
#include <wx/dataview.h>

namespace quill::gui {

// Makes item the cursor row and the selection; an invalid item changes nothing.
void select_as_current(wxDataViewCtrl* view, const wxDataViewItem& item);

// The cursor row; else the selected row; else an invalid item.
wxDataViewItem current_or_selected(const wxDataViewCtrl* view);

// Each time view takes the focus with no row selected, its first row becomes
// the cursor row and the selection. A list arrived at without a selection is
// read as a bare table, and Enter and the context menu have nothing to act on.
void select_first_row_on_focus(wxDataViewCtrl* view);

}  // namespace quill::gui
