/*
 * Checks the findings that analyse_gamebook lists for a story and the link counts that
 * pathway_report gives for its passages. The tests build a GamebookProject in memory, or read one
 * from JSON through from_dict, and mostly compare the whole returned GamebookIssue vector, so
 * severity, wording, passage id and order all count. One large faulty book covers the checks
 * together, while smaller books isolate whole-book findings, values of the wrong kind and dice
 * expressions. The tests share no state.
 */
#include "creator_ui/gamebook/health.h"
#include "creator_ui/gamebook/storage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quill::creator_ui::gamebook {

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GamebookIssue and outside the anonymous one, which that lookup ignores.
void PrintTo(const GamebookIssue& issue, std::ostream* os) {
    *os << '(' << issue.severity << ", \"" << issue.message << "\", " << issue.passage_id << ')';
}

namespace {

// A book with one fault of every kind the checks know, the edge cases beside
// them that must pass, and passages reached only by unusual links.
GamebookProject troubled_book() {
    GamebookProject book{.title = "Trouble", .start_passage = "start"};
    // The choice Check refers to these as STRASSE and GOLD without a finding, since names match
    // after full case folding. A trailing blank is not folded away, so its "gold " stays
    // undeclared.
    book.variables = {{.name = "Straße"}, {.name = "gold"}};
    book.items = {{.name = "Key"}};
    GamebookPassage start{
        .id = "start",
        .title = "Start",
        .text = "Go.",
        .conditions = {{.kind = "has_item", .item = "Torch"}},
        .effects = {{.operation = "set", .variable = "Hp"}},
    };
    // Swap has no target but a replacement, so it counts as pointing to a missing passage, not as
    // having no destination. Random outcomes take the place of target: Gamble's ghost target goes
    // unmentioned, while its blank outcome is reported and 50 + 40 gives 90. Big would come to 100
    // if -50 were added in; the reported 150 shows that negative weights are left out. Even
    // reaches exactly 100, and Back needs no target because it returns to the previous passage.
    start.choices = {
        {.text = "Nowhere", .target = "", .id = "c1"},
        {.text = "Swap", .target = "", .once_only = true, .replacement_text = "Again", .replacement_target = "hidden",
         .id = "c2"},
        {.text = "Ghost", .target = "end", .replacement_text = " ", .replacement_target = "ghost", .id = "c3"},
        {.text = "Gamble", .target = "ghost", .random_outcomes = {{"end", 50}, {"", 40}}, .id = "c4"},
        {.text = "Zero", .random_outcomes = {{"end", 0}, {"end", -5}}, .id = "c5"},
        {.text = "Big", .random_outcomes = {{"end", 150}, {"side", -50}}, .id = "c6"},
        {.text = "Even", .random_outcomes = {{"end", 60}, {"end", 40}}, .id = "c7"},
        {.text = "Back", .target = "", .return_previous = true, .id = "c8"},
        {.text = "Lonely", .random_outcomes = {{"", 100}}, .id = "c9"},
        {.text = "Check",
         .target = "end",
         .conditions = {{.variable = "STRASSE"},
                        {.variable = "gold "},
                        {.variable = "Ghost"},
                        {.variable = "Ghost"},
                        {.kind = "has_item", .item = "KEY"},
                        {.kind = "has_item", .item = "Lamp"},
                        {.kind = "visited", .passage = "ghost"},
                        {.kind = "not_visited", .passage = "end"},
                        {.kind = "dice", .dice = "1d6"},
                        {.kind = "dice", .dice = "d6"},
                        {.variable = "Nobody", .kind = "mystery"}},
         .effects = {{.operation = "increase", .variable = "GOLD"},
                     {.operation = "set", .variable = "Mana"},
                     {.operation = "give_item", .kind = "give_item", .item = "Rope"},
                     {.operation = "remove_item", .kind = "remove_item", .item = "key"},
                     {.operation = "set", .variable = "Nobody", .kind = "other"}},
         .id = "c10"},
    };
    book.passages.push_back(start);
    // The ideographic space U+3000 counts as blank beside the ASCII ones, so this text is reported
    // as missing.
    book.passages.push_back({.id = "blank", .title = "Blank", .text = " \n\t\u3000 "});
    book.passages.push_back({.id = "auto", .title = "Auto", .text = "a", .passage_type = "automatic"});
    // The only link into this passage is Big's outcome with weight -50, so reachability follows
    // outcomes whatever their weight. It also follows automatic_target although no automatic type
    // is set here, and that is the one way to tail.
    book.passages.push_back({.id = "side",
                             .title = "Side",
                             .text = "s",
                             .choices = {{.text = "On", .target = "end", .id = "c11"}},
                             .automatic_target = "tail"});
    book.passages.push_back({.id = "tail", .title = "Tail", .text = "t", .ending = "lose"});
    // Only Swap's replacement_target leads here, so replacements have to be followed for this
    // passage to count as reached.
    book.passages.push_back({.id = "hidden", .title = "Hidden", .text = "h", .ending = "win"});
    book.passages.push_back({.id = "end", .title = "End", .text = "Done.", .ending = "end"});
    book.passages.push_back({.id = "cp", .title = "Camp", .text = "c", .passage_type = "checkpoint"});
    return book;
}

TEST(GamebookHealth, ReportsEveryFaultInCheckOrder) {
    // This choice holds two conditions on Ghost and gets two findings, so repeats are not merged.
    // The kinds mystery and other are passed over, which is why Nobody does not appear in the
    // expected list.
    const std::string c = "Choice 'Check' in Start";
    // Passages come in book order. Within start, its own condition and effect precede its choices,
    // and each choice is finished before the next begins. Reachability is reported last, again in
    // book order, so Blank, Auto and Camp return at the end.
    const std::vector<GamebookIssue> expected{
        {"Error", "Passage Start requires unknown item Torch.", "start"},
        {"Error", "Passage Start changes undeclared variable Hp.", "start"},
        {"Error", "Choice 'Nowhere' in Start has no destination.", "start"},
        {"Error", "Choice 'Swap' in Start points to a missing passage.", "start"},
        {"Error", "Choice 'Ghost' in Start has a replacement pointing to a missing passage.", "start"},
        {"Warning", "Choice 'Ghost' in Start has replacement text but is not once-only.", "start"},
        {"Error", "Choice 'Gamble' in Start has a random outcome pointing to a missing passage.", "start"},
        {"Warning", "Choice 'Gamble' in Start random outcome percentages total 90, not 100.", "start"},
        {"Error", "Choice 'Zero' in Start has random outcomes with no positive percentages.", "start"},
        {"Warning", "Choice 'Big' in Start random outcome percentages total 150, not 100.", "start"},
        {"Error", "Choice 'Lonely' in Start has no destination.", "start"},
        {"Error", "Choice 'Lonely' in Start has a random outcome pointing to a missing passage.", "start"},
        {"Error", c + " uses undeclared variable gold .", "start"},
        {"Error", c + " uses undeclared variable Ghost.", "start"},
        {"Error", c + " uses undeclared variable Ghost.", "start"},
        {"Error", c + " requires unknown item Lamp.", "start"},
        {"Error", c + " refers to a missing visited-state passage.", "start"},
        {"Error", c + " has invalid dice expression 'd6'. Use forms such as 1d6 or 2d8+1.", "start"},
        {"Error", c + " changes undeclared variable Mana.", "start"},
        {"Error", c + " refers to unknown item Rope.", "start"},
        {"Warning", "Blank has no text.", "blank"},
        {"Warning", "Blank has no choices or ending.", "blank"},
        {"Error", "Automatic passage Auto points to a missing passage.", "auto"},
        {"Warning", "Camp has no choices or ending.", "cp"},
        {"Warning", "Blank cannot be reached from the beginning.", "blank"},
        {"Warning", "Auto cannot be reached from the beginning.", "auto"},
        {"Warning", "Camp cannot be reached from the beginning.", "cp"},
    };
    EXPECT_EQ(analyse_gamebook(troubled_book()), expected);
}

TEST(GamebookHealth, WholeBookFindings) {
    // An empty book stops at this one error: its start passage is missing too, yet that is not
    // added.
    EXPECT_EQ(analyse_gamebook(GamebookProject{}),
              (std::vector<GamebookIssue>{{"Error", "The gamebook contains no passages.", ""}}));

    // No start: nothing is reached, so every passage is reported besides the start.
    GamebookProject book{.start_passage = ""};
    // The two passages lead to each other, so each has an incoming link, yet reachability is
    // counted from the start and an empty start id reaches neither.
    book.passages = {{.id = "a", .title = "A", .text = "x", .choices = {{.text = "Go", .target = "b", .id = "c"}}},
                     {.id = "b", .title = "B", .text = "y", .passage_type = "automatic", .automatic_target = "a"}};
    EXPECT_EQ(analyse_gamebook(book), (std::vector<GamebookIssue>{
                                          {"Error", "The starting passage is missing.", ""},
                                          {"Warning", "The gamebook has no ending passage.", ""},
                                          {"Warning", "A cannot be reached from the beginning.", "a"},
                                          {"Warning", "B cannot be reached from the beginning.", "b"},
                                      }));
    book.start_passage = "gone";
    EXPECT_EQ(analyse_gamebook(book).front(), (GamebookIssue{"Error", "The starting passage is missing.", ""}));

    // A sound book has nothing to say.
    book.start_passage = "a";
    // The walk now goes from a to b and finds an ending there. The link back to a closes a loop,
    // which must not keep the walk from finishing.
    book.passages[1].ending = "win";
    EXPECT_EQ(analyse_gamebook(book), std::vector<GamebookIssue>{});
}

// The JSON mixes faults with values that must pass: "10" and "12" are numbers written as text, an
// empty or null limit is let through, and word is a text variable, so "two" and "abc" are fine
// there. luck names no kind and is still checked as a number, which makes its minimum of true an
// error.
TEST(GamebookHealth, ValuesOfTheWrongKindAndEmptyTitlesAreReported) {
    // As a hand-edited story file may hold them; none of them refuses the file.
    const GamebookProject book = from_dict(nlohmann::ordered_json::parse(R"({
        "title": 12345, "start_passage": "a",
        "passages": [
            {"id": "a", "title": " ", "text": "x", "ending": "end", "choices": [{"text": "On", "target": "b", "id": "c",
             "effects": [{"variable": "gold", "operation": "increase", "value": "two"},
                         {"variable": "count", "operation": "decrease", "value": null},
                         {"variable": "word", "operation": "set", "value": "two"}],
             "conditions": [{"variable": "count", "operator": "greater than", "value": "abc"},
                            {"variable": "word", "operator": "contains", "value": "abc"},
                            {"kind": "dice", "dice": "1d6", "target": "six"}]}]},
            {"id": "b", "title": 99, "text": "y", "ending": "win",
             "effects": [{"variable": "gold", "operation": "set", "value": "12"}]}],
        "variables": [
            {"name": "gold", "kind": "number", "initial": "zero"},
            {"name": "count", "kind": "number", "initial": "10", "minimum": "", "maximum": null},
            {"name": "luck", "initial": 3, "minimum": true},
            {"name": "word", "kind": "text", "initial": "zero"}]})"));
    EXPECT_EQ(book.title, "12345") << "still read as before";
    // The notes from reading the file come first, with passages numbered from 1, then the
    // variables, then the passages. Within a choice the conditions come before the effects.
    EXPECT_EQ(analyse_gamebook(book),
              (std::vector<GamebookIssue>{
                  {"Warning", "story.json: passage 2: the title 99 is not text.", ""},
                  {"Warning", "story.json: the title 12345 is not text.", ""},
                  // Every number field holding no number blocks the release, named.
                  {"Error", "Number variable gold has the starting value \"zero\", which is not a number.", ""},
                  {"Error", "Number variable luck has the minimum true, which is not a number.", ""},
                  {"Error", "Choice 'On' in Untitled passage: the condition on count compares with \"abc\", which is not a number.", "a"},
                  {"Error", "Choice 'On' in Untitled passage: the dice condition has the target \"six\", which is not a number.", "a"},
                  {"Error", "Choice 'On' in Untitled passage: the effect on gold has the value \"two\", which is not a number.", "a"},
                  {"Warning", "A passage has no title; it is listed as Untitled passage.", "a"},
              }));
    EXPECT_EQ(pathway_report(book).front().message, "Untitled passage: 0 incoming, 1 outgoing");
    // Saving writes 99 and 12345 as text, so the two story.json warnings disappear and 8 findings
    // become 6. The bad numbers and the blank title survive the round trip.
    EXPECT_EQ(analyse_gamebook(from_dict(to_dict(book))).size(), 6u) << "a save writes the texts as text";
}

TEST(GamebookHealth, DiceForms) {
    struct Case {
        std::string dice;
        bool valid;
    };
    // The accepted form is digits, d in either case, digits, and at most one signed whole number.
    // Blanks may stand around the sign and at both ends, but not inside 1 d6. Only the form is
    // judged: 0d0 passes, and so does a count of 21 digits that would overflow a 64-bit integer.
    // Digits must be ASCII, so the Arabic-Indic and fullwidth ones are refused.
    const std::vector<Case> cases{
        {"1d6", true},        {"2D8+1", true},      {"3d6 - 2", true},     {"  1d6  ", true},
        {"\t2D8+1\n", true},  {" 3d6 - 2 ", true},  {"0d0", true},         {"123456789012345678901d6", true},
        {"d6", false},        {"1d", false},        {"1d6+", false},       {"1 d6", false},
        {"+1d6", false},      {"1d6+1d4", false},   {"", false},           {"1d6 x", false},
        {"\u0663d6", false},  {"1d\u0666", false},  {"1d6+\uff11", false}, {"1d6\n\n+1", true},
        // White space as the reader page trims it.
        {"\u00a01d6\u3000", true}, {"\u20281d6 \u2029", true}, {"\ufeff1d6", false}, {"\u00851d6", true},
    };
    for (const Case& c : cases) {
        GamebookProject book{.start_passage = "a"};
        // The passage is the start, leads to itself and has an ending, so the dice condition is
        // the only thing in the book that can raise a finding.
        book.passages = {{.id = "a",
                          .title = "A",
                          .text = "x",
                          .choices = {{.text = "Roll", .target = "a", .conditions = {{.kind = "dice", .dice = c.dice}}}},
                          .ending = "win"}};
        const std::vector<GamebookIssue> found = analyse_gamebook(book);
        if (c.valid) {
            EXPECT_TRUE(found.empty()) << "'" << c.dice << "': " << ::testing::PrintToString(found);
        } else {
            EXPECT_EQ(found, (std::vector<GamebookIssue>{
                                 {"Error",
                                  "Choice 'Roll' in A has invalid dice expression '" + c.dice +
                                      "'. Use forms such as 1d6 or 2d8+1.",
                                  "a"}}))
                << "'" << c.dice << "'";
        }
    }
}

TEST(GamebookPathways, CountsLinksAndRandomDestinations) {
    EXPECT_EQ(pathway_report(GamebookProject{}), std::vector<GamebookIssue>{});

    GamebookProject book{.start_passage = "a"};
    // Loop and Three lead to a, and Three counts once although two of its outcomes name a, which
    // gives 2 incoming. Random destinations are counted by outcome, so Three adds 3 with its blank
    // and repeated ones, while the outgoing count of C stays at 2.
    book.passages = {
        {.id = "a",
         .title = "A",
         .choices = {{.text = "Loop", .target = "a"}, {.text = "Roll", .random_outcomes = {{"b", 100}}}}},
        {.id = "b", .title = "B"},
        {.id = "c",
         .title = "C",
         .choices = {{.text = "Three", .random_outcomes = {{"a", 30}, {"", 30}, {"a", 40}}},
                     {.text = "Back", .return_previous = true}}},
        {.id = "d", .title = "D"},
    };
    EXPECT_EQ(pathway_report(book), (std::vector<GamebookIssue>{
                                        {"Pathways", "A: 2 incoming, 2 outgoing, including 1 random destination", "a"},
                                        {"Pathways", "B: 1 incoming, 0 outgoing", "b"},
                                        {"Pathways", "C: 0 incoming, 2 outgoing, including 3 random destinations", "c"},
                                        {"Pathways", "D: 0 incoming, 0 outgoing", "d"},
                                    }));

    // Automatic passages and replacements lead in too; a repeated id shares
    // its incoming links, and its outgoing ones are the first passage's.
    GamebookProject repeated{.start_passage = "x"};
    repeated.passages = {
        {.id = "x", .title = "X", .choices = {{.text = "Go", .target = "y"}}},
        {.id = "y", .title = "Y", .passage_type = "automatic", .automatic_target = "x"},
        {.id = "x", .title = "X again", .choices = {{.text = "Go", .target = "y"}, {.text = "Also", .target = "y"}}},
        {.id = "z",
         .title = "Z",
         .choices = {{.text = "Twice", .random_outcomes = {{"y", 50}, {"y", 50}}, .replacement_target = "x"}}},
    };
    // Y gets 4 incoming links: one from the first x, two from the choices of the second, and one
    // from Twice, whose two outcomes name the same passage. X gets 2, from the automatic passage
    // and from the replacement. Z has a single choice but 2 outgoing links, because the
    // replacement counts beside the outcomes.
    EXPECT_EQ(pathway_report(repeated), (std::vector<GamebookIssue>{
                                            {"Pathways", "X: 2 incoming, 1 outgoing", "x"},
                                            {"Pathways", "Y: 4 incoming, 1 outgoing", "y"},
                                            {"Pathways", "X again: 2 incoming, 1 outgoing", "x"},
                                            {"Pathways", "Z: 0 incoming, 2 outgoing, including 2 random destinations", "z"},
                                        }));
}

}  // namespace
}  // namespace quill::creator_ui::gamebook
