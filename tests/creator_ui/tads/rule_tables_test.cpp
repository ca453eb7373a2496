// The rules behind the TADS rule dialogs that need no GUI: who may take
// part in each action and what its rows are called, what the user is told
// when a participant is missing, and how the outcome block maps positions
// to the project's records and back.
#include "creator_ui/tads/dialog_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace quill::creator_ui::tads {
namespace {

// The order of each list matters, because candidates and positions are expected in record order:
// mara before tom, lit before opened. Chest and jar are the containers, table the supporter and
// mural the scenery, while lamp leaves its object_kind at the default. Both endings are named
// Escape, so only the identifier and the type tell them apart.
TadsProject fixture() {
    TadsProject project("/projects/cave", "Cave");
    project.objects = {{.identifier = "lamp", .name = "Lamp"},
                       {.identifier = "chest", .name = "Chest", .object_kind = "container"},
                       {.identifier = "table", .name = "Table", .object_kind = "supporter"},
                       {.identifier = "mural", .name = "Mural", .object_kind = "scenery"},
                       {.identifier = "jar", .name = "Jar", .object_kind = "container"}};
    project.actors = {{.identifier = "mara", .name = "Mara"}, {.identifier = "tom", .name = "Tom"}};
    project.doors = {{"gate", "Gate", "hall", "north", "yard", "south"}};
    project.variables = {{"lit", "Lamp lit"}, {"opened", "Chest opened"}};
    project.endings = {{"escapeWin", "Escape", "win", "Out."}, {"escapeLoss", "Escape", "loss", "Lost."}};
    return project;
}

// The identifiers of the candidates with their kinds, as "kind:identifier".
std::vector<std::string> keys_of(const std::vector<TadsParticipant>& candidates) {
    std::vector<std::string> keys;
    // The kind in front keeps an actor and an object with the same identifier distinct, so
    // comparing the strings checks who is offered, as what kind and in which order.
    for (const TadsParticipant& c : candidates) keys.push_back(c.kind + ":" + c.identifier);
    return keys;
}

// Runs one table row per action through the lookup functions, then tries an unknown code and
// projects with nothing to offer. An action added, removed or moved in TADS_INTERACTION_TYPES
// needs the same change in the rows here.
TEST(TadsRuleTables, ParticipantsLabelsAndMissingTargetsOfEveryAction) {
    using Keys = std::vector<std::string>;
    // Scenery is not filtered out: mural is offered wherever the full object list is expected.
    const Keys objects{"object:lamp", "object:chest", "object:table", "object:mural", "object:jar"};
    const Keys characters{"actor:mara", "actor:tom"};
    const Keys doors{"door:gate"};
    const Keys containers{"object:chest", "object:jar"};
    const Keys supporters{"object:table"};
    // Targets for throw_at come from two lists, objects first and characters after them, so tom is
    // last. The check of back() further down depends on that.
    const Keys objects_then_characters{"object:lamp", "object:chest", "object:table", "object:mural",
                                       "object:jar",  "actor:mara",   "actor:tom"};
    // The roles swap between actions: ask_for has characters first and objects second, show_to the
    // reverse. For lock_with and unlock_with the second list is the full object list, although the
    // gate names no key at all.
    const struct {
        std::string_view action;
        Keys primary;
        std::string_view primary_label;
        Keys secondary;
        std::string_view secondary_label;
        std::string_view missing_target;  // empty: the action takes no target
    } rows[] = {
        {"take", objects, "Object", {}, "", ""},
        {"drop", objects, "Object", {}, "", ""},
        {"open", objects, "Object", {}, "", ""},
        {"close", objects, "Object", {}, "", ""},
        {"eat", objects, "Object", {}, "", ""},
        {"drink", objects, "Object", {}, "", ""},
        {"wear", objects, "Object", {}, "", ""},
        {"doff", objects, "Object", {}, "", ""},
        {"read", objects, "Object", {}, "", ""},
        {"push", objects, "Object", {}, "", ""},
        {"pull", objects, "Object", {}, "", ""},
        {"turn", objects, "Object", {}, "", ""},
        {"switch_on", objects, "Object", {}, "", ""},
        {"switch_off", objects, "Object", {}, "", ""},
        {"listen", objects, "Object", {}, "", ""},
        {"smell", objects, "Object", {}, "", ""},
        {"taste", objects, "Object", {}, "", ""},
        {"feel", objects, "Object", {}, "", ""},
        {"kiss", characters, "Character", {}, "", ""},
        {"talk_to", characters, "Character", {}, "", ""},
        {"show_to", objects, "Item to show", characters, "Character to show it to", "Create and choose a character."},
        {"ask_for", characters, "Character to ask", objects, "Item to ask for", "Create and choose an item."},
        {"put_in", objects, "Item to put", containers, "Container", "Create a container object."},
        {"put_on", objects, "Item to put", supporters, "Supporter", "Create a supporter object."},
        {"lock_with", doors, "Door to lock", objects, "Key", "Create and choose a key object."},
        {"unlock_with", doors, "Door to unlock", objects, "Key", "Create and choose a key object."},
        {"throw_at", objects, "Item to throw", objects_then_characters, "Target", "Create and choose a target."},
        {"pour_into", objects, "Item to pour", containers, "Container", "Create a container object."},
        {"pour_onto", objects, "Item to pour", objects, "Target object", "Create and choose a target object."},
    };
    // This has to stop the test rather than just report, because the loop uses the same index for
    // both tables and a longer rows table would read past the end of TADS_INTERACTION_TYPES.
    ASSERT_EQ(std::size(rows), TADS_INTERACTION_TYPES.size());
    const TadsProject project = fixture();
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& row = rows[i];
        SCOPED_TRACE(std::string(row.action));
        EXPECT_EQ(TADS_INTERACTION_TYPES[i].first, row.action) << "the table in the action choice's order";
        EXPECT_EQ(keys_of(primary_candidates(project, row.action)), row.primary);
        EXPECT_EQ(keys_of(target_candidates(project, row.action)), row.secondary);
        EXPECT_EQ(participant_labels(row.action), (TadsParticipantLabels{row.primary_label, row.secondary_label}));
        // The message column doubles as the flag: a row with a message needs a second participant,
        // a row without one must report false.
        EXPECT_EQ(needs_secondary_target(row.action), !row.missing_target.empty());
        // An action without a target still gets a text, the generic one, so callers receive a
        // usable message for any of these codes.
        EXPECT_EQ(missing_target_message(row.action),
                  row.missing_target.empty() ? "Choose a secondary target." : row.missing_target);
    }
    // The name a choice shows is the record's.
    EXPECT_EQ(target_candidates(project, "throw_at").back(), (TadsParticipant{"actor", "tom", "Tom"}));

