#pragma once
// The toolkit's own file dialog, made readable, and the file it was left
// with. GTK's file chooser leaves several of its controls without an
// accessible name: the file-name field (a screen reader says only "text"),
// the file-type choice, the rows of the places list, the divider beside it.
// And the toolkit hands the dialog's answer over as text, so a name whose
// bytes are not UTF-8 comes back from it as nothing at all; the native dialog
// underneath knows the bytes.
#include <filesystem>
#include <optional>

class wxWindow;

namespace quill::platform {

// The name given to the file dialog's file-name field, in both the open and
// the save dialog.
inline constexpr const char* FILE_NAME_FIELD = "File name";
// The name given to the dialog's choice of file types.
inline constexpr const char* FILE_TYPE_CHOICE = "File type";

// Names every nameless control of the file dialog `dialog` that can take the
// focus, now, when the dialog is shown, and whenever a control the dialog
// makes later (the location field it opens as the user types a path) takes
// the focus; and lets each of its filters list the files whose names match
// it byte for byte, also names that are not UTF-8. Does nothing for a window
// that is not a file dialog. `set_accessible_name` calls it for every file
// dialog it names.
void name_file_dialog_controls(wxWindow* dialog);

// The file the file dialog was left with, byte for byte as the file system
// names it; nothing when the native dialog holds none (it was never shown,
// say) or the window is no file dialog.
std::optional<std::filesystem::path> chosen_file(wxWindow* file_dialog);

}  // namespace quill::platform
