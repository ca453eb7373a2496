#include "platform/accessibility.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <atk/atk.h>
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include "platform/file_dialogs.h"
#include "support/event_loop.h"

namespace quill {
namespace {

using testing_support::pump_once;

std::string accessible_name(GtkWidget* widget) {
    AtkObject* accessible = gtk_widget_get_accessible(widget);
    const char* name = accessible ? atk_object_get_name(accessible) : nullptr;
    return name ? name : "";
}

// A widget and all it holds, the toolkit's internal children included: the
// focus can land on any of them.
void each_widget(GtkWidget* widget, const std::function<void(GtkWidget*)>& visit) {
    visit(widget);
    if (!GTK_IS_CONTAINER(widget)) return;
    struct Walk {
        const std::function<void(GtkWidget*)>* visit;
    } walk{&visit};
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer data) { each_widget(child, *static_cast<Walk*>(data)->visit); }, &walk);
}

// "Type: name" of every widget in `widget` that can take the focus.
std::vector<std::string> focusable_names(GtkWidget* widget) {
    std::vector<std::string> out;
    each_widget(widget, [&](GtkWidget* w) {
        if (gtk_widget_get_can_focus(w)) out.push_back(std::string(G_OBJECT_TYPE_NAME(w)) + ": " + accessible_name(w));
    });
    return out;
}

// The same of what a screen reader is told is showing and focusable.
std::vector<std::string> reachable_names(GtkWidget* widget) {
    std::vector<std::string> out;
    each_widget(widget, [&](GtkWidget* w) {
        AtkObject* accessible = gtk_widget_get_accessible(w);
        if (!accessible) return;
        AtkStateSet* states = atk_object_ref_state_set(accessible);
        const bool reachable = atk_state_set_contains_state(states, ATK_STATE_FOCUSABLE) &&
                               atk_state_set_contains_state(states, ATK_STATE_SHOWING);
        g_object_unref(states);
        if (reachable) out.push_back(std::string(G_OBJECT_TYPE_NAME(w)) + ": " + accessible_name(w));
    });
    return out;
}

struct ControlCase {
    const char* kind;
    std::function<wxWindow*(wxWindow*)> make;
    friend void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.kind; }
};

class NamedControls : public ::testing::TestWithParam<ControlCase> {};

// Wherever inside the control the focus lands, the screen reader hears the
// control's name: a choice hands the focus to a button of its own, a
// multi-line text to its text view (a combo box with a field is told the
// focus itself: see ComboBoxWithField below).
TEST_P(NamedControls, EveryFocusablePartCarriesTheName) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Named controls");
    wxWindow* control = GetParam().make(frame);
    platform::set_accessible_name(control, "Status speech");
    frame->Show();
    pump_once();

    EXPECT_EQ(control->GetName(), "Status speech");
    const std::vector<std::string> parts =
        focusable_names(static_cast<GtkWidget*>(control->GetHandle()));
    EXPECT_FALSE(parts.empty()) << "nothing in the " << GetParam().kind << " takes the focus";
    for (const std::string& part : parts) EXPECT_TRUE(part.ends_with(": Status speech")) << part;

    // Named again, every part follows.
    platform::set_accessible_name(control, "Prompt speech");
    for (const std::string& part :
         focusable_names(static_cast<GtkWidget*>(control->GetHandle())))
        EXPECT_TRUE(part.ends_with(": Prompt speech")) << part;
    frame->Destroy();
    pump_once();
}

const wxString CHOICES[] = {"Always", "When it changes", "Never"};

