/*
 * Edits one interaction rule in a dialog. The constructor builds the rows from a stored
 * interaction or from defaults, leaving the two participant choices empty until
 * _refresh_participants fills them for the chosen action. Choosing another action runs that
 * refresh again, and values() turns the fields back into a record or throws EntryError. The
 * refresh and values() share primary_items and target_items, which must hold the same records in
 * the same order as the two choices, because a selection is read back as an index into them.
 */
#include "creator_ui/tads/interaction_dialog.h"

#include <wx/stattext.h>

#include "creator_ui/tads/dialogs_frame.h"
#include "creator_ui/tads/source.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::tads {
namespace {

// Used at both ends: it fills the failure field of a new interaction, and values() falls back on
// it when that field is left blank.
constexpr std::string_view DEFAULT_FAILURE = "You can't do that yet.";

// Refills choice with the candidates' names and chooses the one with
// identifier, else the first; Set leaves nothing chosen, so this always
// chooses again.
void fill(wxChoice* choice, const std::vector<TadsParticipant>& candidates, const std::string& identifier) {
    wxArrayString entries;
    for (const TadsParticipant& candidate : candidates) entries.Add(wx_text(candidate.name));
    choice->Set(entries);
    // With no candidates the choice stays unselected, which chosen_of later reports as null, so
    // values() can refuse with a message suited to the action.
    if (candidates.empty()) return;
    int chosen = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // An empty identifier means no preference and matches nothing. With candidates lamp, key
        // and box, asking for key stops at index 1, while asking for a record that is not listed
        // leaves index 0.
        if (!identifier.empty() && candidates[i].identifier == identifier) {
            chosen = static_cast<int>(i);
            break;
        }
    }
    choice->SetSelection(chosen);
}

// Shows text on a label and lets it be heard as shown.
void relabel(wxStaticText* label, std::string_view text) {
    label->SetLabel(wx_text(text));
    platform::set_accessible_name(label, std::string(text));
}

// The record behind the choice's selection, or null when nothing is selected or the position lies
// past the list. The pointer leads into items, so it must not be kept across a refresh, which
// replaces those vectors.
const TadsParticipant* chosen_of(const std::vector<TadsParticipant>& items, const wxChoice* choice) {
    const int position = choice->GetSelection();
    if (position < 0 || static_cast<std::size_t>(position) >= items.size()) return nullptr;
    return &items[static_cast<std::size_t>(position)];
}

}  // namespace

TadsInteractionDialog::TadsInteractionDialog(wxWindow* parent, const TadsProject& project,
                                             const std::optional<TadsInteraction>& interaction)
    : wxDialog(parent, wxID_ANY, "Interaction"), _project(project) {
    TadsInteraction shown = interaction.value_or(TadsInteraction{});
    // Applies to a new interaction alone; a stored one opens with its own failure text, even an
    // empty one.
    if (!interaction) shown.failure_text = std::string(DEFAULT_FAILURE);
    DialogFrame frame(this, "TADS interaction", 5);
    name = frame.text_field("Interaction name", shown.name, {}, true);
    action = frame.choice_field("Action", labels_of(TADS_INTERACTION_TYPES),
                                code_position(TADS_INTERACTION_TYPES, shown.action_type), {}, true);
    action->Bind(wxEVT_CHOICE, &TadsInteractionDialog::_action_changed, this);
    primary = frame.choice_field("Primary item", {}, wxNOT_FOUND, {}, true);
    // The label must be fetched before the next field is added, while the frame's last label still
    // belongs to this row. The refresh needs it to rename the row.
    primary_label = frame.last_label();
    target = frame.choice_field("Secondary target", {}, wxNOT_FOUND, {}, true);
    target_label = frame.last_label();
    success = frame.text_field("Success text, optional", shown.success_text, "Success text", true);
    failure = frame.text_field("Failure text, used when the condition or selected pairing is not valid",
                               shown.failure_text, "Failure text", true);
    _outcome = add_rule_outcome(frame, project, outcome_of(shown),
                                {.effect_label = "Boolean variable effect", .ending_types = false, .name_labels = true});
    cond = _outcome.condition_variable;
    cond_value = _outcome.condition_value;
    effect = _outcome.effect_variable;
    operation = _outcome.effect_operation;
    ending = _outcome.ending;
    // The first callback runs values() for its refusals and drops the record. The second holds the
    // local variable shown by reference, so it may run during this constructor but must not be
    // kept for later.
    frame.finish(name, [this] { values(); },
                 [this, &shown] { _refresh_participants(shown.object_id, shown.target_id); });
}

