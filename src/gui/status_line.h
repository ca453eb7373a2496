#pragma once
// A line of text on which a window reports results. Every text it is given
// is announced (see gui/announcer), the same text again too; it is also
// marked as a status line, which a screen reader's command for the status
// bar reads.
#include <wx/stattext.h>

#include "gui/announcer.h"

namespace quill::gui {

class StatusLine : public wxStaticText {
public:
    StatusLine(wxWindow* parent, const wxString& text);
    // Shows and announces `text` as it is: an ampersand is no mnemonic here.
    void SetLabel(const wxString& text) override;
    // Shows `text` without announcing it: what follows the selection, which
    // the screen reader is reading from the selected row already.
    void show_quietly(const wxString& text);
    // Runs then once every text given has been told (Announcer::once_told).
    void once_told(std::function<void()> then) { _announcer.once_told(std::move(then)); }
    // Before work that holds the GUI thread: the texts that wait for the
    // window are told now (Announcer::tell_before_blocking).
    void tell_before_blocking() { _announcer.tell_before_blocking(); }

private:
    Announcer _announcer;
};

}  // namespace quill::gui
