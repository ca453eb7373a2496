/*
 * Turns the story logic editor's working data into row texts, name lists and dialog fields, and
 * turns the dialog answers back into data. A stored condition or action goes through
 * condition_fields or action_fields, which look up its texts as table indexes, and comes back
 * through condition_answer or action_answer, which read the table entry at each index.
 * choice_index and entry_or_empty are the two halves of that round trip, with NO_ROW standing for
 * no match. The functions keep no state between calls.
 */
#include "creator_ui/inform/logic_editor.h"

#include <algorithm>
#include <set>

#include "util/text.h"

namespace quill::creator_ui::logic_editor {

// The position is what ConditionFields::connector stores: 0 is "and", which is also that field's
// default, and 1 is "or".
const std::vector<std::string> CONNECTORS = {"and", "or"};

namespace {

// Keeps the order of the lists and any duplicates. Pointers let the callers' vectors be read in
// place instead of being copied into the initializer list.
std::vector<std::string> joined(std::initializer_list<const std::vector<std::string>*> lists) {
    std::vector<std::string> names;
    for (const auto* list : lists) names.insert(names.end(), list->begin(), list->end());
    return names;
}

// Returns a reference, so the empty case needs a static string that outlives the call. The lower
// bound is tested before the cast, because NO_ROW (-1) would become a huge unsigned index.
const std::string& entry_or_empty(const std::vector<std::string>& entries, int index) {
    static const std::string none;
    return index >= 0 && index < static_cast<int>(entries.size()) ? entries[static_cast<std::size_t>(index)] : none;
}

}  // namespace

std::string _condition_label(const RuleCondition& condition, bool first) {
    std::vector<std::string> parts;
    for (const std::string* part : {&condition.connector, &condition.left, &condition.op, &condition.right}) {
        // Compares addresses, not texts: a left value that happens to read "and" still shows in
        // the first row.
        if (first && part == &condition.connector) continue;
        if (std::string trimmed = text::strip(*part); !trimmed.empty()) parts.push_back(std::move(trimmed));
    }
    return text::join(parts, " ");
}

std::string _action_label(const RuleAction& action) {
    std::vector<std::string> parts;
    // Unlike a condition's parts, these are not trimmed, so a value of one space still counts as a
    // part.
    for (const std::string* part : {&action.action_type, &action.target, &action.value})
        if (!part->empty()) parts.push_back(*part);
    return text::join(parts, ", ");
}

std::vector<std::string> condition_rows(const std::vector<RuleCondition>& conditions) {
    std::vector<std::string> rows;
    // Each pass adds a row, even an empty one, so rows.empty() holds for the first condition alone
    // and row numbers match condition indexes.
    for (const RuleCondition& condition : conditions) rows.push_back(_condition_label(condition, rows.empty()));
    return rows;
}

std::vector<std::string> action_rows(const std::vector<RuleAction>& actions) {
    std::vector<std::string> rows;
    for (const RuleAction& action : actions) rows.push_back(_action_label(action));
    return rows;
}

std::string added_line(std::string_view what, const std::string& row) {
    std::string line = "Added " + std::string(what) + ": " + row;
    if (!line.ends_with('.') && !line.ends_with('!') && !line.ends_with('?')) line += '.';
    return line;
}

bool _first(const std::vector<RuleCondition>& conditions, int editing) {
    return editing == NO_ROW ? conditions.empty() : editing == 0;
}

void _apply_template(ManagedLogicRule& form, std::string_view label, const TemplateNames& names) {
    // Built completely before form is touched, so an exception here leaves form as it was. Fields
    // not assigned below keep their values.
    ManagedLogicRule made = template_rule(label, names);
    form.name = std::move(made.name);
    form.event_type = std::move(made.event_type);
    form.subject = std::move(made.subject);
    form.custom_event = std::move(made.custom_event);
    form.conditions = std::move(made.conditions);
    form.actions = std::move(made.actions);
}

int choice_index(const std::vector<std::string>& entries, std::string_view text) {
    const std::string wanted = text::lower(text);
    // The first match wins: "OR" looked up in CONNECTORS gives 1.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (text::lower(entries[i]) == wanted) return static_cast<int>(i);
    return NO_ROW;
}

int event_index(std::string_view event_type) {
    const int index = choice_index(EVENT_TYPES, event_type);
    return index == NO_ROW ? 0 : index;
}

std::vector<std::string> subject_names(const std::vector<std::string>& rooms, const std::vector<std::string>& objects,
                                       const std::vector<std::string>& people) {
    return joined({&rooms, &objects, &people});
}

std::vector<std::string> condition_values(const std::vector<std::string>& variables,
                                          const std::vector<std::string>& rooms,
                                          const std::vector<std::string>& objects,
                                          const std::vector<std::string>& people) {
    return joined({&variables, &rooms, &objects, &people});
}

std::vector<std::string> target_names(const std::vector<std::string>& variables,
                                      const std::vector<std::string>& rooms,
                                      const std::vector<std::string>& objects,
                                      const std::vector<std::string>& scenes) {
    std::vector<std::pair<std::string, std::string>> keyed;
    std::set<std::string> seen;
    for (const std::string& name : joined({&variables, &rooms, &objects, &scenes}))
        if (seen.insert(name).second) keyed.emplace_back(text::casefold(name), name);
    // Compares the folded keys only; the stable sort leaves "Lamp" and "lamp" in the order the
    // lists gave them.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    names.reserve(keyed.size());
    for (auto& [key, name] : keyed) names.push_back(std::move(name));
    return names;
}

ConditionFields condition_fields(const std::optional<RuleCondition>& condition, bool first) {
    ConditionFields fields;
    // Set before the early return, so a new condition gets it too.
    fields.connector_enabled = !first;
    if (!condition) return fields;
    if (const int at = choice_index(CONNECTORS, condition->connector); at != NO_ROW) fields.connector = at;
    fields.left = condition->left;
    if (const int at = choice_index(CONDITION_OPERATORS, condition->op); at != NO_ROW) fields.op = at;
    fields.right = condition->right;
    return fields;
}

RuleCondition condition_answer(const ConditionFields& fields) {
    const std::string& connector = entry_or_empty(CONNECTORS, fields.connector);
    return {fields.left, entry_or_empty(CONDITION_OPERATORS, fields.op), fields.right,
            connector.empty() ? std::string("and") : connector};
}

ActionFields action_fields(const std::optional<RuleAction>& action) {
    ActionFields fields;
    if (!action) return fields;
    // Assigned without a check, so NO_ROW replaces the default 0 and action_answer then yields an
    // empty type.
    fields.kind = choice_index(ACTION_TYPES, action->action_type);
    fields.target = action->target;
    fields.value = action->value;
    return fields;
}

RuleAction action_answer(const ActionFields& fields) {
    return {entry_or_empty(ACTION_TYPES, fields.kind), fields.target, fields.value};
}

}  // namespace quill::creator_ui::logic_editor
