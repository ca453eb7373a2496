#pragma once
// The TADS 3 compiler's error and warning messages, read from its joined
// standard output and error. A pure function of the text: no files, no
// state, nothing raised.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/regex.h"

namespace quill::creator_ui::tads {

// One message of the compiler.
struct TadsBuildProblem {
    std::string severity;    // "error" or "warning", always lower case
    std::string message;     // trimmed
    std::string file;        // as the compiler printed it; empty when the message names none
    std::optional<int> line;  // absent when the message names none, or the number does not fit an int

    bool operator==(const TadsBuildProblem&) const = default;
};

// The two shapes of a message, tried in this order with letter case ignored:
// "file(line): severity: message" and "severity: message". The severity
// must be a whole word, so that the summary lines "Errors:   0" and
// "Warnings: 2" are not read as messages.
const std::array<Regex, 2>& _PATTERNS();

// One problem per line that has one of the two shapes, in line order.
std::vector<TadsBuildProblem> parse_t3make_output(std::string_view text);

// How the build results list one problem: "severity: location message",
// where the location is "file, line N: ", or "file: " without a line (line
// 0 counts as none), and nothing without a file.
std::string problem_line(const TadsBuildProblem& problem);

// The build results' only line when no problem was read.
inline constexpr std::string_view NO_PARSED_PROBLEMS = "No compiler errors or warnings were parsed.";
// Shown in place of empty compiler output.
inline constexpr std::string_view NO_COMPILER_OUTPUT = "(No compiler output.)";

// The lines of the problem list: one per problem in the given order,
// duplicates kept, or the single placeholder line.
std::vector<std::string> problem_lines(const std::vector<TadsBuildProblem>& problems);

}  // namespace quill::creator_ui::tads
