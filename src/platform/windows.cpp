#include "platform/windows.h"

#include <wx/dataview.h>
#include <wx/window.h>

#include <gtk/gtk.h>
#include <pango/pangocairo.h>

namespace quill::platform {

void lay_out_before_first_show(wxWindow* frame) {
    if (!frame) return;
    GtkWidget* widget = static_cast<GtkWidget*>(frame->GetHandle());
    // Realized now, while its allocation is GTK's own default, the window is
    // laid out at the size its contents ask for; wxGTK then shows it at once.
    if (widget && GTK_IS_WINDOW(widget) && !gtk_widget_get_realized(widget)) gtk_widget_realize(widget);
}

void start_reading_fonts() {
    // The default font map is the one the toolkit uses on this thread; made
    // now, it reads the configuration in the background while the toolkit
    // starts and the window is built.
    pango_cairo_font_map_get_default();
}

void set_rows_of_one_height(wxDataViewCtrl* view) {
    if (!view) return;
    GtkWidget* tree_view = view->GtkGetTreeView();
    if (tree_view && GTK_IS_TREE_VIEW(tree_view)) gtk_tree_view_set_fixed_height_mode(GTK_TREE_VIEW(tree_view), TRUE);
}

void set_cursor_row(wxDataViewCtrl* view, const std::vector<int>& shown_path) {
    if (!view || shown_path.empty()) return;
    GtkWidget* tree_view = view->GtkGetTreeView();
    if (!tree_view || !GTK_IS_TREE_VIEW(tree_view)) return;
    GtkTreePath* path = gtk_tree_path_new_from_indicesv(const_cast<int*>(shown_path.data()), shown_path.size());
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(tree_view), path, nullptr, FALSE);
    gtk_tree_path_free(path);
}

void tell_row_has_children(wxDataViewCtrl* view, const std::vector<int>& shown_path) {
    if (!view || shown_path.empty()) return;
    GtkWidget* tree_view = view->GtkGetTreeView();
    if (!tree_view || !GTK_IS_TREE_VIEW(tree_view)) return;
    GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(tree_view));
    if (!model) return;
    GtkTreePath* path = gtk_tree_path_new_from_indicesv(const_cast<int*>(shown_path.data()), shown_path.size());
    GtkTreeIter iter;
    if (gtk_tree_model_get_iter(model, &iter, path)) gtk_tree_model_row_has_child_toggled(model, path, &iter);
    gtk_tree_path_free(path);
}

}  // namespace quill::platform
