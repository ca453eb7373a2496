#pragma once
// Combo boxes that the keyboard works as in the rest of a dialog. GTK opens a
// choice's list on Return, so Return in a dialog never reached its default
// button, and an open list takes every key, Tab included, until Escape: a
// user who opened it by accident was held there. The editable combo box's
// button is a Tab stop of its own that repeats the field's name. GUI thread
// only.
class wxWindow;
typedef struct _GtkWidget GtkWidget;

namespace quill::platform {

// The GtkComboBox that widget is or holds as its child, else null.
GtkWidget* combo_box_in(GtkWidget* widget);

// For the combo box inside window (a wxChoice or wxComboBox), if any: Return
// on its closed button presses the window's default button where it has one
// (Alt+Down and Space still open the list); Tab and Shift+Tab in its open
// list choose the highlighted entry, close the list and move on as they would
// from the combo box; the button beside an editable combo box's field is left
// out of the Tab order, the list opening from the field by Alt+Down. Calling
// it again for the same control changes nothing. set_accessible_name calls it
// for every control it names.
void make_combo_keys_move_on(wxWindow* window);

}  // namespace quill::platform
