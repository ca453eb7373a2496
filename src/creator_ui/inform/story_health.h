#pragma once
// Story health: a conservative structural review of a story's Inform 7 text.
// It compiles nothing and parses no Inform grammar; it flags a small set of
// patterns it can recognise with confidence (mostly the sentence forms the
// generators write) and says in a sentence how to resolve each.
//
// A connection is only seen when it is written on one line as "X is north of
// Y." or as a door declared with both its places on its own line: a door's
// placement on the line after its declaration, and connections written with
// "from", are not connections here.
//
// Pure functions of the text: no files, no state, nothing changed. Lines are
// numbered from 1 at every Unicode line break, as source discovery numbers
// them, so that every finding's line can be jumped to in the editor.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quill::creator_ui {

// One finding.
struct HealthIssue {
    std::string severity;   // "error", "warning" or "notice"
    std::string category;   // "World", "Things", "Puzzles", "People", "Scenes", "Logic", "Quests", "Events", "Testing"
    std::string message;    // a complete sentence
    std::size_t line = 1;   // 1 for findings about the story as a whole
    std::string subject{};  // the name the finding is about; empty for the story as a whole
    std::string suggestion{};  // one sentence saying how to resolve it

    bool operator==(const HealthIssue&) const = default;
};

// The findings, ordered by severity (error, warning, notice, anything else),
// then line, then case-folded message; findings equal in all three keep the
// order in which the checks made them. A text without a discovered room gives
// that one error and nothing else. Errors of source discovery and of the
// block and variable readers reach the caller.
std::vector<HealthIssue> analyse_story(std::string_view source);

// "Story Health found no obvious structural problems." for no findings, else
// "Story Health found {errors} errors, {warnings} warnings, and {notices}
// notices." (plural words whatever the counts; severities compared exactly).
std::string health_summary(const std::vector<HealthIssue>& issues);

namespace story_health {

// A name as every comparison here sees it: trimmed, trailing full stops
// removed (not trimmed again), one leading "the " dropped, case-folded.
std::string _normal(std::string_view value);

// The first 1-based line whose normalised text holds the normalised name;
// 1 when none does or the name normalises to nothing.
std::size_t _line_for_name(const std::vector<std::string>& source_lines, std::string_view name);

}  // namespace story_health

}  // namespace quill::creator_ui
