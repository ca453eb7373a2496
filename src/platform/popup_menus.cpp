#include "platform/popup_menus.h"

#include <wx/menu.h>

#include <atk/atk.h>
#include <gtk/gtk.h>

namespace quill::platform {
namespace {

constexpr const char* DONE = "quill-highlight-first-item";

void select_first_unless_selected(GtkMenuShell* shell) {
    if (gtk_widget_get_mapped(GTK_WIDGET(shell)) && !gtk_menu_shell_get_selected_item(shell))
        gtk_menu_shell_select_first(shell, TRUE);
}

// Once more when the shown menu has been set up, should that have taken the
// selection away again.
gboolean select_first_later(gpointer data) {
    select_first_unless_selected(GTK_MENU_SHELL(data));
    g_object_unref(data);
    return G_SOURCE_REMOVE;
}

// At once, so that a key pressed as soon as the menu is there already finds
// the first item highlighted.
void on_map(GtkWidget* widget, gpointer) {
    select_first_unless_selected(GTK_MENU_SHELL(widget));
    g_object_ref(widget);
    g_idle_add(select_first_later, widget);
}

}  // namespace

void highlight_first_item_when_shown(wxMenu& menu) {
    GtkWidget* widget = menu.m_menu;
    if (!widget || g_object_get_data(G_OBJECT(widget), DONE)) return;
    g_object_set_data(G_OBJECT(widget), DONE, GINT_TO_POINTER(1));
    g_signal_connect(widget, "map", G_CALLBACK(on_map), nullptr);
}

void name_popup(wxMenu& menu, const std::string& name) {
    GtkWidget* widget = menu.m_menu;
    if (!widget || name.empty()) return;
    if (AtkObject* object = gtk_widget_get_accessible(widget)) atk_object_set_name(object, name.c_str());
}

std::string popup_name(wxMenu& menu) {
    GtkWidget* widget = menu.m_menu;
    AtkObject* object = widget ? gtk_widget_get_accessible(widget) : nullptr;
    const char* name = object ? atk_object_get_name(object) : nullptr;
    return name ? name : "";
}

std::string highlighted_item_label(wxMenu& menu) {
    GtkWidget* widget = menu.m_menu;
    if (!widget || !gtk_widget_get_mapped(widget)) return {};
    GtkWidget* item = gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(widget));
    if (!item) return {};
    // The label shown, which a stock item's own label property is not.
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(item));
    if (child && GTK_IS_LABEL(child)) return gtk_label_get_text(GTK_LABEL(child));
    const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(item));
    return label ? label : "";
}

}  // namespace quill::platform
