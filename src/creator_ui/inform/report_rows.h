#pragma once
// What the creator's report lists show, as text: the summaries, the rows and
// their cells, the explanations, and one step of the project search. The
// dialogs only put these texts on screen, so every word here is testable
// without a display.
#include <string>
#include <string_view>
#include <vector>

#include "creator_ui/inform/build_diagnostics.h"
#include "creator_ui/inform/logic_blocks.h"
#include "creator_ui/inform/project_model.h"
#include "creator_ui/inform/release_center.h"
#include "creator_ui/inform/source_discovery.h"
#include "creator_ui/inform/story_health.h"

namespace quill::creator_ui {

// "Error", "Warning", "Notice": the severity word with its first letter in
// upper case (any other word likewise).
std::string severity_cell(std::string_view severity);

// The line in decimal; empty for line 0, which means "no line".
std::string line_cell(long long line);

// Severity, Line, Message.
std::vector<std::string> build_problem_cells(const BuildProblem& problem);
// Severity, Category, Line, Problem.
std::vector<std::string> health_issue_cells(const HealthIssue& issue);

// The finding's message, and after one empty line "Suggestion: " with its
// suggestion when it has one.
std::string health_explanation(const HealthIssue& issue);

// Shown in the story health pane when there are no findings.
inline constexpr const char* NO_HEALTH_FINDINGS = "No obvious structural problems were found.";

// The compiler output as the build results show it: without the white space
// around it, the blank lines inside kept.
std::string shown_output(std::string_view raw_output);

// "{rooms} rooms, {connections} discovered connections, and {isolated} rooms
// with no discovered connection."
std::string world_map_summary(std::size_t rooms, std::size_t connections, std::size_t isolated);
// One row per connection, its description; or the single placeholder row.
std::vector<std::string> connection_rows(const std::vector<WorldConnection>& connections);
inline constexpr const char* NO_CONNECTIONS = "No room connections were discovered.";
// The isolated rooms one per line, or "None".
std::string isolated_rooms_text(const std::vector<std::string>& isolated);

// "Line 12, Rooms, Kitchen: {snippet}".
std::string search_row(const SearchResult& result);

inline constexpr const char* SEARCH_HINT = "Enter a word or phrase, then choose Search.";
inline constexpr const char* NO_MATCHES = "No matches found.";

// One search of the project search dialog. A refused search gives only its
// sentence as the status: the dialog keeps its earlier rows.
struct SearchStep {
    bool refused = false;
    std::string status;
    std::vector<SearchResult> results;  // the hits, row i for results[i]
    std::vector<std::string> rows;      // the row texts; the placeholder row when there are no hits
};
SearchStep search_rows(std::string_view source, std::string_view query);

// The release checklist: State (the state word with its first letter in
// upper case and the rest in lower case, so "blocker" reads Blocker), Check
// (the title) and Details.
std::string state_cell(std::string_view state);
std::vector<std::string> release_check_cells(const ReleaseCheck& check);

// The release details as the release centre's four fields hold them.
struct ReleaseDetails {
    std::string title;
    std::string author;
    std::string release_version;
    std::string release_description;
};

// Stores the details in the project record, each without the white space
// around it. Nothing is refused: a field of blanks is stored as empty text,
// and packaging decides what may be released.
void apply_release_details(CreatorProject& project, const ReleaseDetails& typed);

// "Low health warning, Every turn, line 42": the rule's name, its event type
// and the line of the block's heading.
std::string event_row(const LogicBlockLocation& block);
std::vector<std::string> event_rows(const std::vector<LogicBlockLocation>& blocks);

}  // namespace quill::creator_ui
