#pragma once
// Closing a window whose child frames hold work of their own: the toolkit
// destroys child frames with their parent without sending them a close event,
// so whatever question they would ask before closing is never asked.
class wxWindow;

namespace quill::gui {

// Asks each child frame and dialog of window that is not already going away
// to Close(), which runs its close handling (its own questions included), and
// says whether all of them agreed. Stops at the first that stays open; those
// asked before it are closed. GUI thread only.
bool close_child_frames(wxWindow* window);

}  // namespace quill::gui
