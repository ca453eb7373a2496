// Arrow keys in a radio box, pressed for real in a shown frame: each chooses
// the button it moves to and reports the choice, as on other desktops.
#include "platform/radio_boxes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "platform/accessibility.h"
#include "support/event_loop.h"
#include "support/focus.h"

namespace quill {
namespace {

using testing_support::holds_focus;

using testing_support::pump_once;
using testing_support::pump_until;

class RadioBoxKeys : public ::testing::Test {
protected:
    // A frame holding a text field and a radio box of four in one column;
    // name says whether the box is named (which sets up its keys) or set up
    // by hand, twice.
    void make(bool name) {
        frame = new wxFrame(nullptr, wxID_ANY, "Radio box keys");
        auto* panel = new wxPanel(frame);
        auto* layout = new wxBoxSizer(wxVERTICAL);
        field = new wxTextCtrl(panel, wxID_ANY, "");
        platform::set_accessible_name(field, "Field");
        layout->Add(field, 0, wxEXPAND);
        const wxString items[] = {"North", "East", "South", "West"};
        box = new wxRadioBox(panel, wxID_ANY, "Way", wxDefaultPosition, wxDefaultSize, 4, items, 1, wxRA_SPECIFY_COLS);
        if (name) {
            platform::set_accessible_name(box, "Way");
        } else {
            platform::select_on_arrow_keys(box);
            platform::select_on_arrow_keys(box);
        }
        box->SetSelection(1);
        layout->Add(box, 0, wxEXPAND);
        panel->SetSizer(layout);
        auto* outer = new wxBoxSizer(wxVERTICAL);
        outer->Add(panel, 1, wxEXPAND);
        frame->SetSizerAndFit(outer);
        box->Bind(wxEVT_RADIOBOX, [this](wxCommandEvent& event) { chosen.push_back(event.GetInt()); });
        frame->Show();
        ASSERT_TRUE(pump_until([&] { return frame->IsShownOnScreen() && frame->IsActive(); }));
        for (int modifier : {WXK_SHIFT, WXK_CONTROL, WXK_ALT}) keys.KeyUp(modifier);
    }

    void TearDown() override {
        if (frame) frame->Destroy();
        pump_once();
    }

    // Presses key and waits until the box reports a choice, or long enough
    // for a loaded machine to have delivered the key.
    void press(int key) {
        const std::size_t before = chosen.size();
        keys.Char(key);
        pump_until([&] { return chosen.size() > before; }, std::chrono::seconds(10));
        pump_once();
    }

    wxFrame* frame = nullptr;
    wxTextCtrl* field = nullptr;
    wxRadioBox* box = nullptr;
    wxUIActionSimulator keys;
    std::vector<int> chosen;
};

TEST_F(RadioBoxKeys, EachArrowChoosesWhereTheFocusGoesAndReportsIt) {
    for (bool named : {true, false}) {
        SCOPED_TRACE(named ? "named" : "set up by hand, twice");
        make(named);
        box->SetFocus();
        ASSERT_TRUE(pump_until([&] { return holds_focus(box); }));
        EXPECT_TRUE(chosen.empty()) << "setting the selection and the focus reports nothing";
        const struct {
            int key;
            int selection;
        } steps[] = {{WXK_DOWN, 2}, {WXK_DOWN, 3}, {WXK_DOWN, 0} /* round to the first */,
                     {WXK_UP, 3},   {WXK_LEFT, 2}, {WXK_RIGHT, 3}};
        std::vector<int> expected;
        for (const auto& step : steps) {
            press(step.key);
            expected.push_back(step.selection);
            EXPECT_EQ(box->GetSelection(), step.selection) << "after key " << step.key;
        }
        EXPECT_EQ(chosen, expected) << "one report per key, each with its choice";
        frame->Destroy();
        frame = nullptr;
        chosen.clear();
        pump_once();
    }
}

TEST_F(RadioBoxKeys, TabIntoTheBoxLandsOnTheChosenButtonAndChoosesNothing) {
    make(true);
    box->SetSelection(2);
    field->SetFocus();
    ASSERT_TRUE(pump_until([&] { return holds_focus(field); }));
    keys.Char(WXK_TAB);
    ASSERT_TRUE(pump_until([&] { return holds_focus(box); }));
    pump_until([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(box->GetSelection(), 2);
    EXPECT_TRUE(chosen.empty());
    press(WXK_UP);
    EXPECT_EQ(box->GetSelection(), 1);
    EXPECT_EQ(chosen, std::vector<int>{1});
}

// A screen reader counts "n of m" along the group the accessibility layer
// lists for a button; GTK lists its groups newest first, which said "1 of 4"
// of West.
TEST_F(RadioBoxKeys, TheGroupIsListedInTheOrderShownAndKeepsItsChoice) {
    make(true);
    EXPECT_EQ(box->GetSelection(), 1);
    std::vector<GtkWidget*> buttons;
    std::function<void(GtkWidget*)> collect = [&](GtkWidget* widget) {
        if (GTK_IS_RADIO_BUTTON(widget)) {
            buttons.push_back(widget);
            return;
        }
        if (!GTK_IS_CONTAINER(widget)) return;
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* child = children; child; child = child->next) collect(static_cast<GtkWidget*>(child->data));
        g_list_free(children);
    };
    collect(static_cast<GtkWidget*>(box->GetHandle()));
    ASSERT_EQ(buttons.size(), 4u);
    for (GtkWidget* button : buttons) {
        AtkObject* accessible = gtk_widget_get_accessible(button);
        AtkRelationSet* relations = atk_object_ref_relation_set(accessible);
        AtkRelation* group = atk_relation_set_get_relation_by_type(relations, ATK_RELATION_MEMBER_OF);
        std::vector<std::string> members;
        if (group) {
            GPtrArray* targets = atk_relation_get_target(group);
            for (guint i = 0; i < targets->len; ++i) {
                const char* name = atk_object_get_name(ATK_OBJECT(g_ptr_array_index(targets, i)));
                members.push_back(name ? name : "");
            }
        }
        g_object_unref(relations);
        EXPECT_EQ(members, (std::vector<std::string>{"North", "East", "South", "West"}))
            << gtk_button_get_label(GTK_BUTTON(button));
    }
    EXPECT_EQ(box->GetSelection(), 1);
    EXPECT_TRUE(chosen.empty()) << "putting the group in order chooses nothing";
}

}  // namespace
}  // namespace quill
