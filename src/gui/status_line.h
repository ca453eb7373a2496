#pragma once
// A line of text on which a window reports results, told to screen readers
// at every SetLabel: marked as a status line, and a text the same as the one
// shown is put in again, which the toolkit would otherwise skip in silence.
#include <wx/stattext.h>

namespace quill::gui {

class StatusLine : public wxStaticText {
public:
    StatusLine(wxWindow* parent, const wxString& text);
    void SetLabel(const wxString& text) override;
};

}  // namespace quill::gui