std::string TadsInteractionDialog::_action_type() const {
    // Without a usable selection this gives the first action in the table, so the code passed on
    // to the participant lookups is never empty for want of a choice.
    return std::string(code_at(TADS_INTERACTION_TYPES, action->GetSelection()).value_or(TADS_INTERACTION_TYPES[0].first));
}

std::vector<TadsParticipant> TadsInteractionDialog::_primary_candidates(std::string_view action_type) const {
    return primary_candidates(_project, action_type);
}

std::vector<TadsParticipant> TadsInteractionDialog::_target_candidates(std::string_view action_type) const {
    return target_candidates(_project, action_type);
}

TadsParticipantLabels TadsInteractionDialog::_labels_for(std::string_view action_type) const {
    return participant_labels(action_type);
}

void TadsInteractionDialog::_refresh_participants(const std::string& primary_id, const std::string& target_id) {
    const std::string code = _action_type();
    // Both lists are replaced before the choices are refilled from them, which keeps position i in
    // a choice on record i in its list.
    primary_items = _primary_candidates(code);
    target_items = _target_candidates(code);
    const TadsParticipantLabels labels = _labels_for(code);
    relabel(primary_label, labels.primary);
    fill(primary, primary_items, primary_id);
    const bool needs_target = needs_secondary_target(code);
    // An action without a second participant has no label for it, so the hidden row gets a plain
    // name instead of a blank one.
    relabel(target_label, labels.secondary.empty() ? std::string_view("Secondary target") : labels.secondary);
    target->Show(needs_target);
    target_label->Show(needs_target);
    fill(target, target_items, target_id);
    Layout();
    // Fitting alone would stop at the smallest size set when the dialog was
    // first fitted, with every row shown.
    GetSizer()->SetSizeHints(this);
}

void TadsInteractionDialog::_action_changed(wxCommandEvent&) { _refresh_participants(); }

TadsInteraction TadsInteractionDialog::values() const {
    const std::string stripped_name = stripped_text(name);
    if (stripped_name.empty()) throw EntryError("Enter an interaction name.");
    const std::string code = _action_type();
    const TadsParticipant* first = chosen_of(primary_items, primary);
    if (!first) throw EntryError(std::string(missing_primary_message(code)));
    std::string target_id;
    // The hidden target choice can still hold a selection, so the action decides whether it is
    // read. For an action with one participant, target_id stays empty.
    if (needs_secondary_target(code)) {
        const TadsParticipant* second = chosen_of(target_items, target);
        if (!second) throw EntryError(std::string(missing_target_message(code)));
        // Identifiers are compared, not positions: the two lists are built separately, and one
        // record may stand at different places in them.
        if (second->identifier == first->identifier)
            throw EntryError("The primary item and secondary target must be different.");
        target_id = second->identifier;
    }
    // The identifier is proposed anew from the name, even for an interaction opened for editing;
    // its earlier identifier is not carried over.
    TadsInteraction made{
        .identifier = tads_identifier(stripped_name, "interaction"),
        .name = stripped_name,
        .action_type = code,
        .object_id = first->identifier,
        .target_id = target_id,
        .success_text = stripped_text(success),
        .failure_text = stripped_or(failure, DEFAULT_FAILURE),
    };
    // The condition, effect and ending are read through _outcome, the same block the constructor
    // filled from outcome_of.
    set_outcome(made, read_rule_outcome(_outcome, _project));
    return made;
}

}  // namespace quill::creator_ui::tads
