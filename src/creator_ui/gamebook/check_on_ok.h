#pragma once
// An OK button that checks before it closes: a gamebook dialog's result is
// built, and any further test of its opener made, while the dialog is still
// open, so that a refused entry costs the author nothing that was typed.
// GUI thread only.
#include <functional>
#include <string>

class wxDialog;

namespace quill::creator_ui::gamebook {

// Binds the dialog's OK to run check first. When check throws ValueError the
// message is shown in an error box over the dialog, titled caption, and the
// dialog stays open as it was; otherwise the dialog ends with wxID_OK.
// Cancel, Escape and the close box still end it without a check. Other
// errors reach the toolkit's event loop as they would from any handler.
void check_on_ok(wxDialog* dialog, const std::string& caption, std::function<void()> check);

}  // namespace quill::creator_ui::gamebook
