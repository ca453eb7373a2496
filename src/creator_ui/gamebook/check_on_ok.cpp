/*
 * Replaces a dialog's OK handling with one that runs the opener's check first and closes only when
 * it returns normally.
 */
#include "creator_ui/gamebook/check_on_ok.h"

#include <wx/dialog.h>
#include <wx/msgdlg.h>

#include "gui/message_box.h"
#include "util/errors.h"

namespace quill::creator_ui::gamebook {

void check_on_ok(wxDialog* dialog, const std::string& caption, std::function<void()> check) {
    // Not passed on: the toolkit's own OK handling would close the dialog.
    dialog->Bind(
        wxEVT_BUTTON,
        [dialog, caption, check = std::move(check)](wxCommandEvent&) {
            // Only ValueError means a refused entry; other exceptions leave the handler before the
            // dialog is closed.
            try {
                check();
            } catch (const ValueError& refused) {
                message_box(dialog, refused.what(), caption, wxOK | wxICON_ERROR);
                return;
            }
            // EndModal is valid only inside ShowModal; a modeless dialog is hidden instead, not
            // destroyed, so its owner can still read it.
            if (dialog->IsModal()) {
                dialog->EndModal(wxID_OK);
            } else {
                dialog->SetReturnCode(wxID_OK);
                dialog->Hide();
            }
        },
        wxID_OK);
}

}  // namespace quill::creator_ui::gamebook
