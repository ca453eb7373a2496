#include "platform/accessibility.h"

#include <string>
#include <string_view>
#include <vector>

#include <wx/radiobox.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/window.h>

#include <atk/atk.h>
#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include "platform/column_headers.h"
#include "platform/combo_boxes.h"
#include "platform/file_dialogs.h"
#include "platform/radio_boxes.h"

namespace quill::platform {
namespace {

void name_widget(GtkWidget* widget, const char* name) {
    if (!widget) return;
    AtkObject* acc = gtk_widget_get_accessible(widget);
    if (!acc) return;
    // The same name again is no change: told as one, a screen reader reads
    // the focused control's name out again.
    const char* current = atk_object_get_name(acc);
    if (current && std::string_view(current) == name) return;
    atk_object_set_name(acc, name);
}

// Puts `handler` in the place of a method of the class of `type`, for every
// object of the class, keeping the class's own in `original`. The class is
// kept for the life of the process, as the toolkit keeps its classes.
template <typename Class, typename Method>
void replace_in_class(GType type, Method Class::*method, Method handler, Method& original) {
    auto* type_class = static_cast<Class*>(g_type_class_ref(type));
    original = type_class->*method;
    type_class->*method = handler;
}

bool is_editable_combo(GtkWidget* widget) {
    return GTK_IS_COMBO_BOX(widget) && gtk_combo_box_get_has_entry(GTK_COMBO_BOX(widget));
}

// The field of an editable combo box is read by its labels, not by a name:
// the combo box carries the name and is told the focus in its place (see
// tell_focus_on_combo below), and a screen reader reads the field's name as
// the combo box's value while the field is empty.
bool is_editable_combo_field(GtkWidget* widget) {
    if (!GTK_IS_ENTRY(widget)) return false;
    GtkWidget* combo = gtk_widget_get_ancestor(widget, GTK_TYPE_COMBO_BOX);
    return combo && is_editable_combo(combo) && gtk_bin_get_child(GTK_BIN(combo)) == widget;
}

// The widget that takes the focus inside wx's outer widget.
void name_inner(GtkWidget* widget, const char* name, int depth) {
    // A group's frame holds its buttons in a box that takes no focus: named
    // too, the group was heard twice ("Story type panel. Story type panel.").
    if (!widget || depth > 3 || GTK_IS_FRAME(widget)) return;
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
    if (!inner || is_editable_combo_field(inner)) return;
    name_widget(inner, name);
    name_inner(inner, name, depth + 1);
}

// Every widget inside a combo box that can take the focus: the toolkit gives
// the focus to its button (or entry), which it keeps out of the accessible
// tree, so only a name on that widget reaches the focus event.
void name_focusable_parts(GtkWidget* widget, gpointer name) {
    if (gtk_widget_get_can_focus(widget) && !is_editable_combo_field(widget))
        name_widget(widget, static_cast<const char*>(name));
    if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), name_focusable_parts, name);
}

// An editable combo box takes the focus in its field, and a screen reader
// read the combo box around it first as the field's context: Orca 43 speaks a
// combo box ancestor whatever its name, so the control was heard twice, the
// first time as a bare "editable combo box". The field's focus is told as the
// combo box's instead: the combo box is heard once, by its name, its role and
// its text, and the screen reader follows the field from its first change or
// caret move, as it does the field of a combo box it is on.
constexpr const char* FOCUS_ON_COMBO = "quill-focus-told-on-combo-box";
// The toolkit's own key: the object a widget's focus change is told on.
constexpr const char* TOOLKIT_FOCUS_OBJECT = "gail-focus-object";

using RefStateSet = AtkStateSet* (*)(AtkObject*);
RefStateSet original_combo_states = nullptr;

// The field of the combo box `object` stands for, if its focus is told on it.
GtkWidget* combo_field_told_on(AtkObject* object) {
    GtkWidget* combo = GTK_IS_ACCESSIBLE(object) ? gtk_accessible_get_widget(GTK_ACCESSIBLE(object)) : nullptr;
    if (!combo || !GTK_IS_BIN(combo) || !g_object_get_data(G_OBJECT(combo), FOCUS_ON_COMBO)) return nullptr;
    GtkWidget* field = gtk_bin_get_child(GTK_BIN(combo));
    return field && GTK_IS_ENTRY(field) ? field : nullptr;
}

