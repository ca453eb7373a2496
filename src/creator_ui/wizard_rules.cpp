/*
 * Turns what is chosen or typed in the small dialogs into the values the creator works with. The
 * functions share no state and can be called in any order; each result depends only on its
 * arguments. Unknown input gets a fallback, not an error.
 */
#include "creator_ui/wizard_rules.h"

#include <algorithm>
#include <utility>

#include "util/text.h"

namespace quill::creator_ui {

std::string project_type_for(int index) {
    switch (index) {
        case 1:
            return "tads3";
        case 2:
            return "gamebook";
        default:
            return "parser";
    }
}

std::filesystem::path project_folder_from(std::string_view text) {
    // Stripping is only for the blank test; the path keeps any outer spaces as typed.
    if (text::strip(text).empty()) return {};
    return std::filesystem::path(std::string(text));
}

std::size_t preselected_mode(std::string_view current, const std::vector<std::string>& names) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (text::equals_casefold(current, names[i])) return i;
    return 0;
}

RenameItemValues rename_values(std::string_view old_name, std::string_view new_name) {
    return {text::strip(old_name), text::strip(new_name)};
}

PuzzleChoices puzzle_choices(const std::vector<std::string>& subjects, const std::vector<std::string>& targets,
                             const std::vector<std::string>& people) {
    // The initialisers follow the field order: subject, target, location, reward.
    PuzzleChoices choices{subjects, targets, subjects, subjects};
    choices.target.insert(choices.target.end(), people.begin(), people.end());
    // The search covers names added so far, so a target listed twice enters once. Subjects {Lamp}
    // and targets {Lamp, Chest} give Lamp, Chest.
    for (const std::string& name : targets)
        if (std::find(choices.location.begin(), choices.location.end(), name) == choices.location.end())
            choices.location.push_back(name);
    return choices;
}

std::string puzzle_outcome_for(int index) {
    switch (index) {
        case 1:
            return "win";
        case 2:
            return "lose";
        default:
            return "continue";
    }
}

// These numbers must match the win and lose cases of puzzle_outcome_for.
bool puzzle_ending_message_enabled(int outcome_index) { return outcome_index == 1 || outcome_index == 2; }

std::string variable_starting_value(std::string_view kind) {
    static constexpr std::pair<std::string_view, std::string_view> VALUES[] = {
        {"Number", "0"},       {"Yes or no", "No"},      {"Room", "Starting Room"},
        {"Object", "nothing"}, {"Character", "nothing"},
    };
    for (const auto& [label, value] : VALUES)
        if (label == kind) return std::string(value);
    return {};
}

}  // namespace quill::creator_ui
