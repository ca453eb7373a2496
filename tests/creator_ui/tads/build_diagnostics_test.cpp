// Reading the TADS compiler's messages.
#include <gtest/gtest.h>

#include "creator_ui/tads/build_diagnostics.h"

namespace quill::creator_ui::tads {

// Found by the test framework through the record's namespace.
void PrintTo(const TadsBuildProblem& p, std::ostream* out) {
    *out << "{" << p.severity << ", \"" << p.message << "\", \"" << p.file << "\", "
         << (p.line ? std::to_string(*p.line) : "-") << "}";
}

namespace {

using Problems = std::vector<TadsBuildProblem>;

TEST(TadsBuildDiagnostics, EachLineShape) {
    struct Case {
        const char* line;
        Problems expected;
    } cases[] = {
        {"story.t(12): error: Undefined symbol", {{"error", "Undefined symbol", "story.t", 12}}},
        {"my story.t(7): WARNING missing semicolon", {{"warning", "missing semicolon", "my story.t", 7}}},
        {"story.t(12):error:msg", {{"error", "msg", "story.t", 12}}},
        {"story.t(0012): Error 2345: bad token", {{"error", "2345: bad token", "story.t", 12}}},
        {"a(1)(2): error: m", {{"error", "m", "a(1)", 2}}},
        {"error(12): warning: x", {{"warning", "x", "error", 12}}},
        {"x(1): error: y(2): warning: z", {{"error", "y(2): warning: z", "x", 1}}},
        {"Warning: x", {{"warning", "x", "", std::nullopt}}},
        {"warning:", {{"warning", ":", "", std::nullopt}}},
        {"  eRRoR :   spaced out   ", {{"error", "spaced out", "", std::nullopt}}},
        {"/home/me/Cave.tads3/story.t(3): warning: unused", {{"warning", "unused", "/home/me/Cave.tads3/story.t", 3}}},
        {"story.t(\xD9\xA4\xD9\xA2): error: digits of another script", {{"error", "digits of another script", "story.t", 42}}},
        // The severity is a whole word: the compiler's closing counts are no messages.
        {"Errors: 0", {}},
        {"f(3): errorless thing", {}},
        {"Warnings: 2", {}},
        {"story.t(12) : error: msg", {}},
        {"t3make: error: cannot open file", {}},
        {"error", {}},
        {"story.t: error: no line", {}},
        // The real compiler's lines.
        {"story.t(124): error: expected '>>' and the string continuation, but found \"not\"",
         {{"error", "expected '>>' and the string continuation, but found \"not\"", "story.t", 124}}},
        {"Errors:   0", {}},
    };
    // Whole lists are compared, so a line that is no message must give an empty list and not a
    // problem with empty fields.
    for (const auto& c : cases) EXPECT_EQ(parse_t3make_output(c.line), c.expected) << c.line;
}

TEST(TadsBuildDiagnostics, WholeOutputInLineOrder) {
    // Mixes four line ends on purpose: CR LF, a lone CR after "lamp", the Unicode line separator
    // after "continue", and LF. If one of them were not recognised, two messages would run
    // together and the list would come out short.
    const std::string output =
        "t3make v3.1.3\r\n"
        "Files to build: 4\r\n"
        "\r\n"
        "  story.t(5): warning:   unused local   \r\n"
        "story.t(9): error: undefined symbol \"lamp\"\r"
        "error: could not continue\xE2\x80\xA8"
        "Errors:   1\n"
        "Warnings: 1\n";
    const Problems expected = {
        {"warning", "unused local", "story.t", 5},
        {"error", "undefined symbol \"lamp\"", "story.t", 9},
        {"error", "could not continue", "", std::nullopt},
    };
    EXPECT_EQ(parse_t3make_output(output), expected);

    std::string with_line_feeds;
    for (char c : output) {
        // Drops the CR just copied when an LF follows it, which turns CR LF into LF. The lone CR
        // after "lamp" has no LF behind it and stays.
        if (c == '\n' && !with_line_feeds.empty() && with_line_feeds.back() == '\r') with_line_feeds.pop_back();
        with_line_feeds.push_back(c);
    }
    // Makes sure the conversion took place; otherwise the next check would compare the same text
    // twice.
    ASSERT_EQ(with_line_feeds.find("\r\n"), std::string::npos);
    EXPECT_EQ(parse_t3make_output(with_line_feeds), expected) << "CR LF and LF line ends read alike";
}

TEST(TadsBuildDiagnostics, NothingToReadAndNothingRaised) {
    EXPECT_TRUE(parse_t3make_output("").empty());
    EXPECT_TRUE(parse_t3make_output("\n \r\n\t\n").empty());

    // Twenty digits do not fit an int. The problem is kept with its file and text, and only the
    // line is empty.
    const Problems long_number = parse_t3make_output("story.t(99999999999999999999): error: far down");
    EXPECT_EQ(long_number, (Problems{{"error", "far down", "story.t", std::nullopt}}))
        << "a line number too long for an int is left out";
    // The largest 32-bit int is still read as a line; one more, in the next check, leaves it empty
    // instead of wrapping round to a negative number.
    EXPECT_EQ(parse_t3make_output("story.t(2147483647): error: x")[0].line, 2147483647);
    EXPECT_EQ(parse_t3make_output("story.t(2147483648): error: x")[0].line, std::nullopt);

    // The byte FF cannot occur in UTF-8, so it comes back as the replacement character U+FFFD,
    // written here as its three bytes, with the rest of the message intact.
    EXPECT_EQ(parse_t3make_output("story.t(4): error: bad \xFF byte"),
              (Problems{{"error", "bad \xEF\xBF\xBD byte", "story.t", 4}}));
}

}  // namespace
}  // namespace quill::creator_ui::tads
