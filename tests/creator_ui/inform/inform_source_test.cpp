/*
 * Checks how generated text is added to a story under its own Section heading and how such a
 * section is cut out again. Adding trims the end of the story and the generated text, and leaves
 * out lock and key sentences the story already has. Deleting takes a line number, finds the
 * section around it and returns the remaining source with the section's name. The last test joins
 * the two on a fixture file, feeding the output of the append into the delete, so a change to the
 * spacing of one can break the other.
 */
#include "creator_ui/inform/inform_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creator_ui/inform/puzzles.h"
#include "support/refusal.h"
#include "support/temp_dir.h"
#include "util/text.h"

namespace quill::creator_ui {
namespace {

using testing_support::refusal;

// Shared by the refusals below, which compare the full text; a change to the wording has to be
// made here as well.
const std::string NOT_IN_SECTION =
    "This item is not inside a creator-generated Section, so Quillmere will not delete it automatically. "
    "Use View source for this item.";

// The result is the trimmed story, an empty line, the heading, an empty line, the trimmed
// generated text and one line feed. White space at the end of the story goes whether it is spaces,
// tabs, LF or CR LF, but inner lines of the generated text are kept.
TEST(AppendSection, WritesOneEmptyLineAroundTheHeadingAndOneFinalLineFeed) {
    struct Case {
        const char* what;
        std::string source;
        std::string heading;
        std::string generated;
        std::string expected;
    };
    // An empty story still gets the two line feeds, so the result starts with "\n\n" before the
    // heading. The heading itself is not tidied: its outer and double spaces come through, which
    // is why two spaces follow the hyphen in the last row.
    const std::vector<Case> cases = {
        {"an ordinary story", "\"Tale\" by Ann\n\nThe Lab is a room.\n", "Kitchen", "Kitchen is a room.\n",
         "\"Tale\" by Ann\n\nThe Lab is a room.\n\nSection - Kitchen\n\nKitchen is a room.\n"},
        {"trailing blank lines, spaces and tabs go", "The Lab is a room.\n\n\n  \t\n \n", "Kitchen",
         "Kitchen is a room.", "The Lab is a room.\n\nSection - Kitchen\n\nKitchen is a room.\n"},
        {"a story ending in CR LF", "The Lab is a room.\r\n\r\n", "Kitchen", "Kitchen is a room.",
         "The Lab is a room.\n\nSection - Kitchen\n\nKitchen is a room.\n"},
        {"an empty story", "", "Kitchen", "Kitchen is a room.\n", "\n\nSection - Kitchen\n\nKitchen is a room.\n"},
        {"a story of white space only", " \n\n\t", "Kitchen", "Kitchen is a room.\n",
         "\n\nSection - Kitchen\n\nKitchen is a room.\n"},
        {"generated text trimmed, inner lines kept", "X.", "Door",
         "\n\n  The oak door is a door.\n\nIt is north of A and south of B.\n\n\n",
         "X.\n\nSection - Door\n\nThe oak door is a door.\n\nIt is north of A and south of B.\n"},
        {"the heading as given", "X.",
         " Caf\xC3\xA9  and  Stra\xC3\x9F"
         "e ",
         "A.",
         "X.\n\nSection -  Caf\xC3\xA9  and  Stra\xC3\x9F"
         "e \n\nA.\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(append_section(c.source, c.heading, c.generated), c.expected) << c.what;
}

// A door with its key, the key made on its own and a locked-door puzzle each
// state the lock and the key; the story must say each once.
TEST(AppendSection, LeavesOutSentencesTheStoryAlreadyStates) {
    // The story is passed back in at each step, because a sentence can be left out only if the
    // text given to append_section already has it. The order is door, key, puzzle, so the two
    // later sections are the ones that repeat the lock and the key.
    std::string story = "\"Lamp\"\n\nMary's kitchen is a room.\nThe Lamp Room is a room.\n";
    story = append_section(story, "iron door",
                           door_source({.name = "iron door",
                                        .first_room = "Mary's kitchen",
                                        .direction = "north",
                                        .second_room = "The Lamp Room",
                                        .initial_state = "locked",
                                        .key_name = "Brass Lighthouse Key"}));
    story = append_section(story, "Brass Lighthouse Key",
                           object_source({.name = "Brass Lighthouse Key",
                                          .location = "Mary's kitchen",
                                          .kind = "key",
                                          .unlocks = "iron door"}));
    story = append_section(story, "Puzzle - Locked door - iron door",
                           puzzle_source({.kind = "Locked door",
                                          .subject = "iron door",
                                          .target = "Brass Lighthouse Key",
                                          .message = "The lamp room opens."}));
    for (const char* sentence :
         {"The Brass Lighthouse Key unlocks the iron door.\n", "The iron door is lockable and locked.\n"}) {
        // Counts by searching again from one character past the previous match. The line feed that
        // ends each sentence ties the match to the end of a line, so a longer sentence with the
        // same beginning is not counted.
        std::size_t count = 0;
        for (std::size_t at = story.find(sentence); at != std::string::npos; at = story.find(sentence, at + 1)) ++count;
        EXPECT_EQ(count, 1u) << sentence << " in:\n" << story;
    }
    // The rule and what it says are kept; any other sentence the author
    // adds again (a kind each section needing it carries, a room typed
    // twice) is the author's to keep.
    EXPECT_NE(story.find("After unlocking iron door with Brass Lighthouse Key:\n    say \"The lamp room opens.\".\n"),
              std::string::npos)
        << story;
    const std::string boys = append_section(append_section("", "Tom", "A boy is a kind of man.\nTom is a boy.\n"),
                                            "Sam", "A boy is a kind of man.\nSam is a boy.\n");
    // The text searched for runs from Sam's heading through both sentences, so it would not be
    // found if the repeated kind sentence had been dropped from the second section.
    EXPECT_NE(boys.find("Section - Sam\n\nA boy is a kind of man.\nSam is a boy.\n"), std::string::npos) << boys;
    EXPECT_EQ(append_section("Hall is a room.\n", "Hall", "Hall is a room.\n"),
              "Hall is a room.\n\nSection - Hall\n\nHall is a room.\n");
}

// A story with text before the first section, an indented lower-case heading
// with two spaces on each side of the hyphen, and a chapter heading between
// two sections.
const std::string STORY =
    "\"Tale\" by Ann\n"              // 1
    "\n"                             // 2
    "The Lab is a room.\n"           // 3
    "\n"                             // 4
    "Section - Kitchen\n"            // 5
    "\n"                             // 6
    "Kitchen is a room.\n"           // 7
    "\n"                             // 8
    "  section  -  Caf\xC3\xA9  \n"  // 9
    "\n"                             // 10
    "Caf\xC3\xA9 is a room.\n"       // 11
    "\n"                             // 12
    "Chapter 2 - Outdoors\n"         // 13
    "\n"                             // 14
    "Section - Garden\n"             // 15
    "\n"                             // 16
    "Garden is a room.\n";           // 17

// A section runs from its heading to the next Section heading, to a hand-written Volume, Book,
// Part or Chapter heading, or to the end of the text. The line may be the heading or anything
// beneath it. What comes back is the source without that span, with runs of more than three line
// feeds cut to three throughout.
TEST(DeleteGeneratedSection, RemovesTheSectionThatHoldsTheLine) {
    const std::string before_kitchen = "\"Tale\" by Ann\n\nThe Lab is a room.\n\n";
    // Holds the hand-written chapter heading as well, so that before_kitchen, kitchen, cafe and
    // garden joined in that order give STORY again. Rows that delete the café section therefore
    // have to spell the chapter out separately.
    const std::string cafe = "  section  -  Caf\xC3\xA9  \n\nCaf\xC3\xA9 is a room.\n\nChapter 2 - Outdoors\n\n";
    const std::string garden = "Section - Garden\n\nGarden is a room.\n";
    const std::string kitchen = "Section - Kitchen\n\nKitchen is a room.\n\n";
    struct Case {
        const char* what;
        std::string source;
        int line;
        RemovedSection expected;
    };
    const std::vector<Case> cases = {
        {"a line inside a section", STORY, 7, {before_kitchen + cafe + garden, "Kitchen"}},
        {"the heading line itself", STORY, 5, {before_kitchen + cafe + garden, "Kitchen"}},
        {"an indented lower-case heading; the hand-written chapter after it stays",
         STORY,
         11,
         {before_kitchen + kitchen + "Chapter 2 - Outdoors\n\n" + garden, "Caf\xC3\xA9"}},
        {"that heading's own line", STORY, 9,
         {before_kitchen + kitchen + "Chapter 2 - Outdoors\n\n" + garden, "Caf\xC3\xA9"}},
        {"the last section runs to the end", STORY, 17, {before_kitchen + kitchen + cafe, "Garden"}},
        {"a line past the end means the last line", STORY, 400, {before_kitchen + kitchen + cafe, "Garden"}},
        {"line 0 means the first line", "Section - A\nA.\nSection - B\nB.\n", 0, {"Section - B\nB.\n", "A"}},
        {"so does a negative line", "Section - A\nA.\nSection - B\nB.\n", -3, {"Section - B\nB.\n", "A"}},
        {"only the word Section starts a section",
         "Section - A\nA.\nChapter 1 - B\nSubsection - C\nSection-D\nSection -E\nsection  -\tF\nF.\n",
         2,
         {"section  -\tF\nF.\n", "A"}},
        {"line endings of every kind",
         "X.\r\nSection - A\r\nA.\rSection - B\xE2\x80\xA8"
         "B.\xE2\x80\xA8",
         3,
         {"X.\r\nSection - B\xE2\x80\xA8"
          "B.\xE2\x80\xA8",
          "A"}},
        {"four line feeds meeting at the cut become three",
         "Intro.\n\n\n\nSection - A\nA.\n\n\nSection - B\nB.\n",
         6,
         {"Intro.\n\n\nSection - B\nB.\n", "A"}},
        {"a run of five far from the section becomes three",
         "Intro.\n\n\n\n\nMore.\n\nSection - A\n\nA.\n",
         10,
         {"Intro.\n\n\nMore.\n\n", "A"}},
        {"runs broken by carriage returns stay",
         "X.\r\n\r\n\r\n\r\n\r\nSection - A\r\nA.\r\n",
         7,
         {"X.\r\n\r\n\r\n\r\n\r\n", "A"}},
        {"a hand-written chapter after the last section keeps the story beneath it",
         "Section - Kitchen\n\nKitchen is a room.\n\nChapter 3 - The Garden\n\nThe Garden is a room.\n"
         "Bob is a man in the Garden.\n",
         3,
         {"Chapter 3 - The Garden\n\nThe Garden is a room.\nBob is a man in the Garden.\n", "Kitchen"}},
        {"Volume, Book and Part in any letter case, the text's end closing the paragraph",
         "Section - A\n\nA.\n\nBOOK\tone\n", 3, {"BOOK\tone\n", "A"}},
        {"a volume heading", "Section - A\nA.\n\nvolume 2\n\nB.\n", 2, {"volume 2\n\nB.\n", "A"}},
        {"a part heading with CR LF breaks", "Section - A\r\n\r\nA.\r\n\r\nPart 1\r\n", 3,
         {"Part 1\r\n", "A"}},
        {"heading words that are no paragraph of their own, or no word, stay in the section",
         "Section - A\n\nChapter and verse is a thing.\nIt is here.\n\nChapterhouse\n\nX.\n"
         "Part\n\nY.\n\nSection - B\nB.\n",
         3,
         {"Section - B\nB.\n", "A"}},
        {"bytes that are not UTF-8 are kept", "\xFF intro\n\nSection - A\nA.\n", 4, {"\xFF intro\n\n", "A"}},
    };
    // Compares the remaining source and the section name together.
    for (const Case& c : cases) EXPECT_EQ(delete_generated_section(c.source, c.line), c.expected) << c.what;
}

TEST(DeleteGeneratedSection, RefusesWhatNoSectionHolds) {
    struct Case {
        const char* what;
        std::string source;
        int line;
        std::string message;
    };
    // In the last row the heading has nothing after its hyphen, so it does not open a section and
    // the line below it belongs to none.
    const std::vector<Case> cases = {
        {"an empty story", "", 1, "The project source is empty."},
        {"text before the first section", STORY, 3, NOT_IN_SECTION},
        {"line 0 when the first line is no heading", STORY, 0, NOT_IN_SECTION},
        {"a story without sections", "The Lab is a room.\n", 1, NOT_IN_SECTION},
        {"a heading line without a name", "Section - \nA.\n", 2, NOT_IN_SECTION},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusal([&] { delete_generated_section(c.source, c.line); }), c.message) << c.what;
}

TEST(DeleteGeneratedSection, TakesBackWhatAppendSectionAdded) {
    // The macro must expand to a string literal, because the path is built by joining adjacent
    // literals at compile time.
    const std::string story = testing_support::read_file(QUILL_FIXTURES_DIR "/inform/sections.ni");
    const std::string trimmed = story.substr(0, story.size() - 3);  // the fixture ends in three line feeds
    const std::string added =
        append_section(story, "Attic", "\nThe Attic is a room.\nThe Attic is up from the Hall.\n");
    // An assertion that stops the test, since the line number used next is valid only if the
    // append produced exactly this text.
    ASSERT_EQ(added, trimmed + "\n\nSection - Attic\n\nThe Attic is a room.\nThe Attic is up from the Hall.\n");

    // Taking it out again also shortens the three empty lines after the
    // kitchen, far from the attic, to two.
    const int attic_line = 22;
    // Line numbers count from 1 and the vector from 0, hence the minus one. This guards against a
    // changed fixture moving the sentence, which would make the deletion below hit another
    // section.
    ASSERT_EQ(text::split_lines(added)[attic_line - 1], "The Attic is up from the Hall.");
    const RemovedSection without_attic = delete_generated_section(added, attic_line);
    EXPECT_EQ(without_attic.section_name, "Attic");
    // Ends in three line feeds, two of them empty lines, which is the longest run a deletion
    // leaves.
    const std::string kitchen =
        "\"Tale\" by Ann\n"
        "\n"
        "The Lab is a room.\n"
        "\n"
        "Section - Kitchen\n"
        "\n"
        "Kitchen is a room.\n"
        "\n"
        "\n";
    const std::string garden =
        "Section - Garden\n"
        "\n"
        "Garden is a room.\n"
        "\n";
    const std::string hall =
        "   section  -  The Hall\n"
        "\n"
        "The Hall is a room.\n"
        "The Hall is north of Kitchen.\n";
    // The order is that of the story: the hall stands between the kitchen and the garden. Trailing
    // line feeds matter here, because the hall piece ends in one only.
    EXPECT_EQ(without_attic.source, kitchen + hall + garden);

    // The indented lower-case section between the other two.
    const RemovedSection without_hall = delete_generated_section(without_attic.source, 12);
    EXPECT_EQ(without_hall.section_name, "The Hall");
    EXPECT_EQ(without_hall.source, kitchen + garden);
}

}  // namespace
}  // namespace quill::creator_ui
