/*
 * Checks the exact text that the report rows are made of: problem and health cells, trimmed
 * output, world map counts and search rows. Most tests pass literal values to one formatting
 * function and compare the whole string or cell list. The search test goes further and runs
 * search_rows over a two-line story, so that its status, rows and results are checked against one
 * another.
 */
#include "creator_ui/inform/report_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quill::creator_ui {
namespace {

using Cells = std::vector<std::string>;

TEST(ReportRows, ProblemAndFindingCellsForEverySeverityAndTheMissingLine) {
    // The file name "story.ni" does not reach the cells, which run severity, line, message.
    EXPECT_EQ(build_problem_cells({"error", "Can't find the room", 12, "story.ni"}),
              (Cells{"Error", "12", "Can't find the room"}));
    EXPECT_EQ(build_problem_cells({"warning", "Unused object", 3, ""}), (Cells{"Warning", "3", "Unused object"}));
    EXPECT_EQ(build_problem_cells({"notice", "Compiled with 2 errors", 0, ""}),
              (Cells{"Notice", "", "Compiled with 2 errors"}));
    EXPECT_EQ(health_issue_cells({"warning", "World", "The Hall has no exits.", 4, "Hall"}),
              (Cells{"Warning", "World", "4", "The Hall has no exits."}));
    // The initialiser stops after the line, so subject and suggestion take their defaults.
    EXPECT_EQ(health_issue_cells({"notice", "Testing", "No test command.", 0}),
              (Cells{"Notice", "Testing", "", "No test command."}));
    // Outside ASCII the first letter is still one character.
    EXPECT_EQ(severity_cell("élevé"), "Élevé");
    EXPECT_EQ(severity_cell(""), "");
}

TEST(ReportRows, TheExplanationAddsTheSuggestionAfterOneEmptyLine) {
    EXPECT_EQ(health_explanation({"error", "World", "The Hall has no exits.", 4}), "The Hall has no exits.");
    EXPECT_EQ(health_explanation({"error", "World", "The Hall has no exits.", 4, "Hall", "Connect it to a room."}),
              "The Hall has no exits.\n\nSuggestion: Connect it to a room.");
}

TEST(ReportRows, TheOutputLosesOnlyTheWhiteSpaceAroundIt) {
    // Blank lines between the two text lines stay, while the indentation of the first line goes
    // with the white space before it.
    EXPECT_EQ(shown_output("\n \n  line one\n\n\nline two  \n\t\n"), "line one\n\n\nline two");
    EXPECT_EQ(shown_output(" \n "), "");
}

TEST(ReportRows, WorldMapCountsTakeTheNumberOfTheirCount) {
    // Each count picks its own word: 1 takes "room" and 0 takes the plural, even when both stand
    // in one sentence.
    EXPECT_EQ(world_map_summary(1, 0, 1),
              "1 room, 0 discovered connections, and 1 room with no discovered "
              "connection.");
    EXPECT_EQ(world_map_summary(5, 4, 0),
              "5 rooms, 4 discovered connections, and 0 rooms with no discovered "
              "connection.");
    EXPECT_EQ(connection_rows({}), (Cells{"No room connections were discovered."}));
    // The fifth field is the door; a connection without one, such as the kitchen's, leaves out the
    // "through" part.
    const WorldConnection hall{"Hall", "north", "Garden", 4, "oak door"};
    const WorldConnection kitchen{"Kitchen", "north", "Hall", 2};
    EXPECT_EQ(connection_rows({kitchen, hall}),
              (Cells{"Kitchen, north, to Hall", "Hall, north through oak door, to Garden"}));
    EXPECT_EQ(isolated_rooms_text({}), "None");
    EXPECT_EQ(isolated_rooms_text({"Attic", "Cellar"}), "Attic\nCellar");
}

TEST(ReportRows, ASearchRowWithoutASnippetEndsWithTheName) {
    EXPECT_EQ(search_row({"Rooms", "Amber gallery", 124, ""}), "Line 124, Rooms, Amber gallery");
    // A snippet of spaces alone counts as missing, so no colon is left dangling after the name.
    EXPECT_EQ(search_row({"Rooms", "Amber gallery", 124, "  "}), "Line 124, Rooms, Amber gallery");
    EXPECT_EQ(search_row({"Objects", "pot", 2, "container"}), "Line 2, Objects, pot: container");
}

TEST(ReportRows, SearchStepsForNoneOneAndSeveralHitsAndARefusal) {
    const std::string source =
        "The Kitchen is a room. \"A warm kitchen.\"\n"
        "The pot is a container in the Kitchen.\n";
    // The POT case shows that matching ignores letter case, and that the two kinds of hit name
    // themselves differently: the object row uses the story's "pot", the source row repeats the
    // query as typed.
    const struct {
        const char* query;
        bool refused;
        const char* status;
        Cells rows;
    } cases[] = {
        {"  \t ", true, "Enter something to search for.", {}},
        {"", true, "Enter something to search for.", {}},
        {"lantern", false, "0 matches found.", {"No matches found."}},
        {"POT",
         false,
         "2 matches found.",
         {"Line 2, Objects, pot: container", "Line 2, Source, POT: The pot is a container in the Kitchen."}},
        {"warm", false, "1 match found.", {"Line 1, Source, warm: The Kitchen is a room. \"A warm kitchen.\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const SearchStep step = search_rows(source, c.query);
        EXPECT_EQ(step.refused, c.refused);
        EXPECT_EQ(step.status, c.status);
        EXPECT_EQ(step.rows, c.rows);
        // "No matches found." is a row to read with no result behind it, so it must count as 0
        // results. Otherwise the two POT rows need two results, and so on, one for each row.
        EXPECT_EQ(step.results.size(), c.refused || c.rows == Cells{"No matches found."} ? 0 : c.rows.size());
    }
    EXPECT_EQ(search_row({"Rooms", "Kitchen", 12, "A warm kitchen."}), "Line 12, Rooms, Kitchen: A warm kitchen.");
}

}  // namespace
}  // namespace quill::creator_ui
