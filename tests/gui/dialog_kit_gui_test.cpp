/*
 * Checks the pieces dialogs are built from on real windows: button rows, labelled fields, the
 * search for the field a refusal names, and the frame that joins them. Button rows are built from
 * a table of flags, while the field tests add to a shared panel and sizer and, where size or focus
 * matters, show the dialog afterwards. The modal tests queue their actions before ShowModal,
 * because it returns only when the dialog ends. Keys take effect after the action that sends them,
 * so each later step waits for the state the earlier one leaves.
 */
#include "gui/dialog_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "dialogs/expect_dialog.h"
#include "dialogs/modal_script.h"
#include "platform/accessibility.h"
#include "support/event_loop.h"
#include "util/errors.h"

namespace quill::gui {
namespace {

using testing_support::pump_once;
using testing_support::pump_until;

// One set of button flags with the ids it must produce and the button that Enter should press.
struct RowCase {
    const char* what;
    int flags;
    std::vector<int> ids;
    int default_id;  // wxID_NONE: none
    // The test library finds this by its name and argument type and prints the case's short name
    // instead of its raw bytes.
    friend void PrintTo(const RowCase& c, std::ostream* os) { *os << c.what; }
};

class ButtonRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(ButtonRows, HoldEveryButtonAskedForNamedAndVisible) {
    const RowCase& c = GetParam();
    wxDialog dialog(nullptr, wxID_ANY, "Buttons");
    auto* panel = new wxPanel(&dialog);
    auto* layout = new wxBoxSizer(wxVERTICAL);
    wxStdDialogButtonSizer* row = standard_dialog_buttons(&dialog, panel, c.flags);
    layout->Add(row, 0, wxEXPAND | wxALL, 8);
    panel->SetSizer(layout);
    dialog.Show();
    ASSERT_TRUE(pump_until([&] { return dialog.IsShownOnScreen(); }));

