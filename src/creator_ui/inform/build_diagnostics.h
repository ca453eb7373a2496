#pragma once
// The Inform compilers' problems, read from the free text they print, as a
// list the user can go through one by one and jump to. Pure functions: no
// files, no state, nothing raised.
#include <string>
#include <string_view>
#include <vector>

namespace quill::creator_ui {

// One problem the compiler reported.
struct BuildProblem {
    std::string severity;  // "error", "warning" or "notice"
    std::string message;   // trimmed
    int line = 0;          // 1-based source line; 0 when unknown
    std::string source;    // the ".ni" file the problem names; empty otherwise

    bool operator==(const BuildProblem&) const = default;
};

// The problems in the two texts, standard error first, each line tried
// against the known shapes ("story.ni:12: …", "line 12: …", "[12] …") and
// otherwise kept when it holds "error", "problem", "warning" or "failed".
// An Inform 7 problem (">-->" and its indented continuation lines) is one
// message, its line the "(source text, line N)" it names, an error unless
// the output says the translation succeeded, when it is a warning. Lines
// beginning "++" (progress, the closing count) are passed over.
// A problem printed again with the same severity, line and message is
// listed once, where it first appeared. Inform 6's closing count ("Compiled
// with 1 error (no output)") is none. A story too big for the Z-machine is
// one error, without a line, that begins with Z_MACHINE_OVERFLOW and then
// gives what the compiler said.
inline constexpr std::string_view Z_MACHINE_OVERFLOW =
    "The story is too big for the Z-machine format. Choose Glulx in Build > Output format, then build again.";
std::vector<BuildProblem> parse_build_problems(std::string_view stdout_text, std::string_view stderr_text);

// "{errors} errors, {warnings} warnings, and {notices} notices.", each noun
// in the number of its count ("1 error"), or a sentence saying that nothing
// was recognised.
std::string build_problem_summary(const std::vector<BuildProblem>& problems);

// "warning" for a line that mentions a warning, else "notice" for one that
// mentions a note or notice, else "error"; without regard to letter case.
std::string _severity(std::string_view text);

}  // namespace quill::creator_ui
