#pragma once
// Reading a constructed wizard the way the keyboard meets it: the controls of
// its panel in creation order (the tab order), each with its kind and name.
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace quill::testing_support {

// "kind: name" for each child of panel, in order; a label whose visible text
// is not its name shows both, as "label: name = text".
inline std::vector<std::string> form_outline(wxWindow* panel) {
    std::vector<std::string> outline;
    for (wxWindow* child : panel->GetChildren()) {
        const std::string name = child->GetName().utf8_string();
        std::string kind = "other";
        if (auto* label = dynamic_cast<wxStaticText*>(child)) {
            const std::string text = label->GetLabel().utf8_string();
            outline.push_back("label: " + name + (text == name ? "" : " = " + text));
            continue;
        }
        if (auto* text = dynamic_cast<wxTextCtrl*>(child))
            kind = text->IsMultiLine() ? "multi-line text" : "text";
        else if (dynamic_cast<wxComboBox*>(child))
            kind = "combo";
        else if (dynamic_cast<wxCheckListBox*>(child))
            kind = "check list";
        else if (dynamic_cast<wxChoice*>(child))
            kind = "choice";
        else if (dynamic_cast<wxRadioBox*>(child))
            kind = "radio box";
        else if (dynamic_cast<wxButton*>(child))
            kind = "button";
        outline.push_back(kind + ": " + name);
    }
    return outline;
}

// The dialog's one panel.
inline wxWindow* form_panel(wxDialog& dialog) {
    return dialog.GetChildren().empty() ? nullptr : dialog.GetChildren().front();
}

// The id of the dialog's default button, wxID_NONE without one.
inline int default_button_id(wxDialog& dialog) {
    wxWindow* item = dialog.GetDefaultItem();
    return item ? item->GetId() : wxID_NONE;
}

inline std::vector<std::string> strings_of(const wxItemContainerImmutable& list) {
    std::vector<std::string> items;
    for (unsigned i = 0; i < list.GetCount(); ++i) items.push_back(list.GetString(i).utf8_string());
    return items;
}

}  // namespace quill::testing_support