    std::vector<int> found;
    wxWindow* default_button = nullptr;
    for (wxWindow* child : panel->GetChildren()) {
        auto* button = dynamic_cast<wxButton*>(child);
        if (!button) continue;
        found.push_back(button->GetId());
        SCOPED_TRACE(button->GetLabel().utf8_string());
        EXPECT_EQ(button->GetParent(), panel);
        EXPECT_TRUE(button->IsShownOnScreen());
        // The search goes into nested sizers too, so a button counts wherever the row has placed
        // it.
        EXPECT_NE(row->GetItem(button, true), nullptr) << "in the row";
        const std::string name = button->GetName().utf8_string();
        EXPECT_FALSE(name.empty());
        // A label may mark its shortcut letter with & or, in GTK's form, with _. The name that
        // assistive technology reads must carry neither mark.
        EXPECT_EQ(name.find('&'), std::string::npos);
        EXPECT_EQ(name.find('_'), std::string::npos);
        if (dialog.GetDefaultItem() == button) default_button = button;
    }
    // The order of the buttons is left to the platform, so both lists are sorted first. Comparing
    // whole lists still catches a missing, extra or doubled button.
    std::sort(found.begin(), found.end());
    std::vector<int> expected = c.ids;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    if (c.default_id == wxID_NONE) {
        EXPECT_EQ(default_button, nullptr);
    } else {
        ASSERT_NE(default_button, nullptr);
        EXPECT_EQ(default_button->GetId(), c.default_id);
    }
}

// The cases fix the choice of default: OK comes before Yes, as "ok_yes" shows, Yes is taken when
// there is no OK, and Cancel and Close are not made default. The last argument turns each short
// name into part of the test's name, so the names must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Flags, ButtonRows,
    ::testing::Values(RowCase{"none", 0, {}, wxID_NONE},
                      RowCase{"ok_cancel", wxOK | wxCANCEL, {wxID_OK, wxID_CANCEL}, wxID_OK},
                      RowCase{"yes_no", wxYES | wxNO, {wxID_YES, wxID_NO}, wxID_YES},
                      RowCase{"ok_yes", wxOK | wxYES, {wxID_OK, wxID_YES}, wxID_OK},
                      RowCase{"close", wxCLOSE, {wxID_CLOSE}, wxID_NONE},
                      RowCase{"cancel_close", wxCANCEL | wxCLOSE, {wxID_CANCEL, wxID_CLOSE}, wxID_NONE},
                      RowCase{"all_seven", wxOK | wxCANCEL | wxCLOSE | wxYES | wxNO | wxAPPLY | wxHELP,
                              {wxID_OK, wxID_CANCEL, wxID_CLOSE, wxID_YES, wxID_NO, wxID_APPLY, wxID_HELP},
                              wxID_OK}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(ButtonRowAnswers, YesNoAndCloseEndTheDialogWithTheirId) {
    // By default wxDialog ends by itself for OK and Cancel only, so these three ids need handling
    // from the code that builds the row.
    for (int id : {wxID_YES, wxID_NO, wxID_CLOSE}) {
        wxDialog dialog(nullptr, wxID_ANY, "Question");
        auto* panel = new wxPanel(&dialog);
        auto* layout = new wxBoxSizer(wxVERTICAL);
        layout->Add(standard_dialog_buttons(&dialog, panel, wxYES | wxNO | wxCLOSE), 0, wxALL, 8);
        panel->SetSizer(layout);
        auto* button = dynamic_cast<wxButton*>(panel->FindWindow(id));
        ASSERT_NE(button, nullptr);
        testing_support::when_ready([&] { return dialog.IsModal() && button->IsShownOnScreen(); }, [&] {
            // The click is made by hand and sent to the button. Command events travel up through
            // the parents, so a handler on the button, the panel or the dialog gets it.
            wxCommandEvent click(wxEVT_BUTTON, id);
            click.SetEventObject(button);
            button->ProcessWindowEvent(click);
        });
        EXPECT_EQ(dialog.ShowModal(), id);
    }
}

// Holds a dialog with one panel and a vertical sizer for the fields. A test adds its fields first
// and then calls show(), so that the layout takes them in.
class WizardFields : public ::testing::Test {
protected:
    void SetUp() override {
        dialog = new wxDialog(nullptr, wxID_ANY, "Fields", wxDefaultPosition, wxSize(500, 600));
        panel = new wxPanel(dialog);
        layout = new wxBoxSizer(wxVERTICAL);
        panel->SetSizer(layout);
        // Without this outer sizer the panel would not be sure to fill the dialog, and the fields
        // would have no spare height to share.
        auto* outer = new wxBoxSizer(wxVERTICAL);
        outer->Add(panel, 1, wxEXPAND);
        dialog->SetSizer(outer);
    }
    void TearDown() override {
        dialog->Destroy();
        pump_once();
    }
    void show() {
        dialog->Layout();
        dialog->Show();
        dialog->Raise();
        // Being on screen is not enough for the tests that type: simulated keys go to the active
        // window.
        ASSERT_TRUE(pump_until([&] { return dialog->IsShownOnScreen() && dialog->IsActive(); }));
    }
    wxDialog* dialog = nullptr;
    wxPanel* panel = nullptr;
    wxBoxSizer* layout = nullptr;
};

TEST_F(WizardFields, MultiLineFieldsHaveTheirHeightAndTakeTheSpareRoom) {
    wxTextCtrl* name = field_text(panel, layout, "Room name");
    // The fourth argument makes the field multi-line and the fifth is its least height, checked
    // below as the minimum size.
    wxTextCtrl* description = field_text(panel, layout, "Description", true, 100);
    wxTextCtrl* reply = field_text(panel, layout, "Reply", true, 120);
    show();
    EXPECT_FALSE(name->IsMultiLine());
    EXPECT_TRUE(description->IsMultiLine());
    EXPECT_EQ(description->GetMinSize().GetHeight(), 100);
    EXPECT_EQ(reply->GetMinSize().GetHeight(), 120);
    EXPECT_EQ(layout->GetItem(name)->GetProportion(), 0);
    // Proportion 1 lets the field grow with the panel, while the name's 0 keeps it at one line. In
    // a dialog 600 high, minimums of 100 and 120 leave room over, so the description ends up
    // taller than 100.
    EXPECT_EQ(layout->GetItem(description)->GetProportion(), 1);
    EXPECT_EQ(layout->GetItem(name)->GetBorder(), 8);
    EXPECT_GT(description->GetSize().GetHeight(), 100) << "the spare height is shared out";
    EXPECT_LT(name->GetSize().GetHeight(), 100);

    // A real Tab leaves a multi-line field; Enter stays in it as a line break.
    wxUIActionSimulator keys;
    description->SetFocus();
    ASSERT_TRUE(pump_until([&] { return wxWindow::FindFocus() == description; }));
    keys.Text("a");
    keys.Char(WXK_RETURN);
    keys.Text("b");
    // Waits until all three keys have arrived before Tab is sent, and shows that Return went in as
    // a line break.
    ASSERT_TRUE(pump_until([&] { return description->GetValue() == "a\nb"; }));
    keys.Char(WXK_TAB);
    // Tab follows the order of creation, so the field after the description is the reply.
    EXPECT_TRUE(pump_until([&] { return wxWindow::FindFocus() == reply; }));
}

TEST_F(WizardFields, ACombosAnswerIsItsTextAndAPageChoiceStartsOnItsFirstEntry) {
    wxComboBox* other = field_combo(panel, layout, "Other room", {"Kitchen", "Cellar"});
    auto* page = new wxPanel(panel);
    layout->Add(page, 0, wxEXPAND);
    // Asking again must give the same sizer. The page helpers are handed only the page, and
    // setting a new sizer on each call would throw away the layout of the earlier fields.
    EXPECT_EQ(page_sizer(page), page_sizer(page));
    wxTextCtrl* title = page_text(page, "Story title", "The Cellar");
    wxChoice* genre = page_choice(page, "Genre", {"Mystery", "Fantasy"});
    show();
    EXPECT_TRUE(other->GetValue().empty());
    // The combo starts with neither text nor selection although it has two entries; the choice
    // further down starts on entry 0.
    EXPECT_EQ(other->GetSelection(), wxNOT_FOUND);
    other->SetFocus();
    // The focus may be reported on the combo itself or on a text control inside it, so either is
    // accepted.
    ASSERT_TRUE(pump_until([&] { return wxWindow::FindFocus() == other || wxWindow::FindFocus()->GetParent() == other; }));
    wxUIActionSimulator keys;
    keys.Text("attic");
    // "attic" is not among the entries, which shows that the answer is the typed text and not a
    // pick from the list.
    EXPECT_TRUE(pump_until([&] { return other->GetValue() == "attic"; }));
    EXPECT_EQ(title->GetValue(), "The Cellar");
    EXPECT_EQ(genre->GetSelection(), 0);
    wxSizer* sizer = page->GetSizer();
    // The braces pick the overload that takes an index; a bare 0 could also be read as a null
    // window or sizer.
    EXPECT_EQ(sizer->GetItem(size_t{0})->GetFlag() & (wxALL), wxALL);
    EXPECT_EQ(sizer->GetItem(size_t{0})->GetBorder(), 6);
    // The mask keeps the four sides and the expand flag. The top side is missing from the result,
    // so the field adds no gap of its own below its label.
    EXPECT_EQ(sizer->GetItem(title)->GetFlag() & (wxALL | wxEXPAND), wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM);
}

TEST_F(WizardFields, ARefusalSendsTheFocusToTheLongestFieldItNames) {
    wxTextCtrl* name = field_text(panel, layout, "Name");
    wxTextCtrl* room = field_text(panel, layout, "Room name");
    wxComboBox* other = field_combo(panel, layout, "Connected room, optional", {"Hall"});
    field_text(panel, layout, "Room description", true);
    // Named for more than its label says: found by the label too.
    layout->Add(new wxStaticText(panel, wxID_ANY, "Response:"));
    // "Enter a response." can only match through the label "Response:", whereas "The topic
    // response is too long." also contains the accessible name.
    auto* response = new wxTextCtrl(panel, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    platform::set_accessible_name(response, "Topic response");
    layout->Add(response);
    // "Enter a room name." contains both "name" and "room name", and the longer one wins. Case
    // does not count, and "Connected room, optional" is found by "connected room", without the
    // part after the comma. A refusal that names no field, or is empty, gives null.
    const struct {
        const char* refusal;
        wxWindow* field;
    } cases[] = {
        {"Enter a room name.", room},
        {"The ROOM NAME cannot contain quotation marks or line breaks.", room},
        {"Enter a name.", name},
        {"Choose the connected room first.", other},
        {"Choose a valid direction.", nullptr},
        {"Enter a response.", response},
        {"The topic response is too long.", response},
        {"", nullptr},
    };
    // The dialog is never shown in this test, so the search must not depend on its fields being
    // visible.
    for (const auto& c : cases) EXPECT_EQ(field_named_in(dialog, c.refusal), c.field) << c.refusal;
}

// The frame builder's OK: Enter in a single-line field presses it, Enter in
// a multi-line one is a line break; a refusal is shown over the dialog, which
// stays open with what was typed, the focus on the field the refusal names.
TEST(DialogFrames, OkChecksBeforeTheDialogClosesAndEnterPressesItOutsideMultiLineFields) {
    wxDialog dialog(nullptr, wxID_ANY, "Room");
    DialogFrame frame(&dialog, "Room");
    wxTextCtrl* name = frame.text_field("Room name", "");
    wxTextCtrl* description = frame.multiline_field("Room description", "", wxSize(300, 80));
    // Takes the field that gets the focus first, the title for a refusal and the check that OK
    // runs. The check refuses by throwing, and its message is what the user sees; returning
    // normally lets the dialog close.
    frame.finish(name, "Could not add room", [&] {
        // Stripping both ends makes a name of nothing but spaces count as empty.
        if (name->GetValue().Strip(wxString::both).empty()) throw ValueError("Enter a room name.");
    });
    EXPECT_EQ(dialog.GetDefaultItem(), dialog.FindWindow(wxID_OK));

    testing_support::MessageBoxCatcher boxes;
    wxUIActionSimulator keys;
    // Keeps what is seen right after the refusal. The flags start false, so the checks at the end
    // fail if that step is never reached.
    struct {
        bool open = false;
        wxString description;
        bool name_focused = false;
    } after;
    wxWindow* ok = dialog.FindWindow(wxID_OK);
    testing_support::when_ready([&] { return dialog.IsActive() && wxWindow::FindFocus() == name; }, [&] {
        description->SetFocus();
        testing_support::when_ready([&] { return wxWindow::FindFocus() == description; }, [&] {
            keys.Text("Damp");
            keys.Char(WXK_RETURN);
            keys.Text("cold");
            // Both waits are queued together, but the second can only come true once the first has
            // moved the focus to OK.
            testing_support::when_ready([&] { return description->GetValue() == "Damp\ncold"; }, [&] { ok->SetFocus(); });
            testing_support::when_ready([&] { return wxWindow::FindFocus() == ok; }, [&] {
                // The name is still empty at this point, so pressing OK runs the check and brings
                // up the refusal.
                keys.Char(WXK_RETURN);
                testing_support::when_ready(
                    [&] { return !boxes.shown.empty() && wxWindow::FindFocus() == name; }, [&] {
                        // Read before "Hall" is typed, so it shows the dialog as the refusal left
                        // it: still modal, with the description kept.
                        after = {dialog.IsModal(), description->GetValue(), wxWindow::FindFocus() == name};
                        keys.Text("Hall");
                        // This Return is pressed in the single-line field and not on the button,
                        // so it reaches OK as the default button. The name is filled by now, and
                        // the check passes.
                        testing_support::when_ready([&] { return name->GetValue() == "Hall"; },
                                                    [&] { keys.Char(WXK_RETURN); });
                    });
            });
        });
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    // OK ran twice but only one box was recorded, so the second run was not refused.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Could not add room");
    EXPECT_EQ(boxes.shown[0].message, "Enter a room name.");
    EXPECT_TRUE(boxes.shown[0].style & wxICON_ERROR);
    EXPECT_TRUE(after.open);
    EXPECT_EQ(after.description, "Damp\ncold");
    EXPECT_TRUE(after.name_focused);
    EXPECT_EQ(name->GetValue(), "Hall");
}

}  // namespace
}  // namespace quill::gui
