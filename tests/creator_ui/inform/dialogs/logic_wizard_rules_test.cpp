// The decisions of the puzzle and variable wizards, without a display.
#include "creator_ui/inform/wizard_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creator_ui/inform/story_logic.h"

namespace quill::creator_ui {
namespace {

using Names = std::vector<std::string>;

// The four expected lists follow one scheme: the first and last are the subjects as given, the
// second is the targets followed by the people, and the third is the subjects followed by the
// targets not yet in that list.
TEST(PuzzleChoices, LocationAddsTheTargetsNotYetOfferedAndNothingIsSortedOrFolded) {
    // In the repeats case the third list starts as lamp, Lamp, lamp. From the targets it gains
    // LAMP, Hall and " Hall", while the exact "lamp" and the second "Hall" are dropped. The repeat
    // already among the subjects stays.
    const struct {
        const char* what;
        Names subjects, targets, people;
        PuzzleChoices choices;
    } cases[] = {
        {"the creator window's lists",
         {"brass key", "oak door"},
         {"brass key", "oak door", "Hall"},
         {"Mara"},
         {{"brass key", "oak door"},
          {"brass key", "oak door", "Hall", "Mara"},
          {"brass key", "oak door", "Hall"},
          {"brass key", "oak door"}}},
        {"no names at all", {}, {}, {}, {}},
        {"only people: they are targets, never locations", {}, {}, {"Mara", "Ann"}, {{}, {"Mara", "Ann"}, {}, {}}},
        // Only an exact repeat is dropped, and only on the location list.
        {"repeats and letter case",
         {"lamp", "Lamp", "lamp"},
         {"LAMP", "Hall", "lamp", "Hall", " Hall"},
         {"Hall"},
         {{"lamp", "Lamp", "lamp"},
          {"LAMP", "Hall", "lamp", "Hall", " Hall", "Hall"},
          {"lamp", "Lamp", "lamp", "LAMP", "Hall", " Hall"},
          {"lamp", "Lamp", "lamp"}}},
        {"targets before subjects keep the subjects' order first",
         {"zither", "anvil"},
         {"anvil", "Attic"},
         {},
         {{"zither", "anvil"}, {"anvil", "Attic"}, {"zither", "anvil", "Attic"}, {"zither", "anvil"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(puzzle_choices(c.subjects, c.targets, c.people), c.choices) << c.what;
}

TEST(PuzzleOutcomes, EachChoiceItsOutcomeAndTheEndingMessageOnlyForAnEnding) {
    // Indexes 0 to 2 are the three real choices. Others, such as the -1 of a choice with nothing
    // selected or 3 just past the end, must fall back to "continue" with no ending message.
    const struct {
        int index;
        const char* outcome;
        bool ending_message;
    } cases[] = {{0, "continue", false}, {1, "win", true},       {2, "lose", true},
                 {-1, "continue", false}, {3, "continue", false}, {99, "continue", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(puzzle_outcome_for(c.index), c.outcome) << c.index;
        EXPECT_EQ(puzzle_ending_message_enabled(c.index), c.ending_message) << c.index;
    }
}

TEST(VariableStartingValues, EachKindOfTheWizardItsOwnAndNoneForOtherTexts) {
    // Matched to VARIABLE_TYPES by position, so a type added or moved there needs the same change
    // here.
    const Names expected = {"0", "No", "", "Starting Room", "nothing", "nothing", "", "", "", ""};
    // Must stop the test on a mismatch, because the loop below indexes VARIABLE_TYPES by the
    // length of expected.
    ASSERT_EQ(VARIABLE_TYPES.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(variable_starting_value(VARIABLE_TYPES[i]), expected[i]) << VARIABLE_TYPES[i];
    // Keyed by the exact label: the wizard only ever hands its own.
    for (const char* other : {"number", " Number", "Truth state", "", "Objects"})
        EXPECT_EQ(variable_starting_value(other), "") << other;
}

}  // namespace
}  // namespace quill::creator_ui
