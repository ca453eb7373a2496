/*
 * Turns a verb form's answers into Inform source and pins both the text that comes out and the
 * answers that are refused. Tables of cases feed verb_source, which either returns the whole text,
 * compared character for character, or refuses with a message that the refusal helper hands back
 * as a string. A separate group covers the question asked before a verb takes over a word Inform
 * knows: replaced_commands picks the words and replacement_question puts such a list into a
 * sentence. The cases share no state, so a row can be changed or moved on its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creator_ui/inform/inform_source.h"
#include "support/refusal.h"

namespace quill::creator_ui {
namespace {

using testing_support::refusal;

// The full output is compared, so the order of the lines counts too: the action's definition, a
// "something new" line for single words, a grammar line for each wording, the check for a person
// where it applies, then the carry out rule.
TEST(VerbSource, WritesTheActionItsGrammarAndItsOutcome) {
    struct Case {
        // Shown when a row fails; without it the loop would not say which row broke.
        const char* what;
        // Fields a row leaves out keep their defaults: with only a verb and a response, the verb
        // takes one thing and the story goes on.
        VerbAnswers answers;
        std::string expected;
    };
    // Synonyms are split at commas and semicolons, trimmed and folded: " Rub;, POLISH ; buff,rub"
    // gives rub, buff, rub. With an outcome the say line ends in a semicolon, because the line
    // that ends the story follows in the same rule; otherwise it ends in a full stop. A quotation
    // mark in a message is written as [quotation mark], since a bare one would close the Inform
    // string. Two literals below are cut after \x9F because the E or e that follows is a hex digit
    // and would join the escape.
    const std::vector<Case> cases = {
        {"one thing, continuing, a known word made new",
         {.verb = "  HUG ", .response = "You hug [the noun]."},
         "Hug custom action is an action applying to one thing.\n"
         "Understand the command \"hug\" as something new.\n"
         "Understand \"hug [something]\" as hug custom action.\n"
         "Carry out hug custom action:\n"
         "    say \"You hug [the noun].\".\n"},
        {"no target, with synonyms; empty pieces and the verb itself skipped, repeats kept",
         {.verb = "polish",
          .response = "It shines.",
          .synonyms = " Rub;, POLISH ; buff,rub",
          .applies_to = " Nothing "},
         "Polish custom action is an action applying to nothing.\n"
         "Understand the command \"polish\" as something new.\n"
         "Understand the command \"rub\" as something new.\n"
         "Understand the command \"buff\" as something new.\n"
         "Understand the command \"rub\" as something new.\n"
         "Understand \"polish\" as polish custom action.\n"
         "Understand \"rub\" as polish custom action.\n"
         "Understand \"buff\" as polish custom action.\n"
         "Understand \"rub\" as polish custom action.\n"
         "Carry out polish custom action:\n"
         "    say \"It shines.\".\n"},
        {"a synonym of several words keeps its spacing and is not made new",
         {.verb = "salute", .response = "You salute.", .synonyms = "Give  a\tSalute, wave"},
         "Salute custom action is an action applying to one thing.\n"
         "Understand the command \"salute\" as something new.\n"
         "Understand the command \"wave\" as something new.\n"
         "Understand \"salute [something]\" as salute custom action.\n"
         "Understand \"give  a\tsalute [something]\" as salute custom action.\n"
         "Understand \"wave [something]\" as salute custom action.\n"
         "Carry out salute custom action:\n"
         "    say \"You salute.\".\n"},
        {"people only, winning with the default message",
         {.verb = "slap", .response = "Smack!", .people_only = true, .outcome = "WIN"},
         "Slap custom action is an action applying to one thing.\n"
         "Understand the command \"slap\" as something new.\n"
         "Understand \"slap [something]\" as slap custom action.\n"
         "Check slap custom action when the noun is not a person:\n"
         "    say \"You can only slap a person.\" instead.\n"
         "Carry out slap custom action:\n"
         "    say \"Smack!\";\n"
         "    end the story finally saying \"You win!\".\n"},
        {"people only means nothing without a target; losing with a message",
         {.verb = "jump",
          .response = "You leap \"high\".",
          .applies_to = "nothing",
          .people_only = true,
          .outcome = " lose ",
          .ending_message = "  You fell \"down\".  "},
         "Jump custom action is an action applying to nothing.\n"
         "Understand the command \"jump\" as something new.\n"
         "Understand \"jump\" as jump custom action.\n"
         "Carry out jump custom action:\n"
         "    say \"You leap [quotation mark]high[quotation mark].\";\n"
         "    end the story saying \"You fell [quotation mark]down[quotation mark].\".\n"},
        {"losing with the default message",
         {.verb = "sneeze", .response = "Achoo.", .outcome = "lose"},
         "Sneeze custom action is an action applying to one thing.\n"
         "Understand the command \"sneeze\" as something new.\n"
         "Understand \"sneeze [something]\" as sneeze custom action.\n"
         "Carry out sneeze custom action:\n"
         "    say \"Achoo.\";\n"
         "    end the story saying \"You lose.\".\n"},
        {"a word beyond ASCII that folds into it, case-folded, first letter raised",
         {.verb = "STRA\xC3\x9F"
                  "E",
          .response = "Fort.",
          .synonyms = "STRASSE, Stra\xC3\x9F"
                      "e, HUG"},
         "Strasse custom action is an action applying to one thing.\n"
         "Understand the command \"strasse\" as something new.\n"
         "Understand the command \"hug\" as something new.\n"
         "Understand \"strasse [something]\" as strasse custom action.\n"
         "Understand \"hug [something]\" as strasse custom action.\n"
         "Carry out strasse custom action:\n"
         "    say \"Fort.\".\n"},
    };
    // In the last row STRASSE and the other spelling both fold to the verb itself and are skipped,
    // which leaves hug as the one synonym. In the salute row the phrase gets a grammar line but no
    // command line, so wave is made new and give is not.
    for (const Case& c : cases) EXPECT_EQ(verb_source(c.answers), c.expected) << c.what;
}

// Answers may break several rules at once, and the message must come from the earliest check. The
// row without a verb also has an empty target mode and still asks for the verb; the synonym "]"
// comes with an empty outcome, and the synonym is what gets reported.
TEST(VerbSource, RefusesWithTheFirstFailingCheck) {
    // A line feed between two words counts as a separator, so "high\t\nfive" gets this message and
    // not the one about line breaks.
    const std::string SINGLE = "For now, enter a single command word such as slap, hug, or salute.";
    // White space alone, or an empty pair of quotation marks or apostrophes, counts as no
    // response.
    const std::string NO_RESPONSE = "Enter what should happen when the verb succeeds.";
    // One message covers all three faults in a synonym, while the verb has a message of its own
    // for brackets.
    const std::string BAD_SYNONYM = "Verb synonyms cannot contain quotation marks, brackets, or line breaks.";
    struct Case {
        const char* what;
        VerbAnswers answers;
        std::string message;
    };
    // Where a single character is at fault, the message names it. The Greek verb is refused for
    // its first letter, the first one that fails, and a synonym goes through the same check on
    // marks as the verb.
    const std::vector<Case> cases = {
        {"no verb", {.verb = " ", .applies_to = ""}, "Enter a verb."},
        {"a verb with a quotation mark", {.verb = "hu\"g"}, "The verb cannot contain quotation marks or line breaks."},
        {"a verb with a bracket", {.verb = "hug]"}, "The verb cannot contain square brackets: Inform would read them as a comment."},
        {"two words, whatever separates them", {.verb = "high\t\nfive"}, SINGLE},
        // The player could never type these as the story would match them.
        {"a mark the parser keeps for itself", {.verb = "hi!"},
         "The verb cannot hold \"!\": the player's commands take that mark for their own, so the verb would never "
         "be understood."},
        {"a Greek verb", {.verb = "\xCF\x87\xCE\xB1\xCE\xAF\xCF\x81\xCE\xB5"},
         "The verb can hold only letters, digits, hyphens and apostrophes: a player's command would never match "
         "\"\xCF\x87\"."},
        {"a synonym with a mark", {.verb = "hug", .response = "Hm.", .synonyms = "cuddle, wave?"},
         "The verb synonym cannot hold \"?\": the player's commands take that mark for their own, so the verb "
         "would never be understood."},
        {"no response", {.verb = "hug", .response = "  "}, NO_RESPONSE},
        {"two quotation marks", {.verb = "hug", .response = " \"\" "}, NO_RESPONSE},
        {"two apostrophes", {.verb = "hug", .response = "''"}, NO_RESPONSE},
        {"an empty target mode",
         {.verb = "hug", .response = "Hm.", .applies_to = ""},
         "Choose whether the verb takes no target or one target."},
        {"an unknown target mode",
         {.verb = "hug", .response = "Hm.", .applies_to = "two things"},
         "Choose whether the verb takes no target or one target."},
        {"a synonym with a quotation mark", {.verb = "hug", .response = "Hm.", .synonyms = "cud\"dle"}, BAD_SYNONYM},
        {"a synonym with a bracket", {.verb = "hug", .response = "Hm.", .synonyms = "ok, [cuddle"}, BAD_SYNONYM},
        {"a synonym with a line break", {.verb = "hug", .response = "Hm.", .synonyms = "cud\ndle"}, BAD_SYNONYM},
        {"synonyms before the outcome",
         {.verb = "hug", .response = "Hm.", .synonyms = "]", .outcome = ""},
         BAD_SYNONYM},
        {"an empty outcome", {.verb = "hug", .response = "Hm.", .outcome = ""}, "Choose a valid verb outcome."},
        {"an unknown outcome", {.verb = "hug", .response = "Hm.", .outcome = "draw"}, "Choose a valid verb outcome."},
    };
    // The returned source is dropped, as only the refusal matters here. The accepted word below is
    // the counterpart of the Greek row: an accented Latin letter passes, and its capital is
    // lowered like the rest of the verb.
    for (const Case& c : cases) EXPECT_EQ(refusal([&] { verb_source(c.answers); }), c.message) << c.what;
    // Letters every format shows and its player types are a word like any other.
    EXPECT_NE(verb_source({.verb = "Caf\xC3\x89", .response = "Hm."}).find("Understand \"caf\xC3\xA9 [something]\""),
              std::string::npos);
}

// A word Inform understands already is taken from it only when the author
// agrees: the command asks with the words this finds.
TEST(VerbSource, NamesTheCommandsOfInformsOwnThatAVerbWouldReplace) {
    // Words come back trimmed and in lower case, the form in which the source writes them, however
    // they were typed.
    EXPECT_EQ(replaced_commands({.verb = " Take ", .response = "You take it."}), (std::vector<std::string>{"take"}));
    // Light is typed twice but listed once, unlike in the source, where repeats stay. Put out is
    // left out, kindle and ignite do not count as Inform's own, and light and x keep the order in
    // which they were typed.
    EXPECT_EQ(replaced_commands({.verb = "kindle", .response = "Fire.", .synonyms = "light, ignite, LIGHT, x, put out"}),
              (std::vector<std::string>{"light", "x"}));
    // A phrase takes no command away, so "wave hand" does not put wave on the list. An empty list
    // means there is nothing to ask.
    EXPECT_TRUE(replaced_commands({.verb = "salute", .response = "You salute.", .synonyms = "wave hand"}).empty());
    // The word goes in as lower case and is shown in capitals throughout the question.
    EXPECT_EQ(replacement_question({"take"}),
              "Inform already understands TAKE as a command of its own. The new verb replaces it: the player's TAKE "
              "would then do only what this verb does, and nothing it does in Inform now.\n\nReplace TAKE?");
    // Several words are joined by commas with "and" before the last, and "a command" becomes
    // "commands".
    EXPECT_NE(replacement_question({"light", "x", "north"}).find("LIGHT, X and NORTH as commands"), std::string::npos);
}

}  // namespace
}  // namespace quill::creator_ui
