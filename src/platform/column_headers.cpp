#include "platform/column_headers.h"

#include <wx/window.h>

#include <gtk/gtk.h>

namespace quill::platform {
namespace {

constexpr const char* PASSES_HEADERS = "quill-shift-tab-passes-headers";

// The tree view's own handler, which runs after this one, sends Shift+Tab
// from the focused rows to the first clickable column header. Stopped here,
// the focus signal answers "not taken" and the container moves on to the
// control before the list. A header that has the focus (reached by the
// mouse) and a list entered from elsewhere go on to the toolkit's handler.
gboolean pass_headers_backwards(GtkWidget* tree, GtkDirectionType direction, gpointer) {
    if (direction != GTK_DIR_TAB_BACKWARD || !gtk_widget_has_focus(tree)) return FALSE;
    g_signal_stop_emission_by_name(tree, "focus");
    return FALSE;
}

void pass_headers_in(GtkWidget* widget, gpointer) {
    if (GTK_IS_TREE_VIEW(widget)) {
        if (g_object_get_data(G_OBJECT(widget), PASSES_HEADERS)) return;
        g_object_set_data(G_OBJECT(widget), PASSES_HEADERS, GINT_TO_POINTER(1));
        g_signal_connect(widget, "focus", G_CALLBACK(pass_headers_backwards), nullptr);
        return;
    }
    // The tree view of a data-view control lies in its scrolled window; the
    // toolkit's file dialog holds its list of files deeper down.
    if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), pass_headers_in, nullptr);
}

}  // namespace

void keep_headers_out_of_tab_order(wxWindow* window) {
    auto* widget = window ? static_cast<GtkWidget*>(window->GetHandle()) : nullptr;
    if (widget) pass_headers_in(widget, nullptr);
}

}  // namespace quill::platform
