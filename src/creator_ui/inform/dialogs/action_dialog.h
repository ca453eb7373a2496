#pragma once
// One consequence of a managed story event: its type, the variable, object,
// room or scene it acts on, and a free value (a number, a message or an
// Inform statement). Checks nothing: the event writer refuses what it cannot
// use.
#include <optional>
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "creator_ui/inform/logic_blocks.h"

namespace quill::creator_ui::dialogs {

class ActionDialog : public wxDialog {
public:
    // The four lists together are offered as targets; people are not.
    ActionDialog(wxWindow* parent, const std::vector<std::string>& variables, const std::vector<std::string>& rooms,
                 const std::vector<std::string>& objects, const std::vector<std::string>& scenes,
                 const std::optional<RuleAction>& action = std::nullopt);

    // The controls' texts as they stand, line breaks included, read now; an
    // empty type when none is chosen.
    RuleAction values() const;

    wxChoice* kind = nullptr;
    wxComboBox* target = nullptr;
    wxTextCtrl* value = nullptr;
};

}  // namespace quill::creator_ui::dialogs