AtkStateSet* combo_states(AtkObject* object) {
    AtkStateSet* states = original_combo_states ? original_combo_states(object) : atk_state_set_new();
    GtkWidget* field = combo_field_told_on(object);
    if (field && gtk_widget_has_focus(field)) atk_state_set_add_state(states, ATK_STATE_FOCUSED);
    return states;
}

// The toolkit takes the focused state from a widget whose focus is told on
// another object, and a screen reader follows a field's caret only while it
// knows the field focused. The field is told focused from the first key
// pressed in it, so that its caret is read from there on, and the combo box
// is told focused again at once, so that the screen reader takes the focus as
// staying where it is and says nothing of it. Not before a key: the text the
// field selects as it takes the focus was then read a second time ("Hall.
// Hall selected").
constexpr const char* TOLD_FOCUSED = "quill-field-told-focused";
RefStateSet original_entry_states = nullptr;

AtkStateSet* entry_states(AtkObject* object) {
    AtkStateSet* states = original_entry_states ? original_entry_states(object) : atk_state_set_new();
    GtkWidget* field = GTK_IS_ACCESSIBLE(object) ? gtk_accessible_get_widget(GTK_ACCESSIBLE(object)) : nullptr;
    if (field && gtk_widget_has_focus(field) && g_object_get_data(G_OBJECT(field), TOLD_FOCUSED))
        atk_state_set_add_state(states, ATK_STATE_FOCUSED);
    return states;
}

void tell_field_focused(GtkWidget* field, bool focused) {
    if (static_cast<bool>(g_object_get_data(G_OBJECT(field), TOLD_FOCUSED)) == focused) return;
    g_object_set_data(G_OBJECT(field), TOLD_FOCUSED, focused ? GINT_TO_POINTER(1) : nullptr);
    atk_object_notify_state_change(gtk_widget_get_accessible(field), ATK_STATE_FOCUSED, focused);
    GtkWidget* combo = gtk_widget_get_ancestor(field, GTK_TYPE_COMBO_BOX);
    if (focused && combo) atk_object_notify_state_change(gtk_widget_get_accessible(combo), ATK_STATE_FOCUSED, TRUE);
}

// Taken from the field's first signal of every event: wx's own key handler,
// made before any of ours, takes the keys that type.
gboolean field_keyed(GtkWidget* field, GdkEvent* event, gpointer) {
    if (event->type == GDK_KEY_PRESS && gtk_widget_has_focus(field)) tell_field_focused(field, true);
    return FALSE;
}

gboolean field_left(GtkWidget* field, GdkEvent*, gpointer) {
    tell_field_focused(field, false);
    return FALSE;
}

// The labels a screen reader reads the combo box by are its field's, as the
// toolkit and set_labelled_by tie them: a fresh set each time, so that a label
// untied from the field is untied from the combo box too.
using RefRelationSet = AtkRelationSet* (*)(AtkObject*);
RefRelationSet original_combo_relations = nullptr;

AtkRelationSet* combo_relations(AtkObject* object) {
    AtkRelationSet* own = original_combo_relations ? original_combo_relations(object) : nullptr;
    GtkWidget* field = combo_field_told_on(object);
    if (!field) return own ? own : atk_relation_set_new();
    AtkRelationSet* relations = atk_relation_set_new();
    for (gint i = 0; own && i < atk_relation_set_get_n_relations(own); ++i) {
        AtkRelation* relation = atk_relation_set_get_relation(own, i);
        if (atk_relation_get_relation_type(relation) != ATK_RELATION_LABELLED_BY)
            atk_relation_set_add(relations, relation);
    }
    if (own) g_object_unref(own);
    AtkRelationSet* field_relations = atk_object_ref_relation_set(gtk_widget_get_accessible(field));
    if (AtkRelation* labels = atk_relation_set_get_relation_by_type(field_relations, ATK_RELATION_LABELLED_BY)) {
        GPtrArray* targets = atk_relation_get_target(labels);
        for (guint i = 0; targets && i < targets->len; ++i)
            atk_relation_set_add_relation_by_type(relations, ATK_RELATION_LABELLED_BY,
                                                  ATK_OBJECT(g_ptr_array_index(targets, i)));
    }
    g_object_unref(field_relations);
    return relations;
}

