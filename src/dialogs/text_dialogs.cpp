/*
 * Provides a dialog for entering one text, a function that runs it modally and returns the answer,
 * and a read-only viewer. Both dialogs place their text control above the standard buttons and
 * request the focus twice, directly and through safe_focus. text_entry keeps its dialog on the
 * stack, so the answer is copied out before the dialog goes.
 */
#include "dialogs/text_dialogs.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "gui/focus_utils.h"
#include "gui/labelled_controls.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill {

NamedTextEntryDialog::NamedTextEntryDialog(wxWindow* parent, const std::string& message, const std::string& title,
                                           const std::string& value, bool multiline)
    : wxDialog(parent, wxID_ANY, wx_text(title), wxDefaultPosition,
               multiline ? wxSize(620, 360) : wxDefaultSize) {
    platform::set_accessible_name(this, title);
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, title + " contents");
    auto* fields = new wxBoxSizer(wxVERTICAL);
    gui::FieldLayout layout;
    layout.label_flags = wxALL;
    // Proportion 1 lets a multi-line field take the panel's spare height; a single line keeps its
    // natural height.
    layout.proportion = multiline ? 1 : 0;
    text = gui::labelled_text(panel, fields, message, layout, multiline ? wxTE_MULTILINE : wxTE_PROCESS_ENTER,
                              wxDefaultSize, value);
    // Left unbound for several lines, where Enter has to insert a line break.
    if (!multiline) text->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { EndModal(wxID_OK); });
    panel->SetSizer(fields);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(panel, 1, wxEXPAND | wxALL, 5);
    if (wxSizer* buttons = CreateSeparatedButtonSizer(wxOK | wxCANCEL)) outer->Add(buttons, 0, wxEXPAND | wxALL, 5);
    // Fitting would replace the 620 by 360 given above with the smallest size that holds the
    // controls, leaving little room for several lines.
    if (multiline)
        SetSizer(outer);
    else
        SetSizerAndFit(outer);

    text->SetInsertionPointEnd();
    text->SetFocus();
    // Once more when the modal loop runs: showing the dialog moves the focus.
    gui::safe_focus(text);
}

std::optional<std::string> text_entry(wxWindow* parent, const std::string& message, const std::string& title,
                                      const std::string& value, bool multiline) {
    NamedTextEntryDialog dialog(parent, message, title, value, multiline);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return utf8_text(dialog.text->GetValue());
}

TextViewerDialog::TextViewerDialog(wxWindow* parent, const std::string& title, const std::string& text,
                                   const TextViewerOptions& options)
    : wxDialog(parent, wxID_ANY, wx_text(title), wxDefaultPosition, wxSize(options.width, options.height)) {
    platform::set_accessible_name(this, title);
    // wxTE_DONTWRAP and wxHSCROLL go together: lines kept whole can be wider than the window and
    // need the scroll bar.
    const long wrapping = options.wrap ? 0 : wxTE_DONTWRAP | wxHSCROLL;
    // wxTE_RICH2 matters on Windows, where the plain edit control holds about 64 KB by default.
    viewer = new wxTextCtrl(this, wxID_ANY, wx_text(text), wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wrapping);
    platform::set_accessible_name(viewer, title);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(viewer, 1, wxEXPAND | wxALL, 5);
    if (wxSizer* buttons = CreateSeparatedButtonSizer(wxOK)) outer->Add(buttons, 0, wxEXPAND | wxALL, 5);
    SetSizer(outer);
    viewer->SetInsertionPoint(0);
    viewer->SetFocus();
    gui::safe_focus(viewer);
}

}  // namespace quill
