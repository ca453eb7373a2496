#include "gui/status_line.h"

#include <wx/string.h>

#include "platform/accessibility.h"

namespace quill::gui {

StatusLine::StatusLine(wxWindow* parent, const wxString& text)
    : wxStaticText(parent, wxID_ANY, wxControl::EscapeMnemonics(text)), _announcer(parent) {
    platform::mark_as_status_line(this);
}

void StatusLine::SetLabel(const wxString& text) {
    const wxString shown = wxControl::EscapeMnemonics(text);
    // The same result twice (the same room added twice) is two results.
    if (shown == GetLabel()) wxStaticText::SetLabel(wxString());
    wxStaticText::SetLabel(shown);
    _announcer.announce(text.utf8_string());
}

void StatusLine::show_quietly(const wxString& text) { wxStaticText::SetLabel(wxControl::EscapeMnemonics(text)); }

}  // namespace quill::gui
