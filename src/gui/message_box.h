#pragma once
// A native message box that a screen reader announces by its caption: the
// toolkit's own names it only by its kind ("Information", "Error").
#include <string>

class wxWindow;

namespace quill {

// wxMessageBox's styles and answers (wxOK, wxYES_NO with an icon; wxYES, wxNO, wxOK).
// The box is named name, or its caption when name is empty.
int message_box(wxWindow* parent, const std::string& text, const std::string& caption, long style,
                const std::string& name = "");

}  // namespace quill
