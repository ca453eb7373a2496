/*
 * Turns compiler text into problem records and those records into lines for display. The text is
 * made valid UTF-8, split and trimmed, and each line is matched against two patterns; lines that
 * fit neither are dropped.
 */
#include "creator_ui/tads/build_diagnostics.h"

#include <climits>

#include "util/text.h"

namespace quill::creator_ui::tads {

// Built on the first call and shared afterwards, so the expressions are compiled only once.
const std::array<Regex, 2>& _PATTERNS() {
    static const std::array<Regex, 2> patterns{
        Regex(R"(^(?P<file>.+?)\((?P<line>\d+)\):\s*(?P<severity>error|warning)\b\s*:?\s*(?P<message>.+)$)",
              Regex::IGNORECASE),
        Regex(R"(^(?P<severity>error|warning)\b\s*:?\s*(?P<message>.+)$)", Regex::IGNORECASE),
    };
    return patterns;
}

namespace {

// The number the digits (of any script) stand for; nothing when it does not fit an int.
std::optional<int> line_number(std::string_view digits) {
    long long value = 0;
    for (char32_t c : text::decode(digits)) {
        value = value * 10 + text::digit_value(c);
        // Tested after each digit, so the sum stays far below the limit of long long however many
        // digits there are.
        if (value > INT_MAX) return std::nullopt;
    }
    return static_cast<int>(value);
}

}  // namespace

std::vector<TadsBuildProblem> parse_t3make_output(std::string_view text) {
    const std::string readable = text::sanitize_utf8(text);
    std::vector<TadsBuildProblem> problems;
    for (const auto& raw : text::split_lines(readable)) {
        const std::string line = text::strip(raw);
        if (line.empty()) continue;
        for (const Regex& pattern : _PATTERNS()) {
            auto found = pattern.fullmatch(line);
            if (!found) continue;
            TadsBuildProblem problem;
            problem.severity = text::lower(found->group("severity"));
            problem.message = text::strip(found->group("message"));
            if (found->has("file")) problem.file = std::string(found->group("file"));
            if (found->has("line")) problem.line = line_number(found->group("line"));
            problems.push_back(std::move(problem));
            break;
        }
    }
    return problems;
}

std::string problem_line(const TadsBuildProblem& problem) {
    std::string location;
    if (!problem.file.empty()) {
        location = problem.file;
        if (problem.line && *problem.line != 0) location += ", line " + std::to_string(*problem.line);
        location += ": ";
    }
    return problem.severity + ": " + location + problem.message;
}

std::vector<std::string> problem_lines(const std::vector<TadsBuildProblem>& problems) {
    // The placeholder is a row without a problem behind it, so a caller that maps rows back to
    // problems must check the index.
    if (problems.empty()) return {std::string(NO_PARSED_PROBLEMS)};
    std::vector<std::string> lines;
    lines.reserve(problems.size());
    for (const TadsBuildProblem& problem : problems) lines.push_back(problem_line(problem));
    return lines;
}

}  // namespace quill::creator_ui::tads
