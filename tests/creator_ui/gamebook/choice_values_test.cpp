// The random destinations' rule, row lines and summary, and the records the
// choice and random choice dialogs build, without the toolkit.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "creator_ui/gamebook/dialog_logic.h"
#include "support/refusal.h"

namespace quill::creator_ui::gamebook {
namespace {

using testing_support::refusal;

// A stored title with blanks around it and two titles that differ only in
// letter case, as a hand-edited file may hold them.
GamebookProject book() {
    GamebookProject p{.root = "/home/a/Book"};
    // The order is part of the fixture: the tests below name passages by zero-based position, so
    // Hall is 0, Cave 1, River 2, Tower 3 and the lower-case cave 4. Adding or moving a passage
    // shifts those numbers and the expected ids with them.
    p.passages = {{.id = "p-hall", .title = "Hall"},
                  {.id = "p-cave", .title = "Cave"},
                  {.id = "p-river", .title = "River"},
                  {.id = "p-tower", .title = " Tower "},
                  {.id = "p-cave-2", .title = "cave"}};
    return p;
}

// Two weights of this size plus 2 make 2 * (2^63 - 1) + 2 = 2^64, one more than an unsigned 64-bit
// integer can hold. The total must therefore come out exact as decimal text, neither wrapped nor
// clamped.
constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
const char* const NO_ROWS = "Add at least one random destination.";

// Takes the total as text because one case expects a number that no 64-bit integer can hold.
std::string total_message(const char* total) {
    return std::string("Random destination percentages must total 100. They currently total ") + total + ".";
}

// Runs each list of outcomes through the row, total, rule and summary functions together, so the
// total shown and the total named in the refusal are held to the same number. With 150 and -50 a
// plain sum would be 100 and pass; the negative weight counts as 0, so the total is 150 and the
// list is refused, while the row and the summary still show -50.
TEST(GamebookRandomDestinations, RowsTotalsSummariesAndTheOneRule) {
    GamebookProject project = book();
    // The untitled passage is added to this test's own copy, which leaves the passages that book()
    // gives the other tests unchanged.
    project.passages.push_back({.id = "p-bare", .title = ""});
    const struct {
        const char* what;
        std::vector<RandomOutcome> outcomes;
        // Titles go in untrimmed: " Tower " keeps its own trailing blank and the separator adds
        // another, which is why two blanks stand before the dash.
        std::vector<std::string> rows;
        const char* total;
        // A std::string rather than a pointer, since total_message returns a temporary and a
        // pointer into it would dangle once the table is built.
        std::string refused;  // empty: accepted
        const char* summary;
    } cases[] = {
        {"none", {}, {}, "0", NO_ROWS, "No random destinations added yet."},
        {"60 and 40",
         {{"p-cave", 60}, {"p-river", 40}},
         {"Cave \u2014 60 percent", "River \u2014 40 percent"},
         "100",
         "",
         "Random destinations: Cave 60%; River 40%"},
        {"60 and 50",
         {{"p-cave", 60}, {"p-river", 50}},
         {"Cave \u2014 60 percent", "River \u2014 50 percent"},
         "110",
         total_message("110"),
         "Random destinations: Cave 60%; River 50%"},
        {"a missing passage counts, by its weight",
         {{"p-gone", 70}, {"p-cave", 30}},
         {"Missing passage \u2014 70 percent", "Cave \u2014 30 percent"},
         "100",
         "",
         "Random destinations: Missing passage 70%; Cave 30%"},
        {"a passage without a title",
         {{"p-bare", 75}, {"p-cave", 25}},
         {"Untitled passage \u2014 75 percent", "Cave \u2014 25 percent"},
         "100",
         "",
         "Random destinations: Untitled passage 75%; Cave 25%"},
        {"a negative weight shown as stored, counting 0",
         {{"p-cave", 150}, {"p-river", -50}},
         {"Cave \u2014 150 percent", "River \u2014 -50 percent"},
         "150",
         total_message("150"),
         "Random destinations: Cave 150%; River -50%"},
        {"a stored title as stored",
         {{"p-tower", 100}},
         {" Tower  \u2014 100 percent"},
         "100",
         "",
         "Random destinations:  Tower  100%"},
        {"a total past 64 bits, exact",
         {{"p-cave", MAX}, {"p-river", MAX}, {"p-hall", 2}},
         {"Cave \u2014 9223372036854775807 percent", "River \u2014 9223372036854775807 percent",
          "Hall \u2014 2 percent"},
         "18446744073709551616",
         total_message("18446744073709551616"),
         "Random destinations: Cave 9223372036854775807%; River 9223372036854775807%; Hall 2%"},
        {"a zero and a negative weight total 0",
         {{"p-cave", 0}, {"p-river", -100}},
         {"Cave \u2014 0 percent", "River \u2014 -100 percent"},
         "0",
         total_message("0"),
         "Random destinations: Cave 0%; River -100%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows;
        // Rows are collected in the order of the outcomes, so the comparison also fails when the
        // lines are right but their order is not.
        for (const RandomOutcome& o : c.outcomes) rows.push_back(random_outcome_row(project, o));
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(random_total(c.outcomes), c.total);
        // An accepted call is reported by refusal as "(accepted)", so the table's empty string is
        // turned into that word before comparing.
        EXPECT_EQ(refusal([&] { check_random_outcomes(c.outcomes); }), c.refused.empty() ? "(accepted)" : c.refused);
        EXPECT_EQ(random_summary(project, c.outcomes), c.summary);
    }
}

// The position picks a title, and the first passage bearing that title wins, letter case ignored.
// Position 4 holds "cave", which matches "Cave" at position 1, so the result is p-cave and not
// p-cave-2. Position 5 is one past the last passage and -1 means no selection; both give null.
TEST(GamebookChosenPassage, ByTitleFirstElseByPosition) {
    const GamebookProject project = book();
    const struct {
        int position;
        const char* id;  // null: none
    } cases[] = {{0, "p-hall"}, {3, "p-tower"}, {4, "p-cave"}, {5, nullptr}, {-1, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        const GamebookPassage* got = chosen_passage(project, c.position);
        // Null is spelled "(none)" on both sides, so a missing passage is compared as text and the
        // pointer is not followed.
        EXPECT_EQ(got ? got->id : "(none)", c.id ? c.id : "(none)");
    }
    // The lookup in the other direction, from id to position. p-cave-2 is stored at 4 but reports
    // 1, the first position with its title, and an id the book lacks gives -1.
    EXPECT_EQ(title_position(project, "p-river"), 2);
    EXPECT_EQ(title_position(project, "p-cave-2"), 1) << "selected by title, as a choice list does";
    EXPECT_EQ(title_position(project, "p-gone"), -1);
}

// The form has no field for conditions or effects in these cases; they reach choice_result as
// separate arguments and must come back unchanged.
const std::vector<GamebookCondition> CONDITIONS = {{.kind = "has_item", .item = "lamp"}};
const std::vector<GamebookEffect> EFFECTS = {{.operation = "give_item", .kind = "give_item", .item = "key"}};
// Adds up to exactly 100, so cases using it are not refused on account of their destinations.
const std::vector<RandomOutcome> SIXTY_FORTY = {{"p-cave", 60}, {"p-river", 40}};

// One run through the dialog: open the form on a given choice or none, compare it with shown,
// apply edit, then build the result. The trailing members have defaults, so a row may stop early.
struct ChoiceCase {
    const char* what;
    std::optional<GamebookChoice> given;  // edited; none: a new choice
    // In the form, target is a zero-based passage position with -1 for none, while replacement is
    // shifted by one because 0 means no replacement. Target 2 is River, but replacement 4 is
    // Tower, which sits at position 3.
    ChoiceForm shown;
    // What the author then changes, on top of the form shown.
    std::function<void(ChoiceForm&)> edit;
    // The dialog's outcomes when they differ from the given choice's.
    std::optional<std::vector<RandomOutcome>> outcomes{};
    bool no_passages = false;
    std::string refused{};  // the message, or empty when accepted
    // Compared only for accepted cases. Its id is left out because the id is not known until the
    // choice is built.
    GamebookChoice expected{};
};

TEST(GamebookChoiceResult, FromTheFormShownAndWhatTheAuthorChanges) {
    auto keep = [](ChoiceForm&) {};
    // Captures m by value because the returned function runs later, inside the case loop, when the
    // parameter is gone. Mode 0 is a single destination, 1 a return to the previous passage and 2
    // random destinations.
    auto mode = [](int m) { return [m](ChoiceForm& f) { f.mode = m; }; };
    // Holds a target as well as outcomes. The form must open in mode 2 with Hall still selected,
    // and the built choice keeps only the destinations of the mode in force.
    const GamebookChoice random{.text = "Dive", .target = "p-hall", .random_outcomes = SIXTY_FORTY};
    // Sets three competing destinations at once; the return decides the mode, and both the target
    // and the outcomes are dropped from the result.
    const GamebookChoice returning{.text = "Back", .target = "p-cave", .random_outcomes = SIXTY_FORTY,
                                   .return_previous = true};
    const GamebookChoice full{.text = "Cross", .target = "p-river", .conditions = CONDITIONS, .effects = EFFECTS,
                              .once_only = true, .replacement_text = "Cross again", .replacement_target = "p-tower"};
    // A deleted target shows as position -1 with its id held in missing_target. Left alone, that
    // id is written back; picking position 2 replaces it with p-river, and mode 1 drops it. A
    // deleted replacement is not held this way: the form opens with none and the id is gone from
    // the result.
    const std::vector<ChoiceCase> cases = {
        {"a new choice leads to the first passage", std::nullopt, {.target = 0},
         [](ChoiceForm& f) { f.text = "  Go north "; }, std::nullopt, false, "",
         {.text = "Go north", .target = "p-hall"}},
        {"a blank text", std::nullopt, {.target = 0}, [](ChoiceForm& f) { f.text = " \t "; }, std::nullopt, false,
         "Enter choice text."},
        {"every field read back", full,
         {.text = "Cross", .target = 2, .once = true, .replacement_text = "Cross again", .replacement = 4}, keep,
         std::nullopt, false, "",
         {.text = "Cross", .target = "p-river", .conditions = CONDITIONS, .effects = EFFECTS, .once_only = true,
          .replacement_text = "Cross again", .replacement_target = "p-tower"}},
        {"texts trimmed, the replacement dropped", full,
         {.text = "Cross", .target = 2, .once = true, .replacement_text = "Cross again", .replacement = 4},
         [](ChoiceForm& f) {
             f.text = " Wade ";
             // Only blanks, so trimming leaves an empty text and the built choice has no
             // replacement text.
             f.replacement_text = "  ";
             f.replacement = 0;
             f.once = false;
         },
         std::nullopt, false, "",
         {.text = "Wade", .target = "p-river", .conditions = CONDITIONS, .effects = EFFECTS}},
        {"a return wins over random destinations", returning, {.text = "Back", .mode = 1, .target = 1}, keep,
         std::nullopt, false, "", {.text = "Back", .return_previous = true}},
        {"random destinations", random, {.text = "Dive", .mode = 2, .target = 0}, keep, std::nullopt, false, "",
         {.text = "Dive", .random_outcomes = SIXTY_FORTY}},
        {"outcomes kept while single was chosen", random, {.text = "Dive", .mode = 2, .target = 0}, mode(0),
         std::nullopt, false, "", {.text = "Dive", .target = "p-hall"}},
        {"and back to random again", random, {.text = "Dive", .mode = 2, .target = 0},
         [](ChoiceForm& f) {
             // The outcomes are passed beside the form, so a detour through single mode cannot
             // lose them. The target picked on the way is ignored once the mode is 2 again.
             f.mode = 0;
             f.target = 2;
             f.mode = 2;
         },
         std::nullopt, false, "", {.text = "Dive", .random_outcomes = SIXTY_FORTY}},
        {"random without outcomes", std::nullopt, {.target = 0},
         [](ChoiceForm& f) {
             f.text = "Dive";
             f.mode = 2;
         },
         std::nullopt, false, NO_ROWS},
        {"outcomes totalling 90", random, {.text = "Dive", .mode = 2, .target = 0}, keep,
         std::vector<RandomOutcome>{{"p-cave", 60}, {"p-river", 30}}, false, total_message("90")},
        {"150 and -50 from a file count as 150", random, {.text = "Dive", .mode = 2, .target = 0}, keep,
         std::vector<RandomOutcome>{{"p-cave", 150}, {"p-river", -50}}, false, total_message("150")},
        {"a deleted target stays missing when none is picked", GamebookChoice{.text = "On", .target = "p-gone"},
         {.text = "On", .target = -1, .missing_target = "p-gone"}, keep, std::nullopt, false, "",
         {.text = "On", .target = "p-gone"}},
        {"a deleted target mended by a pick", GamebookChoice{.text = "On", .target = "p-gone"},
         {.text = "On", .target = -1, .missing_target = "p-gone"}, [](ChoiceForm& f) { f.target = 2; },
         std::nullopt, false, "", {.text = "On", .target = "p-river"}},
        {"a deleted target dropped for a return", GamebookChoice{.text = "On", .target = "p-gone"},
         {.text = "On", .target = -1, .missing_target = "p-gone"}, mode(1), std::nullopt, false, "",
         {.text = "On", .return_previous = true}},
        {"a deleted replacement falls back to none",
         GamebookChoice{.text = "On", .target = "p-cave", .replacement_target = "p-gone"},
         {.text = "On", .target = 1}, keep, std::nullopt, false, "", {.text = "On", .target = "p-cave"}},
        {"the single target by position, a duplicate title", std::nullopt, {.target = 0},
         [](ChoiceForm& f) {
             f.text = "In";
             // The single target goes by position, so 4 gives p-cave-2 itself, where
             // chosen_passage would give p-cave for the same number.
             f.target = 4;
         },
         std::nullopt, false, "", {.text = "In", .target = "p-cave-2"}},
        {"the replacement by title, a duplicate resolving to the first", std::nullopt, {.target = 0},
         [](ChoiceForm& f) {
             f.text = "In";
             // Value 5 stands for position 4, titled "cave". The replacement is resolved by title,
             // so the result is p-cave, unlike the single target in the case above.
             f.replacement = 5;
         },
         std::nullopt, false, "", {.text = "In", .target = "p-hall", .replacement_target = "p-cave"}},
        {"a book without passages, single", std::nullopt, {.target = -1}, [](ChoiceForm& f) { f.text = "On"; },
         std::nullopt, true, "Choose a single destination passage."},
        {"a book without passages, return", std::nullopt, {.target = -1},
         [](ChoiceForm& f) {
             f.text = "Back";
             // A return needs no destination, so the target of -1 that is refused in single mode
             // does no harm here.
             f.mode = 1;
         },
         std::nullopt, true, "", {.text = "Back", .return_previous = true}},
    };
    // Lives outside the loop so that an id repeated between two cases is caught too.
    std::set<std::string> ids;
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.what);
        const GamebookProject project = c.no_passages ? GamebookProject{.root = "/home/a/Book"} : book();
        const GamebookChoice* given = c.given ? &*c.given : nullptr;
        ChoiceForm form = choice_form(project, given);
        // Must come before the edit, which changes the same form object.
        EXPECT_EQ(form, c.shown);
        c.edit(form);
        // The case's own outcomes come first, then those of the given choice, and a new choice
        // starts with an empty list.
        const std::vector<RandomOutcome> outcomes = c.outcomes.value_or(given ? given->random_outcomes
                                                                              : std::vector<RandomOutcome>{});
        // Captures by reference and is called after the edit, so it sees the changed form. An
        // accepted case runs it twice, once inside refusal and once for the choice that is
        // inspected.
        const auto build = [&] {
            return choice_result(project, form, given ? given->conditions : std::vector<GamebookCondition>{},
                                 given ? given->effects : std::vector<GamebookEffect>{}, outcomes);
        };
        EXPECT_EQ(refusal(build), c.refused.empty() ? "(accepted)" : c.refused);
        // A refused build yields no choice, so the checks below do not apply.
        if (!c.refused.empty()) continue;
        const GamebookChoice got = build();
        EXPECT_EQ(got.id.size(), 32u);
        EXPECT_TRUE(ids.insert(got.id).second) << "a fresh id every time";
        EXPECT_TRUE(!given || got.id != given->id);
        GamebookChoice expected = c.expected;
        // Copying the generated id lets one comparison cover the remaining fields, including those
        // that must have stayed at their defaults.
        expected.id = got.id;
        EXPECT_EQ(got, expected);
    }
}

// The text is checked before the destinations: with an empty text and no outcomes at once, the
// message is about the text.
TEST(GamebookRandomChoice, RefusesInOrderAndBuildsOnlyTextAndDestinations) {
    const struct {
        const char* text;
        std::vector<RandomOutcome> outcomes;
        std::string refused;
    } cases[] = {
        {"  ", SIXTY_FORTY, "Enter choice text."},
        {"", {}, "Enter choice text."},
        {"Toss a coin", {}, NO_ROWS},
        {"Toss a coin", {{"p-cave", 60}, {"p-river", 50}}, total_message("110")},
        {"  Toss a coin ", SIXTY_FORTY, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(refusal([&] { random_choice(c.text, c.outcomes); }), c.refused.empty() ? "(accepted)" : c.refused);
    }
    // Two calls with identical arguments, so a difference between the ids can come only from
    // generating a new one per call.
    const GamebookChoice first = random_choice(" Toss a coin ", SIXTY_FORTY);
    const GamebookChoice second = random_choice(" Toss a coin ", SIXTY_FORTY);
    EXPECT_NE(first.id, second.id);
    // Only text and outcomes are set; a target, condition, effect or replacement appearing in the
    // built choice would make the comparison fail.
    GamebookChoice expected{.text = "Toss a coin", .random_outcomes = SIXTY_FORTY};
    expected.id = first.id;
    EXPECT_EQ(first, expected);
}

}  // namespace
}  // namespace quill::creator_ui::gamebook
