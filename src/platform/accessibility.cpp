#include "platform/accessibility.h"

#include <wx/window.h>

#include <atk/atk.h>
#include <gtk/gtk.h>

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
}

void mark_as_status_line(wxWindow* window) {
    if (!window) return;
    GtkWidget* widget = static_cast<GtkWidget*>(window->GetHandle());
    if (!widget) return;
    if (AtkObject* acc = gtk_widget_get_accessible(widget)) atk_object_set_role(acc, ATK_ROLE_STATUSBAR);
}

}  // namespace quill::platform
