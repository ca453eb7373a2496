#include "creator_ui/inform/build_diagnostics.h"

#include <climits>
#include <set>
#include <tuple>

#include "creator_ui/inform/counted_words.h"
#include "util/regex.h"
#include "util/text.h"

namespace quill::creator_ui {

namespace {

// The shapes in which the compilers name a line, tried in this order.
const Regex& source_line_pattern() {
    static const Regex pattern(R"((?P<source>[^:\n]+\.ni)\s*:\s*(?P<line>\d+)\s*:\s*(?P<message>.+))");
    return pattern;
}
const Regex& line_word_pattern() {
    static const Regex pattern(R"(\bline\s+(?P<line>\d+)\b\s*[:,-]?\s*(?P<message>.+))", Regex::IGNORECASE);
    return pattern;
}
const Regex& bracketed_line_pattern() {
    static const Regex pattern(R"(\[(?P<line>\d+)\]\s*(?P<message>.+))");
    return pattern;
}

const char* const PROBLEM_WORDS[] = {"error", "problem", "warning", "failed"};

// Where Inform 7 names the line of a problem in the story.
const Regex& inform_source_line_pattern() {
    static const Regex pattern(R"(\(source text,\s+line\s+(?P<line>\d+)\))");
    return pattern;
}

// Inform 6's closing count ("Compiled with 1 error and 4014 suppressed
// warnings (no output)"), which counts the problems listed above it.
const Regex& compiled_count_pattern() {
    static const Regex pattern(
        R"(^Compiled with \d+ (?:suppressed )?(?:errors?|warnings?)(?:(?:,| and) \d+ (?:suppressed )?(?:errors?|warnings?))*(?: \(no output\))?\.?$)");
    return pattern;
}

// What a story too big for the Z-machine makes the compiler say.
bool overflows_z_machine(const std::string& line) {
    const std::string folded = text::casefold(line);
    const bool names_format = folded.find("z-machine") != std::string::npos ||
                              folded.find("exceeds version") != std::string::npos;
    if (!names_format) return false;
    for (const char* word : {"overflow", "exceed", "too large", "too big", "maximum"})
        if (folded.find(word) != std::string::npos) return true;
    return false;
}

// One line of output as the parser reads it: Inform 7 prints each problem as
// a paragraph, ">-->" and then the text wrapped over indented lines, which
// is joined back into one.
struct OutputLine {
    std::string text;
    bool inform_problem = false;
};

std::vector<OutputLine> output_lines(const std::string& combined) {
    std::vector<OutputLine> out;
    bool in_problem = false;
    for (const auto& raw : text::split_lines(combined)) {
        const std::string line = text::strip(raw);
        if (line.starts_with(">-->")) {
            out.push_back({text::strip(line.substr(4)), true});
            in_problem = true;
            continue;
        }
        const bool indented = !raw.empty() && (raw.front() == ' ' || raw.front() == '\t');
        if (in_problem && indented && !line.empty() && !line.starts_with("++")) {
            out.back().text += " " + line;
            continue;
        }
        in_problem = false;
        // Inform's progress lines, its closing count of the problems already
        // listed, and Inform 6's count of the warnings it kept back on every
        // build, are no problems of their own.
        if (line.starts_with("++") || compiled_count_pattern().match(line)) continue;
        out.push_back({line, false});
    }
    return out;
}

// The value of a decimal digit of any script. Unicode keeps each script's
// digits in runs of ten from zero, so the distance from the start of the run
// tells the value.
int digit_value(char32_t c) {
    int steps = 0;
    while (c > 0 && text::is_digit(c - 1)) {
        --c;
        ++steps;
    }
    return steps % 10;
}

// The number a run of digits stands for; too large a number stays at the largest line.
int line_number(std::string_view digits) {
    long long value = 0;
    for (char32_t c : text::decode(digits)) {
        value = value * 10 + digit_value(c);
        if (value > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(value);
}

}  // namespace

std::string _severity(std::string_view line) {
    std::string folded = text::casefold(line);
    if (folded.find("warning") != std::string::npos) return "warning";
    if (folded.find("note") != std::string::npos || folded.find("notice") != std::string::npos) return "notice";
    return "error";
}

std::vector<BuildProblem> parse_build_problems(std::string_view stdout_text, std::string_view stderr_text) {
    std::vector<std::string> texts;
    if (!stderr_text.empty()) texts.push_back(text::sanitize_utf8(stderr_text));
    if (!stdout_text.empty()) texts.push_back(text::sanitize_utf8(stdout_text));
    const std::string combined = text::join(texts, "\n");

    const Regex* patterns[] = {&source_line_pattern(), &line_word_pattern(), &bracketed_line_pattern()};
    std::vector<BuildProblem> problems;
    std::set<std::tuple<std::string, int, std::string>> seen;
    // A problem printed while the translation still succeeded did not stop it.
    const bool translated = combined.find("Translation succeeded") != std::string::npos;
    bool overflow_told = false;
    for (const OutputLine& output : output_lines(combined)) {
        const std::string& line = output.text;
        if (line.empty()) continue;

        // However many lines say so, one row tells the way on.
        if (overflows_z_machine(line)) {
            if (overflow_told) continue;
            overflow_told = true;
            const std::string said = text::strip(line);
            problems.push_back({"error", std::string(Z_MACHINE_OVERFLOW) + " The compiler said: " + said, 0, ""});
            continue;
        }

        BuildProblem problem;
        if (output.inform_problem) {
            if (auto found = inform_source_line_pattern().search(line)) problem.line = line_number(found->group("line"));
            problem.message = line;
            problem.severity = translated ? "warning" : "error";
            if (!seen.emplace(problem.severity, problem.line, problem.message).second) continue;
            problems.push_back(std::move(problem));
            continue;
        }
        bool matched = false;
        for (const Regex* pattern : patterns) {
            auto found = pattern->search(line);
            if (!found) continue;
            matched = true;
            if (auto digits = found->group("line"); !digits.empty()) problem.line = line_number(digits);
            std::string_view message = found->group("message");
            problem.message = text::strip(message.empty() ? std::string_view(line) : message);
            if (found->has("source")) problem.source = text::strip(found->group("source"));
            break;
        }
        if (!matched) {
            std::string folded = text::casefold(line);
            bool mentions_problem = false;
            for (const char* word : PROBLEM_WORDS) mentions_problem = mentions_problem || folded.find(word) != std::string::npos;
            if (!mentions_problem) continue;
            problem.message = line;
        }
        problem.severity = _severity(line);
        if (!seen.emplace(problem.severity, problem.line, problem.message).second) continue;
        problems.push_back(std::move(problem));
    }
    return problems;
}

std::string build_problem_summary(const std::vector<BuildProblem>& problems) {
    if (problems.empty()) return "No structured compiler problems were recognised.";
    std::size_t errors = 0, warnings = 0;
    for (const auto& problem : problems) {
        if (problem.severity == "error") ++errors;
        else if (problem.severity == "warning") ++warnings;
    }
    std::size_t notices = problems.size() - errors - warnings;
    return counted(errors, "error") + ", " + counted(warnings, "warning") + ", and " + counted(notices, "notice") +
           ".";
}

}  // namespace quill::creator_ui
