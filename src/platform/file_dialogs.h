#pragma once
// The toolkit's own file dialog, made readable. GTK's file chooser leaves
// several of its controls without an accessible name: the file-name field (a
// screen reader says only "text"), the file-type choice, the rows of the
// places list, the divider beside it.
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
// the focus. Does nothing for a window that is not a file dialog.
// `set_accessible_name` calls it for every file dialog it names.
void name_file_dialog_controls(wxWindow* dialog);

}  // namespace quill::platform
