#pragma once
// Where the keyboard focus is, for tests that press real keys.
#include <wx/window.h>

namespace quill::testing_support {

// Whether the focused window is control or lies inside it (a composite
// control's focus sits on one of its children).
inline bool holds_focus(wxWindow* control) {
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
        if (w == control) return true;
    return false;
}

}  // namespace quill::testing_support
