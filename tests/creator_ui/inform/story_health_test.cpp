/*
 * Runs the story checks over whole story texts and compares what they report: structural findings,
 * bracketed substitutions that name nothing, and characters the Z-machine cannot show or take.
 * Findings are mostly flattened by brief into short strings, so that a failure shows severity,
 * line and message at once. Stories come from literals, from a fixture file, or from room_source,
 * object_source and character_source joined by append_section. The last way brings in made source
 * names just as those functions write them.
 */
#include "creator_ui/inform/story_health.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creator_ui/inform/inform_names.h"
#include "creator_ui/inform/inform_source.h"
#include "support/refusal.h"
#include "support/temp_dir.h"
#include "util/text.h"

namespace quill::creator_ui {
namespace {

using testing_support::read_file;

// QUILL_FIXTURES_DIR must be a string literal from the build, since it is joined to the path by
// placing two literals side by side.
const std::string EVERY_FINDING = QUILL_FIXTURES_DIR "/story_health/every_finding.ni";

// "severity line: message", the shape a finding takes in the expectation tables.
std::vector<std::string> brief(const std::vector<HealthIssue>& issues) {
    // Category, subject and suggestion are left out, so a test that compares only these strings
    // does not notice a change in them.
    std::vector<std::string> out;
    for (const HealthIssue& i : issues) out.push_back(i.severity + " " + std::to_string(i.line) + ": " + i.message);
    return out;
}

TEST(StoryHealth, FindsEveryKindOfProblemInTheFixtureInOrder) {
    const std::vector<HealthIssue> expected = {
        // Both point at the first line naming their target; on one line the
        // case-folded messages decide, though the lock check ran first.
        {"warning", "Puzzles", "A key unlocks chest, but that door or container was not discovered.", 3, "chest",
         "Check the spelling or create the missing target."},
        {"warning", "Puzzles", "trapdoor appears to start locked, but no matching key rule was discovered.", 3,
         "trapdoor", "Add a key or confirm that another rule unlocks it."},
        {"warning", "Things", "The object lamp has no discovered starting location.", 11, "lamp",
         "Place it in a room, container, supporter, or the player's inventory."},
        {"warning", "Scenes", "The scene Storm has no discovered beginning condition.", 17, "Storm",
         "Add a rule describing when the scene begins."},
        {"warning", "Logic", "A rule changes the danger level, but no matching variable declaration was discovered.",
         21, "the danger level", "Add the variable with the Variable Wizard or check its spelling."},
        {"warning", "Quests", "The quest Lost cat has no completion condition.", 24, "Lost cat",
         "Edit the quest source or recreate it with a completion condition."},
        {"warning", "Events", "The event Cellar chill has no consequences.", 33, "Cellar chill",
         "Open Story Events and add at least one consequence."},
        // Notices after every warning, whatever their lines.
        {"notice", "Testing", "No Inform test command was discovered.", 1, "",
         "Add a line such as: Test me with \"look / inventory\"."},
        {"notice", "People", "Bob has no discovered ask or tell topics.", 14, "Bob",
         "Add a conversation topic if the character should be talkative."},
    };
    const std::vector<HealthIssue> issues = analyse_story(read_file(EVERY_FINDING));
    // The short strings come first because they are easy to read when they differ; the full
    // comparison after them also covers category, subject and suggestion.
    EXPECT_EQ(brief(issues), brief(expected));
    EXPECT_EQ(issues, expected);
    EXPECT_EQ(health_summary(issues), "Story Health found 0 errors, 7 warnings, and 2 notices.");
}

TEST(StoryHealth, NumbersLinesAtEveryLineBreakAsDiscoveryDoes) {
    // The variable and block readers count fewer kinds of line break than
    // discovery; every finding must still point at the same line.
    const std::string story = read_file(EVERY_FINDING);
    // The findings for the fixture as it stands are the measure, so this test needs no line
    // numbers of its own.
    const std::vector<std::string> expected = brief(analyse_story(story));
    // A carriage return with its line feed must count as one break, or every line number after the
    // first would grow too fast. The last entry is the Unicode line separator U+2028, one
    // character in three bytes.
    for (const char* line_break : {"\r\n", "\r", "\xE2\x80\xA8"}) {
        // The breaks cannot be seen in a failure message, so it gives their length and first byte
        // as a number. The cast to unsigned char makes the byte E2 print as 226, where a signed
        // char would give a negative number.
        EXPECT_EQ(brief(analyse_story(text::replace_all(story, "\n", line_break))), expected)
            << "line breaks written as " << text::length(line_break) << " character(s) starting "
            << static_cast<int>(static_cast<unsigned char>(line_break[0]));
    }
}

TEST(StoryHealth, RecognisesOnlyTheSentenceFormsItKnows) {
    // The text in what is printed when a case fails. An empty expected list means that the story
    // must bring no finding at all, so each such case also guards against false alarms.
    struct Case {
        const char* what;
        std::string story;
        std::vector<std::string> expected;
    };
    const std::string no_test = "notice 1: No Inform test command was discovered.";
    // Appended to a story, this line silences the testing notice and leaves only the findings the
    // case is about. It goes last, so the line numbers of the sentences before it do not move.
    const std::string test_me = "Test me with \"look\".\n";
    const std::vector<Case> cases = {
        {"an empty text: the one error alone, not even the testing notice", "", {"error 1: No rooms were discovered."}},
        {"no room that discovery recognises",
         "The lamp is a thing.\nThe Hall is dark.\n",
         {"error 1: No rooms were discovered."}},
        {"a single room is never isolated", "The Hall is a room.\n", {no_test}},
        {"two unconnected rooms are both isolated",
         "The Hall is a room.\nThe Garden is a room.\n" + test_me,
         {"warning 1: The room Hall has no discovered connection to another room.",
          "warning 2: The room Garden has no discovered connection to another room."}},
        {"a door given both places on its declaring line connects them",
         "The Hall is a room.\nThe Garden is a room.\n"
         "The oak door is a door. It is north of the Hall and south of the Garden.\n" +
             test_me,
         {}},
        {"the Door wizard's door, declared on one line and placed on the next, connects its rooms",
         "Mary's kitchen is a room.\nThe Lamp Room is a room.\nThe iron door is a door.\n"
         "It is north of Mary's kitchen and south of The Lamp Room.\n"
         "The description of the iron door is \"Cold.\"\nThe Attic is a room.\nThe Attic is up from The Lamp Room.\n" +
             test_me,
         {}},
        {"names with the, capitals and full stops still match",
         "The Hall is a room.\nThe Garden is a room.\nthe GARDEN is north of THE hall..\n" + test_me,
         {}},
        {"unknown direction words connect nothing",
         "The Hall is a room.\nThe Garden is a room.\nThe Garden is above the Hall.\n"
         "The Hall is above of the Garden.\n" +
             test_me,
         {"warning 1: The room Hall has no discovered connection to another room.",
          "warning 2: The room Garden has no discovered connection to another room."}},
        {"a leading an is dropped from the room and from its connection alike",
         "An Old Mill is a room.\nThe Hall is a room.\nAn Old Mill is west of the Hall.\n" + test_me,
         {}},
        // Placed by a kind's sentence or one of its own, on a supporter, carried
        // or worn, as an author fixes a wizard's placement by hand.
        {"placed in, on, carried or worn; backdrop anywhere on the line exempts",
         "The Hall is a room.\nThe lamp is a thing.\nThe lamp is in the Hall.\nThe rug is a thing in the Hall.\n"
         "The sky is a thing. It is a BACKDROP.\nThe backdropper is a device.\n"
         "The table is a supporter in the Hall.\nThe cup is a thing.\nThe cup is on the table.\n"
         "The coat is a thing.\nThe player wears the coat.\nThe oil can is a thing carried by the player.\n"
         "The pen is a thing.\nA thing called Lamp post is on the table.\n"
         "A wearable thing called the Coat of arms is worn by the player.\n" +
             test_me,
         {"warning 13: The object pen has no discovered starting location."}},
        {"a key in any capitalisation, with or without the, unlocks",
         "The Hall is a room.\nThe oak door is a door in the Hall.\nThe oak door is lockable and locked.\n"
         "BRASS KEY UNLOCKS THE OAK DOOR.\nThe chest is a container in the Hall.\nThe chest is unlocked.\n" +
             test_me,
         {}},
        {"a locked door without a key is named as discovered",
         "The Hall is a room.\nThe Oak Door is a door.\nThe oak door is locked.\n" + test_me,
         {"warning 2: Oak Door appears to start locked, but no matching key rule was discovered."}},
        {"a rule line's lock takes all before is, and sorts by message on its line; a key's unknown target is "
         "case-folded",
         "The Hall is a room.\nEvery turn:\n\tnow the Chest is locked.\nThe key unlocks The Safe.\n" + test_me,
         {"warning 3: A rule changes the Chest, but no matching variable declaration was discovered.",
          "warning 3: now the chest appears to start locked, but no matching key rule was discovered.",
          "warning 4: A key unlocks safe, but that door or container was not discovered."}},
        {"telling counts as a topic; two spaces between the fixed words do not",
         "The Hall is a room.\nBob is a man in the Hall.\nAnn is a woman in the Hall.\n"
         "Instead of telling Bob about \"rain\": say \"Hm.\"\n"
         "Instead of  asking Ann about \"rain\": say \"Hm.\"\n" +
             test_me,
         {"notice 3: Ann has no discovered ask or tell topics."}},
        {"a scene begins by its own sentence",
         "The Hall is a room.\nStorm is a scene.\nStorm begins when the player is in the Hall.\n"
         "Calm is a scene.\nCalm begins whenever.\n" +
             test_me,
         {"warning 4: The scene Calm has no discovered beginning condition."}},
    };
    for (const Case& c : cases) EXPECT_EQ(brief(analyse_story(c.story)), c.expected) << c.what;
}

TEST(StoryHealth, ToleratesBytesThatAreNotUtf8) {
    // The byte FF never occurs in UTF-8, and C3 opens a two-byte character that the space after it
    // does not complete. One stands in a room's name and one in an object's, so both kinds of
    // discovery meet a broken name.
    const std::vector<std::string> found = brief(analyse_story("The H\xFFll is a room.\nThe lamp\xC3 is a thing.\n"));
    // An assertion that ends the test is needed here, as the next line reads found[0]. The second
    // finding is accounted for by the story having no test command.
    ASSERT_EQ(found.size(), 2u);
    // Only the start is compared, which leaves open how the broken byte appears in the message.
    EXPECT_TRUE(found[0].starts_with("warning 2: The object lamp")) << found[0];
}

TEST(StoryHealth, NormalisesNamesAndFindsTheirFirstLine) {
    using story_health::_line_for_name;
    using story_health::_normal;
    // Outer spaces, the leading article, the full stops at the end and the letter case all go, so
    // the many ways an author writes one name compare equal.
    EXPECT_EQ(_normal("  The Old Mill.. "), "old mill");
    EXPECT_EQ(_normal("THE  Mill"), " mill") << "only the first space goes with the article";
    // The article counts only with a space after it; otherwise "Theatre" would shrink to "atre".
    EXPECT_EQ(_normal("Theatre"), "theatre");
    // Case folding turns the sharp s into "ss", so a normalised name can have more letters than
    // the typed one. The literal is split because the "e" would otherwise be read as another digit
    // of the hex escape before it.
    EXPECT_EQ(_normal("Stra\xC3\x9F"
                      "e"),
              "strasse");
    const std::vector<std::string> lines = {"Intro.", "the CHEST is here", "The chest."};
    EXPECT_EQ(_line_for_name(lines, "The Chest."), 2u);
    EXPECT_EQ(_line_for_name(lines, "safe"), 1u);
    EXPECT_EQ(_line_for_name(lines, " . "), 1u);
}

TEST(HealthSummary, CountsEachSeverityWithPluralWords) {
    auto issue = [](const char* severity) { return HealthIssue{severity, "World", "m."}; };
    EXPECT_EQ(health_summary({}), "Story Health found no obvious structural problems.");
    EXPECT_EQ(health_summary({issue("error"), issue("notice"), issue("notice")}),
              "Story Health found 1 error, 0 warnings, and 2 notices.");
    // Severities are counted by their exact lower-case spelling, so "Error" and "hint" add to no
    // count. The sentence about no obvious problems depends on the list being empty, not on the
    // counts being 0.
    EXPECT_EQ(health_summary({issue("Error"), issue("hint")}),
              "Story Health found 0 errors, 0 warnings, and 0 notices.");
}

// A bracket that names nothing Inform or the story can say is found with
// its line; Inform's own, the story's names and its "To say" phrases are not.
TEST(StoryHealth, FindsSubstitutionsThatNameNothingWithTheirLines) {
    const std::string story =
        "\"T\"\n\nThe Hall is a room.\nThe description of the Hall is \"Press [Enter] to go on.\".\n"
        "The lamp is a thing in the Hall. The description of the lamp is \"[if the lamp is lit]Bright[otherwise]Dim"
        "[end if]. [The lamp] [lamp] [bold type]x[roman type][line break][one of]a[or]b[at random] [score] [3] [bracket]\".\n"
        "To say greeting: say \"Hi\".\nInstead of jumping: say \"[greeting] [Greeting] [Spacebar]\".\n"
        "[A comment [Enter] is no text.]\nUnderstand \"polish [something]\" as rubbing.\n"
        "Instead of asking the lamp about \"[text]\": say \"Hm.\"\nTest me with \"x [Enter]\".\n";
    std::vector<std::string> found;
    for (const UnknownSubstitution& u : unknown_substitutions(story)) found.push_back(std::to_string(u.line) + " " + u.written);
    EXPECT_EQ(found, (std::vector<std::string>{"4 [Enter]", "7 [Spacebar]"}));
    // The same bracket must also come out of analyse_story as a finding of the category Text. Only
    // line, category and the bracket are compared, which leaves the rest of its wording free to
    // change.
    bool warned = false;
    for (const HealthIssue& issue : analyse_story(story))
        warned |= issue.line == 4 && issue.category == "Text" && issue.message.find("[Enter]") != std::string::npos;
    EXPECT_TRUE(warned);
    // A wizard's text is checked against the story it joins.
    EXPECT_EQ(testing_support::refusal([&] { refuse_unknown_substitutions("say \"Now [lamp].\";", story); }), "(accepted)");
    // The lamp was accepted because the story passed along declares it; Tab is neither declared
    // there nor a phrase of Inform's. The helper gives the refusal's message, or "(accepted)" when
    // there was none.
    EXPECT_EQ(testing_support::refusal([&] { refuse_unknown_substitutions("say \"Now [Tab].\";", story); }),
              "The text \"Now [Tab].\" holds [Tab], which names nothing Inform or the story can say, so Inform would "
              "not build the story. Take the square brackets away, or use round ones.");
    // A word that only begins one of Inform's phrases says nothing alone.
    for (const std::string word : {"bold", "italic", "roman", "fixed", "name", "number", "text", "random", "list",
                                   "first", "time", "story", "total", "brief", "printed", "then", "in", "as"})
        EXPECT_NE(testing_support::refusal([&] { refuse_unknown_substitutions("say \"A [" + word + "].\";", story); }),
                  "(accepted)")
            << word;
    // The counterpart of the words above: "time" alone is refused, but "[time of day]" is a whole
    // phrase. A check on the first word only would fail one loop or the other.
    for (const std::string known : {"[bold type]", "[story title]", "[first time]", "[printed name of the lamp]",
                                    "[list of things]", "[time of day]", "[then at random]", "[in random order]"})
        EXPECT_EQ(testing_support::refusal([&] { refuse_unknown_substitutions("say \"A " + known + ".\";", story); }),
                  "(accepted)")
            << known;
}

// Inform knows an element declared under a made source name by that name
// alone: its shown name in brackets is refused with the bracket to write.
TEST(StoryHealth, AShownNameInBracketsIsRefusedWithItsSourceName) {
    std::string story = "\"T\"\n";
    // append_section gives back the longer story and its result has to be assigned, or the section
    // is lost.
    story = append_section(story, "Hall", room_source({"Hall"}));
    story = append_section(story, "Lamp and key", object_source({.name = "Lamp and key", .location = "Hall"}));
    // Asking again for the source name of the same shown name must give the name object_source
    // wrote into the story; the expectations below rest on that.
    const std::string id = inform_names::source_name("Lamp and key");
    // The bracket offered as a replacement keeps the article the author typed, so it can be copied
    // as it stands.
    EXPECT_EQ(testing_support::refusal([&] { refuse_unknown_substitutions("say \"You see [the Lamp and key].\";", story); }),
              "The text \"You see [the Lamp and key].\" holds [the Lamp and key]: Inform knows that element only by "
              "the name the creator made for it, so write [the " + id + "] instead.");
    // The made name itself is accepted, with a capital article too.
    EXPECT_EQ(testing_support::refusal([&] { refuse_unknown_substitutions("say \"[" + id + "] [The " + id + "].\";", story); }),
              "(accepted)");
    // Lower case and a property after the name do not hide the element: the shown name is
    // exchanged and "'s description" stays behind it.
    EXPECT_EQ(unknown_substitutions("say \"[lamp and key's description]\";", story).front().meant,
              "[" + id + "'s description]");
}

// The Z-machine shows 16-bit characters only and takes only its own set as
// typed; a story beyond that is refused before its build, naming each.
TEST(StoryHealth, NamesWhatTheZmachineCannotShowOrTake) {
    // Accented Latin letters pass even in the title and in an Understand line, as they belong to
    // the Z-machine's own set. The Greek word and the curly quotation marks pass because they are
    // only shown, and each fits in 16 bits. No value means no refusal.
    EXPECT_EQ(zmachine_refusal("\"Caf\xC3\xA9\" by \"Zo\xC3\xAB\"\nThe Hall is a room.\nUnderstand \"\xC3\xA9t\xC3\xA9\" as the Hall.\n"
                               "The description of the Hall is \"\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1 \xE2\x80\x9CHi\xE2\x80\x9D\".\n"),
              std::nullopt);
    EXPECT_EQ(zmachine_refusal("\"T\"\nThe Hall is a room. The description of the Hall is \"\xF0\x9F\x8D\x8E!\".\n"
                               "Understand \"\xCE\xB1\xCE\xB8\" as the Hall.\nInstead of asking Bo about \"\xC2\xBD\": say \"x\".\n"),
              "This story cannot be built for the Z-machine: the Z-machine cannot show \xF0\x9F\x8D\x8E (line 2); the "
              "Z-machine's character set has no \xCE\xB1 (line 3), \xCE\xB8 (line 3) and \xC2\xBD (line 4), which the "
              "story's title or the player's words hold. Glulx shows and takes every one of them: choose Glulx as the "
              "output format.");
    // The Greek word that passed in a description is refused as a title, so the title is held to
    // the narrower set.
    EXPECT_NE(zmachine_refusal("\"\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1\"\nThe Hall is a room.\n")->find("(line 1)"),
              std::string::npos);
    // A dash is written "-"; a heading or a comment is never shown.
    EXPECT_EQ(zmachine_refusal("\"Night \xE2\x80\x94 Day\"\nThe Hall is a room.\nUnderstand \"a\xE2\x80\x93" "b\" as the Hall.\n"
                               "Section - Quest - \xF0\x9F\x8D\x8E hunt\n\n[A note: \xF0\x9F\x8D\x8E]\n"),
              std::nullopt);
    // Brackets inside a quoted text are no comment, so the apple is refused here although the same
    // character passed in the bracketed note above.
    EXPECT_NE(zmachine_refusal("\"T\"\nThe Hall is a room.\nThe description of the Hall is \"[\xF0\x9F\x8D\x8E]\".\n"),
              std::nullopt);
}

// Elements under made source names are placed, connected and locked as
// their sentences say, and named in the findings as typed.
TEST(StoryHealth, ReadsElementsUnderMadeSourceNamesByTheNamesTheyShow) {
    std::string story = "\"T\"\n";
    story = append_section(story, "Hall", room_source({"Hall"}));
    // The last two fields connect this room to the Hall by a direction. Were the link not read
    // under the made name, both rooms would be reported as isolated.
    story = append_section(story, "In the garden", room_source({"In the garden", "", "north", "Hall"}));
    story = append_section(story, "Help!", object_source({.name = "Help!", .location = "In the garden"}));
    // A locked container without a key is meant to be found; its name holds a comma, so the
    // finding shows whether the typed name comes back.
    story = append_section(story, "Box, old", object_source({.name = "Box, old", .location = "Hall", .kind = "container",
                                                             .initial_state = "locked"}));
    story = append_section(story, "Lamp and key", character_source({.name = "Lamp and key", .location = "Hall"}));
    story += "Test me with \"look\".\n";
    EXPECT_EQ(brief(analyse_story(story)),
              (std::vector<std::string>{"warning 25: Box, old appears to start locked, but no matching key rule was "
                                        "discovered.",
                                        "notice 40: Lamp and key has no discovered ask or tell topics."}))
        << story;
}

}  // namespace
}  // namespace quill::creator_ui
