#pragma once
// Where the keyboard focus is, for tests that press real keys.
#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace quill::testing_support {

// Whether the focused window is control or lies inside it (a composite
// control's focus sits on one of its children).
inline bool holds_focus(wxWindow* control) {
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
        if (w == control) return true;
    return false;
}

// The window is active, the control has the focus, and nothing queued is
// left to move it: a dialog gives its first field the focus by a queued
// call, which a busy machine may run only after the toolkit has put the
// focus there already, and after a test has moved it on.
inline bool focus_settled_on(wxTopLevelWindow* window, wxWindow* control) {
    return window->IsActive() && holds_focus(control) && !wxTheApp->HasPendingEvents();
}

}  // namespace quill::testing_support
