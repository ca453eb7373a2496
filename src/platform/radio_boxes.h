#pragma once
// Radio boxes that the keyboard works as on other desktops. wxGTK moves the
// focus to the next button of a wxRadioBox on an arrow key without choosing
// it, so the selection stays behind the focus and no wxEVT_RADIOBOX arrives;
// here the focused button is chosen as well, as GTK's own radio groups do.
// GUI thread only.
class wxRadioBox;

namespace quill::platform {

// Makes every arrow key that moves the focus inside box choose the button it
// lands on, which sends wxEVT_RADIOBOX; Tab, the mouse and SetSelection work
// as before. Calling it again for the same box changes nothing.
// set_accessible_name calls it for every radio box it names.
void select_on_arrow_keys(wxRadioBox* box);

// Puts the box's GTK radio group, and the buttons among the box's children,
// in the order of its buttons. GTK keeps a group newest first and its grid
// lists its newest child first, and the accessibility layer gives a screen
// reader both in that order (the last button first in the tree). The chosen
// button stays chosen, each button in its cell. Calling it again changes
// nothing; set_accessible_name calls it for every radio box it names.
void order_group_as_shown(wxRadioBox* box);

}  // namespace quill::platform
