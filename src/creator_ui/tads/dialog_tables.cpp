/*
 * Turns what the dialogs hold, texts and choice positions, into records and back without touching
 * a GUI object. Positions index the same vectors and tables that filled the choices, so a list
 * reordered between filling and reading would yield a different record. Entries that cannot become
 * a record throw EntryError, while an unknown action or a reference that matches nothing settles
 * on a default.
 */
#include "creator_ui/tads/dialog_tables.h"

#include <algorithm>
#include <type_traits>

#include "creator_ui/common/project_folders.h"
#include "creator_ui/tads/source.h"
#include "util/text.h"

namespace quill::creator_ui::tads {

TadsRoom room_values(std::string_view name, std::string_view description) {
    const std::string trimmed = text::strip(name);
    if (trimmed.empty()) throw EntryError("Enter a room name.");
    TadsRoom room{.identifier = tads_identifier(trimmed, "room"), .name = trimmed};
    std::string told = text::strip(description);
    // Assigned only when text is left after stripping, since an empty string would overwrite the
    // default description of the record.
    if (!told.empty()) room.description = std::move(told);
    return room;
}

TadsVariable variable_values(std::string_view name, bool initial_value) {
    const std::string trimmed = text::strip(name);
    if (trimmed.empty()) throw EntryError("Enter a variable name.");
    std::vector<std::string> marks;
    // Goes by code point, not byte, so a character encoded in several bytes is judged and quoted
    // whole. Each refused mark is kept once, in order of first appearance: "a-b!c-" is refused for
    // - and then !.
    for (const char32_t c : text::decode(trimmed)) {
        if (text::is_alnum(c) || text::is_space(c)) continue;
        std::string mark = text::encode(c);
        if (std::find(marks.begin(), marks.end(), mark) == marks.end()) marks.push_back(std::move(mark));
    }
    if (!marks.empty())
        throw EntryError("A variable name cannot hold " + quoted_alternatives(marks) +
                         ": use letters, digits and blanks.");
    return TadsVariable{.identifier = tads_identifier(trimmed, "flag"), .name = trimmed, .initial_value = initial_value};
}

TadsConnectionValues connection_values(const std::vector<TadsRoom>& rooms, int from_position, int direction_position,
                                       int to_position, bool two_way) {
    if (rooms.size() < 2) throw EntryError("Create at least two rooms before adding a connection.");
    const TadsRoom* from = record_at(rooms, from_position);
    const TadsRoom* to = record_at(rooms, to_position);
    // The choices always hold a selection once there are rooms; should one
    // be lost, the user is asked rather than an exit guessed.
    if (!from || !to) throw EntryError("Choose the two rooms to connect.");
    // Compares identifiers rather than positions, so two entries at different positions that share
    // an identifier are refused as well as one entry picked twice.
    if (from->identifier == to->identifier) throw EntryError("Choose two different rooms.");
    const std::optional<std::string_view> direction = code_at(DIRECTIONS, direction_position);
    if (!direction) throw EntryError("Choose a direction.");
    return {from->identifier, std::string(*direction), to->identifier, two_way};
}

int to_room_position(const std::vector<TadsRoom>& rooms, std::string_view to_id) {
    // With no rooms this gives 0, which is no valid index; the size check in connection_values
    // refuses that case before the position is used.
    return preset_position(rooms, to_id, rooms.size() > 1 ? 1 : 0);
}

bool needs_secondary_target(std::string_view action) {
    return std::find(SECONDARY_INTERACTIONS.begin(), SECONDARY_INTERACTIONS.end(), action) !=
           SECONDARY_INTERACTIONS.end();
}

namespace {

// "ask_for" belongs here although it also involves an object: the character is its first
// participant, and target_candidates supplies the objects for the second.
bool is_character_action(std::string_view action) {
    return action == "talk_to" || action == "ask_for" || action == "kiss";
}

bool is_door_action(std::string_view action) { return action == "lock_with" || action == "unlock_with"; }

template <class Record>
void add_participants(std::vector<TadsParticipant>& into, const std::vector<Record>& records, std::string_view kind,
                      std::string_view object_kind = {}) {
    for (const Record& record : records) {
        // Resolved at compile time, because object_kind is read only for TadsObject; an ordinary
        // if would require that member of actors and doors too. An empty object_kind lets every
        // object through.
        if constexpr (std::is_same_v<Record, TadsObject>) {
            if (!object_kind.empty() && record.object_kind != object_kind) continue;
        }
        into.push_back({std::string(kind), record.identifier, record.name});
    }
}

template <std::size_t N, class Value>
const Value* row_of(const std::array<std::pair<std::string_view, Value>, N>& table, std::string_view code) {
    // The bindings refer to the array's own element, so the returned pointer stays good as long as
    // the table does. Iterating by value would return the address of a loop copy.
    for (const auto& [key, value] : table)
        if (key == code) return &value;
    return nullptr;
}

}  // namespace

std::vector<TadsParticipant> primary_candidates(const TadsProject& project, std::string_view action) {
    std::vector<TadsParticipant> candidates;
    if (is_character_action(action))
        add_participants(candidates, project.actors, "actor");
    else if (is_door_action(action))
        add_participants(candidates, project.doors, "door");
    else
        add_participants(candidates, project.objects, "object");
    return candidates;
}

std::vector<TadsParticipant> target_candidates(const TadsProject& project, std::string_view action) {
    std::vector<TadsParticipant> candidates;
    if (action == "show_to") {
        add_participants(candidates, project.actors, "actor");
    } else if (action == "ask_for" || is_door_action(action) || action == "pour_onto") {
        add_participants(candidates, project.objects, "object");
    } else if (action == "put_in" || action == "pour_into") {
        add_participants(candidates, project.objects, "object", "container");
    } else if (action == "put_on") {
        add_participants(candidates, project.objects, "object", "supporter");
    } else if (action == "throw_at") {
        add_participants(candidates, project.objects, "object");
        add_participants(candidates, project.actors, "actor");
    }
    // Codes that match no branch, such as "take", leave the list empty, in step with
    // needs_secondary_target being false for them. For the others an empty list means the project
    // has no fitting record.
    return candidates;
}

TadsParticipantLabels participant_labels(std::string_view action) {
    const TadsParticipantLabels* labels = row_of(TADS_PARTICIPANT_LABELS, action);
    return labels ? *labels : TadsParticipantLabels{"Object", ""};
}

std::string_view missing_primary_message(std::string_view action) {
    if (is_character_action(action)) return "Create a character for this interaction.";
    if (is_door_action(action)) return "Create a door for this interaction.";
    return "Create an object for this interaction.";
}

std::string_view missing_target_message(std::string_view action) {
    const std::string_view* message = row_of(TADS_MISSING_TARGET_MESSAGES, action);
    return message ? *message : "Choose a secondary target.";
}

void check_variable_effect(const std::vector<TadsVariable>& variables, std::string_view effect_variable,
                           std::string_view operation, std::string_view operation_field) {
    if (effect_variable.empty() || operation != "none") return;
    // Starts as the identifier, so that the message still names something when no variable in the
    // list matches; a match replaces it with the name the user knows.
    std::string name(effect_variable);
    for (const TadsVariable& variable : variables)
        if (variable.identifier == effect_variable) name = variable.name;
    throw EntryError("Choose the " + text::lower(operation_field) + " for '" + name +
                     "': Set true, Set false or Toggle; or choose No variable effect.");
}

TadsOutcomePositions outcome_positions(const TadsProject& project, const TadsRuleOutcome& outcome) {
    // A variable at index 2 opens at position 3, and outcome_at takes the 1 off again. A reference
    // that is not found opens at 0, which reads back as an empty identifier, so a stale reference
    // is dropped.
    return {
        .condition_variable = preset_position_after_none(project.variables, outcome.condition_variable),
        .condition_value = outcome.condition_value,
        .effect_variable = preset_position_after_none(project.variables, outcome.effect_variable),
        .effect_operation = code_position(EFFECT_OPERATIONS, outcome.effect_operation),
        .ending = preset_position_after_none(project.endings, outcome.ending_id),
    };
}

TadsRuleOutcome outcome_at(const TadsProject& project, const TadsOutcomePositions& positions) {
    // A choice without a selection gives -1: the identifiers are then looked up at -2 and come
    // back empty, and the operation becomes "none".
    return {
        .condition_variable = identifier_after_none(project.variables, positions.condition_variable),
        .condition_value = positions.condition_value,
        .effect_variable = identifier_after_none(project.variables, positions.effect_variable),
        .effect_operation = std::string(code_at(EFFECT_OPERATIONS, positions.effect_operation).value_or("none")),
        .ending_id = identifier_after_none(project.endings, positions.ending),
    };
}

std::vector<std::string> variable_entries(const TadsProject& project, std::string_view none_entry) {
    // The leading entry is what makes position i + 1 stand for variable i; outcome_positions and
    // outcome_at count on it.
    std::vector<std::string> entries{std::string(none_entry)};
    for (const TadsVariable& variable : project.variables) entries.push_back(variable.name);
    return entries;
}

std::vector<std::string> ending_entries(const TadsProject& project, bool with_types) {
    std::vector<std::string> entries{"No ending"};
    for (const TadsEnding& ending : project.endings)
        entries.push_back(with_types ? ending.name + " (" + ending.ending_type + ")" : ending.name);
    return entries;
}

}  // namespace quill::creator_ui::tads
