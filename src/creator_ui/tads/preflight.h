#pragma once
// The structural check that runs before the TADS compiler: faults the
// compiler would report far from their cause, or accept into a broken game.
// It reads the project and the two generated texts and changes nothing.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "creator_ui/tads/model.h"
#include "util/regex.h"

namespace quill::creator_ui::tads {

// One finding of the check.
struct PreflightIssue {
    std::string severity;  // "error" or "warning"
    std::string message;

    bool operator==(const PreflightIssue&) const = default;
};

namespace preflight {
// The form of a TADS identifier: "^[A-Za-z_][A-Za-z0-9_]*$", matched against
// the whole text (so a final line break does not slip through).
const Regex& _IDENTIFIER();
}  // namespace preflight

// Every identifier a new record may not take: the records' identifiers; the
// ones the generated source defines itself ("me", its fixed objects, the
// names it derives from doors, characters and verbs); the compiler's
// keywords; the names of the TADS libraries (library_symbols).
std::set<std::string> taken_identifiers(const TadsProject& project);

// Every finding, in the order of the checks: identifiers (a library's name,
// empty, invalid or a keyword, duplicated, also against the generated
// names), the library
// headers of the source, the entries of the makefile, the starting room, the
// custom verbs' commands, the doors, and the directions of exits and doors.
std::vector<PreflightIssue> check_generated_project(const TadsProject& project, std::string_view source_text,
                                                    std::string_view makefile_text);

// "SEVERITY: message" per finding, one per line, or the pass sentence.
std::string format_preflight(const std::vector<PreflightIssue>& issues);

}  // namespace quill::creator_ui::tads
