#pragma once
// Story variables: Inform 7 global values that vary. variable_source writes
// the one-line declaration of a variable from the variable wizard's answers,
// extract_variables reads such declarations back from the story text, and
// unknown_variable_references finds the lines that change a value which no
// declaration names. Writer and reader share one sentence shape per kind, so
// whatever the writer makes of one-line answers the reader gives back with
// the same name, kind and starting value.
//
// Everything here is a pure function of its arguments. A refusal is a
// ValueError whose message is a sentence for the user. Line numbers are
// 1-based, counted at line feeds, CR LF pairs and lone carriage returns.
//
// The module also writes a single-form story rule: one event, an optional
// condition, message, change of one variable and follow-up action, turned
// into one plain Inform rule that carries no record of itself (unlike a
// managed event, it cannot be read back into its form).
//
// Names are cleaned, refused and quoted by the shared rules of inform_names.
// The helpers in namespace story_logic belong to this module alone. The
// single-form rule's record, tables and writers live there too, since the
// managed events have tables and writers of the same names with other rows
// and other output.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quill::creator_ui {

// The ten kinds in the order the variable wizard offers them: "Number", "Yes
// or no", "Text", "Room", "Object", "Character", "Scene", "List of rooms",
// "List of objects", "List of text". Each is also the kind discovery reports.
extern const std::vector<std::string> VARIABLE_TYPES;

// One declaration found in the story text.
struct StoryVariable {
    std::string name;           // trimmed, each run of white space one space
    std::string kind;           // a VARIABLE_TYPES label
    std::string initial_value;  // trimmed; empty when the line gives none
    std::size_t line = 0;

    bool operator==(const StoryVariable&) const = default;
};

// The variable wizard's answers; the field names are variable_source's parameters.
struct VariableAnswers {
    std::string name{};
    std::string kind{};  // a VARIABLE_TYPES label in any letter case, or "truth state" or "boolean"
    std::string initial_value{};
};

// The declaration line, ending with one line feed, such as
// "Score is a number that varies. Score is 0.\n". The name is refused first,
// then the kind, then the starting value. A number is written in plain
// decimal form ("+3" and "007" would not compile); a room, object, character,
// scene or list left blank gets no starting-value sentence, and so does an
// object or character given as "nothing" (in any letter case). A name whose
// first word is "Table" is written after "The" (a sentence beginning with
// that word declares a table). Refuses the names Inform keeps for itself
// (inform_names::refuse_reserved) and names it would read as a description.
std::string variable_source(const VariableAnswers& answers);

// The declarations of the text in line order; when a name (compared without
// regard to case) is declared again, the first declaration wins. A "The"
// before the name belongs to the sentence, not to the name.
std::vector<StoryVariable> extract_variables(std::string_view source);

// A line that changes a value no declaration names.
struct UnknownVariableReference {
    std::size_t line = 0;
    std::string name;

    bool operator==(const UnknownVariableReference&) const = default;
};

// One entry for each line whose first "increase … by", "decrease … by" or
// "now … is" names neither a declared variable nor anything beginning with
// "the player", in line order; a "the" before the name is not part of it.
// The words are found wherever they stand, in quoted text as well; a line is
// judged by its leftmost change alone.
std::vector<UnknownVariableReference> unknown_variable_references(std::string_view source);

namespace story_logic {

// "true" for yes, true, 1 and on; "false" for no, false, 0, off and blank, in
// any letter case and with spaces around. Throws ValueError for anything else.
std::string _normal_boolean(std::string_view value);

// ---------------------------------------------------------------- single-form rules

// The choices of the single-form story-logic dialog, in the order it offers
// them. Event, change and follow-up labels are compared trimmed, with letter
// case as written; comparison labels trimmed and case-folded.
extern const std::vector<std::string> EVENT_TYPES;       // six
extern const std::vector<std::string> CHANGE_TYPES;      // five
extern const std::vector<std::string> COMPARISON_TYPES;  // nine
extern const std::vector<std::string> FOLLOW_UP_TYPES;   // five

// One single-form rule. Every field holds the answer as given: a field left
// out takes the default below, while one given empty stays empty (an empty
// change, comparison or follow-up is not a choice of the tables).
struct LogicRule {
    std::string event_type{};  // an EVENT_TYPES label
    std::string subject{};     // the room, thing or person the event is about
    std::string message{};     // said first when the rule runs
    std::string variable{};    // the variable changed, and tested before the follow-up
    std::string change_type = "No variable change";
    std::string change_value{};
    std::string condition_variable{};  // the variable of the rule's own condition
    std::string comparison = "No condition";
    std::string comparison_value{};
    std::string follow_up = "Do nothing else";
    std::string follow_up_value{};  // the follow-up's message or destination room
    std::string custom_event{};     // the rule heading for "Custom Inform event"

    bool operator==(const LogicRule&) const = default;
};

// The whole rule: the heading with its condition and ":", then the body, one
// tab per level of nesting (Inform refuses nested blocks indented with
// spaces), whose last statement ends with a full stop; lines joined by line
// feeds, with a final one. The comparison serves twice: as the rule's
// condition on condition_variable, and as the test of variable after the
// change that decides whether the follow-up runs. A rule on entering a room
// ends with "continue the action", or the room would go undescribed. Throws
// ValueError, the first failing step deciding: heading, condition, change,
// test, follow-up, then an empty body.
std::string logic_rule_source(const LogicRule& rule);

// The heading without its ":", such as "After taking the coin". Attacks are
// Instead rules, as Inform's own rule refuses an attack before any After
// rule runs.
std::string event_header(const LogicRule& rule);

// The Inform condition, such as "Health is at least 3"; empty when the
// comparison is exactly "No condition" or the variable is blank.
std::string condition_text(std::string_view variable, std::string_view comparison, std::string_view value = "");

// The unindented statements of the variable change and of the follow-up.
std::vector<std::string> _change_lines(const LogicRule& rule);
std::vector<std::string> _follow_up_lines(const LogicRule& rule);

}  // namespace story_logic
}  // namespace quill::creator_ui