void combos_follow_their_fields() {
    static bool done = false;
    if (done) return;
    done = true;
    replace_in_class(GTK_TYPE_COMBO_BOX_ACCESSIBLE, &AtkObjectClass::ref_state_set, combo_states,
                     original_combo_states);
    replace_in_class(GTK_TYPE_COMBO_BOX_ACCESSIBLE, &AtkObjectClass::ref_relation_set, combo_relations,
                     original_combo_relations);
    replace_in_class(GTK_TYPE_ENTRY_ACCESSIBLE, &AtkObjectClass::ref_state_set, entry_states, original_entry_states);
}

void tell_focus_on_combo(GtkWidget* combo) {
    if (g_object_get_data(G_OBJECT(combo), FOCUS_ON_COMBO)) return;
    GtkWidget* field = gtk_bin_get_child(GTK_BIN(combo));
    AtkObject* combo_object = gtk_widget_get_accessible(combo);
    AtkObject* field_object = field ? gtk_widget_get_accessible(field) : nullptr;
    if (!combo_object || !field_object) return;
    combos_follow_their_fields();
    // Left without a name, the toolkit gives the field the combo box's.
    name_widget(field, "");
    g_object_set_data(G_OBJECT(combo), FOCUS_ON_COMBO, GINT_TO_POINTER(1));
    g_object_set_data_full(G_OBJECT(field_object), TOOLKIT_FOCUS_OBJECT, g_object_ref(combo_object), g_object_unref);
    g_signal_connect(field, "event", G_CALLBACK(field_keyed), nullptr);
    g_signal_connect(field, "focus-out-event", G_CALLBACK(field_left), nullptr);
}

void collect_focusable_parts(GtkWidget* widget, gpointer parts) {
    if (gtk_widget_get_can_focus(widget)) static_cast<std::vector<GtkWidget*>*>(parts)->push_back(widget);
    if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), collect_focusable_parts, parts);
}

// The control's own widget and every widget inside it that may take the focus.
std::vector<GtkWidget*> focus_widgets(wxWindow* window) {
    std::vector<GtkWidget*> widgets;
    auto* widget = static_cast<GtkWidget*>(window->GetHandle());
    if (!widget) return widgets;
    widgets.push_back(widget);
    if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), collect_focusable_parts, &widgets);
    return widgets;
}

void untie(AtkObject* object, AtkRelationType type) {
    AtkRelationSet* relations = atk_object_ref_relation_set(object);
    if (!relations) return;
    if (AtkRelation* relation = atk_relation_set_get_relation_by_type(relations, type)) {
        GPtrArray* targets = atk_relation_get_target(relation);
        std::vector<AtkObject*> old;
        for (guint i = 0; targets && i < targets->len; ++i) old.push_back(ATK_OBJECT(g_ptr_array_index(targets, i)));
        for (AtkObject* target : old) {
            atk_object_remove_relationship(object, type, target);
            atk_object_remove_relationship(target,
                                           type == ATK_RELATION_LABELLED_BY ? ATK_RELATION_LABEL_FOR
                                                                            : ATK_RELATION_LABELLED_BY,
                                           object);
        }
    }
    g_object_unref(relations);
}

// A control disabled and enabled again through its outer widget leaves the
// inner widget that takes the focus (the tree view of a list, the text view
// of a multi-line field) insensitive to the screen reader: the toolkit tells
// only the outer widget's change, so the inner one is read as grayed when it
// takes the focus later. Its change is told here as well.
constexpr const char* FOLLOWS_SENSITIVITY = "quill-follows-sensitivity";

void tell_sensitivity(GtkWidget* widget, GtkStateFlags previous, gpointer) {
    const bool was = !(previous & GTK_STATE_FLAG_INSENSITIVE);
    const bool is = !(gtk_widget_get_state_flags(widget) & GTK_STATE_FLAG_INSENSITIVE);
    if (was == is) return;
    if (AtkObject* object = gtk_widget_get_accessible(widget)) {
        atk_object_notify_state_change(object, ATK_STATE_SENSITIVE, is);
        atk_object_notify_state_change(object, ATK_STATE_ENABLED, is);
    }
}

