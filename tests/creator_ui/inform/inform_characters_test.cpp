/*
 * Checks the Inform sentences that character_source and conversation_source write from a creator's
 * answers, and the sentences with which they refuse answers they cannot use. Each test walks a
 * table and compares the whole text, so a changed space, line end or sentence order fails it.
 * Tables of accepted answers call the generator directly, while tables that mix both results go
 * through written_or_refused, which turns either one into a single string. The last table holds
 * refusals alone and fixes which check speaks first when several answers are bad.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "creator_ui/inform/inform_source.h"
#include "support/refusal.h"

namespace quill::creator_ui {
namespace {

using testing_support::refusal;

// The kind is matched without regard to letter case or outer white space, and an empty one falls
// back to person. Boy and girl need a sentence declaring the kind before the character is placed,
// because Inform has man, woman and animal built in but not those two.
TEST(CharacterSource, PlacesEachKindOfCharacter) {
    struct Case {
        const char* what;
        // Filled by position in the table: name, kind, starting room, description, initial
        // appearance. The values are plain strings, so swapping two members of CharacterAnswers
        // could still compile and would put answers in the wrong sentences.
        CharacterAnswers answers;
        std::string expected;
    };
    // In the case of Old Ann, the double space in the name shrinks to one, the room loses its
    // outer spaces, and each quotation mark inside a text becomes [quotation mark], since a bare
    // one would end the Inform text. The apostrophe in "Ann's" becomes [']. In the last case a
    // description of two spaces counts as empty, so its sentence is left out while the initial
    // appearance is still written.
    const std::vector<Case> cases = {
        {"an empty kind is a person", {"Ann", "", "Kitchen"}, "Ann is a person in Kitchen.\n"},
        {"a person", {"Ann", " Person ", "Kitchen"}, "Ann is a person in Kitchen.\n"},
        {"a man", {"Bob", "man", "Hall"}, "Bob is a man in Hall.\n"},
        {"a woman", {"Cleo", "WOMAN", "Hall"}, "Cleo is a woman in Hall.\n"},
        {"a boy, after the boy kind", {"Tom", "boy", "Yard"}, "A boy is a kind of man.\nTom is a boy in Yard.\n"},
        {"a girl, after the girl kind, with a description",
         {"Sue", "Girl", "Yard", "Small."},
         "A girl is a kind of woman.\nSue is a girl in Yard.\nThe description of Sue is \"Small.\".\n"},
        {"an animal takes an", {"Rex", "Animal", "Yard"}, "Rex is an animal in Yard.\n"},
        {"a description and an initial appearance",
         {"Old  Ann", "woman", " Caf\xC3\xA9 ", "She says \"hi\".", "Ann's knitting by the fire."},
         "Old Ann is a woman in Caf\xC3\xA9.\n"
         "The description of Old Ann is \"She says [quotation mark]hi[quotation mark].\".\n"
         "The initial appearance of Old Ann is \"Ann[']s knitting by the fire.\".\n"},
        {"an initial appearance without a description",
         {"Rex", "animal", "Yard", "  ", "Rex sleeps."},
         "Rex is an animal in Yard.\nThe initial appearance of Rex is \"Rex sleeps.\".\n"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each failing case by its
    // label.
    for (const Case& c : cases) EXPECT_EQ(character_source(c.answers), c.expected) << c.what;
}

// Asking and telling give the same rule apart from the verb, and "both" writes the two in that
// order with one empty line between. The say line ends in a full stop when it closes the rule, but
// in a semicolon when a reward line follows it.
TEST(ConversationSource, WritesAskingAndTellingRules) {
    struct Case {
        const char* what;
        // Members are named in the table, so a case can leave out mode, condition or reward and
        // get its default. Designated initialisers must follow the declaration order, which ties
        // these rows to the order of members in ConversationAnswers.
        ConversationAnswers answers;
        std::string expected;
    };
    // A leading article in the topic becomes optional: "the  weather" is written as "the/--
    // weather", where Inform reads "--" as no word at all. A condition is joined to the heading
    // with "and", and a reward of " old map " is trimmed and given "the".
    const std::vector<Case> cases = {
        // The player may leave the topic's article out.
        {"asking by default",
         {.person = "Ann", .topic = "the  weather", .response = "  Rain again. "},
         "Instead of asking Ann about a topic when the topic understood includes \"the/-- weather\":\n"
         "    say \"Rain again.\".\n"},
        {"an empty mode means asking",
         {.person = "Ann", .topic = "rain", .response = "Wet.", .mode = " "},
         "Instead of asking Ann about a topic when the topic understood includes \"rain\":\n"
         "    say \"Wet.\".\n"},
        {"telling",
         {.person = "Ann", .topic = "Caf\xC3\xA9", .response = "She nods.", .mode = "TELL"},
         "Instead of telling Ann about a topic when the topic understood includes \"Caf\xC3\xA9\":\n"
         "    say \"She nods.\".\n"},
        {"both, asking first, one empty line between",
         {.person = "Bob", .topic = "gold", .response = "\"Mine!\" he says.", .mode = " Both "},
         "Instead of asking Bob about a topic when the topic understood includes \"gold\":\n"
         "    say \"[quotation mark]Mine![quotation mark] he says.\".\n"
         "\n"
         "Instead of telling Bob about a topic when the topic understood includes \"gold\":\n"
         "    say \"[quotation mark]Mine![quotation mark] he says.\".\n"},
        {"a condition and a reward, as typed",
         {.person = "Bob",
          .topic = "map",
          .response = "Take it.",
          .condition = "  the lamp is lit ",
          .reward = " old map "},
         "Instead of asking Bob about a topic when the topic understood includes \"map\" and the lamp is lit:\n"
         "    say \"Take it.\";\n"
         "    now the player carries the old map.\n"},
        {"both with a reward",
         {.person = "Bob", .topic = "map", .response = "Here.", .mode = "both", .reward = "map"},
         "Instead of asking Bob about a topic when the topic understood includes \"map\":\n"
         "    say \"Here.\";\n"
         "    now the player carries the map.\n"
         "\n"
         "Instead of telling Bob about a topic when the topic understood includes \"map\":\n"
         "    say \"Here.\";\n"
         "    now the player carries the map.\n"},
        {"three quotation marks are a response",
         {.person = "Ann", .topic = "x", .response = " \"\"\" "},
         "Instead of asking Ann about a topic when the topic understood includes \"x\":\n"
         "    say \"[quotation mark][quotation mark][quotation mark]\".\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(conversation_source(c.answers), c.expected) << c.what;
}

// The text written, or the sentence refusing the answers.
template <class Answers>
std::string written_or_refused(std::string (*generate)(const Answers&), const Answers& answers) {
    // Assigned only if generate returns; the value is used below only when the call was accepted.
    std::string written;
    // The lambda captures by reference so that the generated text survives the call, which refusal
    // itself reports on only as accepted or refused.
    const std::string refused = refusal([&] { written = generate(answers); });
    return refused == "(accepted)" ? written : refused;
}

// Names that Inform reserves are refused with the name echoed as it was typed, so "NORTH" stays in
// capitals although the match ignores letter case.
TEST(CharacterSource, WritesOrdinaryNamesAndRefusesInformsOwnWords) {
    // A std::string, because the rows join it to a literal with + and two literals cannot be
    // added.
    const std::string DIRECTION = ": Inform already uses that word for a direction.";
    struct Case {
        CharacterAnswers answers;
        std::string outcome;
    };
    // The two Smith rows differ by the full stop, which is refused in a name. The description in
    // the accepted row holds a colon and ends in a full stop, so those marks are fine inside
    // quoted text. Its opening and closing apostrophes, in 'Tis and twins', are both written as
    // ['].
    const std::vector<Case> cases = {
        {{"Mara", "woman", "Hall"}, "Mara is a woman in Hall.\n"},
        {{"Kind", "man", "Hall"}, "The character name cannot be Kind: Inform keeps that word for kinds of things."},
        {{"Outside", "man", "Hall"}, "The character name cannot be Outside" + DIRECTION},
        {{"NORTH", "animal", "Hall"}, "The character name cannot be NORTH" + DIRECTION},
        {{"Mrs. Smith", "woman", "Hall"},
         "The character name cannot contain a full stop: Inform would take it as the end of the sentence."},
        {{"Mrs Smith", "woman", "Hall", "'Tis she: the twins' aunt."},
         "Mrs Smith is a woman in Hall.\nThe description of Mrs Smith is \"[']Tis she: the twins['] aunt.\".\n"},
    };
    // Answers is deduced from the function's address as well as from the answers, and the two must
    // agree. A lambda would not fit here, since deduction does not convert it to a function
    // pointer.
    for (const Case& c : cases)
        EXPECT_EQ(written_or_refused(&character_source, c.answers), c.outcome) << c.answers.name;
}

// The person and the topic both go into the rule's heading, so each is checked for full stops and
// colons; the response is quoted text and may end in a full stop.
TEST(ConversationSource, RefusesHeadingPunctuationAndKeepsTheTopicAsTyped) {
    const std::string FULL_STOP = " cannot contain a full stop: Inform would take it as the end of the sentence.";
    // Begins with a space because the rows put the label of the refused answer in front, as in
    // "The conversation topic cannot contain a colon".
    const std::string COLON =
        " cannot contain a colon: Inform would take it as the start of a rule, and a section heading may not hold one.";
    struct Case {
        ConversationAnswers answers;
        std::string outcome;
    };
    // The same mark is treated in two ways in the first row: the topic keeps the apostrophe of
    // "o'clock" because it must match what the player types, while those in the response become
    // ['].
    const std::vector<Case> cases = {
        {{.person = "Ann", .topic = "o'clock", .response = "It's late, 'tis."},
         "Instead of asking Ann about a topic when the topic understood includes \"o'clock\":\n"
         "    say \"It[']s late, [']tis.\".\n"},
        {{.person = "Mrs. Smith", .topic = "tea", .response = "Yes."}, "The character name" + FULL_STOP},
        {{.person = "Ann:", .topic = "tea", .response = "Yes."}, "The character name" + COLON},
        {{.person = "Ann", .topic = "tea: green", .response = "Yes."}, "The conversation topic" + COLON},
        {{.person = "Ann", .topic = "tea.", .response = "Yes."}, "The conversation topic" + FULL_STOP},
    };
    for (const Case& c : cases)
        EXPECT_EQ(written_or_refused(&conversation_source, c.answers), c.outcome)
            << c.answers.person << c.answers.topic;
}

// Several rows break more than one rule in order to pin the order of the checks. " " with "robot"
// reports the name, "Ann" with "robot" and no room reports the room, and the kind is reported only
// once both are filled.
TEST(CharacterGenerators, RefuseWithTheFirstFailingCheck) {
    // Shared by three rows: white space alone, a pair of quotation marks and a pair of apostrophes
    // all count as no response. Three quotation marks are accepted in the table of rules above, so
    // the limit lies between two and three.
    const std::string NO_RESPONSE = "Enter the character's response.";
    struct Case {
        const char* what;
        // Wraps the call because the two generators take different answer types; as
        // std::function<void()> they fit in one table, and the returned text is dropped.
        std::function<void()> call;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a character without a name",
         [] {
             character_source({" ", "robot", "Hall"});
         },
         "Enter a character name."},
        {"a name with a quotation mark",
         [] {
             character_source({"\"Ann\"", "", "Hall"});
         },
         "The character name cannot contain quotation marks or line breaks."},
        {"a name with a bracket",
         [] {
             character_source({"Ann [old]", "", "Hall"});
         },
         "The character name cannot contain square brackets: Inform would read them as a comment."},
        {"no starting room, before the kind",
         [] {
             character_source({"Ann", "robot", ""});
         },
         "Enter a starting room."},
        {"an unknown kind",
         [] {
             character_source({"Ann", "robot", "Hall"});
         },
         "Choose a valid character type."},
        {"a conversation without a person", [] { conversation_source({.person = "", .topic = "x"}); },
         "Enter a character name."},
        {"without a topic", [] { conversation_source({.person = "Ann", .topic = " "}); },
         "Enter a conversation topic."},
        {"a topic with a quotation mark", [] { conversation_source({.person = "Ann", .topic = "\"x\""}); },
         "The conversation topic cannot contain quotation marks or line breaks."},
        {"a topic with a bracket", [] { conversation_source({.person = "Ann", .topic = "[x"}); },
         "The conversation topic cannot contain square brackets: Inform would read them as a comment."},
        {"no response", [] { conversation_source({.person = "Ann", .topic = "x", .response = " \n"}); }, NO_RESPONSE},
        {"two quotation marks", [] { conversation_source({.person = "Ann", .topic = "x", .response = " \"\" "}); },
         NO_RESPONSE},
        {"two apostrophes", [] { conversation_source({.person = "Ann", .topic = "x", .response = "''"}); },
         NO_RESPONSE},
        {"an unknown mode",
         [] { conversation_source({.person = "Ann", .topic = "x", .response = "Hm.", .mode = "shout"}); },
         "Choose whether the topic is used for asking, telling, or both."},
    };
    // A call that went through would give "(accepted)" here, which matches no message, so a lost
    // check fails its row.
    for (const Case& c : cases) EXPECT_EQ(refusal(c.call), c.message) << c.what;
}

}  // namespace
}  // namespace quill::creator_ui
