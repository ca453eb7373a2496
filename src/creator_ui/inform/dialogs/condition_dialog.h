#pragma once
// One condition of a managed story event: the value tested, the comparison,
// what it is compared with, and the word joining it to the condition before.
// Checks nothing: the event writer refuses what it cannot use.
#include <optional>
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>

#include "creator_ui/inform/logic_blocks.h"

namespace quill::creator_ui::dialogs {

class ConditionDialog : public wxDialog {
public:
    // values are offered in both value boxes as given. first: the condition
    // is or will become the event's first, so its connector cannot be
    // changed (it still shows the stored one).
    ConditionDialog(wxWindow* parent, const std::vector<std::string>& values,
                    const std::optional<RuleCondition>& condition = std::nullopt, bool first = false);

    // The controls' texts as they stand, read now; any number of times.
    RuleCondition values() const;

    wxChoice* connector = nullptr;
    wxComboBox* left = nullptr;
    wxChoice* op = nullptr;  // the comparison
    wxComboBox* right = nullptr;
};

}  // namespace quill::creator_ui::dialogs