INSTANTIATE_TEST_SUITE_P(
    Kinds, NamedControls,
    ::testing::Values(
        ControlCase{"choice", [](wxWindow* p) { return new wxChoice(p, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, CHOICES); }},
        ControlCase{"multi-line text", [](wxWindow* p) {
                        return new wxTextCtrl(p, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
                    }},
        ControlCase{"list box", [](wxWindow* p) { return new wxListBox(p, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, CHOICES); }},
        ControlCase{"spin control", [](wxWindow* p) { return new wxSpinCtrl(p, wxID_ANY); }}),
    [](const ::testing::TestParamInfo<ControlCase>& info) {
        std::string name;
        for (const char* c = info.param.kind; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// The file-name field itself; null where the dialog has none yet.
GtkWidget* file_name_field(GtkWidget* dialog) {
    GtkWidget* found = nullptr;
    each_widget(dialog, [&](GtkWidget* w) {
        if (!found && g_strcmp0(G_OBJECT_TYPE_NAME(w), "GtkFileChooserEntry") == 0) found = w;
    });
    return found;
}

struct FileDialogCase {
    const char* kind;
    long style;
    friend void PrintTo(const FileDialogCase& c, std::ostream* os) { *os << c.kind; }
};

class NamedFileDialogs : public ::testing::TestWithParam<FileDialogCase> {};

// The toolkit's dialog names neither its file-name field nor its file-type
// choice nor the places beside the files; naming the dialog names them all.
TEST_P(NamedFileDialogs, NoControlTheUserReachesIsNameless) {
    wxFileDialog dialog(nullptr, "Save transcript", "", "story transcript.txt", "Text files|*.txt|All files|*",
                        GetParam().style);
    platform::set_accessible_name(&dialog, "Save transcript");
    auto* widget = static_cast<GtkWidget*>(dialog.GetHandle());
    gtk_widget_show(widget);
    pump_once();

    EXPECT_EQ(accessible_name(widget), "Save transcript");
    std::vector<std::string> nameless;
    for (const std::string& part : reachable_names(widget))
        if (part.ends_with(": ")) nameless.push_back(part);
    EXPECT_TRUE(nameless.empty()) << ::testing::PrintToString(nameless);

    bool type_choice = false;
    each_widget(widget, [&](GtkWidget* w) {
        if (GTK_IS_COMBO_BOX(w) && gtk_widget_is_visible(w)) {
            type_choice = true;
            EXPECT_EQ(accessible_name(w), platform::FILE_TYPE_CHOICE);
        }
    });
    EXPECT_TRUE(type_choice);

    // The open dialog makes its field only when the user starts typing a
    // path (or presses Ctrl+L); it is named by the time it has the focus.
    if (!file_name_field(widget)) {
        GtkWidget* chooser = nullptr;
        each_widget(widget, [&](GtkWidget* w) {
            if (!chooser && GTK_IS_FILE_CHOOSER_WIDGET(w)) chooser = w;
        });
        ASSERT_NE(chooser, nullptr);
        g_signal_emit_by_name(chooser, "location-popup", "");
        pump_once();
    }
    GtkWidget* field = file_name_field(widget);
    ASSERT_NE(field, nullptr);
    gtk_widget_grab_focus(field);
    EXPECT_EQ(accessible_name(field), platform::FILE_NAME_FIELD);
    gtk_widget_hide(widget);
    pump_once();
}

// A key pressed in the dialog, as the toolkit hands it over.
bool press_key(GtkWidget* window, guint keyval) {
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = keyval;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gtk_widget_get_display(window)), keyval, &keys,
                                          &count) &&
        count > 0)
        event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    g_free(keys);
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gtk_widget_get_display(window))));
    const bool handled = gtk_widget_event(window, event);
    gdk_event_free(event);
    return handled;
}

