#pragma once
// Popup menus a keyboard user can work at once: GTK opens a popup with no
// item highlighted, so that Enter does nothing and a screen reader hears no
// item until an arrow key is pressed. GUI thread only.
#include <string>

class wxMenu;

namespace quill::platform {

// Highlights the menu's first item each time the menu is shown.
void highlight_first_item_when_shown(wxMenu& menu);

// Names the menu for a screen reader, which otherwise hears a bare "menu".
void name_popup(wxMenu& menu, const std::string& name);

// The menu's accessible name; empty before it has one.
std::string popup_name(wxMenu& menu);

// The label of the menu's highlighted item as GTK shows it, empty when none
// is highlighted or the menu is not shown.
std::string highlighted_item_label(wxMenu& menu);

}  // namespace quill::platform
