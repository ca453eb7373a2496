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

// A boolean variable. Refuses an empty name.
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

}  // namespace quill::creator_ui::tads
