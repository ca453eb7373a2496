#include "platform/accessibility.h"

#include <wx/radiobox.h>
#include <wx/window.h>

#include <atk/atk.h>
#include <gtk/gtk.h>

#include "platform/file_dialogs.h"
#include "platform/radio_boxes.h"

namespace quill::platform {
namespace {

void name_widget(GtkWidget* widget, const char* name) {
    if (!widget) return;
    if (AtkObject* acc = gtk_widget_get_accessible(widget)) atk_object_set_name(acc, name);
}

// The widget that takes the focus inside wx's outer widget.
void name_inner(GtkWidget* widget, const char* name, int depth) {
    if (!widget || depth > 3) return;
    GtkWidget* inner = nullptr;
    if (GTK_IS_SCROLLED_WINDOW(widget) || GTK_IS_BIN(widget)) {
        inner = gtk_bin_get_child(GTK_BIN(widget));
    } else if (GTK_IS_CONTAINER(widget) && !GTK_IS_TREE_VIEW(widget) && !GTK_IS_TEXT_VIEW(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* c = children; c; c = c->next) {
            GtkWidget* child = GTK_WIDGET(c->data);
            if (GTK_IS_ENTRY(child) || GTK_IS_TEXT_VIEW(child) || GTK_IS_TREE_VIEW(child)) {
                inner = child;
                break;
            }
        }
        g_list_free(children);
    }
    if (!inner) return;
    name_widget(inner, name);
    name_inner(inner, name, depth + 1);
}

// Every widget inside a combo box that can take the focus: the toolkit gives
// the focus to its button (or entry), which it keeps out of the accessible
// tree, so only a name on that widget reaches the focus event.
void name_focusable_parts(GtkWidget* widget, gpointer name) {
    if (gtk_widget_get_can_focus(widget)) name_widget(widget, static_cast<const char*>(name));
    if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), name_focusable_parts, name);
}

GtkWidget* combo_box_in(GtkWidget* widget) {
    if (GTK_IS_COMBO_BOX(widget)) return widget;
    if (GTK_IS_BIN(widget)) {
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
        if (child && GTK_IS_COMBO_BOX(child)) return child;
    }
    return nullptr;
}

}  // namespace

void set_accessible_name(wxWindow* window, const std::string& name) {
    if (!window) return;
    wxString wx_name = wxString::FromUTF8(name);
    window->SetName(wx_name);
    GtkWidget* widget = static_cast<GtkWidget*>(window->GetHandle());
    if (!widget) return;
    const wxScopedCharBuffer utf8 = wx_name.utf8_str();
    name_widget(widget, utf8.data());
    name_inner(widget, utf8.data(), 0);
    if (GtkWidget* combo = combo_box_in(widget))
        gtk_container_forall(GTK_CONTAINER(combo), name_focusable_parts, const_cast<char*>(utf8.data()));
    if (GTK_IS_FILE_CHOOSER(widget)) name_file_dialog_controls(window);
    // Every control is named here, so no radio box is missed.
    if (auto* box = dynamic_cast<wxRadioBox*>(window)) {
        select_on_arrow_keys(box);
        order_group_as_shown(box);
    }
}

void mark_as_status_line(wxWindow* window) {
    if (!window) return;
    GtkWidget* widget = static_cast<GtkWidget*>(window->GetHandle());
    if (!widget) return;
    if (AtkObject* acc = gtk_widget_get_accessible(widget)) atk_object_set_role(acc, ATK_ROLE_STATUSBAR);
}

}  // namespace quill::platform
