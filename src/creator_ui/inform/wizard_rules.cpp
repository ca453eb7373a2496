/*
 * Answers the dialogs' questions as plain functions from list indexes and texts to words, flags
 * and lists. No state is kept between calls: whatever a rule needs to know about the earlier
 * choice is passed in. An index outside a list, such as a negative one, falls back to a default
 * instead of failing.
 */
#include "creator_ui/inform/wizard_rules.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "util/text.h"

namespace quill::creator_ui {

std::size_t preselected_mode(std::string_view current, const std::vector<std::string>& names) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (text::equals_casefold(current, names[i])) return i;
    // Also the answer for an empty list, so a caller must not take 0 as proof that names[0]
    // exists.
    return 0;
}

RenameItemValues rename_values(std::string_view old_name, std::string_view new_name) {
    return {text::strip(old_name), text::strip(new_name)};
}

ObjectKindRule object_kind_rule(int index, bool portable_was_disabled) {
    constexpr int CONTAINER = 1, DEVICE = 5, KEY = 6, BACKDROP = 7;
    ObjectKindRule rule;
    rule.enabled.portable = index != BACKDROP;
    rule.enabled.openable = rule.enabled.container_state = index == CONTAINER;
    rule.enabled.switched_on = index == DEVICE;
    rule.enabled.unlocks = index == KEY;
    rule.enabled.backdrop_everywhere = index == BACKDROP;
    // With neither branch taken the tick stays unset, which means leave the box alone. Going from
    // backdrop (7) to container (1) finds the box disabled and ticks it again; going from
    // container to device (5) sets nothing, so an untick survives.
    if (index == BACKDROP)
        rule.portable_tick = false;
    else if (portable_was_disabled)
        rule.portable_tick = true;
    return rule;
}

namespace {

// The word at index of words, or the first outside them.
std::string word_at(int index, std::initializer_list<const char*> words) {
    // The size is cast to int because comparing a negative index with an unsigned size would turn
    // it into a huge number. The list must hold at least one word, since index 0 is read as the
    // fallback.
    if (index < 0 || index >= static_cast<int>(words.size())) index = 0;
    return *(words.begin() + index);
}

}  // namespace

std::string object_kind_word(int index) {
    return word_at(index, {"thing", "container", "supporter", "wearable", "edible", "device", "key", "backdrop"});
}

std::size_t character_kind_index(std::string_view kind, const std::vector<std::string>& labels) {
    return preselected_mode(kind.empty() ? std::string_view("person") : kind, labels);
}

std::string conversation_mode_word(int index) { return word_at(index, {"ask", "tell", "both"}); }

VerbControls verb_controls(int target_index, int outcome_index) {
    // Target index 0 is the one that means "one thing" in verb_target_word and verb_people_only as
    // well; the three must change together.
    return {target_index == 0, outcome_index == 1 || outcome_index == 2};
}

std::string verb_target_word(int index) { return index == 0 ? "one thing" : "nothing"; }

bool verb_people_only(bool ticked, int target_index) { return ticked && target_index == 0; }

std::string verb_outcome_word(int index) { return word_at(index, {"continue", "win", "lose"}); }

PuzzleChoices puzzle_choices(const std::vector<std::string>& subjects, const std::vector<std::string>& targets,
                             const std::vector<std::string>& people) {
    // The braces fill the members in declaration order: subject, target, location, reward.
    // Location starts as the subjects and grows below.
    PuzzleChoices choices{subjects, targets, subjects, subjects};
    choices.target.insert(choices.target.end(), people.begin(), people.end());
    // The search runs over the growing list, so a repeated target is added once: subjects {Lamp}
    // and targets {Door, Lamp, Door} give {Lamp, Door}. Repeats among the subjects themselves
    // stay.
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
