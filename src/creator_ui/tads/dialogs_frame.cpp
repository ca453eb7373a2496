/*
 * Builds the effect operation choice from EFFECT_OPERATIONS in table order, so that its selection
 * can be read back as a code through code_at with the same table.
 */
#include "creator_ui/tads/dialogs_frame.h"

#include <wx/choice.h>

#include "creator_ui/tads/dialog_tables.h"
#include "gui/wx_text.h"

namespace quill::creator_ui::tads {

wxChoice* DialogFrame::effect_operation_choice(std::string_view name, std::string_view code) {
    auto* choice =
        new wxChoice(panel(), wxID_ANY, wxDefaultPosition, wxDefaultSize, wx_texts(labels_of(EFFECT_OPERATIONS)));
    choice->SetSelection(code_position(EFFECT_OPERATIONS, code));
    add_control(choice, name);
    return choice;
}

}  // namespace quill::creator_ui::tads
