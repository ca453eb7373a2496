#pragma once
// The decisions of the creator's small dialogs, kept apart from their layout
// so that they can be checked without a display. Nothing here touches wx.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quill::creator_ui {

// The kind of project made for the story type at index of the new-project
// dialog's radio box: "parser", "tads3" or "gamebook"; "parser" for any index
// outside 0 to 2, none chosen included.
std::string project_type_for(int index);

// The folder typed into the new-project dialog as a path, not validated. An
// empty or blank field gives an empty path rather than ".", so that the
// project is never made in whatever folder the program was started from; a
// relative folder stays relative.
std::filesystem::path project_folder_from(std::string_view text);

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
