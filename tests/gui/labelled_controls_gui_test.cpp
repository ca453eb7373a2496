/*
 * Builds controls with the labelling helpers in real frames and checks what they leave behind: the
 * order of the children, the sizer's items, the visible label and the names that the accessibility
 * layer reports. One parameterised test applies the same checks to a table of builders, each
 * paired with the sizer proportion expected of it. A separate test covers the values that the
 * controls start with.
 */
#include "gui/labelled_controls.h"

#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/spinctrl.h>

#include <atk/atk.h>
#include <gtk/gtk.h>

#include "support/atk_names.h"
#include "support/event_loop.h"

namespace quill::gui {
namespace {
using testing_support::atk_name;
using testing_support::focusable_names;

// `make` fills the given panel and sizer and returns the control; `proportion` is what the
// control's sizer item must then have and is not passed to `make`.
struct FieldCase {
    const char* kind;
    std::function<wxWindow*(wxPanel*, wxSizer*)> make;
    int proportion;
    // GoogleTest finds this by argument lookup and prints the kind in its messages, where it would
    // otherwise dump the bytes of the struct.
    friend void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.kind; }
};

constexpr const char* LABEL = "Name of the room";

class LabelledFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(LabelledFields, PutANamedLabelBeforeTheNamedControl) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Fields");
    auto* panel = new wxPanel(frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    wxWindow* control = GetParam().make(panel, sizer);
    panel->SetSizer(sizer);
    frame->Show();
    testing_support::pump_once();

    const wxWindowList& children = panel->GetChildren();
    // Children are kept in the order of their creation, so front and back show that the label was
    // made before its control.
    ASSERT_EQ(children.size(), 2u);
    auto* label = dynamic_cast<wxStaticText*>(children.front());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(children.back(), control);
    EXPECT_EQ(label->GetLabel().utf8_string(), LABEL);
    EXPECT_EQ(atk_name(label->GetHandle()), LABEL);
    EXPECT_EQ(control->GetName().utf8_string(), LABEL);

    std::vector<std::string> names;
    focusable_names(control->GetHandle(), names);
    // One control can hold several focusable widgets, and each must carry the label. Without this
    // check the loop below would pass on an empty list.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) EXPECT_EQ(name, LABEL);

    ASSERT_EQ(sizer->GetItemCount(), 2u);
    // The index is typed because a plain 0 would fit the pointer overloads of GetItem as well and
    // be ambiguous.
    EXPECT_EQ(sizer->GetItem(size_t{0})->GetWindow(), label);
    EXPECT_EQ(sizer->GetItem(size_t{0})->GetProportion(), 0);
    EXPECT_EQ(sizer->GetItem(size_t{1})->GetWindow(), control);
    EXPECT_EQ(sizer->GetItem(size_t{1})->GetProportion(), GetParam().proportion);
    frame->Destroy();
    testing_support::pump_once();
}

INSTANTIATE_TEST_SUITE_P(
    Builders, LabelledFields,
    ::testing::Values(
        FieldCase{"single_line_text", [](wxPanel* p, wxSizer* s) { return labelled_text(p, s, LABEL); }, 0},
        FieldCase{"multi_line_text",
                  [](wxPanel* p, wxSizer* s) {
                      FieldLayout layout;
                      // The one row that asks for a share of the free space: the 1 goes in through
                      // the layout and must come out on the sizer item, while the other rows
                      // expect 0.
                      layout.proportion = 1;
                      return labelled_text(p, s, LABEL, layout, wxTE_MULTILINE, wxSize(-1, 100));
                  },
                  1},
        FieldCase{"choice", [](wxPanel* p, wxSizer* s) { return labelled_choice(p, s, LABEL, {"a", "b"}, 0); }, 0},
        FieldCase{"combo", [](wxPanel* p, wxSizer* s) { return labelled_combo(p, s, LABEL, {"a", "b"}); }, 0},
        FieldCase{"spin",
                  [](wxPanel* p, wxSizer* s) {
                      // The control comes as a function to call, not ready made: it must not exist
                      // before its label, or it would be the panel's first child.
                      return add_labelled(p, s, LABEL, {}, [p] { return new wxSpinCtrl(p, wxID_ANY); });
                  },
                  0}),
    [](const auto& info) { return std::string(info.param.kind); });

TEST(LabelledValues, StartAsAsked) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Values");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The last two bytes are one accented letter in UTF-8; reading the same bytes back shows that
    // the value is not taken as single-byte text.
    wxTextCtrl* text = labelled_text(frame, sizer, "Text", {}, 0, wxDefaultSize, "caf\xc3\xa9");
    wxChoice* second = labelled_choice(frame, sizer, "Second", {"one", "two"}, 1);
    // Index 5 lies outside a list of one entry and must leave the choice without a selection.
    wxChoice* none = labelled_choice(frame, sizer, "None", {"one"}, 5);
    // A combo box starts with no selection and no text, and must also accept a text that is not
    // among its entries.
    wxComboBox* combo = labelled_combo(frame, sizer, "Combo", {"north", "south"});
    wxCheckBox* ticked = named_check_box(frame, "Ticked", true);
    EXPECT_EQ(text->GetValue().utf8_string(), "caf\xc3\xa9");
    EXPECT_EQ(second->GetSelection(), 1);
    EXPECT_EQ(none->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(combo->GetSelection(), wxNOT_FOUND);
    EXPECT_TRUE(combo->GetValue().empty());
    combo->SetValue("up the chimney");
    EXPECT_EQ(combo->GetValue().utf8_string(), "up the chimney");
    EXPECT_TRUE(ticked->GetValue());
    EXPECT_EQ(ticked->GetName().utf8_string(), "Ticked");
    frame->Destroy();
    testing_support::pump_once();
}

}  // namespace
}  // namespace quill::gui
