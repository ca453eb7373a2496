#pragma once
// What the rule dialogs share beyond the dialog frame. First the tail of
// the verb, give-item and interaction dialogs, the rule outcome block: the
// optional required variable with the value it must have, the optional
// effect on a variable and the optional immediate ending, built once at the
// end of a dialog's rows and read back by position against the project.
//
// The five controls are always enabled, and the check box and the
// operation keep their values while no variable is chosen: a user who
// picks a variable later finds them as left.
//
// Then the small readings and presets that more than one rule dialog makes.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include "creator_ui/tads/dialog_tables.h"
#include "creator_ui/tads/dialogs_frame.h"
#include "creator_ui/tads/model.h"

namespace quill::creator_ui::tads {

struct RuleOutcomeControls {
    wxChoice* condition_variable = nullptr;
    wxCheckBox* condition_value = nullptr;
    wxChoice* effect_variable = nullptr;
    wxChoice* effect_operation = nullptr;
    wxChoice* ending = nullptr;
};

// How the block differs between the dialogs.
struct RuleOutcomeLook {
    std::string_view effect_label;  // the label above the effect variable
    bool ending_types = true;       // endings shown with their type in parentheses
    bool name_labels = false;       // labels named by their own text as well
};

// Adds the block's rows to the frame, preset to outcome against project.
RuleOutcomeControls add_rule_outcome(DialogFrame& frame, const TadsProject& project, const TadsRuleOutcome& outcome,
                                     const RuleOutcomeLook& look);

// The outcome the controls stand for; never refuses.
TadsRuleOutcome read_rule_outcome(const RuleOutcomeControls& controls, const TadsProject& project);

// A field's text without leading and trailing white space.
std::string stripped_text(const wxTextCtrl* field);
// The same, or fallback when nothing is left.
std::string stripped_or(const wxTextCtrl* field, std::string_view fallback);

// Chooses the entry of the pair whose identifier is identifier; leaves the
// selection as it is when none is (an empty identifier matches nothing).
void select_identifier(wxChoice* choice, const std::vector<std::pair<std::string, std::string>>& pairs,
                       std::string_view identifier);

}  // namespace quill::creator_ui::tads
