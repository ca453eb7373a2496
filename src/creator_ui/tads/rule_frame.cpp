/*
 * Builds the outcome rows that several rule dialogs share, reads them back, and offers small
 * helpers for text fields and choices. add_rule_outcome() turns the outcome's identifiers into
 * list positions and read_rule_outcome() turns positions into identifiers again. The project must
 * therefore hold the same variables and endings, in the same order, at both calls.
 */
#include "creator_ui/tads/rule_frame.h"

#include <wx/choice.h>

#include "gui/wx_text.h"
#include "util/text.h"

namespace quill::creator_ui::tads {

RuleOutcomeControls add_rule_outcome(DialogFrame& frame, const TadsProject& project, const TadsRuleOutcome& outcome,
                                     const RuleOutcomeLook& look) {
    const TadsOutcomePositions at = outcome_positions(project, outcome);
    RuleOutcomeControls controls;
    controls.condition_variable =
        frame.choice_field("Required boolean variable, optional", variable_entries(project, "No condition"),
                           at.condition_variable, "Required boolean variable", look.name_labels);
    controls.condition_value = frame.check_box("Required variable must be true", at.condition_value);
    controls.effect_variable = frame.choice_field(look.effect_label, variable_entries(project, "No variable effect"),
                                                  at.effect_variable, "Effect variable", look.name_labels);
    controls.effect_operation = frame.effect_operation_choice("Variable effect operation", outcome.effect_operation);
    // The look changes how endings are labelled, not how they are read: read_rule_outcome() is not
    // told of it, so the entries must keep the same positions either way.
    controls.ending = frame.choice_field("Optional immediate ending", ending_entries(project, look.ending_types),
                                         at.ending, "Optional immediate ending", look.name_labels);
    return controls;
}

TadsRuleOutcome read_rule_outcome(const RuleOutcomeControls& controls, const TadsProject& project) {
    TadsRuleOutcome outcome = outcome_at(project, {
                                   .condition_variable = controls.condition_variable->GetSelection(),
                                   .condition_value = controls.condition_value->GetValue(),
                                   .effect_variable = controls.effect_variable->GetSelection(),
                                   .effect_operation = controls.effect_operation->GetSelection(),
                                   .ending = controls.ending->GetSelection(),
                               });
    check_variable_effect(project.variables, outcome.effect_variable, outcome.effect_operation,
                          utf8_text(controls.effect_operation->GetName()));
    return outcome;
}

std::string stripped_text(const wxTextCtrl* field) { return text::strip(utf8_text(field->GetValue())); }

std::string stripped_or(const wxTextCtrl* field, std::string_view fallback) {
    std::string text = stripped_text(field);
    // The fallback is returned as given, without being stripped.
    return text.empty() ? std::string(fallback) : text;
}

void select_identifier(wxChoice* choice, const std::vector<std::pair<std::string, std::string>>& pairs,
                       std::string_view identifier) {
    // Without this, an empty identifier would choose a pair whose own identifier is empty.
    if (identifier.empty()) return;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i].first == identifier) {
            // The position in pairs is used directly, so the choice must list the pairs in this
            // order with no entry before them: a match at pairs[2] selects the third entry. The
            // first of equal identifiers wins, and SetSelection() sends no selection event.
            choice->SetSelection(static_cast<int>(i));
            return;
        }
    }
}

}  // namespace quill::creator_ui::tads