void follow_sensitivity(GtkWidget* widget) {
    if (g_object_get_data(G_OBJECT(widget), FOLLOWS_SENSITIVITY)) return;
    g_object_set_data(G_OBJECT(widget), FOLLOWS_SENSITIVITY, GINT_TO_POINTER(1));
    g_signal_connect(widget, "state-flags-changed", G_CALLBACK(tell_sensitivity), nullptr);
}

// A tree's row moved to by the arrow keys is told as its cell, which in a
// tree of icons and texts is a cell of cells with no name of its own: the
// screen reader hears "tree level 2" and no text. The cell is named, as it
// becomes the current one, by the texts of the cells inside it.
void name_cell_by_its_parts(AtkObject*, gpointer child, gpointer) {
    if (!child || !ATK_IS_OBJECT(child)) return;
    auto* cell = ATK_OBJECT(child);
    const int parts = atk_object_get_n_accessible_children(cell);
    if (parts <= 0) return;
    std::string text;
    for (int i = 0; i < parts; ++i) {
        AtkObject* part = atk_object_ref_accessible_child(cell, i);
        if (!part) continue;
        const char* part_name = atk_object_get_name(part);
        if (part_name && *part_name) text += (text.empty() ? "" : " ") + std::string(part_name);
        g_object_unref(part);
    }
    const char* name = atk_object_get_name(cell);
    if (!text.empty() && (!name || text != name)) atk_object_set_name(cell, text.c_str());
}

// Asked for a cell's row header cells, which a tree view never has, the
// toolkit answers no list at all, and the accessibility bridge frees that
// missing list with a critical warning each time a screen reader asks (Orca
// does on every row of the explorers). The cells answer an empty list
// instead. Every cell type of the toolkit copied the interface from its
// parent when its class was made, so each is mended.
using HeaderCells = GPtrArray* (*)(AtkTableCell*);
HeaderCells original_row_headers = nullptr;

GPtrArray* row_header_cells(AtkTableCell* cell) {
    GPtrArray* cells = original_row_headers ? original_row_headers(cell) : nullptr;
    return cells ? cells : g_ptr_array_new_with_free_func(g_object_unref);
}

void answer_row_headers_with_lists() {
    static bool done = false;
    if (done) return;
    done = true;
    const GType cell_types[] = {GTK_TYPE_CELL_ACCESSIBLE,       GTK_TYPE_RENDERER_CELL_ACCESSIBLE,
                                GTK_TYPE_TEXT_CELL_ACCESSIBLE,  GTK_TYPE_BOOLEAN_CELL_ACCESSIBLE,
                                GTK_TYPE_IMAGE_CELL_ACCESSIBLE, GTK_TYPE_CONTAINER_CELL_ACCESSIBLE};
    for (GType type : cell_types) {
        // Kept for the life of the process, as the toolkit keeps its classes.
        gpointer type_class = g_type_class_ref(type);
        auto* table_cell = static_cast<AtkTableCellIface*>(g_type_interface_peek(type_class, ATK_TYPE_TABLE_CELL));
        if (!table_cell) continue;
        if (!original_row_headers) original_row_headers = table_cell->get_row_header_cells;
        // A type with answers of its own keeps them.
        if (table_cell->get_row_header_cells == original_row_headers)
            table_cell->get_row_header_cells = row_header_cells;
    }
}

constexpr const char* NAMES_CELLS = "quill-names-cells";

void name_current_cells(GtkWidget* widget) {
    if (!GTK_IS_TREE_VIEW(widget) || g_object_get_data(G_OBJECT(widget), NAMES_CELLS)) return;
    answer_row_headers_with_lists();
    AtkObject* table = gtk_widget_get_accessible(widget);
    if (!table) return;
    g_object_set_data(G_OBJECT(widget), NAMES_CELLS, GINT_TO_POINTER(1));
    g_signal_connect(table, "active-descendant-changed", G_CALLBACK(name_cell_by_its_parts), nullptr);
}

