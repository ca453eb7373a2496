#pragma once
// What the story logic editor and its condition and consequence dialogs
// decide, kept apart from their controls: the row texts of the two lists, the
// list operations with the row that stays selected, the names each field
// offers, and how an existing condition or consequence fills its dialog.
// Pure functions; nothing here trims or checks the author's texts (the event
// writer does, when the event becomes Inform text).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "creator_ui/inform/logic_blocks.h"

namespace quill::creator_ui::logic_editor {

// No selected row, as a list box reports it.
inline constexpr int NO_ROW = -1;

// How a condition joins the one before it, in the order offered.
extern const std::vector<std::string> CONNECTORS;

// ---------------------------------------------------------------- row texts

// Connector, left value, operator and right value, each trimmed and left out
// when empty, joined by single spaces. The first condition's connector joins
// it to nothing and is left out too.
std::string _condition_label(const RuleCondition& condition, bool first = false);

// The type, target and value that are not empty, joined by ", ".
std::string _action_label(const RuleAction& action);

// The rows of the conditions, the first without its connector.
std::vector<std::string> condition_rows(const std::vector<RuleCondition>& conditions);
std::vector<std::string> action_rows(const std::vector<RuleAction>& actions);

// What an add tells: "Added consequence: " and the new row's text, closed by
// a full stop unless the row ends a sentence itself ("Say message, Hello.").
std::string added_line(std::string_view what, const std::string& row);

// ---------------------------------------------------------------- list operations
// Each takes the working list and the selected row (NO_ROW for none), changes
// the list, and returns the row to select afterwards. A row outside the list
// counts as none and changes nothing.

template <class T>
bool valid_row(const std::vector<T>& list, int row) {
    return row >= 0 && row < static_cast<int>(list.size());
}

template <class T>
int _append(std::vector<T>& list, T item) {
    list.push_back(std::move(item));
    return NO_ROW;
}

template <class T>
int _replace(std::vector<T>& list, int row, T item) {
    if (!valid_row(list, row)) return NO_ROW;
    list[static_cast<std::size_t>(row)] = std::move(item);
    return row;
}

template <class T>
int _remove(std::vector<T>& list, int row) {
    if (valid_row(list, row)) list.erase(list.begin() + row);
    return NO_ROW;
}

// The first row stays where it is, still selected.
template <class T>
int _up(std::vector<T>& list, int row) {
    if (!valid_row(list, row)) return NO_ROW;
    if (row == 0) return row;
    std::swap(list[static_cast<std::size_t>(row) - 1], list[static_cast<std::size_t>(row)]);
    return row - 1;
}

// The last row stays where it is, still selected.
template <class T>
int _down(std::vector<T>& list, int row) {
    if (!valid_row(list, row)) return NO_ROW;
    if (row + 1 == static_cast<int>(list.size())) return row;
    std::swap(list[static_cast<std::size_t>(row)], list[static_cast<std::size_t>(row) + 1]);
    return row + 1;
}

// Whether the condition being added (editing NO_ROW) or edited at row editing
// is, or will become, the event's first, whose connector is never used.
bool _first(const std::vector<RuleCondition>& conditions, int editing);

// ---------------------------------------------------------------- the event form

// Replaces name, event, subject, custom heading, conditions and consequences
// of form with those of the template's event, whatever was there. Passes on
// template_rule's refusal, and then changes nothing.
void _apply_template(ManagedLogicRule& form, std::string_view label, const TemplateNames& names);

// The index of the entry equal to text when letter case is ignored, as the
// toolkit's choice matches a text; NO_ROW for none.
int choice_index(const std::vector<std::string>& entries, std::string_view text);

// The entry of "When this happens" for a stored event type: its own, else the first.
int event_index(std::string_view event_type);

// What the subject box offers: rooms, objects, then people, as given.
std::vector<std::string> subject_names(const std::vector<std::string>& rooms, const std::vector<std::string>& objects,
                                       const std::vector<std::string>& people);

// What both value boxes of the condition dialog offer: variables, rooms,
// objects, then people, as given (duplicates stay).
std::vector<std::string> condition_values(const std::vector<std::string>& variables,
                                          const std::vector<std::string>& rooms,
                                          const std::vector<std::string>& objects,
                                          const std::vector<std::string>& people);

// What the consequence dialog's target box offers: the four lists together
// without exact duplicates, in case-folded order (names that fold alike stand
// side by side, in their own order). People are not targets.
std::vector<std::string> target_names(const std::vector<std::string>& variables,
                                      const std::vector<std::string>& rooms,
                                      const std::vector<std::string>& objects,
                                      const std::vector<std::string>& scenes);

// ---------------------------------------------------------------- the two dialogs' fields

// The condition dialog's controls: entry indexes into CONNECTORS and
// CONDITION_OPERATORS, the two value texts, and whether the connector can be
// changed (not on the first condition, which still shows its own).
struct ConditionFields {
    int connector = 0;
    std::string left{};
    int op = 0;
    std::string right{};
    bool connector_enabled = true;

    bool operator==(const ConditionFields&) const = default;
};

// A new condition: "and", empty values, "equals". A stored text that matches
// no entry keeps that default.
ConditionFields condition_fields(const std::optional<RuleCondition>& condition, bool first);

// The answer of the controls, with each chosen entry as the table writes it;
// no connector reads as "and", no operator as empty.
RuleCondition condition_answer(const ConditionFields& fields);

// The consequence dialog's controls: an entry index into ACTION_TYPES
// (NO_ROW for none), the target and the value.
struct ActionFields {
    int kind = 0;
    std::string target{};
    std::string value{};

    bool operator==(const ActionFields&) const = default;
};

// A new consequence: "Say message" and empty texts; a stored type that
// matches no entry leaves none chosen.
ActionFields action_fields(const std::optional<RuleAction>& action);

// No type chosen reads as an empty type.
RuleAction action_answer(const ActionFields& fields);

}  // namespace quill::creator_ui::logic_editor
