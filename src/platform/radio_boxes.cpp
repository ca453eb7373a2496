#include "platform/radio_boxes.h"

#include <wx/radiobox.h>

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

namespace quill::platform {
namespace {

constexpr const char* DONE = "quill-select-on-arrow-keys";

bool is_arrow(guint key) {
    switch (key) {
        case GDK_KEY_Up:
        case GDK_KEY_Down:
        case GDK_KEY_Left:
        case GDK_KEY_Right:
        case GDK_KEY_KP_Up:
        case GDK_KEY_KP_Down:
        case GDK_KEY_KP_Left:
        case GDK_KEY_KP_Right:
            return true;
        default:
            return false;
    }
}

// The toolkit's arrow-key handler only grabs the focus, inside the key press
// that GTK is still handling; choosing the button then, rather than on every
// focus change, leaves Tab (which lands on the chosen button anyway) and
// clicks (chosen on release) as they were.
gboolean choose_on_arrow_focus(GtkWidget* button, GdkEventFocus*, gpointer) {
    GdkEvent* current = gtk_get_current_event();
    if (!current) return FALSE;
    const bool arrow = current->type == GDK_KEY_PRESS && is_arrow(current->key.keyval);
    gdk_event_free(current);
    if (arrow && !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button)))
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(button), TRUE);
    return FALSE;
}

void watch_buttons(GtkWidget* widget, gpointer) {
    if (GTK_IS_RADIO_BUTTON(widget)) {
        g_signal_connect(widget, "focus-in-event", G_CALLBACK(choose_on_arrow_focus), nullptr);
        return;
    }
    if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), watch_buttons, nullptr);
}

}  // namespace

void select_on_arrow_keys(wxRadioBox* box) {
    if (!box) return;
    auto* widget = static_cast<GtkWidget*>(box->GetHandle());
    if (!widget || g_object_get_data(G_OBJECT(widget), DONE)) return;
    g_object_set_data(G_OBJECT(widget), DONE, GINT_TO_POINTER(1));
    watch_buttons(widget, nullptr);
}

}  // namespace quill::platform
