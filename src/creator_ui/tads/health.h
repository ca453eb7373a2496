#pragma once
// The TADS project's health report: one plain line for every reference that
// points at nothing and for each of a few structural faults (locked doors
// without keys, events that never come, rooms the player cannot reach).
// It reads the project in memory only; nothing is saved, generated or
// changed.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "creator_ui/tads/model.h"

namespace quill::creator_ui::tads {

// The caption of the report's box.
inline constexpr const char* HEALTH_CAPTION = "TADS project health";
// The report when nothing is found.
inline constexpr const char* HEALTHY_MESSAGE = "No obvious project problems found.";

// The command, case-folded and its blanks made single, when the TADS
// library's grammar already has it ("look", "look under", "x"); nothing
// otherwise. A custom verb of those words replaces the library's.
std::optional<std::string> library_command(const std::string& command);

// The identifiers reached from the starting room by following room exits
// and doors (each way, locked or not). The starting room's identifier is always in
// it, even when no room has it.
std::set<std::string> _reachable_rooms(const TadsProject& project);

// Every finding, in the order the checks run; the same fault met twice
// gives two lines.
std::vector<std::string> check_health(const TadsProject& project);

// What the box shows: the lines, each after "- ", one per line, as a
// warning; or HEALTHY_MESSAGE as information.
struct TadsHealthReport {
    std::string message;
    bool warning = false;
    bool operator==(const TadsHealthReport&) const = default;
};
TadsHealthReport health_report(const TadsProject& project);

}  // namespace quill::creator_ui::tads