// A field selects its text as it takes the focus, so that typing replaces
// it. The toolkit tells the screen reader of that selection at once, and Orca
// 43 takes the selection told between the two focus events it is sent for
// the field as the focus change itself, reading only "50 selected" without
// the field's name and role. The selection is made as before; the toolkit's
// property changes that tell it are held until the screen reader has read
// the focus.
constexpr const char* QUIET_FOCUS = "quill-quiet-selection-on-focus";
constexpr const char* HOLDING = "quill-holding-property-changes";
constexpr guint FOCUS_READ_MS = 500;

void hold_property_changes(GtkWidget* widget, gpointer) {
    if (gtk_widget_has_focus(widget) || g_object_get_data(G_OBJECT(widget), HOLDING)) return;
    g_object_set_data(G_OBJECT(widget), HOLDING, GINT_TO_POINTER(1));
    g_object_freeze_notify(G_OBJECT(widget));
}

gboolean release_property_changes(gpointer data) {
    auto* widget = static_cast<GtkWidget*>(data);
    g_object_set_data(G_OBJECT(widget), HOLDING, nullptr);
    g_object_thaw_notify(G_OBJECT(widget));
    g_object_unref(widget);
    return G_SOURCE_REMOVE;
}

void release_later(GtkWidget* widget, gpointer) {
    if (g_object_get_data(G_OBJECT(widget), HOLDING) != GINT_TO_POINTER(1)) return;
    g_object_set_data(G_OBJECT(widget), HOLDING, GINT_TO_POINTER(2));
    g_timeout_add(FOCUS_READ_MS, release_property_changes, g_object_ref(widget));
}

void select_quietly_on_focus(GtkWidget* widget) {
    if (!GTK_IS_ENTRY(widget) || g_object_get_data(G_OBJECT(widget), QUIET_FOCUS)) return;
    g_object_set_data(G_OBJECT(widget), QUIET_FOCUS, GINT_TO_POINTER(1));
    g_signal_connect(widget, "grab-focus", G_CALLBACK(hold_property_changes), nullptr);
    g_signal_connect_after(widget, "grab-focus", G_CALLBACK(release_later), nullptr);
}

// A field's selection is also the desktop's primary selection, which one
// owner holds at a time: as another control takes it, the toolkit drops the
// field's selection. That may happen while the field still has the screen
// reader's attention: a message box's selectable text is selected as the box
// maps, before the box takes the focus, and Orca read the drop as the user's
// own ("Text unselected.") before the box. A drop the field has not made
// itself is not told; one made by the user's keys (an arrow, a click, typing)
// is told as before, since the field still holds the primary selection then.
using AccessibleNotify = void (*)(GObject*, GParamSpec*);
AccessibleNotify original_entry_notify = nullptr;
constexpr const char* HAD_SELECTION = "quill-field-had-selection";

bool holds_primary_selection(GtkWidget* field) {
    if (!gtk_widget_has_screen(field)) return true;
    return gtk_clipboard_get_owner(gtk_widget_get_clipboard(field, GDK_SELECTION_PRIMARY)) == G_OBJECT(field);
}

void entry_notify(GObject* object, GParamSpec* property) {
    if (GTK_IS_ENTRY(object)) {
        const std::string_view name = property->name;
        if (name == "cursor-position" || name == "selection-bound") {
            const bool had = g_object_get_data(object, HAD_SELECTION) != nullptr;
            const bool has = gtk_editable_get_selection_bounds(GTK_EDITABLE(object), nullptr, nullptr);
            g_object_set_data(object, HAD_SELECTION, has ? GINT_TO_POINTER(1) : nullptr);
            // Giving up the primary selection moves only the selection's
            // bound, never the caret.
            if (name == "selection-bound" && had && !has && !holds_primary_selection(GTK_WIDGET(object))) return;
        }
    }
    if (original_entry_notify) original_entry_notify(object, property);
}

void keep_lost_selections_untold() {
    static bool done = false;
    if (done) return;
    done = true;
    replace_in_class(GTK_TYPE_ENTRY_ACCESSIBLE, &GtkWidgetAccessibleClass::notify_gtk, entry_notify,
                     original_entry_notify);
    // A spin button's class copied the field's handler if it was made first.
    auto* spin_class = static_cast<GtkWidgetAccessibleClass*>(g_type_class_ref(GTK_TYPE_SPIN_BUTTON_ACCESSIBLE));
    if (spin_class->notify_gtk == original_entry_notify) spin_class->notify_gtk = entry_notify;
}

