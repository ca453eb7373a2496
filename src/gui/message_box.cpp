#include "gui/message_box.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/weakref.h>

#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill {

namespace {
MessageBoxSpeaker& speaker() {
    static MessageBoxSpeaker installed;
    return installed;
}
}  // namespace

void set_message_box_speaker(MessageBoxSpeaker speaker_) { speaker() = std::move(speaker_); }

int message_box(wxWindow* parent, const std::string& text, const std::string& caption, long style,
                const std::string& name) {
    wxMessageDialog dialog(parent, wx_text(text), wx_text(caption), style);
    if (!name.empty()) platform::set_accessible_name(&dialog, name);
    // The native box exists only once its modal loop runs, which is where
    // this queued call runs too.
    wxWeakRef<wxMessageDialog> box(&dialog);
    if (wxTheApp) {
        wxTheApp->CallAfter([box, name = name.empty() ? caption : name] {
            if (box) platform::set_accessible_name(box.get(), name);
        });
    }
    if (speaker() && !(style & (wxYES_NO | wxCANCEL))) speaker()(caption, text);
    switch (dialog.ShowModal()) {
        case wxID_YES:
            return wxYES;
        case wxID_NO:
            return wxNO;
        case wxID_CANCEL:
            return wxCANCEL;
        default:
            return wxOK;
    }
}

}  // namespace quill
