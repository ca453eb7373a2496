// What the Release Centre and the story events browser show and store, as
// text: the checklist's cells, the trimmed release details and the rows of
// the managed events found in a story.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creator_ui/inform/logic_blocks.h"
#include "creator_ui/inform/report_rows.h"

namespace quill::creator_ui {
namespace {

using Cells = std::vector<std::string>;

// The cells are the state, title and detail in that order, and the key is left out. An empty state
// must give an empty cell, not a failure on its missing first letter.
TEST(ReleaseRows, TheChecklistCellsCapitaliseTheStateWord) {
    // The row "éTAT" to "État" shows that case is changed by character: the first letter takes two
    // bytes in UTF-8, so work on single bytes would leave it as it was.
    const struct {
        ReleaseCheck check;
        Cells cells;
    } cases[] = {
        {{"title", "pass", "Story title", "The Lost Key"}, {"Pass", "Story title", "The Lost Key"}},
        {{"tests", "warning", "Automated testing", "No saved test has a transcript."},
         {"Warning", "Automated testing", "No saved test has a transcript."}},
        {{"build", "blocker", "Successful build", "Build the story first."},
         {"Blocker", "Successful build", "Build the story first."}},
        // The rest of the word is put in lower case, outside ASCII too.
        {{"health", "BLOCKER", "Story Health", ""}, {"Blocker", "Story Health", ""}},
        {{"about", "éTAT", "About command", "x"}, {"État", "About command", "x"}},
        {{"help", "", "Help command", ""}, {"", "Help command", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.check.state);
        EXPECT_EQ(release_check_cells(c.check), c.cells);
    }
}

// Trimming touches only the ends of a field, so the blank line between the two parts of a
// description survives. A field of blanks is stored empty.
TEST(ReleaseRows, TheDetailsAreStoredTrimmedAndNeverRefused) {
    // The four strings are the title, author, release version and release description. The last
    // row puts a non-breaking space before the name and an ideographic space after it, which an
    // ASCII-only trim would keep.
    const struct {
        const char* why;
        ReleaseDetails typed;
        ReleaseDetails stored;
    } cases[] = {
        {"blanks around the title",
         {"  The Lost Key \t", "Ann", "1.0", ""},
         {"The Lost Key", "Ann", "1.0", ""}},
        {"an author of blanks only", {"T", " \t \n ", "2", ""}, {"T", "", "2", ""}},
        {"a description with inner line breaks",
         {"T", "A", "1.0", "\n  A short tale.\n\nIn two parts.\n  \n"},
         {"T", "A", "1.0", "A short tale.\n\nIn two parts."}},
        {"every field empty", {"", "", "", ""}, {"", "", "", ""}},
        {"non-breaking and ideographic spaces",
         {"\xC2\xA0Zo\xC3\xAB\xE3\x80\x80", "x", " 1.0 ", "y"},
         {"Zo\xC3\xAB", "x", "1.0", "y"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The project starts with old values in all four fields, so that a typed empty value is
        // seen to overwrite the old one and not to be skipped.
        CreatorProject project("/tmp/Story.inform", "Old title");
        project.author = "Old author";
        project.release_version = "9";
        project.release_description = "Old notes";
        // Keeps a copy of the story text, which storing the details must leave as it was.
        const std::string source = project.source = "The Hall is a room.\n";
        apply_release_details(project, c.typed);
        EXPECT_EQ(project.title, c.stored.title);
        EXPECT_EQ(project.author, c.stored.author);
        EXPECT_EQ(project.release_version, c.stored.release_version);
        EXPECT_EQ(project.release_description, c.stored.release_description);
        EXPECT_EQ(project.source, source);
    }
}

// Builds a rule with a single say action. The subject may be left out for events such as "Every
// turn" that are used here without one.
ManagedLogicRule rule(std::string name, std::string event_type, std::string subject = "") {
    ManagedLogicRule r;
    r.name = std::move(name);
    r.event_type = std::move(event_type);
    r.subject = std::move(subject);
    r.actions = {{"Say message", "", "Something happens."}};
    return r;
}

// Follows rules through the whole path: written as blocks into a story, found again by
// extract_logic_blocks, then turned into rows.
TEST(EventRows, OneRowPerManagedEventWithItsHeadingLine) {
    // The first block's heading is the story's first line.
    std::string source = logic_rule_source(rule("Door creaks", "Player opens something", "oak door"));
    // This text between the blocks includes a hand-written "Every turn" rule; the count of three
    // below proves it is not taken for a managed event.
    source += "\nThe Hall is a room.\n[A hand-written rule stays out of the list.]\nEvery turn: say \"Tick.\".\n";
    source = append_logic_block(source, rule("Low health warning", "Every turn"));
    source = append_logic_block(source, rule("Kitchen welcome", "Player enters a room", "Kitchen"));
    const std::vector<LogicBlockLocation> blocks = extract_logic_blocks(source);
    ASSERT_EQ(blocks.size(), 3u);
    // Only the first line number is written out. The others come from the blocks, so the test does
    // not depend on how many lines a block takes. The subject "oak door" does not appear in the
    // row.
    const Cells expected = {
        "Door creaks, Player opens something, line 1",
        "Low health warning, Every turn, line " + std::to_string(blocks[1].line),
        "Kitchen welcome, Player enters a room, line " + std::to_string(blocks[2].line),
    };
    EXPECT_EQ(event_rows(blocks), expected);
    EXPECT_GT(blocks[1].line, 1u);
    EXPECT_EQ(event_rows({}), Cells{});

    // Builds a location by hand to show that the row prints the line number it is given, with no
    // story text needed.
    LogicBlockLocation far;
    far.rule = rule("Low health warning", "Every turn");
    far.line = 42;
    EXPECT_EQ(event_row(far), "Low health warning, Every turn, line 42");
}

}  // namespace
}  // namespace quill::creator_ui
