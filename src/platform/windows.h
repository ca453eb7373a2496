#pragma once
// Top-level windows on the toolkit.

#include <vector>

class wxDataViewCtrl;
class wxWindow;

namespace quill::platform {

// Lays out a frame that has a menu bar before it is first shown. Otherwise
// wxGTK, to learn the window manager's frame size first, realizes the window
// at a placeholder size of two pixels by one and lays it out at that size as
// it shows it, and GTK complains on the standard error stream
// ("gtk_distribute_natural_allocation: assertion 'extra_space >= 0'") when
// the menu bar is asked to fit in it. Call it once, before the first Show;
// the size the window asked for is kept.
void lay_out_before_first_show(wxWindow* frame);

// Starts reading the system's font configuration, on a thread of its own,
// before the toolkit starts. The toolkit's font map reads it when it is first
// asked for, which is the first layout of the first window: the window would
// wait for it there. Call once, at the start of the program, on the thread
// that will run the toolkit.
void start_reading_fonts();

// Tells a list or tree view that every row is one line of the same height,
// so that the toolkit lays out only the rows it shows rather than all of
// them after every refill. Its columns must be of a set width.
void set_rows_of_one_height(wxDataViewCtrl* view);

// Puts the keyboard cursor of a view of one selection on the row at
// shown_path (its position among the rows shown at each level, from the top
// one down) and selects that row alone; an empty path changes nothing. The
// toolkit moves the cursor only in views of many selections, and Enter, the
// arrow keys and a screen reader start from the cursor row.
void set_cursor_row(wxDataViewCtrl* view, const std::vector<int>& shown_path);

// Tells the tree view that the row at shown_path, just added, has children:
// the toolkit's tree view asks only of the rows it builds itself, and a row
// added after them shows no expander and is not read as one that opens.
void tell_row_has_children(wxDataViewCtrl* view, const std::vector<int>& shown_path);

}  // namespace quill::platform