// A spin button changed by its keys replaces its text, which lost the
// selection made as it took the focus and moved the caret: told at once,
// the screen reader said "Text unselected." and read the value twice, once
// as the line at the caret and once as the value. Those property changes
// are told only after the new value, once the screen reader has taken the
// field's selection and caret as they stand, so the value alone is heard.
constexpr const char* QUIET_SPIN = "quill-quiet-spin-changes";
constexpr guint VALUE_READ_MS = 100;

gboolean release_spin_changes(gpointer data) {
    g_object_thaw_notify(G_OBJECT(data));
    g_object_unref(data);
    return G_SOURCE_REMOVE;
}

void hold_changes_while_spinning(GtkSpinButton* spin, GtkScrollType, gpointer) {
    g_object_freeze_notify(G_OBJECT(spin));
    g_timeout_add(VALUE_READ_MS, release_spin_changes, g_object_ref(spin));
}

void spin_quietly(GtkWidget* widget) {
    if (!GTK_IS_SPIN_BUTTON(widget) || g_object_get_data(G_OBJECT(widget), QUIET_SPIN)) return;
    g_object_set_data(G_OBJECT(widget), QUIET_SPIN, GINT_TO_POINTER(1));
    // Before the toolkit's own handler, which changes the value.
    g_signal_connect(widget, "change-value", G_CALLBACK(hold_changes_while_spinning), nullptr);
}

// A notebook's page tabs. As the arrow keys turn the pages, the toolkit tells
// the new page's tab as focused, but no tab ever reports the focused state:
// Orca, which checks the state of what it is told has the focus, dropped the
// event and said nothing of the new page until the next Tab (its other way to
// a tab, the tab list's selection, passes over a tab whose one page has the
// tab's name, as the Development Studio's pages have). The current tab
// reports the focus while its tab list has it, as it is shown. One handler on
// the page tabs' class serves every notebook of the program.
RefStateSet original_page_tab_states = nullptr;

bool has_state(AtkObject* object, AtkStateType state) {
    AtkStateSet* states = atk_object_ref_state_set(object);
    if (!states) return false;
    const bool has = atk_state_set_contains_state(states, state);
    g_object_unref(states);
    return has;
}

AtkStateSet* page_tab_states(AtkObject* tab) {
    AtkStateSet* states = original_page_tab_states ? original_page_tab_states(tab) : atk_state_set_new();
    if (!states || atk_state_set_contains_state(states, ATK_STATE_DEFUNCT)) return states;
    AtkObject* tab_list = atk_object_get_parent(tab);
    GtkWidget* notebook = tab_list && GTK_IS_ACCESSIBLE(tab_list) ? gtk_accessible_get_widget(GTK_ACCESSIBLE(tab_list))
                                                                   : nullptr;
    if (!notebook || !GTK_IS_NOTEBOOK(notebook) || !has_state(tab_list, ATK_STATE_FOCUSED)) return states;
    // A page being removed is in no place.
    const int place = atk_object_get_index_in_parent(tab);
    if (place >= 0 && place == gtk_notebook_get_current_page(GTK_NOTEBOOK(notebook)))
        atk_state_set_add_state(states, ATK_STATE_FOCUSED);
    return states;
}

void focus_on_current_tab() {
    static bool done = false;
    if (done) return;
    done = true;
    replace_in_class(GTK_TYPE_NOTEBOOK_PAGE_ACCESSIBLE, &AtkObjectClass::ref_state_set, page_tab_states,
                     original_page_tab_states);
}

// wx ties every text label, and the label of every radio box and box, to
// the control after it in the tab order as its mnemonic widget, and the
// toolkit gives that control a labelled-by relation to the label, which a
// screen reader reads in place of the control's own name: a check box after a
// radio box was heard by the group's name, a game screen after the hidden
// notification labels by a stale reply. A tie is kept only where the label
// is the control's own: never from a group's label to a control outside the
// group, never to a button or check box (which carries its own text), never
// from a label that names no control (a note, a help line, a notification).
constexpr const char* NAMES_NO_CONTROL = "quill-label-names-no-control";

