/*
 * Checks the rules behind the wizards' controls as plain functions, without opening a window:
 * which list entry is preselected, how names are trimmed, which controls are enabled and which
 * word a radio button stands for. Each test walks a table of inputs and expected answers and keeps
 * no state between rows. Values outside the known range are part of the tables, because the rules
 * answer them with a default and do not fail.
 */
#include "creator_ui/inform/wizard_rules.h"

#include <gtest/gtest.h>

namespace quill::creator_ui {
namespace {

TEST(ModePreselection, FullCaseFoldingWithoutTrimming) {
    // Blanks around the current value are not trimmed, so " Advanced " matches nothing and falls
    // back to index 0, as do an empty and an unknown value.
    const std::vector<std::string> modes = {"Beginner", "Intermediate", "Advanced"};
    const struct {
        const char* current;
        std::size_t index;
    } cases[] = {
        {"intermediate", 1}, {"INTERMEDIATE", 1}, {"InTeRmEdIaTe", 1}, {"Advanced", 2}, {"advanced", 2},
        {"Beginner", 0},     {"", 0},             {" Advanced ", 0},   {"Advanced ", 0}, {"Expert", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(preselected_mode(c.current, modes), c.index) << '"' << c.current << '"';

    // Full folding, not a letter-by-letter lower-casing: the sharp s folds to "ss".
    EXPECT_EQ(preselected_mode("STRASSE", {"Weg", "Stra\u00dfe"}), 1u);
    // With no modes at all the answer is still 0, so a caller has to check for an empty list
    // before using it as an index.
    EXPECT_EQ(preselected_mode("anything", {}), 0u);
}

TEST(RenameValues, TrimmedAtBothEndsOnly) {
    // Double spaces inside a name survive, and the no-break space U+00A0 is trimmed like an
    // ordinary one. A name left unchanged or empty is returned as it is and not refused here.
    const struct {
        const char* old_name;
        const char* new_name;
        RenameItemValues expected;
    } cases[] = {
        {"  brass lamp ", "\tcopper  lamp\n", {"brass lamp", "copper  lamp"}},
        {"old  door", "old  door", {"old  door", "old  door"}},
        {"", "", {"", ""}},
        {"   ", " ", {"", ""}},
        {"Kitchen", "kitchen", {"Kitchen", "kitchen"}},
        {"\u00a0Caf\u00e9\u00a0", "Bistro", {"Caf\u00e9", "Bistro"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rename_values(c.old_name, c.new_name), c.expected) << '"' << c.old_name << "\" \"" << c.new_name << '"';
}

// Enabled: carried, opened and closed, container state, switched on, unlocks, everywhere.
constexpr ObjectControls THING{true, false, false, false, false, false};
constexpr ObjectControls CONTAINER{true, true, true, false, false, false};
constexpr ObjectControls DEVICE{true, false, false, true, false, false};
constexpr ObjectControls KEY{true, false, false, false, true, false};
// The reverse of a plain thing: the carried box is disabled and only "everywhere" is enabled.
constexpr ObjectControls BACKDROP{false, false, false, false, false, true};

TEST(ObjectKindRules, EachKindEnablesItsControlsAndOnlyABackdropTouchesTheCarriedTick) {
    // The supporter, wearable and edible kinds enable no more than a thing does. The indexes -1
    // and 8 lie outside the list and are treated as a thing.
    const struct {
        int index;
        const char* word;
        ObjectControls enabled;
    } kinds[] = {{0, "thing", THING},    {1, "container", CONTAINER}, {2, "supporter", THING},
                 {3, "wearable", THING}, {4, "edible", THING},        {5, "device", DEVICE},
                 {6, "key", KEY},        {7, "backdrop", BACKDROP},   {-1, "thing", THING},
                 {8, "thing", THING}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.index);
        EXPECT_EQ(object_kind_word(k.index), k.word);
        // The rule's optional tick has three answers: no value leaves the box alone, false clears
        // it and true sets it. Going from backdrop to key gives true, from thing to key no value,
        // and to a backdrop false in both calls.
        const bool backdrop = k.index == 7;
        // From a kind that left the box enabled: the tick stays as the author set it.
        EXPECT_EQ(object_kind_rule(k.index, false),
                  (ObjectKindRule{k.enabled, backdrop ? std::optional<bool>(false) : std::nullopt}));
        // From a backdrop, which had disabled and unticked it: ticked again.
        EXPECT_EQ(object_kind_rule(k.index, true), (ObjectKindRule{k.enabled, !backdrop}));
    }
}

TEST(CharacterKinds, MatchedByFullFoldingWithoutTrimmingAndPersonOtherwise) {
    const std::vector<std::string> kinds = {"Person", "Man", "Woman", "Boy", "Girl", "Animal"};
    // An unknown kind gives 0, the same index as "Person" itself, so the result does not tell the
    // two apart.
    const struct {
        const char* kind;
        std::size_t index;
    } cases[] = {{"WOMAN", 2}, {"woman", 2}, {"Animal", 5}, {"gIrL", 4},  {"boy", 3},
                 {"", 0},      {"person", 0}, {" woman ", 0}, {"giant", 0}, {"men", 0}};
    for (const auto& c : cases) EXPECT_EQ(character_kind_index(c.kind, kinds), c.index) << '"' << c.kind << '"';
}

TEST(ConversationModes, ByRadioIndex) {
    // Indexes outside the three buttons, here -1 and 3, give the first mode.
    const struct {
        int index;
        const char* mode;
    } cases[] = {{0, "ask"}, {1, "tell"}, {2, "both"}, {-1, "ask"}, {3, "ask"}};
    for (const auto& c : cases) EXPECT_EQ(conversation_mode_word(c.index), c.mode) << c.index;
}

TEST(VerbRules, TheTargetAndTheOutcomeEnableAndTheTargetMasksPeopleOnly) {
    // The two enabled flags are independent: the first depends only on the target being 0, the
    // second only on the outcome not being 0. Target 1 with outcome 1 and a ticked box therefore
    // gives false and true, and the answer for people only is false despite the tick.
    const struct {
        int target;
        int outcome;
        bool ticked;
        VerbControls enabled;
        const char* applies_to;
        bool people_only;
        const char* outcome_word;
    } cases[] = {
        {0, 0, false, {true, false}, "one thing", false, "continue"},
        {0, 0, true, {true, false}, "one thing", true, "continue"},
        {1, 0, true, {false, false}, "nothing", false, "continue"},  // the tick stays, the answer drops it
        {1, 0, false, {false, false}, "nothing", false, "continue"},
        {0, 1, true, {true, true}, "one thing", true, "win"},
        {1, 1, true, {false, true}, "nothing", false, "win"},
        {0, 2, false, {true, true}, "one thing", false, "lose"},
        {1, 2, true, {false, true}, "nothing", false, "lose"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << ' ' << c.outcome << ' ' << c.ticked);
        EXPECT_EQ(verb_controls(c.target, c.outcome), c.enabled);
        EXPECT_EQ(verb_target_word(c.target), c.applies_to);
        EXPECT_EQ(verb_people_only(c.ticked, c.target), c.people_only);
        EXPECT_EQ(verb_outcome_word(c.outcome), c.outcome_word);
    }
}

}  // namespace
}  // namespace quill::creator_ui
