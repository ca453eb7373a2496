#include "platform/accessibility.h"

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <atk/atk.h>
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
// control's name: a choice hands the focus to a button of its own, a combo
// box to its entry, a multi-line text to its text view.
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
        ControlCase{"combo box", [](wxWindow* p) {
                        return new wxComboBox(p, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 3, CHOICES);
                    }},
        ControlCase{"read-only combo box", [](wxWindow* p) {
                        return new wxComboBox(p, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 3, CHOICES,
                                              wxCB_READONLY);
                    }},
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

INSTANTIATE_TEST_SUITE_P(Kinds, NamedFileDialogs,
                         ::testing::Values(FileDialogCase{"save", wxFD_SAVE | wxFD_OVERWRITE_PROMPT},
                                           FileDialogCase{"open", wxFD_OPEN | wxFD_FILE_MUST_EXIST}),
                         [](const ::testing::TestParamInfo<FileDialogCase>& info) { return std::string(info.param.kind); });

}  // namespace
}  // namespace quill
