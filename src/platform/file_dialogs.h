#pragma once
// The toolkit's file dialogs and file names that are not UTF-8. The
// toolkit hands its file dialog's answer over as text, and a name whose
// bytes are not UTF-8 comes back from it as nothing at all; the native
// dialog underneath knows the bytes.
#include <filesystem>
#include <optional>

class wxWindow;

namespace quill::platform {

// The file the file dialog was left with, byte for byte as the file system
// names it; nothing when the native dialog holds none (it was never shown,
// say) or the window is no file dialog.
std::optional<std::filesystem::path> chosen_file(wxWindow* file_dialog);

}  // namespace quill::platform
