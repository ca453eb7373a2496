#include "gui/message_box.h"

#include <wx/msgdlg.h>

#include "gui/wx_text.h"
#include "platform/accessibility.h"
#include "platform/message_boxes.h"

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
    const std::string told = name.empty() ? caption : name;
    platform::set_accessible_name(&dialog, told);
    // The native box is made as it is shown: named as it is made, it is met
    // by its caption from its first appearance, never by its kind.
    const platform::MessageBoxNaming naming(dialog, told);
    // A question too: unheard, it could not be answered.
    if (speaker()) speaker()(caption, text);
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
