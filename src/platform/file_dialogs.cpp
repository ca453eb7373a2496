#include "platform/file_dialogs.h"

#include <gtk/gtk.h>

#include <wx/window.h>

namespace quill::platform {

namespace {

GtkFileChooser* native_chooser(wxWindow* file_dialog) {
    if (!file_dialog) return nullptr;
    GtkWidget* widget = file_dialog->GetHandle();
    return widget && GTK_IS_FILE_CHOOSER(widget) ? GTK_FILE_CHOOSER(widget) : nullptr;
}

}  // namespace

std::optional<std::filesystem::path> chosen_file(wxWindow* file_dialog) {
    GtkFileChooser* chooser = native_chooser(file_dialog);
    if (!chooser) return std::nullopt;
    gchar* name = gtk_file_chooser_get_filename(chooser);
    if (!name) return std::nullopt;
    std::filesystem::path chosen(name);
    g_free(name);
    if (chosen.empty()) return std::nullopt;
    return chosen;
}

}  // namespace quill::platform