bool ties_across(GtkLabel* label, GtkWidget* target) {
    if (g_object_get_data(G_OBJECT(label), NAMES_NO_CONTROL)) return true;
    // The button inside a choice stands for the choice its label names.
    if (GTK_IS_BUTTON(target) && !gtk_widget_get_ancestor(target, GTK_TYPE_COMBO_BOX)) return true;
    GtkWidget* parent = gtk_widget_get_parent(GTK_WIDGET(label));
    return parent && GTK_IS_FRAME(parent) && gtk_frame_get_label_widget(GTK_FRAME(parent)) == GTK_WIDGET(label) &&
           !gtk_widget_is_ancestor(target, parent);
}

using Notify = void (*)(GObject*, GParamSpec*);
Notify original_label_notify = nullptr;

void label_notify(GObject* object, GParamSpec* property) {
    if (original_label_notify) original_label_notify(object, property);
    if (!GTK_IS_LABEL(object) || std::string_view(property->name) != "mnemonic-widget") return;
    GtkLabel* label = GTK_LABEL(object);
    GtkWidget* target = gtk_label_get_mnemonic_widget(label);
    if (target && ties_across(label, target)) gtk_label_set_mnemonic_widget(label, nullptr);
}

// The toolkit emits a property's change through the class's handler, so one
// handler on the label class sees every tie wx makes, whichever window made
// the label.
void keep_labels_to_their_own_controls() {
    static bool done = false;
    if (done) return;
    done = true;
    replace_in_class(GTK_TYPE_LABEL, &GObjectClass::notify, label_notify, original_label_notify);
}

bool is_status_line(GtkWidget* widget) {
    AtkObject* acc = gtk_widget_get_accessible(widget);
    return acc && atk_object_get_role(acc) == ATK_ROLE_STATUSBAR;
}

}  // namespace

void set_labelled_by(wxWindow* control, wxWindow* label) {
    if (!control || !label) return;
    auto* label_widget = static_cast<GtkWidget*>(label->GetHandle());
    AtkObject* label_object = label_widget ? gtk_widget_get_accessible(label_widget) : nullptr;
    if (!label_object) return;
    for (GtkWidget* widget : focus_widgets(control)) {
        AtkObject* object = gtk_widget_get_accessible(widget);
        if (!object || object == label_object) continue;
        untie(object, ATK_RELATION_LABELLED_BY);
        if (is_editable_combo(widget)) continue;
        atk_object_add_relationship(object, ATK_RELATION_LABELLED_BY, label_object);
        atk_object_add_relationship(label_object, ATK_RELATION_LABEL_FOR, object);
    }
}

void set_labelled_by(wxWindow* control, const std::vector<wxWindow*>& labels) {
    if (!control || labels.empty()) return;
    set_labelled_by(control, labels.front());
    std::vector<AtkObject*> label_objects;
    for (std::size_t i = 1; i < labels.size(); ++i) {
        auto* label_widget = labels[i] ? static_cast<GtkWidget*>(labels[i]->GetHandle()) : nullptr;
        if (AtkObject* object = label_widget ? gtk_widget_get_accessible(label_widget) : nullptr)
            label_objects.push_back(object);
    }
    for (GtkWidget* widget : focus_widgets(control)) {
        AtkObject* object = gtk_widget_get_accessible(widget);
        if (!object || is_editable_combo(widget)) continue;
        for (AtkObject* label_object : label_objects) {
            if (object == label_object) continue;
            atk_object_add_relationship(object, ATK_RELATION_LABELLED_BY, label_object);
            atk_object_add_relationship(label_object, ATK_RELATION_LABEL_FOR, object);
        }
    }
}

void names_no_control(wxWindow* label) {
    keep_labels_to_their_own_controls();
    auto* widget = label ? static_cast<GtkWidget*>(label->GetHandle()) : nullptr;
    if (!widget || !GTK_IS_LABEL(widget)) return;
    g_object_set_data(G_OBJECT(widget), NAMES_NO_CONTROL, GINT_TO_POINTER(1));
    gtk_label_set_mnemonic_widget(GTK_LABEL(widget), nullptr);
}

