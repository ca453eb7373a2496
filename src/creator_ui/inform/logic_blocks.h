#pragma once
// Managed events and quests: story logic that the creator edits through
// dialogs and keeps in the story text itself, each as a marked block that
// carries its own definition. A block is a section heading, a comment line
// holding the record as base64url of compact JSON (the payload), the Inform
// text written from the record, and an end marker. The payload, not the
// Inform text, is what the record is rebuilt from, so the author's hand edits
// inside a block are replaced when the event is edited again.
//
// Everything here is a pure function of its arguments. The records hold the
// author's answers exactly as typed; trimming and checking happen only when
// Inform text is written, and a refusal is a ValueError whose message is a
// sentence for the user.
//
// Positions in the story text are byte offsets into its UTF-8, and line feeds
// are the only line ends the block forms know (the project keeps its story
// that way). A caller that needs a character position converts with
// text::cp_index.
//
// Names and printed text are cleaned, refused and quoted by the shared rules
// of inform_names; the helpers in namespace logic_blocks belong to this
// module alone.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "util/json_file.h"

namespace quill::creator_ui {

// ---------------------------------------------------------------- records

// One condition of an event. For the three player operators the object or
// room is `right`, or `left` when `right` is empty.
struct RuleCondition {
    std::string left{};
    std::string op{};  // "operator" in the payload; one of CONDITION_OPERATORS, trimmed and case-folded
    std::string right{};
    std::string connector = "and";  // joins it to the condition before; unused on the first

    bool operator==(const RuleCondition&) const = default;
};

// One consequence of an event.
struct RuleAction {
    std::string action_type{};  // one of ACTION_TYPES, compared exactly
    std::string target{};       // a variable, object, room or scene name
    std::string value{};        // a message, a new value or amount, or an Inform statement

    bool operator==(const RuleAction&) const = default;
};

// One managed event.
struct ManagedLogicRule {
    std::string name{};
    std::string event_type{};    // one of EVENT_TYPES
    std::string subject{};       // the room, object or character it is about
    std::string custom_event{};  // an Inform rule heading, for "Custom Inform event"
    std::vector<RuleCondition> conditions{};
    std::vector<RuleAction> actions{};  // at least one before it can be written
    int version = 1;

    bool operator==(const ManagedLogicRule&) const = default;
};

// One managed quest: a number variable "{name} status" that goes from 0 to 1
// when starts_when holds and from 1 to 2 when completes_when holds.
struct ManagedQuest {
    std::string name{};
    std::string description{};
    std::string starts_when{};     // an Inform condition, written as typed but for the names it shows
    std::string completes_when{};  // the same
    std::string reward_message{};
    std::string reward_object{};
    int version = 1;

    bool operator==(const ManagedQuest&) const = default;
};

// An event block found in a story text. start is the first byte of its
// heading line, end the byte just past its end marker and the line feed after
// it when there is one; line is the heading's 1-based line. The positions
// mean something only for the very text that was searched.
struct LogicBlockLocation {
    ManagedLogicRule rule;
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t line = 0;

    bool operator==(const LogicBlockLocation&) const = default;
};

// A quest block found in a story text; positions as in LogicBlockLocation.
struct QuestBlockLocation {
    ManagedQuest quest;
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t line = 0;

