#include "gui/status_line.h"

#include <wx/string.h>

#include "platform/accessibility.h"

namespace quill::gui {

StatusLine::StatusLine(wxWindow* parent, const wxString& text) : wxStaticText(parent, wxID_ANY, text) {
    platform::mark_as_status_line(this);
}

void StatusLine::SetLabel(const wxString& text) {
    // The same result twice (the same room added twice) is two results.
    if (text == GetLabel()) wxStaticText::SetLabel(wxString());
    wxStaticText::SetLabel(text);
}

}  // namespace quill::gui
