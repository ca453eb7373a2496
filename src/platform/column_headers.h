#pragma once
// Lists with column headers that Tab and Shift+Tab pass as one stop. GTK's
// tree view takes Shift+Tab from its rows to its first column header, which
// Tab then skips: a screen reader heard the list twice going back ("Recent
// games table", then "Recent games push button") and once going forward.
// Here Shift+Tab from the rows leaves the list for the control before it, as
// Tab leaves it for the one after. GUI thread only.
class wxWindow;

namespace quill::platform {

// Shift+Tab from the rows of every tree view inside `window` (a
// wxDataViewCtrl, the toolkit's file dialog, any window that holds them now)
// goes on to the control before the list, not to its column headers; the
// mouse still clicks the headers. Calling it again for the same window
// changes nothing; set_accessible_name calls it for every window it names.
void keep_headers_out_of_tab_order(wxWindow* window);

}  // namespace quill::platform
