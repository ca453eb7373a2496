#include "platform/file_dialogs.h"

#include <fnmatch.h>

#include <algorithm>
#include <string>
#include <vector>

#include <wx/window.h>

#include <atk/atk.h>
#include <gtk/gtk.h>

namespace quill::platform {
namespace {

constexpr const char* HOOKED = "quill-file-dialog-named";

bool has_name(GtkWidget* widget) {
    AtkObject* accessible = gtk_widget_get_accessible(widget);
    if (!accessible) return true;  // nothing a screen reader could read anyway
    const char* name = atk_object_get_name(accessible);
    return name && *name;
}

void set_name(GtkWidget* widget, const std::string& name) {
    if (name.empty()) return;
    if (AtkObject* accessible = gtk_widget_get_accessible(widget)) atk_object_set_name(accessible, name.c_str());
}

// Label text as read aloud: without the colon that ends a field's label.
std::string spoken(const char* text) {
    std::string out = text ? text : "";
    while (!out.empty() && (out.back() == ':' || out.back() == ' ')) out.pop_back();
    return out;
}

void first_label_text(GtkWidget* widget, gpointer found) {
    auto* text = static_cast<std::string*>(found);
    if (!text->empty()) return;
    if (GTK_IS_LABEL(widget)) {
        if (gtk_widget_get_visible(widget)) *text = spoken(gtk_label_get_text(GTK_LABEL(widget)));
        return;
    }
    if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), first_label_text, found);
}

std::string mnemonic_label_text(GtkWidget* widget) {
    std::string text;
    GList* labels = gtk_widget_list_mnemonic_labels(widget);
    for (GList* l = labels; l && text.empty(); l = l->next)
        if (GTK_IS_LABEL(l->data)) text = spoken(gtk_label_get_text(GTK_LABEL(l->data)));
    g_list_free(labels);
    return text;
}

bool is_file_name_field(GtkWidget* widget) {
    return widget && g_strcmp0(G_OBJECT_TYPE_NAME(widget), "GtkFileChooserEntry") == 0;
}

// The name a nameless control of the dialog is read by; "" where none fits.
std::string name_for(GtkWidget* widget) {
    // The field where a file name (or, while opening, a path) is typed; its
    // label, where it has one, says only "Name".
    if (is_file_name_field(widget)) return FILE_NAME_FIELD;
    if (std::string text = mnemonic_label_text(widget); !text.empty()) return text;
    // A place in the list beside the files: read by what it shows.
    if (GTK_IS_LIST_BOX_ROW(widget)) {
        std::string text;
        first_label_text(widget, &text);
        if (!text.empty()) return text;
    }
    if (gchar* tip = gtk_widget_get_tooltip_text(widget)) {
        std::string text = tip;
        g_free(tip);
        if (!text.empty()) return text;
    }
    if (GTK_IS_ENTRY(widget)) {
        if (const char* hint = gtk_entry_get_placeholder_text(GTK_ENTRY(widget)); hint && *hint) return hint;
        if (GTK_IS_SEARCH_ENTRY(widget)) return "Search";
    }
    // A scrolled list is read by the name of the list it holds.
    if (GTK_IS_SCROLLED_WINDOW(widget)) {
        if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget)); child && has_name(child))
            return atk_object_get_name(gtk_widget_get_accessible(child));
    }
    if (GTK_IS_PANED(widget)) return "Places and files";
    return {};
}

void name_if_nameless(GtkWidget* widget) {
    if (widget && gtk_widget_get_can_focus(widget) && !has_name(widget)) set_name(widget, name_for(widget));
}

void name_type_choice_part(GtkWidget* widget, gpointer) {
    if (gtk_widget_get_can_focus(widget)) set_name(widget, FILE_TYPE_CHOICE);
    if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), name_type_choice_part, nullptr);
}

void name_all(GtkWidget* widget, gpointer);

// A row added to a list after the dialog was named (the places list adds
// the bookmarks and drives it learns of later).
void on_add(GtkContainer*, GtkWidget* child, gpointer) { name_all(child, nullptr); }

void name_all(GtkWidget* widget, gpointer) {
    if (GTK_IS_COMBO_BOX(widget)) {
        // The dialog's one choice is of file types. Its own name would be the
        // type chosen, and its focusable button has none at all.
        set_name(widget, FILE_TYPE_CHOICE);
        gtk_container_forall(GTK_CONTAINER(widget), name_type_choice_part, nullptr);
        return;
    }
    name_if_nameless(widget);
    if (GTK_IS_LIST_BOX(widget) && !g_object_get_data(G_OBJECT(widget), HOOKED)) {
        g_object_set_data(G_OBJECT(widget), HOOKED, GINT_TO_POINTER(1));
        g_signal_connect_after(widget, "add", G_CALLBACK(on_add), nullptr);
    }
    // With the internal children: the toolkit's popovers and the parts of
    // its composite widgets are reached only that way.
    if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), name_all, nullptr);
}

