#pragma once
// The rules by which the object, character, topic, door and timed event
// dialogs turn what was entered into a record, with the tables their choices
// show. The dialogs hand over texts as typed and the selected positions of
// their choices; everything here is free of the GUI so that headless tests
// reach the same rules.
//
// Each answer is the record with its identifier proposed from the entries,
// not yet made unique; texts are taken without the white space around them.
// A refusal is an EntryError whose message says what to correct.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "creator_ui/tads/dialog_tables.h"
#include "creator_ui/tads/model.h"

namespace quill::creator_ui::tads {

// The object types with the entries of their choice, in its order.
inline constexpr std::array<CodeLabel, 4> OBJECT_KINDS{{
    {"thing", "Thing"},
    {"scenery", "Scenery"},
    {"container", "Container"},
    {"supporter", "Supporter"},
}};

// The two kinds of conversation topic with the entries of their choice.
inline constexpr std::array<CodeLabel, 2> TOPIC_KINDS{{
    {"ask", "Ask about"},
    {"tell", "Tell about"},
}};

// The least and the most turns a timed event may wait.
inline constexpr int EVENT_TURNS_MINIMUM = 1;
inline constexpr int EVENT_TURNS_MAXIMUM = 100000;

// The names of records as a choice lists them, in list order.
template <class Record>
std::vector<std::string> names_of(const std::vector<Record>& records) {
    std::vector<std::string> names;
    names.reserve(records.size());
    for (const Record& record : records) names.push_back(record.name);
    return names;
}

// Where a choice over records starts: the preset position, or nothing
// selected when there are no records.
template <class Record>
int selection_over(const std::vector<Record>& records, int position) {
    return records.empty() ? -1 : position;
}

// A leading "the", "a" or "an" (in any letter case) is no part of an
// object's or a door's name, nor of its identifier.
// Refuses an empty name first, then no rooms; an empty description becomes
// the record's default. location_position and kind_position are the
// selections of the room and type choices (an unknown type reads as a thing).
TadsObject object_values(const std::vector<TadsRoom>& rooms, std::string_view name, std::string_view description,
                         int location_position, bool portable, int kind_position, bool openable,
                         bool initially_open);

// Refuses an empty name first, then no rooms; an empty description,
// greeting or response becomes the record's default.
TadsActor actor_values(const std::vector<TadsRoom>& rooms, std::string_view name, std::string_view description,
                       int location_position, std::string_view greeting, std::string_view response);

// Refuses no characters, then empty topic words, then an empty response.
// The identifier comes from the character's name, the kind code and the
// first topic word; the topic words are kept as typed inside.
TadsTopic topic_values(const std::vector<TadsActor>& actors, int actor_position, int kind_position,
                       std::string_view keywords, std::string_view response);

// Refuses fewer than two rooms, then an empty name, then one room (by
// identifier) on both sides. key_position 0 is "No key".
TadsDoor door_values(const std::vector<TadsRoom>& rooms, const std::vector<TadsObject>& objects,
                     std::string_view name, int room_a_position, int direction_a_position, int room_b_position,
                     int direction_b_position, bool locked, int key_position, bool initially_open);

// The accessible name of the timed event dialog's operation choice.
inline constexpr std::string_view EVENT_OPERATION_FIELD = "Event variable operation";

// Refuses an empty name, then a variable effect whose operation is "Do
// nothing" (check_variable_effect). variable_position 0 is "No variable
// effect"; the event always happens once only.
TadsEvent event_values(const std::vector<TadsVariable>& variables, std::string_view name, int turns,
                       std::string_view message, int variable_position, int operation_position);

// The turns a stored event opens with: at least the minimum.
int event_turns_preset(int turns);

}  // namespace quill::creator_ui::tads