// The toolkit's file-name field keeps Tab to itself, to complete what was
// typed; with the name selected as the dialog gave it, Tab only dropped the
// selection, and the focus stayed. It moves on now and the name stays as it
// was; a completion offered after typed text is still taken by Tab.
TEST(FileDialogKeys, TabLeavesTheFileNameFieldUnlessItTakesACompletion) {
    wxFileDialog dialog(nullptr, "Save transcript", "", "story transcript.txt", "Text files|*.txt",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    platform::set_accessible_name(&dialog, "Save transcript");
    auto* widget = static_cast<GtkWidget*>(dialog.GetHandle());
    gtk_widget_show(widget);
    pump_once();
    GtkWidget* field = file_name_field(widget);
    ASSERT_NE(field, nullptr);

    gtk_widget_grab_focus(field);
    pump_once();
    int from = -1, to = -1;
    ASSERT_TRUE(gtk_editable_get_selection_bounds(GTK_EDITABLE(field), &from, &to));
    ASSERT_EQ(std::min(from, to), 0);
    EXPECT_TRUE(press_key(widget, GDK_KEY_Tab));
    pump_once();
    EXPECT_FALSE(gtk_widget_has_focus(field)) << "Tab left the focus in the file-name field";
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(field)), "story transcript.txt");

    // A completion: the typed "story" and, selected after it, the rest.
    gtk_widget_grab_focus(field);
    gtk_entry_set_text(GTK_ENTRY(field), "story transcript.txt");
    gtk_editable_select_region(GTK_EDITABLE(field), 5, -1);
    pump_once();
    press_key(widget, GDK_KEY_Tab);
    pump_once();
    EXPECT_TRUE(gtk_widget_has_focus(field)) << "Tab did not take the completion";
    EXPECT_FALSE(gtk_editable_get_selection_bounds(GTK_EDITABLE(field), nullptr, nullptr));
    EXPECT_EQ(gtk_editable_get_position(GTK_EDITABLE(field)), 20);
    gtk_widget_hide(widget);
    pump_once();
}

INSTANTIATE_TEST_SUITE_P(Kinds, NamedFileDialogs,
                         ::testing::Values(FileDialogCase{"save", wxFD_SAVE | wxFD_OVERWRITE_PROMPT},
                                           FileDialogCase{"open", wxFD_OPEN | wxFD_FILE_MUST_EXIST}),
                         [](const ::testing::TestParamInfo<FileDialogCase>& info) { return std::string(info.param.kind); });

}  // namespace
}  // namespace quill

namespace quill {
namespace {

// The labels the entry's accessible object is labelled by, by name.
std::vector<std::string> labelled_by(GtkWidget* widget) {
    std::vector<std::string> names;
    AtkRelationSet* relations = atk_object_ref_relation_set(gtk_widget_get_accessible(widget));
    if (AtkRelation* relation = atk_relation_set_get_relation_by_type(relations, ATK_RELATION_LABELLED_BY)) {
        GPtrArray* targets = atk_relation_get_target(relation);
        for (guint i = 0; targets && i < targets->len; ++i)
            names.push_back(atk_object_get_name(ATK_OBJECT(g_ptr_array_index(targets, i))));
    }
    g_object_unref(relations);
    return names;
}

bool sensitive_to_screen_reader(GtkWidget* widget) {
    AtkStateSet* states = atk_object_ref_state_set(gtk_widget_get_accessible(widget));
    const bool sensitive = atk_state_set_contains_state(states, ATK_STATE_SENSITIVE);
    g_object_unref(states);
    return sensitive;
}

// What a screen reader reads a field and a label by: the label's own text,
// never the program's name for it (a help line named "... instructions"
// would be heard so), the one label tied to the field, and a status line by
// the name it was given.
TEST(AccessibleLabels, LabelsAreReadByTheirTextAndTiedToTheirOneField) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "labels");
    auto* help = new wxStaticText(frame, wxID_ANY, "Applications or Shift+F10: edit the passage.");
    platform::set_accessible_name(help, "Passage list instructions");
    EXPECT_EQ(accessible_name(help->GetHandle()), "Applications or Shift+F10: edit the passage.");
    EXPECT_EQ(help->GetName(), "Passage list instructions") << "the program keeps its own name";

    auto* status = new wxStaticText(frame, wxID_ANY, "Ready.");
    platform::mark_as_status_line(status);
    platform::set_accessible_name(status, "Creator status");
    EXPECT_EQ(accessible_name(status->GetHandle()), "Creator status");

