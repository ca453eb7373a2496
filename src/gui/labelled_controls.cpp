/*
 * Makes the controls and passes their texts through wx_text or wx_texts on the way to the toolkit.
 * The three labelled fields differ only in the callback they hand to add_labelled, which does the
 * naming and the sizer work; the callbacks capture by reference, which holds because add_labelled
 * runs them before it returns.
 */
#include "gui/labelled_controls.h"

#include <wx/stattext.h>

#include "gui/wx_text.h"

namespace quill::gui {

wxStaticText* named_label(wxWindow* parent, std::string_view text) { return named_label(parent, text, text); }

wxStaticText* named_label(wxWindow* parent, std::string_view text, std::string_view name) {
    // The parent window owns the label and deletes it, so callers must not.
    auto* label = new wxStaticText(parent, wxID_ANY, wx_text(text));
    platform::set_accessible_name(label, std::string(name));
    return label;
}

wxCheckBox* named_check_box(wxWindow* parent, std::string_view label, bool ticked) {
    auto* box = new wxCheckBox(parent, wxID_ANY, wx_text(label));
    platform::set_accessible_name(box, std::string(label));
    // Setting the value from code sends no check box event, so handlers do not run for the
    // starting state.
    box->SetValue(ticked);
    return box;
}

wxTextCtrl* labelled_text(wxWindow* parent, wxSizer* sizer, std::string_view label, const FieldLayout& layout,
                          long style, const wxSize& size, std::string_view value) {
    return add_labelled(parent, sizer, label, layout,
                        [&] { return new wxTextCtrl(parent, wxID_ANY, wx_text(value), wxDefaultPosition, size, style); });
}

wxChoice* labelled_choice(wxWindow* parent, wxSizer* sizer, std::string_view label,
                          const std::vector<std::string>& choices, int selected, const FieldLayout& layout) {
    return add_labelled(parent, sizer, label, layout, [&] {
        auto* choice = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wx_texts(choices));
        // With three choices, 0 to 2 are selected, while -1 or 3 leaves the control without a
        // selection instead of reaching SetSelection, which asserts on a bad index.
        if (selected >= 0 && selected < static_cast<int>(choices.size())) choice->SetSelection(selected);
        return choice;
    });
}

wxComboBox* labelled_combo(wxWindow* parent, wxSizer* sizer, std::string_view label,
                           const std::vector<std::string>& choices, const FieldLayout& layout) {
    return add_labelled(parent, sizer, label, layout, [&] {
        return new wxComboBox(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wx_texts(choices),
                              wxCB_DROPDOWN);
    });
}

}  // namespace quill::gui
