#pragma once
// Accessible names that reach the screen reader. wxGTK keeps SetName to
// itself; this also names the GTK widget the screen reader actually focuses.
#include <string>

class wxWindow;

namespace quill::platform {

// Sets the window's name and, on GTK, the accessible name of its widget and
// of the inner widget that takes the focus (the text view of a multi-line
// text control, the entry of a combo box, the tree view of a list).
void set_accessible_name(wxWindow* window, const std::string& name);

// Marks a text label as a status line, so that screen readers announce
// changes of its text.
void mark_as_status_line(wxWindow* window);

}  // namespace quill::platform
