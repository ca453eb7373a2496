/*
 * Collects the window's top-level children first and closes them afterwards, since each close can
 * change the child list being walked.
 */
#include "gui/window_closing.h"

#include <vector>

#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

namespace quill::gui {

bool close_child_frames(wxWindow* window) {
    if (!window) return true;
    // A child's close handling may destroy other children: hold them weakly.
    std::vector<wxWeakRef<wxTopLevelWindow>> children;
    for (wxWindow* child : window->GetChildren())
        if (auto* frame = dynamic_cast<wxTopLevelWindow*>(child)) children.emplace_back(frame);
    for (const wxWeakRef<wxTopLevelWindow>& child : children) {
        wxTopLevelWindow* frame = child.get();
        // A closed frame can live on until the toolkit's idle-time deletion, so it may still be
        // listed here.
        if (!frame || frame->IsBeingDeleted() || (wxTheApp && wxTheApp->IsScheduledForDestruction(frame))) continue;
        if (!frame->Close()) return false;
    }
    return true;
}

}  // namespace quill::gui
