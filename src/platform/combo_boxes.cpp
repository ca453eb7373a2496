#include "platform/combo_boxes.h"

#include <wx/window.h>

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

namespace quill::platform {
namespace {

constexpr const char* DONE = "quill-combo-keys";

bool is_enter(guint key) {
    return key == GDK_KEY_Return || key == GDK_KEY_KP_Enter || key == GDK_KEY_ISO_Enter;
}

bool is_tab(guint key) { return key == GDK_KEY_Tab || key == GDK_KEY_KP_Tab || key == GDK_KEY_ISO_Left_Tab; }

gboolean enter_presses_default(GtkWidget* button, GdkEventKey* event, gpointer) {
    if (!is_enter(event->keyval) || (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK))) return FALSE;
    GtkWidget* top = gtk_widget_get_toplevel(button);
    if (!GTK_IS_WINDOW(top)) return FALSE;
    GtkWidget* default_widget = gtk_window_get_default_widget(GTK_WINDOW(top));
    // Without a default button Return keeps opening the list, as GTK has it.
    if (!default_widget || default_widget == button || !gtk_widget_is_sensitive(default_widget)) return FALSE;
    gtk_widget_activate(default_widget);
    return TRUE;
}

struct FocusMove {
    GtkWidget* window;
    GtkDirectionType direction;
};

gboolean move_focus_on(gpointer data) {
    auto* move = static_cast<FocusMove*>(data);
    if (gtk_widget_get_realized(move->window)) g_signal_emit_by_name(move->window, "move-focus", move->direction);
    g_object_unref(move->window);
    delete move;
    return G_SOURCE_REMOVE;
}

GtkWidget* open_list(GtkWidget* combo) {
    AtkObject* popup = gtk_combo_box_get_popup_accessible(GTK_COMBO_BOX(combo));
    GtkWidget* list = popup && GTK_IS_ACCESSIBLE(popup) ? gtk_accessible_get_widget(GTK_ACCESSIBLE(popup)) : nullptr;
    return list && GTK_IS_MENU_SHELL(list) ? list : nullptr;
}

// Tab chooses the highlighted entry and closes the list; the focus then moves
// on once closing it has given the grab back, as Tab would move it from the
// combo box. Taken from the list's first signal of every event: the combo
// box's own key handler on the list, made before any of ours, swallows every
// key.
gboolean tab_leaves_list(GtkWidget*, GdkEvent* any, gpointer combo) {
    if (any->type != GDK_KEY_PRESS) return FALSE;
    auto* event = reinterpret_cast<GdkEventKey*>(any);
    if (!is_tab(event->keyval) || (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK))) return FALSE;
    GtkWidget* list = open_list(GTK_WIDGET(combo));
    if (!list) return FALSE;
    GtkMenuShell* shell = GTK_MENU_SHELL(list);
    if (GtkWidget* item = gtk_menu_shell_get_selected_item(shell))
        gtk_menu_shell_activate_item(shell, item, TRUE);
    else
        gtk_menu_shell_deactivate(shell);
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(combo));
    if (!GTK_IS_WINDOW(top)) return TRUE;
    const bool back = event->keyval == GDK_KEY_ISO_Left_Tab || (event->state & GDK_SHIFT_MASK);
    auto* move = new FocusMove{GTK_WIDGET(g_object_ref(top)), back ? GTK_DIR_TAB_BACKWARD : GTK_DIR_TAB_FORWARD};
    g_idle_add(move_focus_on, move);
    return TRUE;
}

// The list is made by the combo box and may be made again (a change of
// style), so it is found each time it opens.
void on_popup_shown(GObject* combo, GParamSpec*, gpointer) {
    gboolean shown = FALSE;
    g_object_get(combo, "popup-shown", &shown, nullptr);
    if (!shown) return;
    GtkWidget* list = open_list(GTK_WIDGET(combo));
    if (!list || g_object_get_data(G_OBJECT(list), DONE)) return;
    g_object_set_data(G_OBJECT(list), DONE, GINT_TO_POINTER(1));
    g_signal_connect(list, "event", G_CALLBACK(tab_leaves_list), combo);
}

void bind_button(GtkWidget* widget, gpointer entry_combo) {
    if (GTK_IS_TOGGLE_BUTTON(widget)) {
        if (entry_combo)
            gtk_widget_set_can_focus(widget, FALSE);
        else
            g_signal_connect(widget, "key-press-event", G_CALLBACK(enter_presses_default), nullptr);
        return;
    }
    if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), bind_button, entry_combo);
}

}  // namespace

GtkWidget* combo_box_in(GtkWidget* widget) {
    if (!widget) return nullptr;
    if (GTK_IS_COMBO_BOX(widget)) return widget;
    if (GTK_IS_BIN(widget)) {
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
        if (child && GTK_IS_COMBO_BOX(child)) return child;
    }
    return nullptr;
}

void make_combo_keys_move_on(wxWindow* window) {
    if (!window) return;
    GtkWidget* combo = combo_box_in(static_cast<GtkWidget*>(window->GetHandle()));
    if (!combo || g_object_get_data(G_OBJECT(combo), DONE)) return;
    g_object_set_data(G_OBJECT(combo), DONE, GINT_TO_POINTER(1));
    const gboolean has_entry = gtk_combo_box_get_has_entry(GTK_COMBO_BOX(combo));
    gtk_container_forall(GTK_CONTAINER(combo), bind_button, has_entry ? combo : nullptr);
    g_signal_connect(combo, "notify::popup-shown", G_CALLBACK(on_popup_shown), nullptr);
}

}  // namespace quill::platform
