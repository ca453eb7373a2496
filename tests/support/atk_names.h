#pragma once
// What a screen reader is told a widget is called, read over ATK from the
// toolkit's own widgets.
#include <string>
#include <vector>

#include <gtk/gtk.h>

namespace quill::testing_support {

// The widget's accessible name; empty when it has none.
inline std::string atk_name(GtkWidget* widget) {
    AtkObject* accessible = gtk_widget_get_accessible(widget);
    const char* name = accessible ? atk_object_get_name(accessible) : nullptr;
    return name ? name : "";
}

// The name a screen reader hears as the widget takes the focus: the name of
// the object the toolkit tells the widget's focus on, where that is another
// (the combo box around an editable combo box's field).
inline std::string focus_name(GtkWidget* widget) {
    AtkObject* accessible = gtk_widget_get_accessible(widget);
    auto* told_on = accessible ? g_object_get_data(G_OBJECT(accessible), "gail-focus-object") : nullptr;
    if (!told_on || !ATK_IS_OBJECT(told_on)) return atk_name(widget);
    const char* name = atk_object_get_name(ATK_OBJECT(told_on));
    return name ? name : "";
}

// The names heard as each widget in widget that takes the focus takes it, in
// the toolkit's child order.
inline void focusable_names(GtkWidget* widget, std::vector<std::string>& out) {
    if (gtk_widget_get_can_focus(widget)) out.push_back(focus_name(widget));
    if (!GTK_IS_CONTAINER(widget)) return;
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer data) { focusable_names(child, *static_cast<std::vector<std::string>*>(data)); },
        &out);
}

}  // namespace quill::testing_support
