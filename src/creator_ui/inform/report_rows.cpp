/*
 * Turns the creator's records into the strings its lists and panes show. The cell builders return
 * one string per column, in column order, and the list builders one string per record, in the
 * order given. search_rows runs a search itself and turns a refusal into a status text instead of
 * letting the exception reach its caller. apply_release_details is the one function here that
 * writes to its caller's data.
 */
#include "creator_ui/inform/report_rows.h"

#include "creator_ui/inform/counted_words.h"
#include "util/errors.h"
#include "util/text.h"

namespace quill::creator_ui {

std::string severity_cell(std::string_view severity) {
    if (severity.empty()) return {};
    // The cut is asked for in characters, since a first letter outside ASCII takes more than one
    // byte in UTF-8.
    const std::size_t first = text::byte_offset(severity, 1);
    // The rest keeps its letter case, unlike in state_cell: "eRROR" gives "ERROR" here and "Error"
    // there.
    return text::upper(severity.substr(0, first)) + std::string(severity.substr(first));
}

std::string line_cell(long long line) { return line == 0 ? std::string() : std::to_string(line); }

std::vector<std::string> build_problem_cells(const BuildProblem& problem) {
    return {severity_cell(problem.severity), line_cell(problem.line), problem.message};
}

std::vector<std::string> health_issue_cells(const HealthIssue& issue) {
    return {severity_cell(issue.severity), issue.category, line_cell(static_cast<long long>(issue.line)),
            issue.message};
}

std::string health_explanation(const HealthIssue& issue) {
    if (issue.suggestion.empty()) return issue.message;
    return issue.message + "\n\nSuggestion: " + issue.suggestion;
}

std::string shown_output(std::string_view raw_output) { return text::strip(raw_output); }

std::string world_map_summary(std::size_t rooms, std::size_t connections, std::size_t isolated) {
    return counted(rooms, "room") + ", " + counted(connections, "discovered connection") + ", and " +
           counted(isolated, "room") + " with no discovered connection.";
}

std::vector<std::string> connection_rows(const std::vector<WorldConnection>& connections) {
    // Because of the placeholder, a single row does not prove a single connection.
    if (connections.empty()) return {NO_CONNECTIONS};
    std::vector<std::string> rows;
    rows.reserve(connections.size());
    for (const WorldConnection& c : connections) rows.push_back(c.description());
    return rows;
}

std::string isolated_rooms_text(const std::vector<std::string>& isolated) {
    return isolated.empty() ? std::string("None") : text::join(isolated, "\n");
}

std::string search_row(const SearchResult& result) {
    std::string row = "Line " + std::to_string(result.line) + ", " + result.category + ", " + result.name;
    // An item whose line holds nothing more than its name has no snippet to follow.
    if (const std::string snippet = text::strip(result.snippet); !snippet.empty()) row += ": " + snippet;
    return row;
}

SearchStep search_rows(std::string_view source, std::string_view query) {
    SearchStep step;
    try {
        step.results = search_project(source, query);
    } catch (const ValueError& refusal) {
        // A blank query makes search_project throw before anything is assigned, so on this path
        // results and rows stay empty and no placeholder row is added.
        step.refused = true;
        step.status = refusal.what();
        return step;
    }
    step.rows.reserve(step.results.size());
    for (const SearchResult& r : step.results) step.rows.push_back(search_row(r));
    // With no hits, rows has one entry and results has none, so a row index must be checked
    // against results before it is used there.
    if (step.rows.empty()) step.rows.push_back(NO_MATCHES);
    // Counted from results, because the placeholder would make rows report one match where there
    // is none.
    step.status = counted(step.results.size(), "match", "matches") + " found.";
    return step;
}

std::string state_cell(std::string_view state) {
    if (state.empty()) return {};
    const std::size_t first = text::byte_offset(state, 1);
    return text::upper(state.substr(0, first)) + text::lower(state.substr(first));
}

std::vector<std::string> release_check_cells(const ReleaseCheck& check) {
    return {state_cell(check.state), check.title, check.detail};
}

void apply_release_details(CreatorProject& project, const ReleaseDetails& typed) {
    // Only these four fields change; the rest of the project record is left as it was.
    project.title = text::strip(typed.title);
    project.author = text::strip(typed.author);
    project.release_version = text::strip(typed.release_version);
    project.release_description = text::strip(typed.release_description);
}

std::string event_row(const LogicBlockLocation& block) {
    return block.rule.name + ", " + block.rule.event_type + ", line " + std::to_string(block.line);
}

std::vector<std::string> event_rows(const std::vector<LogicBlockLocation>& blocks) {
    std::vector<std::string> rows;
    rows.reserve(blocks.size());
    for (const LogicBlockLocation& block : blocks) rows.push_back(event_row(block));
    return rows;
}

}  // namespace quill::creator_ui