    auto* first = new wxStaticText(frame, wxID_ANY, "Project name");
    auto* second = new wxStaticText(frame, wxID_ANY, "Author name, optional");
    auto* field = new wxTextCtrl(frame, wxID_ANY);
    platform::set_accessible_name(field, "Author name, optional");
    platform::set_labelled_by(field, first);
    platform::set_labelled_by(field, second);
    EXPECT_EQ(labelled_by(field->GetHandle()), std::vector<std::string>{"Author name, optional"})
        << "tying a field to its label unties the one before";

    platform::set_accessible_description(field, "Leave empty for anonymous.");
    EXPECT_STREQ(atk_object_get_description(gtk_widget_get_accessible(field->GetHandle())),
                 "Leave empty for anonymous.");
    frame->Destroy();
    pump_once();
}

// wx ties each label to the control after it in the tab order once the
// window is idle; the toolkit reads that tie as the control's labelled-by
// relation. Only a label's own control keeps it.
TEST(AccessibleLabels, ALabelIsTiedOnlyToItsOwnControl) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "ties");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto add = [sizer](auto* window) {
        sizer->Add(window);
        return window;
    };
    add(new wxStaticText(frame, wxID_ANY, "Room name"));
    auto* name = add(new wxTextCtrl(frame, wxID_ANY));
    platform::set_accessible_name(name, "Room name");
    auto* group = add(new wxRadioBox(frame, wxID_ANY, "Object type", wxDefaultPosition, wxDefaultSize,
                                     wxArrayString{2, std::array<const char*, 2>{"Thing", "Box"}.data()}));
    platform::set_accessible_name(group, "Object type");
    auto* carried = add(new wxCheckBox(frame, wxID_ANY, "The object can be carried"));
    platform::set_accessible_name(carried, "The object can be carried");
    add(new wxStaticText(frame, wxID_ANY, "Press Enter to open the room."));
    auto* open = add(new wxButton(frame, wxID_ANY, "Open"));
    platform::set_accessible_name(open, "Open");
    auto* note = add(new wxStaticText(frame, wxID_ANY, "The passage is missing."));
    platform::names_no_control(note);
    auto* after_note = add(new wxTextCtrl(frame, wxID_ANY));
    platform::set_accessible_name(after_note, "Description");
    frame->SetSizer(sizer);
    frame->Show();
    // wx ties the labels on its idle time.
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessIdle();
        pump_once();
    }

    struct Case {
        const char* what;
        wxWindow* control;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"a field after its label", name, {"Room name"}},
        {"a check box after a radio box", carried, {}},
        {"a button after a line of text", open, {}},
        {"a field after a note", after_note, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> found;
        for (GtkWidget* widget : {c.control->GetHandle(), c.control->GetConnectWidget()}) {
            found = labelled_by(widget);
            if (!found.empty()) break;
        }
        EXPECT_EQ(found, c.labels);
    }
    frame->Destroy();
    pump_once();
}

// The toolkit leaves an empty choice's button insensitive, so Tab passed the
// choice by without a word.
TEST(AccessibleLabels, AnEmptyChoiceIsReachedByTheKeyboard) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "empty choice");
    auto* choice = new wxChoice(frame, wxID_ANY);
    platform::set_accessible_name(choice, "Variable");
    frame->Show();
    pump_once();
    std::vector<std::string> reachable;
    each_widget(choice->GetHandle(), [&](GtkWidget* w) {
        if (gtk_widget_get_can_focus(w) && gtk_widget_is_sensitive(w)) reachable.push_back(accessible_name(w));
    });
    EXPECT_EQ(reachable, std::vector<std::string>{"Variable"});
    frame->Destroy();
    pump_once();
}

