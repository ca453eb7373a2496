/*
 * Checks the helpers behind the event editor with plain vectors and structs: rows, selections,
 * field values and filled forms come out and are compared with tables of exact results. The list
 * operations change the caller's vector in place and return the row to select next, with NO_ROW
 * for none. A template overwrites a whole form, or refuses and leaves it as it was. Stored
 * conditions and actions go through field values and back to an answer, so each case shows what
 * such a round trip keeps and what it normalises.
 */
#include "creator_ui/inform/logic_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/refusal.h"

namespace quill::creator_ui::logic_editor {
namespace {

// Condition texts are trimmed and joined by single blanks, and an empty text adds no blank: " Lamp
// power ", "equals", " 5 " with "or" becomes "or Lamp power equals 5". A condition given without a
// connector shows "and", so a wholly empty one still reads "and", while as the first row it is an
// empty string.
TEST(LogicEditorRows, ShowEveryTextTrimmedWithoutEmptyPartsAndTheFirstWithoutItsConnector) {
    const struct {
        RuleCondition condition;
        const char* row;
        const char* first_row;
    } conditions[] = {
        {{"Lamp power", "is less than", "5"}, "and Lamp power is less than 5", "Lamp power is less than 5"},
        {{"Key found", "is true", ""}, "and Key found is true", "Key found is true"},
        {{"Key found", "is true", "", "or"}, "or Key found is true", "Key found is true"},
        {{" Lamp power ", "equals", " 5 ", "or"}, "or Lamp power equals 5", "Lamp power equals 5"},
        {{"", "player is in", "Old well"}, "and player is in Old well", "player is in Old well"},
        {{"", "", ""}, "and", ""},
    };
    for (const auto& c : conditions) {
        EXPECT_EQ(_condition_label(c.condition), c.row);
        // The flag marks the first row, which drops its connector even when that is "or".
        EXPECT_EQ(_condition_label(c.condition, true), c.first_row);
    }

    // Action labels follow another rule: parts are joined by a comma and a blank exactly as
    // stored, and only a part of zero length is left out. A target of one blank therefore stays,
    // so " Say message", " " and "Hi " give " Say message,  , Hi ".
    const struct {
        RuleAction action;
        const char* row;
    } actions[] = {
        {{"Say message", "", ""}, "Say message"},
        {{"Say message", "", "Hello."}, "Say message, Hello."},
        {{"Give object to player", "brass key", ""}, "Give object to player, brass key"},
        {{"Set variable", "Lamp power", "5"}, "Set variable, Lamp power, 5"},
        {{"", "Cellar", ""}, "Cellar"},
        {{" Say message", " ", "Hi "}, " Say message,  , Hi "},
        {{"", "", ""}, ""},
    };
    for (const auto& c : actions) EXPECT_EQ(_action_label(c.action), c.row);
}

// Type and target are the same in all three, so the values a, b and c alone tell the rows apart.
// Each call builds a new list, which keeps one case's change from reaching the next.
std::vector<RuleAction> three_actions() {
    return {{"Say message", "", "a"}, {"Say message", "", "b"}, {"Say message", "", "c"}};
}

// Reduces a list to its values in row order, which is enough to see a move, an insertion or a
// removal. A changed type or target would not show here.
std::vector<std::string> messages(const std::vector<RuleAction>& actions) {
    std::vector<std::string> out;
    for (const RuleAction& action : actions) out.push_back(action.value);
    return out;
}

// Adding and removing clear the selection, while a move returns the row where the moved item now
// stands: up from row 2 turns a, b, c into a, c, b and selects 1. A move that the edge of the list
// stops keeps both the order and the selection.
TEST(LogicEditorLists, EachOperationLeavesTheRowTheEditorSelects) {
    const RuleAction d{"Say message", "", "d"};
    const struct {
        const char* what;
        // The list is taken by reference because the operation must change the caller's vector;
        // the returned int is the row to select. The lambdas that use d hold a reference to it, so
        // it has to outlive the table.
        std::function<int(std::vector<RuleAction>&)> act;
        std::vector<std::string> after;
        // Row 3 is one past the last row of a three-row list and is treated like NO_ROW: nothing
        // is replaced and nothing stays selected.
        int selected;
    } cases[] = {
        {"add", [&](auto& l) { return _append(l, d); }, {"a", "b", "c", "d"}, NO_ROW},
        {"edit row 1", [&](auto& l) { return _replace(l, 1, d); }, {"a", "d", "c"}, 1},
        {"edit without a selection", [&](auto& l) { return _replace(l, NO_ROW, d); }, {"a", "b", "c"}, NO_ROW},
        {"edit past the end", [&](auto& l) { return _replace(l, 3, d); }, {"a", "b", "c"}, NO_ROW},
        {"remove row 0", [](auto& l) { return _remove(l, 0); }, {"b", "c"}, NO_ROW},
        {"remove row 2", [](auto& l) { return _remove(l, 2); }, {"a", "b"}, NO_ROW},
        {"remove without a selection", [](auto& l) { return _remove(l, NO_ROW); }, {"a", "b", "c"}, NO_ROW},
        {"up from row 2", [](auto& l) { return _up(l, 2); }, {"a", "c", "b"}, 1},
        {"up from row 1", [](auto& l) { return _up(l, 1); }, {"b", "a", "c"}, 0},
        {"up on the first row", [](auto& l) { return _up(l, 0); }, {"a", "b", "c"}, 0},
        {"up without a selection", [](auto& l) { return _up(l, NO_ROW); }, {"a", "b", "c"}, NO_ROW},
        {"down from row 0", [](auto& l) { return _down(l, 0); }, {"b", "a", "c"}, 1},
        {"down from row 1", [](auto& l) { return _down(l, 1); }, {"a", "c", "b"}, 2},
        {"down on the last row", [](auto& l) { return _down(l, 2); }, {"a", "b", "c"}, 2},
        {"down without a selection", [](auto& l) { return _down(l, NO_ROW); }, {"a", "b", "c"}, NO_ROW},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<RuleAction> list = three_actions();
        // This call performs the operation, so it must come before the comparison of the list
        // below.
        EXPECT_EQ(c.act(list), c.selected);
        EXPECT_EQ(messages(list), c.after);
    }

    // Row 0 does not exist in an empty list, so a move answers NO_ROW rather than giving back the
    // row it was passed.
    std::vector<RuleAction> empty;
    EXPECT_EQ(_up(empty, 0), NO_ROW);
    EXPECT_EQ(_down(empty, 0), NO_ROW);
    // From here on the vector holds one row, in spite of its name, and the two moves at the end
    // depend on that.
    EXPECT_EQ(_append(empty, d), NO_ROW);
    EXPECT_EQ(messages(empty), std::vector<std::string>{"d"});
    EXPECT_EQ(_down(empty, 0), 0) << "a single row is both first and last";
    EXPECT_EQ(_up(empty, 0), 0);
}

// NO_ROW stands for a condition being added at the end, so it is the first one only when the list
// is empty. With a real row, only row 0 counts as first.
TEST(LogicEditorLists, TheFirstConditionIsTheOneWhoseConnectorGoesUnused) {
    const std::vector<RuleCondition> none;
    const std::vector<RuleCondition> three = {
        {"Lamp power", "is less than", "5"}, {"Key found", "is true", "", "or"}, {"Score", "equals", "3"}};
    EXPECT_TRUE(_first(none, NO_ROW)) << "adding to an empty list";
    EXPECT_FALSE(_first(three, NO_ROW)) << "adding to a filled list";
    EXPECT_TRUE(_first(three, 0)) << "editing row 0";
    EXPECT_FALSE(_first(three, 2)) << "editing row 2";

    std::vector<RuleCondition> list = three;
    // Key found carries "or" and moves up to row 0, where its label loses the connector. Score was
    // stored without one and shows the default "and".
    _remove(list, 0);
    EXPECT_EQ(condition_rows(list), (std::vector<std::string>{"Key found is true", "and Score equals 3"}))
        << "the new first row joins to nothing";
    EXPECT_TRUE(_first(list, 0));
}

TEST(LogicEditorTemplates, FillTheFormFromTheStoryNamesOrTheirPlaceholders) {
    const TemplateNames none;
    // Every list holds two names, so a template that took the last one instead of the first would
    // fail.
    const TemplateNames names{.variables = {"Lamp power", "Score"},
                              .rooms = {"Cellar", "Attic"},
                              .objects = {"oak door", "lamp"},
                              .people = {"Ines", "Mara"},
                              .quests = {"Find the lamp", "Other"}};
    const struct {
        const char* label;
        // A pointer rather than a copy, because the trace text below compares it with the address
        // of the empty set to tell the two kinds of case apart.
        const TemplateNames* names;
        const char* name;
        const char* event;
        const char* subject;
        const char* custom;
        // Conditions and actions are expected as row labels, not as structs. The quest name gets "
        // status" added to form its variable: "Find the lamp" gives a check that "Find the lamp
        // status" equals 1 and an action that sets it to 2.
        std::vector<std::string> conditions;
        std::vector<std::string> actions;
    } cases[] = {
        {"Blank event", &none, "New event", "Every turn", "", "", {}, {"Say message, Something happens."}},
        {"Low health warning", &none, "Low health warning", "Every turn", "", "",
         {"Player health is less than 10"}, {"Say message, You feel weak."}},
        {"Low health warning", &names, "Low health warning", "Every turn", "", "",
         {"Lamp power is less than 10"}, {"Say message, You feel weak."}},
        {"Death at zero health", &none, "Death at zero health", "Every turn", "", "",
         {"Player health is less than 1"}, {"End story, You have died."}},
        {"Quest completion", &names, "Quest completion", "Every turn", "", "",
         {"Find the lamp status equals 1"},
         {"Say message, Quest completed.", "Set variable, Find the lamp status, 2"}},
        {"Conversation reward", &none, "Conversation reward", "Custom Inform event", "",
         "After asking Mara about \"help\"", {}, {"Say message, Take this.", "Give object to player, brass key"}},
        {"Conversation reward", &names, "Conversation reward", "Custom Inform event", "",
         "After asking Ines about \"help\"", {}, {"Say message, Take this.", "Give object to player, oak door"}},
        {"Enter room message", &none, "Enter Starting Room", "Player enters a room", "Starting Room", "", {},
         {"Say message, You enter Starting Room."}},
        {"Enter room message", &names, "Enter Cellar", "Player enters a room", "Cellar", "", {},
         {"Say message, You enter Cellar."}},
        {"Give player an object", &none, "Give brass key", "Every turn", "", "", {},
         {"Give object to player, brass key"}},
        {"Give player an object", &names, "Give oak door", "Every turn", "", "", {},
         {"Give object to player, oak door"}},
        {"no such template", &names, "New event", "Every turn", "", "", {}, {"Say message, Something happens."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.label) + (c.names == &none ? ", no names" : ", with names"));
        // A filled form: five conditions, a subject and a heading, all replaced.
        ManagedLogicRule form{.name = "Old",
                              .event_type = "Player takes something",
                              .subject = "lamp",
                              .custom_event = "Before jumping",
                              .conditions = std::vector<RuleCondition>(5, {"x", "equals", "1"}),
                              .actions = {{"End story", "", ""}}};
        // An unknown label gives the same form as "Blank event", even when names are supplied.
        _apply_template(form, c.label, *c.names);
        EXPECT_EQ(form.name, c.name);
        EXPECT_EQ(form.event_type, c.event);
        // The old form has a subject and a custom event, so an empty expectation here and on the
        // next line proves that the template clears what it does not use.
        EXPECT_EQ(form.subject, c.subject);
        EXPECT_EQ(form.custom_event, c.custom);
        EXPECT_EQ(condition_rows(form.conditions), c.conditions);
        EXPECT_EQ(action_rows(form.actions), c.actions);
    }
}

// The check for a quest has to come before the first write to the form. The comparison with the
// untouched copy covers the whole rule, so a name or event type set too early would be noticed.
TEST(LogicEditorTemplates, QuestCompletionWithoutAQuestIsRefusedAndChangesNothing) {
    const ManagedLogicRule before{.name = "Mine",
                                  .event_type = "Every turn",
                                  .conditions = {{"x", "equals", "1"}},
                                  .actions = {{"Say message", "", "Hi."}}};
    ManagedLogicRule form = before;
    EXPECT_EQ(testing_support::refusal([&] { _apply_template(form, "Quest completion", {}); }),
              "Add a quest to the story first: the Quest completion event finishes a quest, and the story has "
              "none.");
    EXPECT_EQ(form, before);
}

TEST(LogicEditorNames, EachFieldOffersItsListsInItsOrder) {
    // The lists are simply put one after another in argument order. Cellar is in two of them and
    // so appears twice.
    EXPECT_EQ(subject_names({"Cellar", "Attic"}, {"lamp", "Cellar"}, {"Mara"}),
              (std::vector<std::string>{"Cellar", "Attic", "lamp", "Cellar", "Mara"}))
        << "as given, duplicates kept";
    EXPECT_EQ(condition_values({"Score"}, {"Cellar"}, {"lamp"}, {"Mara", "Score"}),
              (std::vector<std::string>{"Score", "Cellar", "lamp", "Mara", "Score"}));
    EXPECT_TRUE(condition_values({}, {}, {}, {}).empty());

    // Unlike the two functions above, target_names merges its lists, drops exact duplicates and
    // sorts by folded case, which puts "attic" before "brass key" and "Cellar". "Straße" and
    // "STRASSE" fold to the same text but are different names, so both stay. "Key" and "Key " also
    // stay apart, because nothing is trimmed.
    const struct {
        const char* what;
        std::vector<std::string> variables, rooms, objects, scenes;
        std::vector<std::string> targets;
    } cases[] = {
        {"exact duplicates once, sorted without regard to case",
         {"score", "Lamp power"},
         {"Cellar", "attic"},
         {"Cellar", "brass key"},
         {"Storm"},
         {"attic", "brass key", "Cellar", "Lamp power", "score", "Storm"}},
        {"names that fold alike stand side by side",
         {"Straße", "Zebra"},
         {"STRASSE"},
         {"apple"},
         {},
         {"apple", "Straße", "STRASSE", "Zebra"}},
        {"a trailing blank makes another name", {"Key "}, {}, {"Key"}, {}, {"Key", "Key "}},
        {"nothing to offer", {}, {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(target_names(c.variables, c.rooms, c.objects, c.scenes), c.targets);
    }
    EXPECT_EQ(target_names({"Mara"}, {}, {}, {}), std::vector<std::string>{"Mara"});
}

// The fields are the connector's index, the left text, the operator's index, the right text and a
// flag that is the opposite of first. Letter case is ignored when an index is looked up, and the
// answer uses the listed spelling: "IS TRUE" finds entry 6 and comes back as "is true". An unknown
// operator or connector falls to entry 0, so "exceeds" comes back as "equals".
TEST(LogicEditorFields, ConditionFieldsFromAStoredConditionAndBack) {
    const struct {
        const char* what;
        std::optional<RuleCondition> stored;
        bool first;
        ConditionFields fields;
        RuleCondition answer;
    } cases[] = {
        {"a new first condition", std::nullopt, true, {0, "", 0, "", false}, {"", "equals", "", "and"}},
        {"a new later condition", std::nullopt, false, {0, "", 0, "", true}, {"", "equals", "", "and"}},
        {"operator in other letter case", RuleCondition{"Key found", "IS TRUE", ""}, false,
         {0, "Key found", 6, "", true}, {"Key found", "is true", "", "and"}},
        {"an unknown operator", RuleCondition{"Score", "exceeds", "3", "or"}, false, {1, "Score", 0, "3", true},
         {"Score", "equals", "3", "or"}},
        {"a first condition stored with or", RuleCondition{"Score", "is at least", "3", "or"}, true,
         {1, "Score", 5, "3", false}, {"Score", "is at least", "3", "or"}},
        {"connector in capitals", RuleCondition{"Score", "equals", "3", "OR"}, false, {1, "Score", 0, "3", true},
         {"Score", "equals", "3", "or"}},
        {"an unknown connector", RuleCondition{"Score", "equals", "3", "either"}, false,
         {0, "Score", 0, "3", true}, {"Score", "equals", "3", "and"}},
        {"blanks kept", RuleCondition{" Score ", "player is in", " Cellar "}, false,
         {0, " Score ", 10, " Cellar ", true}, {" Score ", "player is in", " Cellar ", "and"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ConditionFields fields = condition_fields(c.stored, c.first);
        EXPECT_EQ(fields, c.fields);
        // The answer is built from the fields just computed, which makes this a true round trip. A
        // first condition stored with "or" keeps it, although its row label does not show it.
        EXPECT_EQ(condition_answer(fields), c.answer);
    }
    // Without a choice the two lists differ: the operator becomes empty, while the connector still
    // becomes "and".
    EXPECT_EQ(condition_answer({NO_ROW, "a", NO_ROW, "b", true}), (RuleCondition{"a", "", "b", "and"}))
        << "nothing chosen";
}

// An unknown action type gives NO_ROW and then an empty type, where an unknown operator would fall
// to the first entry. A new consequence does start at entry 0, "Say message". Letter case is
// ignored in the lookup, so "move PLAYER to room" returns in its listed spelling, while target and
// value pass through with their blanks and line breaks.
TEST(LogicEditorFields, ActionFieldsFromAStoredConsequenceAndBack) {
    const struct {
        const char* what;
        std::optional<RuleAction> stored;
        ActionFields fields;
        RuleAction answer;
    } cases[] = {
        {"a new consequence", std::nullopt, {0, "", ""}, {"Say message", "", ""}},
        {"a stored one", RuleAction{"End story finally", "", "You win."}, {15, "", "You win."},
         {"End story finally", "", "You win."}},
        {"type in other letter case", RuleAction{"move PLAYER to room", "Cellar", ""}, {7, "Cellar", ""},
         {"Move player to room", "Cellar", ""}},
        {"an unknown type", RuleAction{"Teleport", "Cellar", "x"}, {NO_ROW, "Cellar", "x"}, {"", "Cellar", "x"}},
        {"lines and blanks kept", RuleAction{"Custom Inform statement", " ", "say \"a\";\nsay \"b\";\n"},
         {16, " ", "say \"a\";\nsay \"b\";\n"}, {"Custom Inform statement", " ", "say \"a\";\nsay \"b\";\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ActionFields fields = action_fields(c.stored);
        EXPECT_EQ(fields, c.fields);
        EXPECT_EQ(action_answer(fields), c.answer);
    }
}

// The indexes follow the order of EVENT_TYPES, which the rule source tests pin entry by entry.
// Letter case is ignored, and an empty type falls to entry 0 like an unknown one.
TEST(LogicEditorFields, StoredEventTypesChooseTheirEntry) {
    EXPECT_EQ(event_index("Player enters a room"), 0);
    EXPECT_EQ(event_index("Custom Inform event"), 8);
    EXPECT_EQ(event_index("every TURN"), 7);
    EXPECT_EQ(event_index("Start of play"), 0) << "an unknown event keeps the first entry";
    EXPECT_EQ(event_index(""), 0);
}

}  // namespace
}  // namespace quill::creator_ui::logic_editor
