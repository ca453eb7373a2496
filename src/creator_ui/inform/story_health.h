#pragma once
// Story health: a conservative structural review of a story's Inform 7 text.
// It compiles nothing and parses no Inform grammar; it flags a small set of
// patterns it can recognise with confidence (mostly the sentence forms the
// generators write) and says in a sentence how to resolve each.
//
// A connection is seen as the world map reads it; the map's exits, as Inform
// makes them, give its contradictions, one-way exits, rooms the player cannot
// reach and rooms only a sentence leading there makes (world_exits). A thing
// is placed by its kind's sentence ("... is a thing in ..."), by a sentence of
// its own that puts it in or on something, or by one that gives it to a
// person to carry or wear.
//
// Pure functions of the text: no files, no state, nothing changed. Lines are
// numbered from 1 at every Unicode line break, as source discovery numbers
// them, so that every finding's line can be jumped to in the editor.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill::creator_ui {

// One finding.
struct HealthIssue {
    std::string severity;   // "error", "warning" or "notice"
    std::string category;   // "World", "Things", "Puzzles", "People", "Scenes", "Logic", "Quests", "Events", "Text", "Testing"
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

// A bracketed word in a quoted text that names no substitution Inform or
// the story knows: Inform would refuse to build the story.
struct UnknownSubstitution {
    std::size_t line = 1;     // the line of the text, numbered as everywhere here
    std::string written;      // as written, with its brackets: "[Enter]"
    std::string text;         // the quoted text it stands in, without its quotation marks
    // For an element named as it is shown but declared under a made source
    // name, which is all Inform knows it by: the bracket that says it.
    std::string meant{};

    bool operator==(const UnknownSubstitution&) const = default;
};

// Every such substitution of the quoted texts of generated, in text order.
// Known are Inform's own (line breaks, type styles, the conditions and
// alternatives of varying text, the names of the standard values, and
// anything that begins with an article, a possessive or a phrase word Inform
// gives them, though not such a word alone: "[bold]", "[name]", "[then]"
// only begin a phrase), numbers, the names of the elements of story and
// generated (as source discovery finds them), and the phrases a "To say"
// definition of either defines. An element declared under a made source name
// is known by that name only: its shown name in brackets, with or without an
// article, is unknown, and meant says the bracket to write. Comments are no
// texts, nor are the quoted words of grammar, topics and test commands.
std::vector<UnknownSubstitution> unknown_substitutions(std::string_view generated, std::string_view story = {});

// Refuses generated text holding an unknown substitution, for a wizard
// about to add it to the story: the sentence names the bracket and its text,
// and the bracket to write where there is one.
void refuse_unknown_substitutions(std::string_view generated, std::string_view story);

// The sentence that stops a build for the Z-machine, or nothing when the
// Z-machine can show and take the whole story: it names each character the
// Z-machine cannot show (beyond its 16-bit set, such as an emoji) and each
// one its player cannot type (outside its standard character set, in the
// words the player types or in the story's title line), with its line, and
// says that Glulx shows and takes them. Headings and comments that stand
// alone on their lines are never shown and do not count; nor do typographic
// quotation marks and dashes, which Inform writes in plain marks ("-").
std::optional<std::string> zmachine_refusal(std::string_view source);

namespace story_health {

// A name as every comparison here sees it: trimmed, trailing full stops
// removed (not trimmed again), one leading "the " dropped, case-folded.
std::string _normal(std::string_view value);

// The first 1-based line whose normalised text holds the normalised name;
// 1 when none does or the name normalises to nothing.
std::size_t _line_for_name(const std::vector<std::string>& source_lines, std::string_view name);

}  // namespace story_health

}  // namespace quill::creator_ui