// A list disabled and enabled again through its outer widget: the tree view
// inside, which takes the focus, is told sensitive again, so a screen reader
// that kept its state does not read it as grayed.
TEST(AccessibleLabels, AListEnabledAgainIsToldSensitiveWhereTheFocusLands) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "list");
    auto* list = new wxListBox(frame, wxID_ANY);
    platform::set_accessible_name(list, "Passage list");
    GtkWidget* tree = nullptr;
    each_widget(list->GetHandle(), [&](GtkWidget* w) {
        if (GTK_IS_TREE_VIEW(w)) tree = w;
    });
    ASSERT_NE(tree, nullptr);
    std::vector<bool> told;
    g_signal_connect(gtk_widget_get_accessible(tree), "state-change",
                     G_CALLBACK(+[](AtkObject*, gchar* state, gboolean on, gpointer data) {
                         if (std::string(state) == "sensitive") static_cast<std::vector<bool>*>(data)->push_back(on);
                     }),
                     &told);
    list->Enable(false);
    list->Enable(true);
    EXPECT_EQ(told, (std::vector<bool>{false, true}));
    EXPECT_TRUE(sensitive_to_screen_reader(tree));
    frame->Destroy();
    pump_once();
}

// A field holding text selects it as it takes the focus, so that typing
// replaces it; the screen reader is told of the selection only once it has
// read the focus: Orca took a selection told with the focus for the focus
// change and read "50 selected" in place of the field's name and role.
TEST(AccessibleLabels, AFilledFieldTakesTheFocusSelectedAndTellsTheSelectionAfterIt) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "filled fields");
    auto* title = new wxTextCtrl(frame, wxID_ANY, "The Cellar", wxPoint(0, 0));
    auto* spin = new wxSpinCtrl(frame, wxID_ANY, "", wxPoint(0, 40), wxDefaultSize, wxSP_ARROW_KEYS, 1, 1000, 50);
    auto* author = new wxTextCtrl(frame, wxID_ANY, "Ann Webb", wxPoint(0, 80));
    platform::set_accessible_name(title, "Story title");
    platform::set_accessible_name(spin, "Maximum command multiplier");
    platform::set_accessible_name(author, "Author");
    frame->Show();
    pump_once();

    struct Case {
        wxWindow* field;
        std::string text;
        int told = 0;
    };
    Case cases[] = {{author, "Ann Webb"}, {spin, "50"}, {title, "The Cellar"}};
    for (Case& c : cases)
        g_signal_connect(gtk_widget_get_accessible(c.field->GetHandle()), "text-selection-changed",
                         G_CALLBACK(+[](AtkObject*, gpointer data) { ++*static_cast<int*>(data); }), &c.told);
    for (Case& c : cases) {
        c.field->SetFocus();
        pump_once();
        int from = -1, to = -1;
        gtk_editable_get_selection_bounds(GTK_EDITABLE(c.field->GetHandle()), &from, &to);
        EXPECT_EQ(std::make_pair(from, to), std::make_pair(0, static_cast<int>(c.text.size())))
            << c.text << ": the text is selected, so that typing replaces it";
        EXPECT_EQ(c.told, 0) << c.text << ": the selection was told with the focus";
        EXPECT_TRUE(testing_support::pump_until([&] { return c.told > 0; }))
            << c.text << ": the selection was never told";
    }
    frame->Destroy();
    pump_once();
}

// A field's selection dropped by the toolkit as another control takes the
// primary selection (a message box's text is selected as the box appears) is
// never told: Orca read it as "Text unselected." before the box. A selection
// the user drops by a key in the field is told.
TEST(AccessibleLabels, AFieldsSelectionIsToldGoneOnlyWhenTheFieldDropsIt) {
    struct Case {
        const char* how;
        std::function<void(GtkWidget* field, GtkWidget* other)> drop;
        bool told;
    } cases[] = {
        {"another field selects its text",
         [](GtkWidget*, GtkWidget* other) { gtk_editable_select_region(GTK_EDITABLE(other), 0, -1); }, false},
        {"the caret moves to the end (End)",
         [](GtkWidget* field, GtkWidget*) { gtk_editable_set_position(GTK_EDITABLE(field), -1); }, true},
        {"the caret moves to the start (Home)",
         [](GtkWidget* field, GtkWidget*) { gtk_editable_set_position(GTK_EDITABLE(field), 0); }, true},
    };
    for (const Case& c : cases) {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "topic");
        auto* words = new wxTextCtrl(frame, wxID_ANY, "treasure gold", wxPoint(0, 0));
        auto* other = new wxTextCtrl(frame, wxID_ANY, "It is buried.", wxPoint(0, 40));
        platform::set_accessible_name(words, "Topic words");
        platform::set_accessible_name(other, "Topic response");
        frame->Show();
        pump_once();
        int told = 0;
        g_signal_connect(gtk_widget_get_accessible(words->GetHandle()), "text-selection-changed",
                         G_CALLBACK(+[](AtkObject*, gpointer data) { ++*static_cast<int*>(data); }), &told);
        words->SetFocus();
        ASSERT_TRUE(testing_support::pump_until([&] { return told > 0; })) << c.how << ": the selection was never told";
        told = 0;
        c.drop(words->GetHandle(), other->GetHandle());
        pump_once();
        EXPECT_FALSE(gtk_editable_get_selection_bounds(GTK_EDITABLE(words->GetHandle()), nullptr, nullptr))
            << c.how << ": the field kept its selection";
        EXPECT_EQ(told > 0, c.told) << c.how;
        frame->Destroy();
        pump_once();
    }
}