    // What is said when there is nothing to act on, and for an unknown code.
    for (const auto& [action, message] : std::vector<std::pair<std::string_view, std::string_view>>{
             {"kiss", "Create a character for this interaction."},
             {"talk_to", "Create a character for this interaction."},
             {"ask_for", "Create a character for this interaction."},
             {"lock_with", "Create a door for this interaction."},
             {"unlock_with", "Create a door for this interaction."},
             {"show_to", "Create an object for this interaction."},
             {"take", "Create an object for this interaction."},
             {"juggle", "Create an object for this interaction."}}) {
        SCOPED_TRACE(std::string(action));
        EXPECT_EQ(missing_primary_message(action), message);
    }
    // An unknown code gets the generic answers instead of an error: "Object" for the first row, no
    // label for the second, and no targets.
    EXPECT_EQ(participant_labels("juggle"), (TadsParticipantLabels{"Object", ""}));
    EXPECT_EQ(missing_target_message("juggle"), "Choose a secondary target.");
    EXPECT_TRUE(target_candidates(project, "juggle").empty());

    // An empty project offers nobody, and a filter keeps nothing else.
    const TadsProject empty("/projects/empty", "Empty");
    // Both lookups must return an empty list for each action, including those whose candidates
    // come from actors or doors.
    for (const auto& [code, label] : TADS_INTERACTION_TYPES) {
        EXPECT_TRUE(primary_candidates(empty, code).empty()) << code;
        EXPECT_TRUE(target_candidates(empty, code).empty()) << code;
    }
    // The lamp has the default kind, so it is neither container nor supporter. An object does
    // exist here, so the empty results show that the kind filter does not fall back to the full
    // list.
    TadsProject things_only("/projects/things", "Things");
    things_only.objects = {{.identifier = "lamp", .name = "Lamp"}};
    EXPECT_TRUE(target_candidates(things_only, "put_in").empty());
    EXPECT_TRUE(target_candidates(things_only, "put_on").empty());
    EXPECT_TRUE(target_candidates(things_only, "pour_into").empty());
}

