#pragma once
// How every TADS item and rule dialog is put together: the kit's frame
// builder (gui/dialog_kit), with the TADS dialogs' caption for a refused
// entry and the choice of a variable effect's operation. OK reads the
// dialog's entries before it closes: a refusal is shown over the dialog,
// which stays open with everything typed, so nothing is lost to a slip. A
// DialogFrame lives only while its dialog's constructor runs. GUI thread only.
#include <functional>
#include <string>
#include <string_view>

#include <wx/choice.h>

#include "gui/dialog_kit.h"

namespace quill::creator_ui::tads {

// The caption of the box that shows a refused entry.
inline constexpr std::string_view ENTRY_REFUSAL_CAPTION = "Check your entries";

class DialogFrame : public gui::DialogFrame {
public:
    using gui::DialogFrame::DialogFrame;

    // The choice of a variable effect's operation, right under the choice of
    // the variable and without a label of its own; preset to code, the
    // first entry for a code it does not know.
    wxChoice* effect_operation_choice(std::string_view name, std::string_view code);

    // The kit's finish, a refusal shown under ENTRY_REFUSAL_CAPTION.
    void finish(wxWindow* first, std::function<void()> check, const std::function<void()>& before_focus = {}) {
        gui::DialogFrame::finish(first, std::string(ENTRY_REFUSAL_CAPTION), std::move(check), before_focus);
    }
};

}  // namespace quill::creator_ui::tads
