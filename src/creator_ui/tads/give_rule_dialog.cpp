/*
 * Edits one rule for giving an object to a character. The constructor fills the choices from the
 * project's lists and adds the shared outcome block; values() turns selections back into
 * identifiers by position, so those lists must not change while the dialog is open. It refuses
 * unusable input with EntryError, and finish is given a closure that calls it.
 */
#include "creator_ui/tads/give_rule_dialog.h"

#include <string>
#include <vector>

#include <wx/choice.h>

#include "creator_ui/tads/dialog_tables.h"
#include "creator_ui/tads/dialogs_frame.h"
#include "creator_ui/tads/source.h"

namespace quill::creator_ui::tads {
namespace {

template <class Record>
std::vector<std::string> names_of(const std::vector<Record>& records) {
    // Keeps the records' order and skips none, so that entry n of a choice is record n when
    // values() looks it up.
    std::vector<std::string> names;
    names.reserve(records.size());
    for (const Record& record : records) names.push_back(record.name);
    return names;
}

}  // namespace

TadsGiveRuleDialog::TadsGiveRuleDialog(wxWindow* parent, const TadsProject& project,
                                       const std::optional<TadsGiveRule>& rule)
    : wxDialog(parent, wxID_ANY, "Give item to character"), _project(project) {
    // A new rule shows whatever TadsGiveRule's own defaults are, so new and stored rules share one
    // path through the fields.
    const TadsGiveRule shown = rule.value_or(TadsGiveRule{});
    DialogFrame frame(this, "TADS give item interaction", 5);
    name = frame.text_field("Interaction name", shown.name);
    // An empty list leaves its choice without a selection.
    item = frame.choice_field("Item to give", names_of(project.objects), preset_position(project.objects, shown.object_id));
    actor = frame.choice_field("Character receiving it", names_of(project.actors),
                               preset_position(project.actors, shown.actor_id));
    success = frame.text_field("Success text", shown.success_text);
    failure = frame.text_field("Failure text", shown.failure_text);
    _outcome = add_rule_outcome(frame, project, outcome_of(shown), {.effect_label = "Boolean variable effect"});
    // These public pointers name the same controls as _outcome, not second ones: values() reads
    // the block through _outcome and sees what was set through either.
    condition_variable = _outcome.condition_variable;
    condition_value = _outcome.condition_value;
    effect_variable = _outcome.effect_variable;
    effect_operation = _outcome.effect_operation;
    ending = _outcome.ending;
    frame.finish(name, [this] { values(); });
}

TadsGiveRule TadsGiveRuleDialog::values() const {
    // The empty lists are refused first, since no name the user types could make the rule complete
    // without an object and a character.
    if (_project.objects.empty()) throw EntryError("Create an object before adding a give interaction.");
    if (_project.actors.empty()) throw EntryError("Create a character before adding a give interaction.");
    const std::string stripped_name = stripped_text(name);
    if (stripped_name.empty()) throw EntryError("Enter an interaction name.");
    const TadsObject* object = record_at(_project.objects, item->GetSelection());
    const TadsActor* character = record_at(_project.actors, actor->GetSelection());
    // Both choices hold a selection while their lists have records; should
    // one be lost, the user is asked rather than a record guessed.
    if (!object) throw EntryError("Choose the item to give.");
    if (!character) throw EntryError("Choose the character receiving it.");
    TadsGiveRule rule{
        .identifier = tads_identifier(stripped_name, "giveRule"),
        .name = stripped_name,
        .object_id = object->identifier,
        .actor_id = character->identifier,
        .success_text = stripped_or(success, "They accept it."),
        .failure_text = stripped_or(failure, "They don't want that."),
    };
    // Read after the checks above, so their messages come before anything the outcome block might
    // raise, and rule already has its own fields when the outcome is added.
    set_outcome(rule, read_rule_outcome(_outcome, _project));
    return rule;
}

}  // namespace quill::creator_ui::tads
