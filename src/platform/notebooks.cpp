/*
 * Hides the tabs of a native GTK notebook; a null pointer or a missing handle is left alone.
 */
#include "platform/notebooks.h"

#include <wx/notebook.h>

#include <gtk/gtk.h>

namespace quill::platform {

void before_notebook_goes(wxNotebook* notebook) {
    if (!notebook) return;
    auto* widget = static_cast<GtkWidget*>(notebook->GetHandle());
    if (!widget || !GTK_IS_NOTEBOOK(widget)) return;
    gtk_notebook_set_show_tabs(GTK_NOTEBOOK(widget), FALSE);
}

}  // namespace quill::platform