void set_describes(wxWindow* help, wxWindow* control) {
    if (!help || !control) return;
    names_no_control(help);
    auto* help_widget = static_cast<GtkWidget*>(help->GetHandle());
    auto* control_widget = static_cast<GtkWidget*>(control->GetHandle());
    AtkObject* help_object = help_widget ? gtk_widget_get_accessible(help_widget) : nullptr;
    AtkObject* control_object = control_widget ? gtk_widget_get_accessible(control_widget) : nullptr;
    // The control's own side stays as it is: its description is what it says.
    if (help_object && control_object)
        atk_object_add_relationship(help_object, ATK_RELATION_DESCRIPTION_FOR, control_object);
}

void set_accessible_description(wxWindow* control, const std::string& description) {
    if (!control) return;
    const wxString text = wxString::FromUTF8(description);
    const wxScopedCharBuffer utf8 = text.utf8_str();
    for (GtkWidget* widget : focus_widgets(control))
        if (AtkObject* object = gtk_widget_get_accessible(widget)) atk_object_set_description(object, utf8.data());
}

void set_name_unannounced(wxWindow* window, const std::string& name) {
    if (window) window->SetName(wxString::FromUTF8(name));
}

void set_accessible_name(wxWindow* window, const std::string& name) {
    if (!window) return;
    // Every window names its controls before wx first ties its labels, on
    // the next idle time.
    keep_labels_to_their_own_controls();
    keep_lost_selections_untold();
    wxString wx_name = wxString::FromUTF8(name);
    window->SetName(wx_name);
    // A label is read by what it says: a screen reader takes a label's name
    // as the name of the field it labels, and reads a help line by its name,
    // so any other name than its text ("Search for label", "Passage list
    // instructions") is what the user would hear. Its text is its name.
    // A status line keeps the name it is given: it is found by it, and read
    // by its text when asked for.
    GtkWidget* widget = static_cast<GtkWidget*>(window->GetHandle());
    if (!widget) return;
    if (dynamic_cast<wxStaticText*>(window) && !is_status_line(widget)) return;
    const wxScopedCharBuffer utf8 = wx_name.utf8_str();
    name_widget(widget, utf8.data());
    name_inner(widget, utf8.data(), 0);
    // A box is heard by its name as the focus enters it; its title, a label
    // of its own that says more ("Consequences, in order" over the group
    // "Consequences"), was read again as a loose text of the window on every
    // arrival. Named as the box is, it is the box's title and no more.
    if (dynamic_cast<wxStaticBox*>(window) && GTK_IS_FRAME(widget))
        if (GtkWidget* title = gtk_frame_get_label_widget(GTK_FRAME(widget))) name_widget(title, utf8.data());
    if (GtkWidget* combo = combo_box_in(widget)) {
        // The toolkit makes the button of an empty choice insensitive, and
        // Tab went past the choice without a word; it is reached and heard
        // by its name, empty.
        if (!is_editable_combo(combo))
            gtk_combo_box_set_button_sensitivity(GTK_COMBO_BOX(combo), GTK_SENSITIVITY_ON);
        gtk_container_forall(GTK_CONTAINER(combo), name_focusable_parts, const_cast<char*>(utf8.data()));
        if (is_editable_combo(combo)) tell_focus_on_combo(combo);
    }
    for (GtkWidget* part : focus_widgets(window)) {
        if (part != widget) follow_sensitivity(part);
        name_current_cells(part);
        select_quietly_on_focus(part);
        spin_quietly(part);
    }
    if (GTK_IS_NOTEBOOK(widget)) focus_on_current_tab();
    make_combo_keys_move_on(window);
    keep_headers_out_of_tab_order(window);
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
    AtkObject* acc = gtk_widget_get_accessible(widget);
    if (!acc) return;
    atk_object_set_role(acc, ATK_ROLE_STATUSBAR);
    // Named before it became one, it kept its text as its name.
    const wxString name = window->GetName();
    if (!name.empty() && name != wxStaticTextNameStr) atk_object_set_name(acc, name.utf8_str().data());
}

}  // namespace quill::platform
