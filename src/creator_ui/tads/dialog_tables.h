#pragma once
// What the TADS item and rule dialogs share that needs no GUI: the direction
// and interaction tables, the effect operations, how a choice is preset to a
// record or code and read back, and the rules by which the dialogs' entries
// become records. The workspace window and headless tests use the same copy.
//
// Every refusal of a dialog's entries is an EntryError, so that the window
// can tell a correctable entry from any other failure.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "creator_ui/tads/model.h"
#include "util/errors.h"

namespace quill::creator_ui::tads {

// An entry the user can correct; the message says how.
class EntryError : public ValueError {
public:
    using ValueError::ValueError;
};

// ---------------------------------------------------------------- tables

using CodeLabel = std::pair<std::string_view, std::string_view>;

// The direction codes of room exits and door sides with what a choice shows,
// in the order the choices list them.
inline constexpr std::array<CodeLabel, 12> DIRECTIONS{{
    {"north", "North"},
    {"northeast", "Northeast"},
    {"east", "East"},
    {"southeast", "Southeast"},
    {"south", "South"},
    {"southwest", "Southwest"},
    {"west", "West"},
    {"northwest", "Northwest"},
    {"up", "Up"},
    {"down", "Down"},
    {"in", "In"},
    {"out", "Out"},
}};

// The interaction action codes with the entries of the interaction
// dialog's action choice, in that choice's order.
inline constexpr std::array<CodeLabel, 29> TADS_INTERACTION_TYPES{{
    {"take", "Take item"},
    {"drop", "Drop item"},
    {"open", "Open object"},
    {"close", "Close object"},
    {"eat", "Eat item"},
    {"drink", "Drink item"},
    {"wear", "Wear item"},
    {"doff", "Remove worn item"},
    {"read", "Read object"},
    {"push", "Push object"},
    {"pull", "Pull object"},
    {"turn", "Turn object"},
    {"switch_on", "Switch object on"},
    {"switch_off", "Switch object off"},
    {"listen", "Listen to object"},
    {"smell", "Smell object"},
    {"taste", "Taste object"},
    {"feel", "Feel object"},
    {"kiss", "Kiss character"},
    {"talk_to", "Talk to character"},
    {"show_to", "Show item to character"},
    {"ask_for", "Ask character for item"},
    {"put_in", "Put item in container"},
    {"put_on", "Put item on supporter"},
    {"lock_with", "Lock door with key"},
    {"unlock_with", "Unlock door with key"},
    {"throw_at", "Throw item at object or character"},
    {"pour_into", "Pour item into container"},
    {"pour_onto", "Pour item onto object"},
}};

// Actions on one object with no second participant.
inline constexpr std::array<std::string_view, 18> SINGLE_OBJECT_INTERACTIONS{
    "take", "drop", "open", "close", "eat", "drink", "wear", "doff", "read",
    "push", "pull", "turn", "switch_on", "switch_off", "listen", "smell", "taste", "feel"};
// Actions whose primary participant is a character.
inline constexpr std::array<std::string_view, 3> ACTOR_PRIMARY_INTERACTIONS{"kiss", "talk_to", "ask_for"};
// Actions that need a second participant; "ask_for" is also actor-primary.
inline constexpr std::array<std::string_view, 9> SECONDARY_INTERACTIONS{
    "show_to", "ask_for", "put_in", "put_on", "lock_with", "unlock_with", "throw_at", "pour_into", "pour_onto"};

// The operations of a variable effect with the entries of their choice.
inline constexpr std::array<CodeLabel, 4> EFFECT_OPERATIONS{{
    {"none", "Do nothing"},
    {"set_true", "Set true"},
    {"set_false", "Set false"},
    {"toggle", "Toggle"},
}};

// The labels of a table, in its order, as a choice lists them.
template <std::size_t N>
std::vector<std::string> labels_of(const std::array<CodeLabel, N>& table) {
    std::vector<std::string> labels;
    labels.reserve(N);
    for (const auto& [code, label] : table) labels.emplace_back(label);
    return labels;
}

// ---------------------------------------------------------------- presetting and reading a choice
// Positions are a choice's selections; wxNOT_FOUND is -1.

// The position of the first record whose identifier is exactly identifier,
// else fallback (an empty identifier matches nothing).
template <class Record>
int preset_position(const std::vector<Record>& records, std::string_view identifier, int fallback = 0) {
    if (!identifier.empty()) {
        for (std::size_t i = 0; i < records.size(); ++i)
            if (records[i].identifier == identifier) return static_cast<int>(i);
    }
    return fallback;
}

// The same for a choice whose position 0 is a "none" entry before the
// records: a match at record i is position i + 1, no match the "none" entry.
template <class Record>
int preset_position_after_none(const std::vector<Record>& records, std::string_view identifier) {
    const int found = preset_position(records, identifier, -1);
    return found < 0 ? 0 : found + 1;
}

// The position of code in a (code, label) table, else fallback.
template <std::size_t N>
int code_position(const std::array<CodeLabel, N>& table, std::string_view code, int fallback = 0) {
    for (std::size_t i = 0; i < N; ++i)
        if (table[i].first == code) return static_cast<int>(i);
    return fallback;
}

// The record at a selected position, or null when the position holds none
// (nothing selected, or a position past the list).
template <class Record>
const Record* record_at(const std::vector<Record>& records, int position) {
    if (position < 0 || static_cast<std::size_t>(position) >= records.size()) return nullptr;
    return &records[static_cast<std::size_t>(position)];
}

// The identifier read from a choice with a leading "none" entry: empty for
// the "none" entry or no selection, else that of record position - 1.
template <class Record>
std::string identifier_after_none(const std::vector<Record>& records, int position) {
    const Record* record = record_at(records, position - 1);
    return record ? record->identifier : std::string();
}

// The code at a selected position of a (code, label) table, nothing when
// the position holds none.
template <std::size_t N>
std::optional<std::string_view> code_at(const std::array<CodeLabel, N>& table, int position) {
    if (position < 0 || static_cast<std::size_t>(position) >= N) return std::nullopt;
    return table[static_cast<std::size_t>(position)].first;
}

// ---------------------------------------------------------------- the dialogs' answers
// Texts are taken without leading and trailing white space; the record's
// identifier is the one proposed from the name, not yet made unique.

// The answer of the connection dialog.
struct TadsConnectionValues {
    std::string from_room;  // identifier
    std::string direction;  // a DIRECTIONS code
    std::string to_room;    // identifier
    bool two_way = true;    // whether the reverse exit is wanted too

