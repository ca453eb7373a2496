#pragma once
// Controls made and named in one step, so that no control reaches the screen
// reader without a name. A field is a visible label followed by its control,
// both carrying the label text: the label is made first, which puts it before
// the control in the tab order and in the accessible tree. GUI thread only.
#include <string>
#include <string_view>
#include <vector>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/accessibility.h"

namespace quill::gui {

// Where a field's label and control go in their sizer.
struct FieldLayout {
    int label_flags = wxLEFT | wxRIGHT | wxTOP;
    int control_flags = wxEXPAND | wxALL;
    int border = 5;
    int label_border = -1;  // -1: the same as border
    int proportion = 0;     // of the control; the label never grows
};

// A static text whose accessible name is its text, or the name given.
wxStaticText* named_label(wxWindow* parent, std::string_view text);
wxStaticText* named_label(wxWindow* parent, std::string_view text, std::string_view name);

// A check box named by its label, ticked or not.
wxCheckBox* named_check_box(wxWindow* parent, std::string_view label, bool ticked);

// Adds a named label with text label to sizer, then the control that make()
// builds on parent (after the label, so the label comes first), names it label
// and adds it. Returns the control.
template <typename Make>
auto add_labelled(wxWindow* parent, wxSizer* sizer, std::string_view label, const FieldLayout& layout,
                  Make&& make) {
    wxStaticText* label_text = named_label(parent, label);
    sizer->Add(label_text, 0, layout.label_flags, layout.label_border < 0 ? layout.border : layout.label_border);
    auto* control = make();
    platform::set_accessible_name(control, std::string(label));
    platform::set_labelled_by(control, label_text);
    sizer->Add(control, layout.proportion, layout.control_flags, layout.border);
    return control;
}

// A labelled text control of the style and size given, holding value.
wxTextCtrl* labelled_text(wxWindow* parent, wxSizer* sizer, std::string_view label, const FieldLayout& layout = {},
                          long style = 0, const wxSize& size = wxDefaultSize, std::string_view value = {});

// A labelled choice over choices; the entry at selected is chosen (none when
// it is out of range).
wxChoice* labelled_choice(wxWindow* parent, wxSizer* sizer, std::string_view label,
                          const std::vector<std::string>& choices, int selected, const FieldLayout& layout = {});

// A labelled editable drop-down over choices, starting empty with nothing
// chosen, so that its value is whatever text it holds.
wxComboBox* labelled_combo(wxWindow* parent, wxSizer* sizer, std::string_view label,
                           const std::vector<std::string>& choices, const FieldLayout& layout = {});

}  // namespace quill::gui