TEST(AccessibleLabels, AListCellAnswersItsRowHeaderCellsWithAnEmptyList) {
    // The accessibility bridge frees whatever a cell answers: no list at all
    // is a critical warning each time a screen reader asks for a row's headers.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "explorer");
    auto* explorer = new wxDataViewTreeCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                            wxDV_SINGLE | wxDV_NO_HEADER);
    explorer->AppendItem(wxDataViewItem(), "Rooms");
    platform::set_accessible_name(explorer, "Project explorer");
    frame->Show();
    pump_once();
    GtkWidget* tree = nullptr;
    each_widget(explorer->GetHandle(), [&](GtkWidget* w) {
        if (GTK_IS_TREE_VIEW(w)) tree = w;
    });
    ASSERT_NE(tree, nullptr);
    AtkObject* table = gtk_widget_get_accessible(tree);
    AtkObject* cell = nullptr;
    for (int i = 0; !cell && i < atk_object_get_n_accessible_children(table); ++i) {
        AtkObject* child = atk_object_ref_accessible_child(table, i);
        if (child && ATK_IS_TABLE_CELL(child))
            cell = child;
        else if (child)
            g_object_unref(child);
    }
    ASSERT_NE(cell, nullptr);
    GPtrArray* headers = atk_table_cell_get_row_header_cells(ATK_TABLE_CELL(cell));
    ASSERT_NE(headers, nullptr);
    EXPECT_EQ(headers->len, 0u);
    g_ptr_array_unref(headers);
    g_object_unref(cell);
    frame->Destroy();
    pump_once();
}

}  // namespace
}  // namespace quill

namespace quill {
namespace {

// Each focus change told on `object`, as the accessibility bridge passes it
// on to a screen reader.
void record_focus(AtkObject* object, std::vector<bool>* told) {
    g_signal_connect(object, "state-change", G_CALLBACK(+[](AtkObject*, gchar* state, gboolean on, gpointer data) {
                         if (std::string(state) == "focused") static_cast<std::vector<bool>*>(data)->push_back(on);
                     }),
                     told);
}

bool focused_to_screen_reader(AtkObject* object) {
    AtkStateSet* states = atk_object_ref_state_set(object);
    const bool focused = atk_state_set_contains_state(states, ATK_STATE_FOCUSED);
    g_object_unref(states);
    return focused;
}

class ComboBoxWithField : public ::testing::TestWithParam<long> {};

// An editable combo box takes the focus in its field, and a screen reader
// read the combo box around the field first as the field's context ("editable
// combo box", then the name). The combo box is told the focus in the field's
// place and carries the name and the field's labels; the field, read as the
// combo box's value while empty, carries no name of its own. The same for a
// read-only one, whose field only shows the choice.
TEST_P(ComboBoxWithField, IsToldTheFocusOfItsFieldAndCarriesItsNameAndLabels) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "editable combo box");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* before = new wxTextCtrl(frame, wxID_ANY);
    auto* label = new wxStaticText(frame, wxID_ANY, "Connected room, optional");
    auto* other_label = new wxStaticText(frame, wxID_ANY, "Room to connect");
    auto* combo = new wxComboBox(frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 3, CHOICES, GetParam());
    for (wxWindow* window : std::initializer_list<wxWindow*>{before, label, other_label, combo}) sizer->Add(window);
    frame->SetSizer(sizer);
    platform::set_accessible_name(before, "Room name");
    platform::set_accessible_name(combo, "Connected room");
    platform::set_labelled_by(combo, label);
    frame->Show();
    pump_once();