    bool operator==(const QuestBlockLocation&) const = default;
};

// ---------------------------------------------------------------- markers and tables

// Square brackets are comments to Inform, so the marker lines and the payload
// never reach the compiler.
inline constexpr std::string_view BLOCK_START = "[Quillmere-Logic:";
inline constexpr std::string_view BLOCK_END = "[End Quillmere-Logic]";
inline constexpr std::string_view QUEST_START = "[Quillmere-Quest:";
inline constexpr std::string_view QUEST_END = "[End Quillmere-Quest]";

// The choices the event dialogs offer, in the order they offer them.
extern const std::vector<std::string> EVENT_TYPES;          // nine
extern const std::vector<std::string> CONDITION_OPERATORS;  // eleven
// Seventeen. "Start scene" and "End scene" are kept so that stored events
// still read, but action_source refuses them: Inform starts and ends a scene
// only by the scene's own conditions.
extern const std::vector<std::string> ACTION_TYPES;
extern const std::vector<std::string> LOGIC_TEMPLATES;  // seven

// ---------------------------------------------------------------- payload

// The record as its payload's JSON object: keys are the field names in field
// order ("operator" for RuleCondition::op), version a number, all else text.
ordered_json logic_to_dict(const ManagedLogicRule& rule);
ordered_json quest_to_dict(const ManagedQuest& quest);

// Rebuild a record from a decoded payload. A missing (or null) key takes the
// reader's default: "Unnamed event" of type "Custom Inform event", an
// "Unnamed quest", operator "equals", connector "and", action "Say message",
// version 1, empty text elsewhere. Other keys are ignored, and no value is
// checked against the tables. Any other JSON value where text belongs reads as
// its compact JSON text. Throws ValueError for anything else they cannot read:
// not an object, conditions or actions that are not arrays of objects, a
// version that is not a whole number.
ManagedLogicRule logic_from_dict(const ordered_json& value);
ManagedQuest quest_from_dict(const ordered_json& value);
RuleCondition _condition_from_dict(const ordered_json& value);
RuleAction _action_from_dict(const ordered_json& value);

namespace logic_blocks {

// The payload text: compact JSON (non-ASCII kept as UTF-8) in padded
// base64url, so it holds no "]", white space or line break.
std::string _encode(const ordered_json& value);

// The JSON read back from a payload, with or without its "=" padding. Throws
// ValueError for text that is not base64url, bytes that are not UTF-8 and
// text that is not JSON.
ordered_json _decode(std::string_view value);

// A value (a comparison's operand, a variable's new value, a custom heading
// or statement) trimmed, every run of white space made one space. Throws
// ValueError "Enter a {label}." when nothing is left; nothing else is
// refused. Names are cleaned by inform_names instead.
std::string _clean(std::string_view value, std::string_view label);

// The 1-based line holding the byte offset: line feeds before it, plus one.
std::size_t _line_number(std::string_view source, std::size_t offset);

}  // namespace logic_blocks

// ---------------------------------------------------------------- event text

// The rule heading without its ":", such as "After taking the lamp". Throws
// ValueError for an event type outside EVENT_TYPES (compared exactly), a
// subject the shared name rules refuse (inform_names::clean), or a blank
// custom event heading.
std::string event_header(const ManagedLogicRule& rule);

// The Inform condition of one RuleCondition, such as "Lamp power is less than 5".
std::string condition_source(const RuleCondition& condition);

// The conditions joined in order by their connectors ("and" unless a
// connector, case-folded but not trimmed, is "or"); empty for none.
std::string combined_condition_source(const std::vector<RuleCondition>& conditions);

// The Inform statement of one consequence, ending with ";". A custom
// statement is the value, or the target only when the value is empty.
std::string action_source(const RuleAction& action);

// The whole event block: "Section - Event - {name}", an empty line, the
// payload line of the rule as given, the rule heading with its conditions and
// ":", one indented statement per consequence (the last ending with "."), and
// the end marker with one line feed. An event on entering a room ends with
// "continue the action", or the room would go undescribed; an attack is an
// Instead rule, as Inform's own rule refuses attacks before any After rule.
// The name, being the heading, may hold no colon, full stop, square bracket
// or quotation mark (inform_names::clean_heading). The
// checks run in the order name, presence of a consequence, heading,
// conditions, consequences. What the author types as Inform's words (a
// custom heading, the values of conditions, a custom statement) may name an
// element of the story by the name the creator shows: it is written by its
// source name (with_source_names over story); the payload keeps it as typed.
std::string logic_rule_source(const ManagedLogicRule& rule, std::string_view story = {});

// ---------------------------------------------------------------- quest text

// The whole quest block: heading, payload line, the status variable, the
// description as a comment, the start rule and the completion rule with its
// rewards, each only when its answer is given, and the end marker with one
// line feed. A name whose first word is "Table" has "The" before its status
// where a sentence begins with it. Throws ValueError for a name the shared
// rules refuse (inform_names::clean: it is the heading and names the status
// variable) and for one Inform keeps for itself. The typed conditions name
// elements by their source names, as logic_rule_source writes them.
std::string quest_source(const ManagedQuest& quest, std::string_view story = {});

// ---------------------------------------------------------------- blocks in the story text

// Every event (or quest) block whose payload reads, in text order; blocks that
// do not read are left out silently. A span that would run over another
// block's heading or payload line (a block damaged by hand, its end marker or
// empty line lost) is not a block, so it can never swallow its neighbour.
std::vector<LogicBlockLocation> extract_logic_blocks(std::string_view source);
std::vector<QuestBlockLocation> extract_quest_blocks(std::string_view source);

// The source without its trailing white space, one empty line and the new
// block. Passes on the writers' refusals, and refuses what the story text
// decides: an event that uses "Quest status" (the status the Quest
// completion template names without a quest) in a story that declares none,
// and a quest named like one of the story's custom directions.
std::string append_logic_block(std::string_view source, const ManagedLogicRule& rule);
std::string append_quest_block(std::string_view source, const ManagedQuest& quest);

// The located block replaced by the block of rule; nothing else changes. The
// location must come from extract_logic_blocks on this same text: one that no
// longer marks an event block there is refused with a ValueError, so a stale
// location never cuts into other text. An event that uses "Quest status" is
// refused as by append_logic_block.
std::string replace_logic_block(std::string_view source, const LogicBlockLocation& location,
                                const ManagedLogicRule& rule);

// The text without the located block, its trailing white space replaced by
// one line feed. The location is checked as for replace_logic_block.
std::string delete_logic_block(std::string_view source, const LogicBlockLocation& location);

// The located block with only its payload line written anew from the record;
// its heading, Inform text and end marker stay exactly as they are, for a
// change already made to those lines (a rename) that the stored definition
// must follow. The location is checked as for replace_logic_block.
std::string rewrite_logic_payload(std::string_view source, const LogicBlockLocation& location,
                                  const ManagedLogicRule& rule);
std::string rewrite_quest_payload(std::string_view source, const QuestBlockLocation& location,
                                  const ManagedQuest& quest);

// ---------------------------------------------------------------- templates

// The story's names that a template may use; only the first of each list is
// taken, and an empty list gives a placeholder.
struct TemplateNames {
    std::vector<std::string> variables{};  // placeholder "Player health"
    std::vector<std::string> rooms{};      // "Starting Room"
    std::vector<std::string> objects{};    // objects and doors; "brass key"
    std::vector<std::string> people{};     // "Mara"
    std::vector<std::string> quests{};     // no placeholder: "Quest completion" needs a quest
};

// The prefilled event of the LOGIC_TEMPLATES label, compared exactly; any
// other label, "Blank event" among them, gives the "New event" record. The
// record is not checked, but "Quest completion" is refused with a ValueError
// while there is no quest: it tests and sets the first quest's status.
ManagedLogicRule template_rule(std::string_view label, const TemplateNames& names = {});

}  // namespace quill::creator_ui
