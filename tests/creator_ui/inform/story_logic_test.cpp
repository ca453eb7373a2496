/*
 * Checks how story variables are written and read. variable_source turns a wizard's answers into a
 * declaration line, extract_variables reads declarations back, and unknown_variable_references
 * lists changes to values that no declaration covers. The first test hands each written line
 * straight to the reader, so a new sentence form has to be taught to both. Answers that cannot be
 * written are compared by their exact message through the refusal helper, which gives "(accepted)"
 * when nothing was refused.
 */
#include "creator_ui/inform/story_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/refusal.h"
#include "support/temp_dir.h"

namespace quill::creator_ui {
namespace {

using testing_support::refusal;

// These messages are compared word for word and serve several cases below, so a change of wording
// in the code needs the same change here.
const std::string NOT_A_NUMBER = "A number variable must start with a whole number.";
const std::string NOT_YES_OR_NO = "A yes-or-no variable must start as Yes or No.";
const std::string UNKNOWN_KIND = "Choose a recognised variable type.";

TEST(VariableSource, WritesEachKindsSentenceAndReadsItBack) {
    struct Case {
        // The answers are the name, the label of the kind and the initial value, in that order.
        VariableAnswers answers;
        std::string line;
        std::string kind;  // as read back
        // The value as read back has lost the quotation marks of a text and the braces of a list.
        // It is empty when the line only declares the kind.
        std::string initial_value;
    };
    // Names lose their outer spaces and keep one space where several stood, and labels match in
    // any letter case but read back in one spelling. A blank answer means different things: a
    // number is written as 0, a truth state as false and a text as "", while the other kinds get
    // no second sentence and leave the value to Inform. In a text, typed quotation marks become
    // [quotation mark], as a plain one would end the string, and brackets such as [bold type] pass
    // through.
    const std::vector<Case> cases = {
        {{" Lamp   power ", "Number", ""}, "Lamp power is a number that varies. Lamp power is 0.\n", "Number", "0"},
        {{"Points", "number", " -12 "}, "Points is a number that varies. Points is -12.\n", "Number", "-12"},
        // Inform reads neither a plus sign nor leading zeros.
        {{"Points", "Number", "+3"}, "Points is a number that varies. Points is 3.\n", "Number", "3"},
        {{"Points", "Number", "007"}, "Points is a number that varies. Points is 7.\n", "Number", "7"},
        {{"Points", "Number", "-000"}, "Points is a number that varies. Points is 0.\n", "Number", "0"},
        {{"Lamp lit", "Yes or no", ""},
         "Lamp lit is a truth state that varies. Lamp lit is false.\n", "Yes or no", "false"},
        {{"Lamp lit", "yes or no", " ON "},
         "Lamp lit is a truth state that varies. Lamp lit is true.\n", "Yes or no", "true"},
        {{"Lamp lit", "truth state", "Yes"},
         "Lamp lit is a truth state that varies. Lamp lit is true.\n", "Yes or no", "true"},
        {{"Lamp lit", "Boolean", "0"},
         "Lamp lit is a truth state that varies. Lamp lit is false.\n", "Yes or no", "false"},
        {{"Motto", "Text", " Say \"hi\" [bold type]now "},
         "Motto is some text that varies. Motto is \"Say [quotation mark]hi[quotation mark] [bold type]now\".\n",
         "Text", "Say [quotation mark]hi[quotation mark] [bold type]now"},
        {{"Motto", "TEXT", ""}, "Motto is some text that varies. Motto is \"\".\n", "Text", ""},
        {{"Goal", "Room", " the Cellar "}, "Goal is a room that varies. Goal is the Cellar.\n", "Room", "the Cellar"},
        {{"Goal", "Room", ""}, "Goal is a room that varies.\n", "Room", ""},
        {{"Prize", "Object", "the lamp"}, "Prize is a thing that varies. Prize is the lamp.\n", "Object", "the lamp"},
        // "Prize is nothing." would not compile: the kind's own default serves.
        {{"Prize", "Object", " "}, "Prize is a thing that varies.\n", "Object", ""},
        {{"Guide", "Character", "Ann"}, "Guide is a person that varies. Guide is Ann.\n", "Character", "Ann"},
        {{"Guide", "character", ""}, "Guide is a person that varies.\n", "Character", ""},
        // The wizard's own default for both kinds means the same as blank.
        {{"Prize", "Object", "nothing"}, "Prize is a thing that varies.\n", "Object", ""},
        {{"Guide", "Character", " NoThing "}, "Guide is a person that varies.\n", "Character", ""},
        // For a room "nothing" is no default of the wizard's, and stays the author's.
        {{"Goal", "Room", "nothing"}, "Goal is a room that varies. Goal is nothing.\n", "Room", "nothing"},
        {{"Act", "Scene", "Finale"}, "Act is a scene that varies. Act is Finale.\n", "Scene", "Finale"},
        {{"Act", "Scene", ""}, "Act is a scene that varies.\n", "Scene", ""},
        {{"Route", " LIST OF ROOMS ", "Lab, Cellar"}, "Route is a list of rooms that varies. Route is {Lab, Cellar}.\n",
         "List of rooms", "Lab, Cellar"},
        {{"Route", "List of rooms", ""}, "Route is a list of rooms that varies.\n", "List of rooms", ""},
        {{"Bag", "List of objects", "lamp"}, "Bag is a list of things that varies. Bag is {lamp}.\n", "List of objects",
         "lamp"},
        {{"Bag", "List of objects", ""}, "Bag is a list of things that varies.\n", "List of objects", ""},
        {{"Notes", "List of text", "\"a\", \"b\""}, "Notes is a list of text that varies. Notes is {\"a\", \"b\"}.\n",
         "List of text", "\"a\", \"b\""},
        {{"Notes", "List of text", ""}, "Notes is a list of text that varies.\n", "List of text", ""},
    };
    for (const Case& c : cases) {
        const std::string line = variable_source(c.answers);
        EXPECT_EQ(line, c.line);
        // The name as written is everything before the first " is ", for instance "Lamp power".
        // This works because no name in the table contains " is " itself.
        const std::string name = line.substr(0, line.find(" is "));
        // The last field is the line of the declaration, here 1, as each case is a text of one
        // line.
        EXPECT_EQ(extract_variables(line), (std::vector<StoryVariable>{{name, c.kind, c.initial_value, 1}})) << line;
    }
    // Every kind the wizard offers is written and read back under its own label.
    for (const std::string& label : VARIABLE_TYPES) {
        // If nothing were read back, at(0) would throw and fail the test instead of reading past
        // the end of the list.
        EXPECT_EQ(extract_variables(variable_source({"V", label, ""})).at(0).kind, label);
    }
}

TEST(VariableSource, RefusesAnswersItCannotWrite) {
    struct Case {
        VariableAnswers answers;
        std::string message;
    };
    // A whole number is an optional sign followed by digits and nothing else, so a lone "+", a
    // decimal point and a space between thousands are all refused. "thing" is refused as a label
    // even though it is the word written for an Object; "truth state", by contrast, is taken for
    // Yes or no in the table above.
    const std::vector<Case> cases = {
        {{" \n ", "thing", "1"}, "Enter a variable name."},  // the name comes before the kind
        // Each refusal names the mark.
        {{"Door: state", "Number", ""},
         "The variable name cannot contain a colon: Inform would take it as the start of a rule, and a section heading "
         "may not hold one."},
        {{"Lamp [x]", "Number", ""}, "The variable name cannot contain square brackets: Inform would read them as a comment."},
        {{"Say \"hi\"", "Text", ""}, "The variable name cannot contain quotation marks or line breaks."},
        {{"Points", "Number", "12a"}, NOT_A_NUMBER},
        {{"Points", "Number", "1.5"}, NOT_A_NUMBER},
        {{"Points", "Number", "+"}, NOT_A_NUMBER},
        {{"Points", "Number", "1 000"}, NOT_A_NUMBER},
        {{"Lamp lit", "Yes or no", "maybe"}, NOT_YES_OR_NO},
        {{"Prize", "thing", ""}, UNKNOWN_KIND},  // the Inform word is not one of the kinds
        {{"Prize", "", ""}, UNKNOWN_KIND},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refusal([&] { variable_source(c.answers); }), c.message) << c.answers.name;
    }
}

TEST(VariableSource, WritesNamesAsInformReadsThemOrRefusesThem) {
    // Both endings follow the name in the message, so each case below still spells out the name as
    // the author will see it.
    const std::string STANDARD = ": Inform already has its own value of that name.";
    const std::string DIRECTION = ": Inform already uses that word for a direction.";
    struct Case {
        VariableAnswers answers;
        // Holds either the written line or the refusal's message, whichever the case should give.
        std::string outcome;
    };
    // Reserved names count only as a whole: Score is refused, Score bonus is written. Letter case
    // and extra spaces do not get around this, so "turn  COUNT" is refused and named with a single
    // space. In the same way "Tablet" gets no article, since it merely begins like Table, and Dark
    // mode passes where Lit does not. In the Motto case the apostrophes at the edges of words are
    // written ['], because Inform prints a plain one there as a double quotation mark.
    const std::vector<Case> cases = {
        {{"Lamp power", "Number", ""}, "Lamp power is a number that varies. Lamp power is 0.\n"},
        {{"Score bonus", "Number", ""}, "Score bonus is a number that varies. Score bonus is 0.\n"},
        // A sentence that begins with Table declares a table.
        {{"Table count", "Number", "2"}, "The Table count is a number that varies. The Table count is 2.\n"},
        {{"table", "Room", ""}, "The table is a room that varies.\n"},
        {{"Tablet", "Yes or no", ""}, "Tablet is a truth state that varies. Tablet is false.\n"},
        {{"Score", "Number", ""}, "The variable name cannot be Score" + STANDARD},
        {{"turn  COUNT", "Number", ""}, "The variable name cannot be turn COUNT" + STANDARD},
        {{"Time of day", "Number", ""}, "The variable name cannot be Time of day" + STANDARD},
        {{"Player", "Character", ""}, "The variable name cannot be Player" + STANDARD},
        {{"location", "Room", ""}, "The variable name cannot be location" + STANDARD},
        {{"Noun", "Object", ""}, "The variable name cannot be Noun" + STANDARD},
        {{"Kind", "Text", ""}, "The variable name cannot be Kind: Inform keeps that word for kinds of things."},
        {{"North", "Number", ""}, "The variable name cannot be North" + DIRECTION},
        {{"Mrs. Smith's mood", "Text", ""},
         "The variable name cannot contain a full stop: Inform would take it as the end of the sentence."},
        // No called form takes a description whole.
        {{"Locked Room", "Number", ""},
         "The variable name cannot be Locked Room: Inform would read it as a description of things, not as a name."},
        {{"Lit", "Yes or no", ""},
         "The variable name cannot be Lit: Inform would read it as a description of things, not as a name."},
        {{"Dark mode", "Number", "2"}, "Dark mode is a number that varies. Dark mode is 2.\n"},
        {{"Motto", "Text", "The twins' 'Hi'"}, "Motto is some text that varies. Motto is \"The twins['] [']Hi[']\".\n"},
    };
    for (const Case& c : cases) {
        // Filled from inside the lambda and left empty by a refusal, so the comparison below takes
        // the line when there is one and the message otherwise.
        std::string written;
        const std::string refused = refusal([&] { written = variable_source(c.answers); });
        EXPECT_EQ(refused == "(accepted)" ? written : refused, c.outcome) << c.answers.name;
    }
    // The article a declaration puts before the name is not part of the name.
    EXPECT_EQ(extract_variables(variable_source({"Table  count", "Number", "2"})),
              (std::vector<StoryVariable>{{"Table count", "Number", "2", 1}}));
    // The declaration has an article and the change has none, yet they must match; otherwise each
    // variable whose name begins with Table would be reported as undeclared.
    EXPECT_TRUE(unknown_variable_references("The Table count is a number that varies.\nincrease Table count by 1;\n")
                    .empty());
    // The change may put its own "the" before the declared name.
    EXPECT_TRUE(unknown_variable_references("The gold count is a number that varies.\n\tincrease the gold count by "
                                            "1;\n\tnow The Gold Count is 2;\n")
                    .empty());
}

TEST(ExtractVariables, KeepsTheFirstDeclarationOfANameAndItsOwnValueOnly) {
    const std::string source =
        "Score is a number that varies. Score is 3.\r\n"
        "  SCORE is a truth state that varies. SCORE is true.\r"
        "Lamp  power is a number that varies. Other is 5.\n"
        "The Lab is a room.\n"
        "Goal is a room that varies.   goal is the Cellar.  And more.\n";
    // SCORE is the same name as Score, so its kind and value are dropped together and Score stays
    // a number of 3. "Other is 5." names something else, so Lamp power has no value. Goal takes
    // its value in spite of the lower-case name and wider spacing, and the value ends at the full
    // stop before "And more."
    EXPECT_EQ(extract_variables(source), (std::vector<StoryVariable>{{"Score", "Number", "3", 1},
                                                                      {"Lamp power", "Number", "", 3},
                                                                      {"Goal", "Room", "the Cellar", 5}}));
}

// The line numbers below belong to the fixture, so adding or removing lines there means changing
// them here. "the playing field" is in the expected list to show that "the player" is passed over
// only as whole words, not as a beginning.
TEST(UnknownVariableReferences, FindsChangesToUndeclaredValuesInAStory) {
    const std::string story = testing_support::read_file(QUILL_FIXTURES_DIR "/inform/variables.ni");
    EXPECT_EQ(extract_variables(story), (std::vector<StoryVariable>{{"Lamp power", "Number", "10", 7},
                                                                     {"Visited", "Yes or no", "false", 11},
                                                                     {"Lamp warned", "Yes or no", "", 25}}));
    // Declared names in any letter case and "the player" pass; the leftmost
    // change of a line decides; quoted text and properties count as well.
    EXPECT_EQ(unknown_variable_references(story), (std::vector<UnknownVariableReference>{{18, "the playing field"},
                                                                                         {19, "score"},
                                                                                         {20, "Lamp glow"},
                                                                                         {22, "the end"},
                                                                                         {23, "the lamp"}}));
    // A text with nothing in it gives an empty list, not a refusal.
    EXPECT_TRUE(unknown_variable_references("").empty());
}

TEST(StoryLogicHelpers, YesOrNo) {
    struct Case {
        const char* answer;
        const char* expected;
    };
    // Outer spaces and letter case are ignored, and a blank answer counts as no, which is why a
    // yes-or-no variable without a value is written as false.
    const std::vector<Case> cases = {{"yes", "true"}, {" TRUE ", "true"}, {"1", "true"},  {"On", "true"},
                                     {"", "false"},   {"off", "false"},   {"NO", "false"}, {"0", "false"},
                                     {"False", "false"}};
    for (const Case& c : cases) EXPECT_EQ(story_logic::_normal_boolean(c.answer), c.expected) << c.answer;
    // Abbreviations are not guessed at: "y" is refused with the same message the wizard's answer
    // "maybe" gets above.
    EXPECT_EQ(refusal([] { story_logic::_normal_boolean("y"); }), NOT_YES_OR_NO);
}

}  // namespace
}  // namespace quill::creator_ui