void on_map(GtkWidget* dialog, gpointer) { name_all(dialog, nullptr); }

// Runs before the focus moves, so the focus event already carries the name.
void on_set_focus(GtkWindow*, GtkWidget* widget, gpointer) { name_if_nameless(widget); }

// Tab in the file-name field completes what was typed, and never leaves the
// field: with the name selected as the dialog gave it (or as Ctrl+L filled it
// in), it only dropped the selection, and a screen reader said
// "Text unselected." with the focus still there. A selection that begins the
// field is no completion to take: Tab moves on, as in every other field. A
// completion offered after typed text, selected after it, is still taken.
gboolean on_key_press(GtkWidget* dialog, GdkEventKey* event, gpointer) {
    if (event->keyval != GDK_KEY_Tab || (event->state & gtk_accelerator_get_default_mod_mask()) != 0) return FALSE;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(dialog));
    int start = 0;
    int end = 0;
    if (!is_file_name_field(focus) || !gtk_editable_get_selection_bounds(GTK_EDITABLE(focus), &start, &end) ||
        std::min(start, end) != 0)
        return FALSE;
    g_signal_emit_by_name(dialog, "move-focus", GTK_DIR_TAB_FORWARD);
    return TRUE;
}

constexpr const char* WIDENED = "quill-filter-matches-bytes";

gboolean name_matches(const GtkFileFilterInfo* info, gpointer data) {
    if (!info->filename) return FALSE;
    const auto* patterns = static_cast<const std::vector<std::string>*>(data);
    gchar* base = g_path_get_basename(info->filename);
    bool found = false;
    for (const std::string& pattern : *patterns)
        if (fnmatch(pattern.c_str(), base, 0) == 0) found = true;
    g_free(base);
    return found;
}

// The chooser matches a filter's patterns against the name it shows, and a
// file whose name is not UTF-8 shows as "caf\uFFFD.z5 (invalid encoding)",
// which no pattern of a story's suffix matches: each filter also matches
// the same patterns against the name's bytes.
void match_names_in_any_encoding(GtkFileChooser* chooser) {
    GSList* filters = gtk_file_chooser_list_filters(chooser);
    for (GSList* f = filters; f; f = f->next) {
        GtkFileFilter* filter = GTK_FILE_FILTER(f->data);
        if (g_object_get_data(G_OBJECT(filter), WIDENED)) continue;
        g_object_set_data(G_OBJECT(filter), WIDENED, GINT_TO_POINTER(1));
        auto* patterns = new std::vector<std::string>;
        GVariant* description = gtk_file_filter_to_gvariant(filter);
        GVariant* rules = g_variant_get_child_value(description, 1);
        for (gsize i = 0; i < g_variant_n_children(rules); ++i) {
            guint32 kind = 0;
            const gchar* text = nullptr;
            g_variant_get_child(rules, i, "(u&s)", &kind, &text);
            if (kind == 0 && text) patterns->push_back(text);  // 0: a glob pattern
        }
        g_variant_unref(rules);
        g_variant_unref(description);
        if (patterns->empty()) {
            delete patterns;
            continue;
        }
        gtk_file_filter_add_custom(filter, GTK_FILE_FILTER_FILENAME, name_matches, patterns,
                                   [](gpointer data) { delete static_cast<std::vector<std::string>*>(data); });
    }
    g_slist_free(filters);
}

}  // namespace

void name_file_dialog_controls(wxWindow* dialog) {
    if (!dialog) return;
    GtkWidget* widget = static_cast<GtkWidget*>(dialog->GetHandle());
    if (!widget || !GTK_IS_FILE_CHOOSER(widget) || !GTK_IS_WINDOW(widget)) return;
    match_names_in_any_encoding(GTK_FILE_CHOOSER(widget));
    name_all(widget, nullptr);
    if (g_object_get_data(G_OBJECT(widget), HOOKED)) return;
    g_object_set_data(G_OBJECT(widget), HOOKED, GINT_TO_POINTER(1));
    // The places list fills in as the dialog appears, and the location
    // field is made only when the user starts typing a path.
    g_signal_connect_after(widget, "map", G_CALLBACK(on_map), nullptr);
    g_signal_connect(widget, "set-focus", G_CALLBACK(on_set_focus), nullptr);
    // Before the window hands the key to the focused field.
    g_signal_connect(widget, "key-press-event", G_CALLBACK(on_key_press), nullptr);
}

std::optional<std::filesystem::path> chosen_file(wxWindow* file_dialog) {
    if (!file_dialog) return std::nullopt;
    GtkWidget* widget = file_dialog->GetHandle();
    if (!widget || !GTK_IS_FILE_CHOOSER(widget)) return std::nullopt;
    gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(widget));
    if (!name) return std::nullopt;
    std::filesystem::path chosen(name);
    g_free(name);
    if (chosen.empty()) return std::nullopt;
    return chosen;
}

}  // namespace quill::platform
