#pragma once
// Accessible names that reach the screen reader. wxGTK keeps SetName to
// itself; this also names the GTK widget the screen reader actually focuses.
#include <string>

class wxWindow;

namespace quill::platform {

// Sets the window's name and, on GTK, the accessible name of its widget and
// of the inner widgets that take the focus (the text view of a multi-line
// text control, the tree view of a list, the entry and the button of a
// choice or combo box). Naming a file dialog also names the controls the
// toolkit leaves nameless in it (see platform/file_dialogs); a named radio
// box also chooses its buttons by arrow key (see platform/radio_boxes).
void set_accessible_name(wxWindow* window, const std::string& name);

// Marks a text label as a status line, so that screen readers announce
// changes of its text.
void mark_as_status_line(wxWindow* window);

}  // namespace quill::platform
