// Native lists arrived at by the keyboard: a list taking the focus with no
// row selected selects its first, and Tab leaves a list boxed in a frame.
#include "gui/data_view_rows.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "gui/focus_utils.h"
#include "support/event_loop.h"
#include "support/focus.h"

namespace quill::gui {
namespace {

using testing_support::pump_until;

// The creator's layout: a tree and an editor, each in a static box of its own.
class BoxedPanes : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "Panes", wxDefaultPosition, wxSize(500, 300));
        auto* panel = new wxPanel(frame);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* tree_box = new wxStaticBoxSizer(wxVERTICAL, panel, "Structure");
        tree = new wxDataViewTreeCtrl(tree_box->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxDV_SINGLE | wxDV_NO_HEADER);
        tree_box->Add(tree, 1, wxEXPAND);
        row->Add(tree_box, 1, wxEXPAND);
        auto* editor_box = new wxStaticBoxSizer(wxVERTICAL, panel, "Source");
        editor = new wxTextCtrl(editor_box->GetStaticBox(), wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                wxTE_MULTILINE);
        editor_box->Add(editor, 1, wxEXPAND);
        row->Add(editor_box, 1, wxEXPAND);
        panel->SetSizer(row);
        row->Hide(editor_box);
        panel->Layout();
        const wxDataViewItem rooms = tree->AppendContainer(wxDataViewItem(), "Rooms");
        tree->AppendItem(rooms, "Hall");
        tree->AppendItem(wxDataViewItem(), "Objects");
        frame->Show();
        ASSERT_TRUE(pump_until([&] { return frame->IsShownOnScreen(); }));
        tree->SetFocus();
        testing_support::pump_once();
        row->Show(editor_box);
        panel->Layout();
        testing_support::pump_once();
    }
    void TearDown() override {
        frame->Destroy();
        testing_support::pump_once();
    }
    bool focus_in(wxWindow* window) {
        return pump_until([&] {
            for (wxWindow* focus = wxWindow::FindFocus(); focus; focus = focus->GetParent())
                if (focus == window) return true;
            return false;
        });
    }
    wxFrame* frame = nullptr;
    wxDataViewTreeCtrl* tree = nullptr;
    wxTextCtrl* editor = nullptr;
};

TEST_F(BoxedPanes, AListTakingTheFocusWithNoRowSelectedSelectsItsFirstAndKeepsAChosenOne) {
    select_first_row_on_focus(tree);
    editor->SetFocus();
    ASSERT_TRUE(focus_in(editor));
    ASSERT_FALSE(tree->GetSelection().IsOk());
    tree->SetFocus();
    ASSERT_TRUE(pump_until([&] { return tree->GetSelection().IsOk(); })) << "no row selected on arrival";
    EXPECT_EQ(tree->GetItemText(tree->GetSelection()), "Rooms");
    EXPECT_EQ(tree->GetCurrentItem(), tree->GetSelection()) << "the row read is the row selected";

    // A row the user chose stays chosen on the next arrival.
    const wxDataViewItem objects = tree->GetNthChild(wxDataViewItem(), 1);
    tree->Select(objects);
    editor->SetFocus();
    ASSERT_TRUE(focus_in(editor));
    tree->SetFocus();
    ASSERT_TRUE(focus_in(tree));
    testing_support::pump_once();
    EXPECT_EQ(tree->GetSelection(), objects);
}

TEST_F(BoxedPanes, TabAndShiftTabLeaveTheBoxedListBothWays) {
    tab_moves_on(tree);
    wxUIActionSimulator keys;
    const struct {
        int modifiers;
        const char* what;
    } presses[] = {{wxMOD_NONE, "Tab"}, {wxMOD_SHIFT, "Shift+Tab"}, {wxMOD_CONTROL, "Ctrl+Tab"}};
    for (const auto& press : presses) {
        SCOPED_TRACE(press.what);
        tree->SetFocus();
        // A key is sent to the active window: pressed before the frame is
        // active, it goes elsewhere.
        ASSERT_TRUE(pump_until([&] { return testing_support::focus_settled_on(frame, tree); }));
        keys.Char(WXK_TAB, press.modifiers);
        EXPECT_TRUE(focus_in(editor)) << "the focus stayed in the list";
    }
}

}  // namespace
}  // namespace quill::gui