    bool operator==(const TadsConnectionValues&) const = default;
};

// A room without exits; an empty description becomes the record's default.
// Refuses an empty name.
TadsRoom room_values(std::string_view name, std::string_view description);

// A boolean variable. Refuses an empty name, and a name holding anything
// but letters, digits and blanks, with a sentence naming each mark.
TadsVariable variable_values(std::string_view name, bool initial_value);

// The connection read from the selected positions of the two room choices
// (over rooms) and the direction choice (over DIRECTIONS). Refuses fewer
// than two rooms, and two rooms of one identifier.
TadsConnectionValues connection_values(const std::vector<TadsRoom>& rooms, int from_position, int direction_position,
                                       int to_position, bool two_way);

// Where the connection dialog's "To room" choice starts: on the first room
// whose identifier is to_id, else on the second room, or the first when
// there is only one.
int to_room_position(const std::vector<TadsRoom>& rooms, std::string_view to_id);

// ---------------------------------------------------------------- interaction participants

// One entry of a participant choice: the record's kind ("actor", "door" or
// "object"), identifier and name, which the choice shows. The kind is
// carried along, never stored.
struct TadsParticipant {
    std::string kind;
    std::string identifier;
    std::string name;

    bool operator==(const TadsParticipant&) const = default;
};

// The labels above the two participant choices.
struct TadsParticipantLabels {
    std::string_view primary;
    std::string_view secondary;  // empty for an action without a second participant

    bool operator==(const TadsParticipantLabels&) const = default;
};

// The actions whose labels differ from those of an action on one object.
inline constexpr std::array<std::pair<std::string_view, TadsParticipantLabels>, 11> TADS_PARTICIPANT_LABELS{{
    {"kiss", {"Character", ""}},
    {"talk_to", {"Character", ""}},
    {"show_to", {"Item to show", "Character to show it to"}},
    {"ask_for", {"Character to ask", "Item to ask for"}},
    {"put_in", {"Item to put", "Container"}},
    {"put_on", {"Item to put", "Supporter"}},
    {"lock_with", {"Door to lock", "Key"}},
    {"unlock_with", {"Door to unlock", "Key"}},
    {"throw_at", {"Item to throw", "Target"}},
    {"pour_into", {"Item to pour", "Container"}},
    {"pour_onto", {"Item to pour", "Target object"}},
}};

// What the user is told when an action's second participant is missing.
inline constexpr std::array<CodeLabel, 9> TADS_MISSING_TARGET_MESSAGES{{
    {"show_to", "Create and choose a character."},
    {"ask_for", "Create and choose an item."},
    {"put_in", "Create a container object."},
    {"put_on", "Create a supporter object."},
    {"lock_with", "Create and choose a key object."},
    {"unlock_with", "Create and choose a key object."},
    {"throw_at", "Create and choose a target."},
    {"pour_into", "Create a container object."},
    {"pour_onto", "Create and choose a target object."},
}};

// Whether an action takes a second participant.
bool needs_secondary_target(std::string_view action);

// The records an action may act on, in the project's order: characters for
// the character actions, doors for the lock actions, objects otherwise.
std::vector<TadsParticipant> primary_candidates(const TadsProject& project, std::string_view action);
// The records an action's second participant may be; none for an action
// without one. "throw_at" offers the objects, then the characters.
std::vector<TadsParticipant> target_candidates(const TadsProject& project, std::string_view action);
// The action's labels; "Object" and no secondary label for an action
// without a row, unknown codes included.
TadsParticipantLabels participant_labels(std::string_view action);
// The refusal when an action has no first participant to act on.
std::string_view missing_primary_message(std::string_view action);
// The refusal when an action's second participant is missing; "Choose a
// secondary target." for an action without a row.
std::string_view missing_target_message(std::string_view action);

// ---------------------------------------------------------------- rule outcome block
// The optional tail of verbs, give rules and interactions: a variable that
// must have a value, an effect on a variable and an ending.

struct TadsRuleOutcome {
    std::string condition_variable{};  // identifier; empty for none
    bool condition_value = true;
    std::string effect_variable{};           // identifier; empty for none
    std::string effect_operation = "none";  // a TadsEffectOperation code
    std::string ending_id{};                 // identifier; empty for none

