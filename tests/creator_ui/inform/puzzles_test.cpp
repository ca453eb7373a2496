/*
 * Checks the Inform source text that puzzle_source returns for a set of puzzle answers, and the
 * message it refuses with when an answer cannot be used. Each test is a table of cases run through
 * a loop: the first compares whole generated texts, the second compares refusal messages, and the
 * third mixes both in one expected column. Refusals are read through the refusal helper, which
 * runs a callable and hands back the message, or "(accepted)" when nothing was refused. Comparing
 * whole strings makes indentation, punctuation and line ends part of what is checked.
 */
#include "creator_ui/inform/puzzles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creator_ui/inform/inform_names.h"
#include "support/refusal.h"

namespace quill::creator_ui {
namespace {

using testing_support::refusal;

// Pins the exact text for accepted answers. Kinds and outcomes are matched after trimming and
// without regard to case, so "  FIND OBJECT " and " WIN " work like the plain words.
TEST(PuzzleSource, WritesEachKindWithEachOutcome) {
    // Fields a row leaves out keep the defaults of PuzzleAnswers, which is not the same as giving
    // blanks: a switch device with no message says "Something important has changed.", while one
    // with "   " says "".
    struct Case {
        PuzzleAnswers answers;
        std::string text;
    };
    // The last line of a rule ends in a full stop and the lines before it in semicolons, so the
    // say line changes its ending with the outcome. A locked door that wins without a message
    // still needs a rule to hold the ending, so it gets the default message; with no message and
    // no ending it gets no rule at all. A win writes "end the story finally saying", a loss "end
    // the story saying", with "You win!" or "You lose." when no ending message is given.
    const std::vector<Case> cases = {
        // Continuing past a locked door says the typed message when it opens;
        // with none typed it is pure assertion.
        {{.kind = "Locked door", .subject = "oak door", .target = " brass key ", .message = "The lock gives."},
         "The oak door is lockable and locked.\n"
         "The brass key unlocks the oak door.\n"
         "After unlocking oak door with brass key:\n"
         "    say \"The lock gives.\".\n"},
        {{.kind = "Locked door", .subject = "oak door", .target = "brass key", .message = "  "},
         "The oak door is lockable and locked.\n"
         "The brass key unlocks the oak door.\n"},
        {{.kind = "locked door", .subject = "oak door", .target = "brass key", .outcome = " WIN "},
         "The oak door is lockable and locked.\n"
         "The brass key unlocks the oak door.\n"
         "After unlocking oak door with brass key:\n"
         "    say \"Something important has changed.\";\n"
         "    end the story finally saying \"You win!\".\n"},
        {{.kind = "Locked container",
          .subject = "iron chest",
          .target = "small key",
          .message = "Click.",
          .outcome = "lose",
          .ending_message = "  The chest was \"trapped\". "},
         "The iron chest is openable, lockable, and locked.\n"
         "The small key unlocks the iron chest.\n"
         "After unlocking iron chest with small key:\n"
         "    say \"Click.\";\n"
         "    end the story saying \"The chest was [quotation mark]trapped[quotation mark].\".\n"},
        {{.kind = "Locked container", .subject = "iron chest", .target = "small key"},
         "The iron chest is openable, lockable, and locked.\n"
         "The small key unlocks the iron chest.\n"},
        // Answers the kind does not use are not looked at, however bad.
        {{.kind = "  FIND OBJECT ",
          .subject = "  silver \n  coin ",
          .target = "\"",
          .location = "\"",
          .reward = "the crown",
          .message = "Found it."},
         "After taking silver coin:\n"
         "    say \"Found it.\".\n"},
        {{.kind = "Find object", .subject = "silver coin", .outcome = "win"},
         "After taking silver coin:\n"
         "    say \"Something important has changed.\";\n"
         "    end the story finally saying \"You win!\".\n"},
        {{.kind = "Deliver object", .subject = "letter", .target = "the postmaster", .message = "Thanks!"},
         "Instead of giving letter to the postmaster:\n"
         "    remove letter from play;\n"
         "    say \"Thanks!\".\n"},
        {{.kind = "Switch device", .subject = "old radio", .message = "Static.", .outcome = "lose"},
         "After switching on old radio:\n"
         "    say \"Static.\";\n"
         "    end the story saying \"You lose.\".\n"},
        {{.kind = "Reveal object",
          .subject = "gem",
          .location = " velvet box ",
          .message = "A gem!",
          .outcome = "win",
          .ending_message = "Rich at last."},
         "After opening velvet box for the first time:\n"
         "    now gem is in velvet box;\n"
         "    say \"A gem!\";\n"
         "    end the story finally saying \"Rich at last.\".\n"},
        {{.kind = "Conversation reward",
          .subject = "map puzzle",
          .target = "Ann",
          .location = "the old map",
          .reward = " the map ",
          .message = "Take it.",
          .outcome = "lose"},
         "Instead of asking Ann about a topic when the topic understood includes \"the/-- old map\":\n"
         "    say \"Take it.\";\n"
         "    now the player carries the map;\n"
         "    end the story saying \"You lose.\".\n"},
        {{.kind = "Conversation reward", .subject = "gossip", .target = "Ann", .location = "weather"},
         "Instead of asking Ann about a topic when the topic understood includes \"weather\":\n"
         "    say \"Something important has changed.\".\n"},
        // Inform has no backslash escapes: a quotation mark is written as a
        // substitution and a backslash stays one backslash.
        {{.kind = "Find object", .subject = "note", .message = " He said \"go\" \\o/ "},
         "After taking note:\n"
         "    say \"He said [quotation mark]go[quotation mark] \\o/\".\n"},
        // Spaces are a message, and trimmed to nothing.
        {{.kind = "Switch device", .subject = "lamp", .message = "   "},
         "After switching on lamp:\n"
         "    say \"\".\n"},
    };
    // Several rows share a kind, so the subject is printed beside it to help find the failing row.
    for (const Case& c : cases)
        EXPECT_EQ(puzzle_source(c.answers), c.text) << c.answers.kind << " " << c.answers.subject;
}

// Where a row has more than one bad answer, it fixes which one is reported. "Riddle" with a blank
// subject and the outcome "draw" is wrong three times over, and the subject is the one named.
TEST(PuzzleSource, RefusesWithTheFirstFailingAnswer) {
    // The message is compared whole. A row that was accepted by mistake yields "(accepted)", which
    // equals none of the expected messages.
    struct Case {
        PuzzleAnswers answers;
        std::string message;
    };
    // The same field is named after its role in the kind: an empty target is a key name for locks,
    // a recipient for a delivery and a character for a conversation, and an empty location is a
    // container or supporter or else a topic.
    const std::vector<Case> cases = {
        // The subject comes first, then the outcome, then the kind.
        {{.kind = "Riddle", .subject = " \n ", .outcome = "draw"}, "Enter a puzzle subject."},
        {{.kind = "Find object", .subject = "the \"coin\""},
         "The puzzle subject cannot contain quotation marks or line breaks."},
        {{.kind = "Riddle", .subject = "coin", .outcome = "draw"}, "Choose a valid puzzle outcome."},
        // An outcome given empty is not the default one.
        {{.kind = "Find object", .subject = "coin", .outcome = ""}, "Choose a valid puzzle outcome."},
        {{.kind = "Riddle", .subject = "coin"}, "Choose a valid puzzle type."},
        {{.kind = "", .subject = "coin"}, "Choose a valid puzzle type."},
        {{.kind = "Locked door", .subject = "oak door", .target = "  "}, "Enter a key name."},
        {{.kind = "Locked door", .subject = "oak door", .target = "\"key\""},
         "The key name cannot contain quotation marks or line breaks."},
        {{.kind = "Locked container", .subject = "chest"}, "Enter a key name."},
        {{.kind = "Deliver object", .subject = "letter"}, "Enter a recipient."},
        {{.kind = "Reveal object", .subject = "gem"}, "Enter a container or supporter."},
        {{.kind = "Conversation reward", .subject = "gossip", .location = "weather"}, "Enter a character."},
        {{.kind = "Conversation reward", .subject = "gossip", .target = "Ann"}, "Enter a topic."},
        {{.kind = "Conversation reward", .subject = "gossip", .target = "Ann", .location = "the \"map\""},
         "The topic cannot contain quotation marks or line breaks."},
    };
    // The returned text is dropped on purpose, since these rows are about the refusal alone.
    for (const Case& c : cases) EXPECT_EQ(refusal([&] { puzzle_source(c.answers); }), c.message) << c.answers.kind;
}

// Covers names that would break the generated source, names that need their article kept, and
// apostrophes. "The Ark" stays "The Ark" both at the start of a sentence and after "unlocks",
// while the target "the iron key" only gains a capital where it opens one.
TEST(PuzzleSource, TakesTheSubjectAsItsHeadingAllowsAndWritesApostrophesAsInformPrintsThem) {
    // "Mrs. Smith's key" also holds an apostrophe, but the full stop is what gets it refused.
    const std::string FULL_STOP =
        "The puzzle subject cannot contain a full stop: Inform would take it as the end of the sentence.";
    const std::string COLON = "The puzzle subject cannot contain a colon: Inform would take it as the start of a rule, "
                              "and a section heading may not hold one.";
    // A lone opening bracket is refused as well as a matched pair, as the row "key [" shows.
    const std::string BRACKETS =
        "The puzzle subject cannot contain square brackets: Inform would read them as a comment.";
    // Here outcome is the expected result, either generated text or a refusal message. It is
    // separate from the .outcome answer inside answers.
    struct Case {
        PuzzleAnswers answers;
        std::string outcome;
    };
    // In printed text each apostrophe becomes ['], at a word's edge as in "'Tis" and inside a word
    // as in "You've", because Inform turns an apostrophe at a word's edge into a double quotation
    // mark. A name in a rule's heading cannot use that substitution, hence the separate source
    // name for "twins' key".
    const std::vector<Case> cases = {
        {{.kind = "Find object", .subject = "brass key"},
         "After taking brass key:\n    say \"Something important has changed.\".\n"},
        {{.kind = "Find object", .subject = "Mrs. Smith's key"}, FULL_STOP},
        {{.kind = "Find object", .subject = "key: brass"}, COLON},
        {{.kind = "Find object", .subject = "Score"},
         "The puzzle subject cannot be Score: Inform already has its own value of that name."},
        // A proper name keeps its article where a sentence begins with it.
        {{.kind = "Locked container", .subject = "The Ark", .target = "the iron key"},
         "The Ark is openable, lockable, and locked.\nThe iron key unlocks The Ark.\n"},
        {{.kind = "Find object", .subject = "Find [the] key"}, BRACKETS},
        {{.kind = "Find object", .subject = "key ["}, BRACKETS},
        {{.kind = "Find object", .subject = "twins' key", .message = "'Tis the twins' key!", .outcome = "win",
          .ending_message = "You've won."},
         // The apostrophe at the word's end would print as a double
         // quotation mark: the thing stands under its made source name.
         "After taking " + inform_names::source_name("twins' key") + ":\n"
         "    say \"[']Tis the twins['] key!\";\n"
         "    end the story finally saying \"You[']ve won.\".\n"},
    };
    for (const Case& c : cases) {
        std::string written;
        // The helper returns only the message, so the lambda stores the generated text in written,
        // which stays empty when the answers are refused.
        const std::string refused = refusal([&] { written = puzzle_source(c.answers); });
        // Picks the text for an accepted row and the message for a refused one, so one comparison
        // serves both sorts of row.
        EXPECT_EQ(refused == "(accepted)" ? written : refused, c.outcome) << c.answers.subject;
    }
}

}  // namespace
}  // namespace quill::creator_ui
