// Reading the compilers' problems out of their output.
#include <gtest/gtest.h>

#include "creator_ui/inform/build_diagnostics.h"

namespace quill::creator_ui {

// Found by the test framework through the record's namespace.
void PrintTo(const BuildProblem& p, std::ostream* out) {
    *out << "{" << p.severity << ", \"" << p.message << "\", " << p.line << ", \"" << p.source << "\"}";
}

namespace {

// For the summary tests, which look at severities; the other values are filler.
BuildProblem with_severity(const char* severity) { return {severity, "m", 0, ""}; }

// A problem's line number may follow a file name, the word line or an opening bracket, and 0 means
// that none was found. The word must stand alone, so deadline 5 gives nothing. [3] at the start is
// a line number, but the 2 in [Step 2 failed] is not, and that row is kept whole because it
// reports a failure. The notebook row is a notice because the word contains note. The digits of
// other scripts count too: the two Arabic-Indic ones are 4 and 2, giving 42.
TEST(BuildProblems, EachLineShape) {
    struct Case {
        const char* line;
        std::vector<BuildProblem> expected;
    } cases[] = {
        {"story.ni:12: Problem here", {{"error", "Problem here", 12, "story.ni"}}},
        {"C:\\Projects\\Cave.inform\\Source\\story.ni: 7: warning: unused",
         {{"warning", "warning: unused", 7, "\\Projects\\Cave.inform\\Source\\story.ni"}}},
        {"LINE 40 - the phrase is not understood", {{"error", "the phrase is not understood", 40, ""}}},
        {"In line 3) something", {{"error", ") something", 3, ""}}},
        {"File \"auto.inf\"; Line 17\t# Error:  No such constant", {{"error", "# Error:  No such constant", 17, ""}}},
        {"deadline 5: nothing to see", {}},
        {"[3] Something odd", {{"error", "Something odd", 3, ""}}},
        {"[Inform 6 compilation]", {}},
        {"[Step 2 failed]", {{"error", "[Step 2 failed]", 0, ""}}},
        {"Compiling story", {}},
        {"   Compilation failed   ", {{"error", "Compilation failed", 0, ""}}},
        {"Problem: the notebook is missing", {{"notice", "Problem: the notebook is missing", 0, ""}}},
        {"Warning: see the note below", {{"warning", "Warning: see the note below", 0, ""}}},
        {"Line \xD9\xA4\xD9\xA2: Arabic-Indic digits", {{"error", "Arabic-Indic digits", 42, ""}}},
        {"PROBLEM ÉCRIT", {{"error", "PROBLEM ÉCRIT", 0, ""}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_build_problems(c.line, ""), c.expected) << c.line;
    }
}

// Inform 7 10.2 wraps each problem over indented lines and ends with a count
// of them; as it printed them for a short story.
TEST(BuildProblems, AnInformProblemIsOneMessageWithItsLineAndTheCountIsNone) {
    // The mark >--> opens a problem, the indented lines after it continue it, and a row starting
    // with ++ belongs to none. The second problem breaks between source and text, so the pieces
    // must be joined with single spaces to give the expected message and its line, 15. The last
    // row contains the word problems but is a count, so two problems come out and not three.
    const std::string failed =
        "++ 5% (Analysing sentences)\n"
        "  >--> The sentence 'The lamp is in the Hall and (the kitchen' (source text, line 4)\n"
        "    seems to give something the name 'Hall and (the kitchen', but that name\n"
        "    contains brackets '(' or ')', which is not allowed.\n"
        "  >--> The sentence 'The quest is done when the snork is blue' (source\n"
        "    text, line 15) seems to be talking about a previously unknown room or thing\n"
        "    called done when the snork is blue. Ordinarily, I would note this.\n"
        "++ Ended: Translation failed: 2 problems found\n";
    // The report goes in as the second argument, the error text. The two progress rows in the
    // first argument must add nothing.
    EXPECT_EQ(parse_build_problems("Inform 7 v10.2.0 has started.\nInform 7 has finished.\n", failed),
              (std::vector<BuildProblem>{
                  {"error",
                   "The sentence 'The lamp is in the Hall and (the kitchen' (source text, line 4) seems to give "
                   "something the name 'Hall and (the kitchen', but that name contains brackets '(' or ')', which is "
                   "not allowed.",
                   4, ""},
                  {"error",
                   "The sentence 'The quest is done when the snork is blue' (source text, line 15) seems to be talking "
                   "about a previously unknown room or thing called done when the snork is blue. Ordinarily, I would "
                   "note this.",
                   15, ""},
              }));

    // Printed by a translation that went on to succeed, it did not stop the build.
    const std::string warned =
        "  >--> This project contains some unexpected files or directories.\n"
        "    Specifically, the project directory 'P.inform' contains a file called\n"
        "    'notes.json', which I don't recognise.\n"
        "++ 5% (Analysing sentences)\n"
        "++ Ended: Translation succeeded: 1 room, 1 thing\n";
    // Inform 6 counts the warnings it kept back on every build.
    EXPECT_EQ(parse_build_problems("Compiled with 3209 suppressed warnings\n", warned),
              (std::vector<BuildProblem>{{"warning",
                                          "This project contains some unexpected files or directories. Specifically, "
                                          "the project directory 'P.inform' contains a file called 'notes.json', "
                                          "which I don't recognise.",
                                          0, ""}}));
}

// A story too big for the Z-machine, as Inform 6 ends it: one row that says
// the way on, and the closing count is none of the problems.
TEST(BuildProblems, AZMachineOverflowIsOneRowThatNamesGlulxAndTheClosingCountIsNone) {
    const std::string overflowed =
        "Error:  This program has overflowed the maximum readable-memory size of the Z-machine format. See the "
        "memory map below; the start of the area marked \"above readable memory\" must be brought down to $10000 "
        "or less.";
    // The advice comes first and the compiler's own words follow unchanged, down to the two spaces
    // after Error.
    const std::string told = std::string(Z_MACHINE_OVERFLOW) + " The compiler said: " + overflowed;
    // A closing count is dropped only when it makes up the whole row, apart from a full stop or
    // the remark about no output; with in the hall after it, the same beginning is a problem. The
    // advice needs an overflow or an exceeded limit: the Z-machine named in a plain warning does
    // not bring it out.
    const struct {
        const char* what;
        std::string output;
        std::vector<BuildProblem> expected;
    } cases[] = {
        {"the overflow and the count",
         "Inform 6.45 for Linux\n" + overflowed + "\nCompiled with 1 error and 4014 suppressed warnings (no output)\n",
         {{"error", told, 0, ""}}},
        {"said twice, told once", overflowed + "\n" + overflowed + "\n", {{"error", told, 0, ""}}},
        {"the version limit",
         "Fatal error: The story file exceeds version 8 limit (512K) by 2048 bytes\n",
         {{"error",
           std::string(Z_MACHINE_OVERFLOW) +
               " The compiler said: Fatal error: The story file exceeds version 8 limit (512K) by 2048 bytes",
           0, ""}}},
        {"other closing counts", "Compiled with 2 errors (no output)\nCompiled with 1 warning\n"
                                 "Compiled with 3 warnings and 10 suppressed warnings.\n", {}},
        {"a count that is part of a sentence stays", "Compiled with 2 errors in the hall\n",
         {{"error", "Compiled with 2 errors in the hall", 0, ""}}},
        {"Z-machine named without an overflow", "Warning: Z-machine version 8 chosen\n",
         {{"warning", "Warning: Z-machine version 8 chosen", 0, ""}}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_build_problems(c.output, ""), c.expected) << c.what;
    // The rows above build their expected text from the constant and would pass with any wording,
    // so its two useful parts, the format and the menu path, are checked here.
    EXPECT_NE(std::string(Z_MACHINE_OVERFLOW).find("Glulx"), std::string::npos);
    EXPECT_NE(std::string(Z_MACHINE_OVERFLOW).find("Build > Output format"), std::string::npos);
}

TEST(BuildProblems, ErrorTextComesFirstAndRepeatsAreDropped) {
    // Windows and Unix line ends and an empty row are mixed here, and the last problem repeats the
    // first.
    std::string out = "story.ni:3: Problem A\r\nstory.ni:9: B\n\nstory.ni:3: Problem A";
    // A vertical tab and the Unicode line separator, E2 80 A8, end rows as well, so this text
    // holds three problems.
    std::string err = "  story.ni:3: Problem A  \x0b"
                      "note: story.ni:9: B\xE2\x80\xA8"
                      "other.ni:3: Problem A";
    auto problems = parse_build_problems(out, err);
    // Six rows go in and three come out. The error text gives Problem A and the notice B, and its
    // other.ni row is dropped as a repeat, leaving the source that was seen first. The output then
    // adds only the error B, since both of its Problem A rows are known by now. Read the other way
    // round, the error B would stand before the notice.
    EXPECT_EQ(problems, (std::vector<BuildProblem>{
                            {"error", "Problem A", 3, "story.ni"},  // the source is no part of the repeat test
                            {"notice", "B", 9, "story.ni"},
                            {"error", "B", 9, "story.ni"},  // same line and message, another severity
                        }));
}

TEST(BuildProblems, NothingInBlankText) {
    EXPECT_TRUE(parse_build_problems("", "").empty());
    EXPECT_TRUE(parse_build_problems(" \n\t\r\n", "\n").empty());
    // An empty list gets a sentence of its own instead of three zero counts.
    EXPECT_EQ(build_problem_summary({}), "No structured compiler problems were recognised.");
}

TEST(BuildProblems, InvalidBytesDoNotStopTheReading) {
    // The byte FF cannot occur in UTF-8. It becomes the replacement character U+FFFD, which is EF
    // BF BD in the expected message, and the line number is still read.
    auto problems = parse_build_problems("story.ni:4: bad \xff byte", "");
    // An assertion, because the checks below index the first element.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, 4);
    EXPECT_EQ(problems[0].message, "bad \xEF\xBF\xBD byte");
}

TEST(BuildProblems, SummaryCountsEverySeverityEachInItsNumber) {
    // Error with a capital is not the exact word, so it joins the two notices and makes three.
    std::vector<BuildProblem> problems{with_severity("error"), with_severity("notice"), with_severity("notice"),
                                       with_severity("Error")};
    EXPECT_EQ(build_problem_summary(problems), "1 error, 0 warnings, and 3 notices.")
        << "only the exact words count as errors and warnings";
    EXPECT_EQ(build_problem_summary({with_severity("warning"), with_severity("warning")}), "0 errors, 2 warnings, and 0 notices.");
    // The word note is counted as a notice too, as is anything other than error and warning. A
    // count of 1 takes the singular, while 0 takes the plural.
    EXPECT_EQ(build_problem_summary({with_severity("warning"), with_severity("error"), with_severity("note")}),
              "1 error, 1 warning, and 1 notice.");
}

// Case is ignored and whole words are not required, so footnote gives a notice. Warning is looked
// for before note, which decides the row holding both. A text with none of the words, such as
// Fatal, is an error.
TEST(BuildProblems, SeverityIsAPlainSubstringTest) {
    struct Case {
        const char* text;
        const char* severity;
    } cases[] = {
        {"2 WARNINGS", "warning"}, {"a footnote", "notice"}, {"Notice:", "notice"},
        {"notebook warning", "warning"}, {"Fatal", "error"},
    };
    for (const auto& c : cases) EXPECT_EQ(_severity(c.text), c.severity) << c.text;
}

}  // namespace
}  // namespace quill::creator_ui