// Position 0 in each list is the "none" entry, so record n of the project, counted from 0, sits at
// position n + 1. Both directions of the mapping must apply the same shift.
TEST(TadsRuleTables, OutcomeBlockMapsPositionsOffsetByOne) {
    const TadsProject project = fixture();
    // The caller supplies the text of entry 0 for variables, since the condition and effect lists
    // word it differently; for endings it is fixed.
    EXPECT_EQ(variable_entries(project, "No condition"),
              (std::vector<std::string>{"No condition", "Lamp lit", "Chest opened"}));
    EXPECT_EQ(ending_entries(project, true),
              (std::vector<std::string>{"No ending", "Escape (win)", "Escape (loss)"}));
    // Without the type both endings read "Escape", so a choice can be mapped back only by
    // position, not by its text.
    EXPECT_EQ(ending_entries(project, false), (std::vector<std::string>{"No ending", "Escape", "Escape"}));
    const TadsProject empty("/projects/empty", "Empty");
    EXPECT_EQ(variable_entries(empty, "No variable effect"), std::vector<std::string>{"No variable effect"});
    EXPECT_EQ(ending_entries(empty, true), std::vector<std::string>{"No ending"});

    // Each case runs from the stored record to the opened positions to the saved record. For the
    // second one, "opened" is the second variable and gives 2, "lit" gives 1, "toggle" is
    // operation 3 after none, set_true and set_false, and "escapeLoss" is the second ending and
    // gives 2.
    const struct {
        const char* what;
        TadsRuleOutcome stored;
        TadsOutcomePositions opened;
        TadsRuleOutcome saved;  // what OK stores without a change
    } cases[] = {
        {"a new record", {}, {0, true, 0, 0, 0}, {}},
        {"every reference found", {"opened", false, "lit", "toggle", "escapeLoss"}, {2, false, 1, 3, 2},
         {"opened", false, "lit", "toggle", "escapeLoss"}},
        {"two endings of one name told apart", {"", true, "", "set_true", "escapeWin"}, {0, true, 0, 1, 1},
         {"", true, "", "set_true", "escapeWin"}},
        {"deleted variable, effect and ending cleared", {"gone", true, "alsoGone", "set_false", "noEnding"},
         {0, true, 0, 2, 0}, {"", true, "", "set_false", ""}},
        {"an unknown operation saved as none", {"lit", true, "lit", "explode", ""}, {1, true, 1, 0, 0},
         {"lit", true, "lit", "none", ""}},
        {"the box and operation kept without variables", {"", false, "", "set_false", ""}, {0, false, 0, 2, 0},
         {"", false, "", "set_false", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The positions just computed go straight back in, so a name that was not found becomes 0
        // here and is saved as empty. Opening and confirming a rule therefore clears its dangling
        // references.
        const TadsOutcomePositions opened = outcome_positions(project, c.stored);
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(outcome_at(project, opened), c.saved);
    }
    // Nothing chosen, or a position past the lists, reads as none.
    EXPECT_EQ(outcome_at(project, {-1, true, 3, -1, 9}), TadsRuleOutcome{});
    // Operations end at position 3, so 4 is one past the end and reads as "none". The boolean has
    // no position to check and passes through as false.
    EXPECT_EQ(outcome_at(project, {-1, false, -1, 4, -1}), (TadsRuleOutcome{"", false, "", "none", ""}));

    // The outcome travels with each rule record.
    TadsVerb verb{.identifier = "jump", .name = "Jump", .command = "jump"};
    set_outcome(verb, {"lit", false, "opened", "toggle", "escapeWin"});
    EXPECT_EQ(outcome_of(verb), (TadsRuleOutcome{"lit", false, "opened", "toggle", "escapeWin"}));
    // Reading the field directly shows that the setter reached the record itself and did not swap
    // the effect variable with the condition variable, "lit".
    EXPECT_EQ(verb.effect_variable, "opened");
    // Default-constructed rules of the other kinds must read as the default outcome, the same
    // value a new record starts from.
    EXPECT_EQ(outcome_of(TadsGiveRule{}), TadsRuleOutcome{});
    EXPECT_EQ(outcome_of(TadsInteraction{}), TadsRuleOutcome{});
}

TEST(TadsRuleTables, EndingAndVerbChoicesUseTheRecordsCodes) {
    // Takes any table of code and label pairs and keeps the codes in table order.
    const auto codes = [](const auto& table) {
        std::vector<std::string> out;
        for (const auto& [code, label] : table) out.emplace_back(code);
        return out;
    };
    // Whole sequences are compared, so a missing code, an extra one or a different order fails.
    // The same holds for the trigger and target kinds below.
    EXPECT_EQ(codes(TADS_ENDING_TYPES), std::vector<std::string>(TadsEndingType.begin(), TadsEndingType.end()));
    EXPECT_EQ(codes(TADS_TRIGGER_KINDS), std::vector<std::string>(TadsTriggerKind.begin(), TadsTriggerKind.end()));
    EXPECT_EQ(codes(TADS_TARGET_KINDS), std::vector<std::string>(TadsTargetKind.begin(), TadsTargetKind.end()));
    EXPECT_EQ(labels_of(TADS_TRIGGER_KINDS),
              (std::vector<std::string>{"Player is in a room", "Player is carrying an object",
                                        "Player is with a character", "Boolean variable has a value"}));
    EXPECT_EQ(labels_of(TADS_TARGET_KINDS),
              (std::vector<std::string>{"No target", "Specific object", "Specific character"}));
}

}  // namespace
}  // namespace quill::creator_ui::tads