    bool operator==(const TadsRuleOutcome&) const = default;
};

// The block's selections. The variable and ending choices hold a "none"
// entry first, so a record's position is one more than its index.
struct TadsOutcomePositions {
    int condition_variable = 0;
    bool condition_value = true;
    int effect_variable = 0;
    int effect_operation = 0;
    int ending = 0;

    bool operator==(const TadsOutcomePositions&) const = default;
};

template <class Rule>
TadsRuleOutcome outcome_of(const Rule& rule) {
    return {rule.condition_variable, rule.condition_value, rule.effect_variable, rule.effect_operation,
            rule.ending_id};
}

template <class Rule>
void set_outcome(Rule& rule, TadsRuleOutcome outcome) {
    rule.condition_variable = std::move(outcome.condition_variable);
    rule.condition_value = outcome.condition_value;
    rule.effect_variable = std::move(outcome.effect_variable);
    rule.effect_operation = std::move(outcome.effect_operation);
    rule.ending_id = std::move(outcome.ending_id);
}

// Refuses a variable chosen for an effect whose operation is left at "Do
// nothing": that effect would do nothing without a word. operation_field is
// the accessible name of the operation's choice, which the refusal names so
// that the focus goes there.
void check_variable_effect(const std::vector<TadsVariable>& variables, std::string_view effect_variable,
                           std::string_view operation, std::string_view operation_field);

// Where the block opens for a stored outcome: a reference to a record that
// is gone, or an operation not in the table, opens on the first entry.
TadsOutcomePositions outcome_positions(const TadsProject& project, const TadsRuleOutcome& outcome);
// The outcome the selections stand for; no selection, or one past the
// lists, reads as none, so reading never fails.
TadsRuleOutcome outcome_at(const TadsProject& project, const TadsOutcomePositions& positions);

// The entries of a variable choice: none_entry, then every variable's name.
std::vector<std::string> variable_entries(const TadsProject& project, std::string_view none_entry);
// The entries of the ending choice: "No ending", then every ending's name,
// followed by its type in parentheses when with_types.
std::vector<std::string> ending_entries(const TadsProject& project, bool with_types);

// ---------------------------------------------------------------- ending and verb choices

// The types of an ending with the entries of their choice.
inline constexpr std::array<CodeLabel, 2> TADS_ENDING_TYPES{{{"win", "Win"}, {"loss", "Loss"}}};

// What ends the game, with the entries of the trigger choice.
inline constexpr std::array<CodeLabel, 4> TADS_TRIGGER_KINDS{{
    {"room", "Player is in a room"},
    {"object", "Player is carrying an object"},
    {"actor", "Player is with a character"},
    {"variable", "Boolean variable has a value"},
}};

// What a custom verb acts on, with the entries of its choice.
inline constexpr std::array<CodeLabel, 3> TADS_TARGET_KINDS{{
    {"none", "No target"},
    {"object", "Specific object"},
    {"actor", "Specific character"},
}};

// The (identifier, name) pairs behind a choice that lists records by name.
template <class Record>
std::vector<std::pair<std::string, std::string>> identifier_name_pairs(const std::vector<Record>& records) {
    std::vector<std::pair<std::string, std::string>> pairs;
    pairs.reserve(records.size());
    for (const Record& record : records) pairs.emplace_back(record.identifier, record.name);
    return pairs;
}

}  // namespace quill::creator_ui::tads
