#pragma once
// Accessible names that reach the screen reader. wxGTK keeps SetName to
// itself; this also names the GTK widget the screen reader actually focuses.
#include <string>
#include <vector>

class wxWindow;

namespace quill::platform {

// Sets the window's name and, on GTK, the accessible name of its widget and
// of the inner widgets that take the focus (the text view of a multi-line
// text control, the tree view of a list, the entry and the button of a
// choice or combo box). Naming a file dialog also names the controls the
// toolkit leaves nameless in it (see platform/file_dialogs); a named radio
// box also chooses its buttons by arrow key (see platform/radio_boxes); a
// named notebook's current page tab reports the focus while the tabs have
// it, so that a page turned by the arrow keys is heard by its tab. A
// text label keeps its text as its accessible name; `name` is its name
// inside the program only.
void set_accessible_name(wxWindow* window, const std::string& name);

// Names the window inside the program only and leaves what the screen reader
// hears as it was: for a state the focused control passes through that is not
// to be read out (a screen reader reads a focused control's changed name).
void set_name_unannounced(wxWindow* window, const std::string& name);

// Ties a visible label to the control it names (the toolkit's labelled-by
// relation, and label-for back), on the widgets that take the focus inside
// the control too. A screen reader reads a field by the label so related in
// preference to its name, and otherwise guesses one from the label made just
// before the field, which is the wrong one where labels follow their fields;
// any label the control was tied to before is untied.
void set_labelled_by(wxWindow* control, wxWindow* label);

// Ties the control to several visible labels, read one after the other as
// its name: a field's label and a note under it that belongs to its name.
void set_labelled_by(wxWindow* control, const std::vector<wxWindow*>& labels);

// Marks a text label as naming no control (a note, a help line, a
// notification): it is never tied to the control that follows it. A label
// is otherwise tied to the control after it in the tab order, as its own;
// the label of a radio box or box never to a control outside it, and no
// label to a button or check box, which carries its own text.
void names_no_control(wxWindow* label);

// Ties a help line shown beside a control to it as the text that describes
// it, and to no control as a label: a screen reader reads a window's loose
// texts out with the window each time the window comes back, a help line
// among them.
void set_describes(wxWindow* help, wxWindow* control);

// Gives the control an accessible description: the help text a screen reader
// reads after the control's name and role.
void set_accessible_description(wxWindow* control, const std::string& description);

// Marks a text label as a status line, so that screen readers announce
// changes of its text.
void mark_as_status_line(wxWindow* window);

}  // namespace quill::platform
