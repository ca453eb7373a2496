#pragma once
// The decisions of the creator's small dialogs, kept apart from their layout
// so that they can be checked without a display. Nothing here touches wx.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill::creator_ui {

// The index of the first of names equal to current under full Unicode case
// folding, with no trimming; 0 when none is.
std::size_t preselected_mode(std::string_view current, const std::vector<std::string>& names);

// The two names of a rename, in this order.
struct RenameItemValues {
    std::string old_name;
    std::string new_name;
    bool operator==(const RenameItemValues&) const = default;
};

// The two names as typed, with white space removed at both ends only.
RenameItemValues rename_values(std::string_view old_name, std::string_view new_name);

// The object wizard's kind-specific controls, enabled or not.
struct ObjectControls {
    bool portable = false;  // "The object can be carried"
    bool openable = false;
    bool container_state = false;
    bool switched_on = false;
    bool unlocks = false;
    bool backdrop_everywhere = false;
    bool operator==(const ObjectControls&) const = default;
};

// What choosing the object kind at index (0 ordinary thing to 7 backdrop)
// does: which controls are enabled, and the tick to give "The object can be
// carried", or none to leave the author's. A backdrop is never carried; the
// tick comes back only when the box was disabled (by a backdrop) before the
// change, so moving between the other kinds keeps an untick. An index outside
// 0 to 7 counts as an ordinary thing.
struct ObjectKindRule {
    ObjectControls enabled;
    std::optional<bool> portable_tick;
    bool operator==(const ObjectKindRule&) const = default;
};
ObjectKindRule object_kind_rule(int index, bool portable_was_disabled);

// The kind word object_source takes for the kind at index: "thing",
// "container", "supporter", "wearable", "edible", "device", "key" or
// "backdrop"; "thing" outside 0 to 7.
std::string object_kind_word(int index);

// The index among labels of a character's kind, matched under full case
// folding without trimming; an empty kind is "person"; 0 when none matches.
std::size_t character_kind_index(std::string_view kind, const std::vector<std::string>& labels);

// The conversation mode at index: "ask", "tell" or "both"; "ask" outside 0 to 2.
std::string conversation_mode_word(int index);

// The verb wizard's two controls that its choices enable.
struct VerbControls {
    bool people_only = false;     // only with a target
    bool ending_message = false;  // only when the story is won or lost
    bool operator==(const VerbControls&) const = default;
};

// For the target at target_index (0 one thing, 1 nothing) and the outcome at
// outcome_index (0 continue, 1 win, 2 lose).
VerbControls verb_controls(int target_index, int outcome_index);

// "one thing" for index 0, otherwise "nothing".
std::string verb_target_word(int index);

// Whether the answer asks for a person: a tick counts only with a target,
// so that a box disabled with its tick still on asks for nothing.
bool verb_people_only(bool ticked, int target_index);

// "continue", "win" or "lose"; "continue" outside 0 to 2.
std::string verb_outcome_word(int index);
// The puzzle wizard's offers: the subject and reward lists are the subjects
// as given, the target list the targets followed by the people, and the
// location list the subjects followed by each target that the list does not
// already hold. Names are compared exactly; nothing is sorted or folded.
struct PuzzleChoices {
    std::vector<std::string> subject;
    std::vector<std::string> target;
    std::vector<std::string> location;
    std::vector<std::string> reward;
    bool operator==(const PuzzleChoices&) const = default;
};

PuzzleChoices puzzle_choices(const std::vector<std::string>& subjects, const std::vector<std::string>& targets,
                             const std::vector<std::string>& people);

// The outcome the puzzle generator takes for the outcome chosen at index:
// "continue" for 0, "win" for 1, "lose" for 2, and "continue" for anything
// else, none chosen included.
std::string puzzle_outcome_for(int index);

// Whether the ending message is asked for: only for a win or a loss.
bool puzzle_ending_message_enabled(int outcome_index);

// The starting value the variable wizard puts in for a kind, by its exact
// label: "0" for "Number", "No" for "Yes or no", "Starting Room" for "Room",
// "nothing" for "Object" and "Character", and nothing for the other kinds and
// for any text that is no label.
std::string variable_starting_value(std::string_view kind);

}  // namespace quill::creator_ui
