#include "platform/radio_boxes.h"

#include <wx/radiobox.h>

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <vector>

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

constexpr const char* ORDERED = "quill-group-as-shown";

GtkWidget* first_radio_button(GtkWidget* widget) {
    if (GTK_IS_RADIO_BUTTON(widget)) return widget;
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    GtkWidget* found = nullptr;
    for (GList* child = children; child && !found; child = child->next)
        found = first_radio_button(static_cast<GtkWidget*>(child->data));
    g_list_free(children);
    return found;
}

// The grid that holds the buttons lists its newest child first, and the
// accessibility layer gives the buttons to a screen reader's tree in that
// order. Each button is taken out and put back at its own cell, the last
// first, so that the list runs as shown; the buttons themselves, their
// handlers and their cells stay as they were.
void put_children_as_shown(const std::vector<GtkRadioButton*>& shown) {
    GtkWidget* parent = gtk_widget_get_parent(GTK_WIDGET(shown.front()));
    if (!parent || !GTK_IS_GRID(parent)) return;
    for (GtkRadioButton* button : shown)
        if (gtk_widget_get_parent(GTK_WIDGET(button)) != parent) return;
    struct Cell {
        GtkWidget* button;
        gint left, top, width, height;
    };
    std::vector<Cell> cells;
    for (GtkRadioButton* button : shown) {
        Cell cell{GTK_WIDGET(button), 0, 0, 1, 1};
        gtk_container_child_get(GTK_CONTAINER(parent), cell.button, "left-attach", &cell.left, "top-attach",
                                &cell.top, "width", &cell.width, "height", &cell.height, nullptr);
        g_object_ref(cell.button);
        gtk_container_remove(GTK_CONTAINER(parent), cell.button);
        cells.push_back(cell);
    }
    for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell) {
        gtk_grid_attach(GTK_GRID(parent), cell->button, cell->left, cell->top, cell->width, cell->height);
        g_object_unref(cell->button);
    }
}

}  // namespace

void order_group_as_shown(wxRadioBox* box) {
    if (!box) return;
    auto* widget = static_cast<GtkWidget*>(box->GetHandle());
    if (!widget || g_object_get_data(G_OBJECT(widget), ORDERED)) return;
    g_object_set_data(G_OBJECT(widget), ORDERED, GINT_TO_POINTER(1));
    GtkWidget* any = first_radio_button(widget);
    if (!any) return;
    // Newest first: reversed, the buttons in the order they were made,
    // which is the box's own order.
    std::vector<GtkRadioButton*> shown;
    for (GSList* member = gtk_radio_button_get_group(GTK_RADIO_BUTTON(any)); member; member = member->next)
        shown.insert(shown.begin(), GTK_RADIO_BUTTON(member->data));
    if (shown.size() < 2) return;
    GtkRadioButton* chosen = nullptr;
    for (GtkRadioButton* button : shown)
        if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button))) chosen = button;
    // Joining puts a button first in its new group: joined from the last to
    // the first, the group ends in the order shown.
    for (std::size_t i = shown.size(); i-- > 0;)
        gtk_radio_button_join_group(shown[i], i + 1 < shown.size() ? shown[i + 1] : nullptr);
    if (chosen) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(chosen), TRUE);
    put_children_as_shown(shown);
}

void select_on_arrow_keys(wxRadioBox* box) {
    if (!box) return;
    auto* widget = static_cast<GtkWidget*>(box->GetHandle());
    if (!widget || g_object_get_data(G_OBJECT(widget), DONE)) return;
    g_object_set_data(G_OBJECT(widget), DONE, GINT_TO_POINTER(1));
    watch_buttons(widget, nullptr);
}

}  // namespace quill::platform
