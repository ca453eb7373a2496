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

}  // namespace quill::creator_ui::tads