    auto* box = static_cast<GtkWidget*>(combo->GetHandle());
    ASSERT_TRUE(GTK_IS_COMBO_BOX(box));
    GtkWidget* field = gtk_bin_get_child(GTK_BIN(box));
    ASSERT_TRUE(GTK_IS_ENTRY(field));
    AtkObject* box_object = gtk_widget_get_accessible(box);
    AtkObject* field_object = gtk_widget_get_accessible(field);
    EXPECT_EQ(accessible_name(box), "Connected room");
    EXPECT_EQ(accessible_name(field), "");
    EXPECT_EQ(labelled_by(box), std::vector<std::string>{"Connected room, optional"});
    EXPECT_EQ(labelled_by(field), std::vector<std::string>{"Connected room, optional"});

    std::vector<bool> box_told, field_told;
    record_focus(box_object, &box_told);
    record_focus(field_object, &field_told);
    before->SetFocus();
    pump_once();
    combo->SetFocus();
    EXPECT_TRUE(testing_support::pump_until([&] { return gtk_widget_has_focus(field); }));
    pump_once();
    // The toolkit may tell one focus change twice; a screen reader takes it once.
    EXPECT_FALSE(box_told.empty());
    EXPECT_EQ(std::count(box_told.begin(), box_told.end(), false), 0);
    EXPECT_TRUE(field_told.empty()) << "the field's focus was told on the field too";
    EXPECT_TRUE(focused_to_screen_reader(box_object));
    EXPECT_FALSE(focused_to_screen_reader(field_object));

    // From the first key pressed in it, the field is told focused, so that a
    // screen reader follows its caret, and the combo box again right after it,
    // so that the screen reader takes the focus as staying where it is.
    const std::size_t box_before_key = box_told.size();
    GdkEvent* key = gdk_event_new(GDK_KEY_PRESS);
    key->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(field)));
    key->key.keyval = GDK_KEY_End;
    gtk_widget_event(field, key);
    gdk_event_free(key);
    pump_once();
    EXPECT_EQ(field_told, std::vector<bool>{true});
    EXPECT_EQ(box_told.size(), box_before_key + 1);
    EXPECT_TRUE(box_told.back());
    EXPECT_TRUE(focused_to_screen_reader(field_object));
    before->SetFocus();
    EXPECT_TRUE(testing_support::pump_until([&] { return !gtk_widget_has_focus(field); }));
    pump_once();
    ASSERT_FALSE(box_told.empty());
    EXPECT_FALSE(box_told.back());
    EXPECT_EQ(field_told, (std::vector<bool>{true, false}));
    EXPECT_FALSE(focused_to_screen_reader(box_object));
    EXPECT_FALSE(focused_to_screen_reader(field_object));

    // Tied to another label, or named again, the combo box follows.
    platform::set_labelled_by(combo, other_label);
    EXPECT_EQ(labelled_by(box), std::vector<std::string>{"Room to connect"});
    platform::set_accessible_name(combo, "Room to connect");
    EXPECT_EQ(accessible_name(box), "Room to connect");
    EXPECT_EQ(accessible_name(field), "");
    frame->Destroy();
    pump_once();
}

INSTANTIATE_TEST_SUITE_P(Styles, ComboBoxWithField, ::testing::Values(wxCB_DROPDOWN, wxCB_READONLY),
                         [](const ::testing::TestParamInfo<long>& info) {
                             return std::string(info.param == wxCB_READONLY ? "read_only" : "editable");
                         });

}  // namespace
}  // namespace quill
