/*
 * Converts the records behind the event and quest dialogs into marked blocks of Inform text, and
 * finds, checks and edits those blocks in a story. On the way out, a record passes through the
 * heading, condition and action writers, is joined to its encoded payload, and is then appended to
 * the story or put in the place of an older block. On the way back, a pattern finds each block,
 * _decode and the matching reader rebuild the record, and the result carries byte offsets for
 * later edits. Those edits run the pattern again at the stored offsets before they cut, so a
 * location has to be used with the text it was taken from. Templates feed the same path with
 * prefilled records. The only state kept between calls is the two compiled patterns, which do not
 * change.
 */
#include "creator_ui/inform/logic_blocks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "creator_ui/common/json_records.h"
#include "creator_ui/inform/directions.h"
#include "creator_ui/inform/inform_names.h"
#include "creator_ui/inform/source_discovery.h"
#include "creator_ui/inform/story_health.h"
#include "creator_ui/inform/story_logic.h"
#include "util/base64.h"
#include "util/errors.h"
#include "util/json_file.h"
#include "util/regex.h"
#include "util/text.h"

namespace quill::creator_ui {

// These labels are stored data as well as dialog text: the chosen one goes into the payload, and
// event_header compares it letter for letter. Rewording one here alone makes event_header refuse
// it, and a stored event with the old wording would need its old comparison kept.
const std::vector<std::string> EVENT_TYPES = {
    "Player enters a room",  "Player examines something", "Player takes something",
    "Player drops something", "Player opens something",   "Player closes something",
    "Player attacks something", "Every turn",             "Custom Inform event",
};

// Matched by condition_source after trimming and case folding. The four ordering operators and the
// two truth tests are copied into the Inform text as they stand, so their wording has to remain
// valid Inform; the others are translated.
const std::vector<std::string> CONDITION_OPERATORS = {
    "equals",         "does not equal", "is less than", "is at most",          "is greater than", "is at least",
    "is true",        "is false",       "player carries", "player does not carry", "player is in",
};

// As with the event types, these strings are saved in payloads and compared exactly by
// action_source, so a new entry needs a branch there before it can be written.
const std::vector<std::string> ACTION_TYPES = {
    "Say message",       "Set variable",     "Increase variable",       "Decrease variable", "Toggle variable",
    "Give object to player", "Remove object from player", "Move player to room", "Open object",
    "Close object",      "Lock object",      "Unlock object",           "Start scene",       "End scene",
    "End story",         "End story finally", "Custom Inform statement",
};

const std::vector<std::string> LOGIC_TEMPLATES = {
    "Blank event",         "Low health warning",  "Death at zero health",  "Quest completion",
    "Conversation reward", "Enter room message",  "Give player an object",
};

namespace {

using inform_names::thing_reference;
using logic_blocks::_clean;

// ---------------------------------------------------------------- payload readers

int version_of(const ordered_json& object) {
    const ordered_json* value = present_member(object, "version");
    if (value == nullptr) return 1;
    constexpr double LOW = std::numeric_limits<int>::min();
    constexpr double HIGH = std::numeric_limits<int>::max();
    // A float counts when it holds a whole number: 2.0 gives 2, while 2.5 falls through to the
    // refusal. The range test comes before the cast because converting a double that int cannot
    // hold is undefined.
    if (value->is_number_integer() || value->is_number_float()) {
        const double number = value->get<double>();
        if (std::isfinite(number) && number == std::floor(number) && number >= LOW && number <= HIGH)
            return static_cast<int>(number);
    } else if (value->is_string()) {
        // Text is accepted too, so " +3 " reads as 3. The plus sign is taken off by hand because
        // std::from_chars does not accept one.
        std::string digits = text::strip(value->get<std::string>());
        if (!digits.empty() && digits.front() == '+') digits.erase(0, 1);
        int number = 0;
        const char* end = digits.data() + digits.size();
        auto [at, error] = std::from_chars(digits.data(), end, number);
        // The parse has to use up the whole text: "3x" stops before the end and is refused, and a
        // number too large for int comes back with an error code.
        if (!digits.empty() && error == std::errc() && at == end) return number;
    }
    // Booleans, arrays and objects arrive here as well, since neither branch above takes them.
    throw ValueError("The version of a story event is not a whole number.");
}

// The readers call this before they look up a key; `what` names the part in the message, such as
// "condition" or "payload".
void require_object(const ordered_json& value, const char* what) {
    if (!value.is_object()) throw ValueError(std::string("The ") + what + " of a story event is not a JSON object.");
}

// ---------------------------------------------------------------- blocks

// Invalid bytes each become "?", so that the text can be matched while every
// byte offset stays that of the original; no marker holds such a byte.
std::string matchable(std::string_view source) {
    std::string out(source);
    // Valid text, the usual case, goes back unchanged without the byte by byte walk.
    if (text::is_valid_utf8(source)) return out;
    std::size_t i = 0;
    while (i < out.size()) {
        const unsigned char lead = static_cast<unsigned char>(out[i]);
        // The high bits of the lead byte give the length of the sequence: 0xC3 shifted right by 5
        // is 6, so 2 bytes; 0xE2 shifted by 4 is 0xE, so 3. A stray continuation byte such as 0x80
        // fits no form and gets 0.
        const std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        // The length alone proves little, so the slice is validated too; the bound keeps a
        // sequence cut off by the end of the text from being read past it.
        if (n != 0 && i + n <= out.size() && text::is_valid_utf8(std::string_view(out).substr(i, n))) {
            i += n;
        } else {
            // Only one byte is replaced and the walk goes on at the next, so a broken lead byte
            // does not take a good character after it along: 0xE2 followed by "A" becomes "?A".
            out[i++] = '?';
        }
    }
    return out;
}

// The block forms. Each stretch of the block may not run over the start of
// another heading or payload line of its family: without that, a block that
// lost its end marker (or its empty line) would reach to the next block's end
// marker, and editing it would take its neighbour along. The payload holds no
// line break, so a broken payload line cannot swallow what follows either.
std::string block_pattern(const char* family, const char* marker_word) {
    const std::string heading = std::string("^Section - ") + family + " - ";
    const std::string start = std::string("\\[Quillmere-") + marker_word + ":";
    // Before each character the lookahead makes sure that no heading and no payload marker of the
    // family begins there. The lazy repeat then stops at the first place where the rest of the
    // pattern fits.
    const std::string stretch = "(?:(?!" + heading + "|" + start + ").)*?";
    // With (?m), "^" holds at each line start, so an end marker counts only at the beginning of a
    // line. The final optional line feed belongs to the match, so cutting a block out leaves no
    // empty line of its own, and a block at the very end of the text still matches without it.
    return "(?m)" + heading + stretch + "\\n\\n" + start + "(?P<data>[^\\]\\n]+)\\]\\n" + stretch + "^\\[End Quillmere-" +
           marker_word + "\\]\\n?";
}

// Compiled on the first call and shared afterwards. DOTALL is needed because the stretches run
// over many lines and "." would otherwise stop at the first line feed.
const Regex& event_block() {
    static const Regex re(block_pattern("Event", "Logic"), Regex::DOTALL);
    return re;
}

// The heading word and the marker word are the same for quests, whereas events pair the heading
// "Event" with the marker "Logic".
const Regex& quest_block() {
    static const Regex re(block_pattern("Quest", "Quest"), Regex::DOTALL);
    return re;
}

// Location is filled by position, so its members have to stay in the order record, start, end,
// line. The reader turns the decoded JSON into the record and reports an unreadable one by
// throwing.
template <class Location, class Reader>
std::vector<Location> extract_blocks(std::string_view source, const Regex& pattern, Reader read) {
    // Matching runs on the copy, but the offsets stored below are valid for the source too,
    // because matchable keeps the length of the text.
    const std::string subject = matchable(source);
    std::vector<Location> found;
    // Lines are counted on from the previous block, not from the top each time.
    std::size_t counted_to = 0;
    std::size_t line = 1;
    for (const Match& m : pattern.find_all(subject)) {
        const auto from = subject.begin();
        line += static_cast<std::size_t>(std::count(from + counted_to, from + m.start(), '\n'));
        // Moved on before the payload is tried, so a block that is skipped as unreadable does not
        // upset the line numbers of those after it.
        counted_to = m.start();
        try {
            // _decode and the reader both throw on bad data, and either failure drops the whole
            // block rather than giving a half-filled record.
            found.push_back({read(logic_blocks::_decode(m.group("data"))), m.start(), m.end(), line});
        } catch (const std::exception&) {
            // An unreadable payload: the block stays in the text as Inform
            // sees it, but the creator cannot offer it for editing.
        }
    }
    return found;
}

// A location that still marks exactly an event block in this text.
void check_location(std::string_view source, const LogicBlockLocation& location) {
    // The bounds come first, since the offsets may have been taken from a longer text and are used
    // below as a position to match at.
    bool marks_block = location.start <= location.end && location.end <= source.size();
    if (marks_block) {
        const std::string subject = matchable(source);
        try {
            // The pattern is run afresh at the stored start and has to stop at the stored end.
            // Only these positions are tested; the rule kept in the location is not consulted.
            const std::optional<Match> m = event_block().match(subject, location.start);
            marks_block = m && m->end() == location.end;
        } catch (const ValueError&) {
            marks_block = false;  // a position inside a character
        }
    }
    if (!marks_block)
        throw ValueError(
            "The story text has changed since this event was found. Open the list of story events again and choose "
            "the event anew.");
}

// The name an action works on: the target, or the value when the target is empty.
std::string target_or_value(const std::string& target, const std::string& value, std::string_view label) {
    // The label goes to the name check, which uses it to say what kind of name was expected.
    return inform_names::reference(target.empty() ? value : target, label);
}

// The thing an action works on, as a rule names it.
std::string target_thing(const std::string& target, const std::string& value) {
    return thing_reference(target.empty() ? value : target, "object");
}

// Text inside a comment: a double quotation mark becomes an apostrophe, as in
// quoted text; a "]" would end the comment early and an unmatched "[" would
// comment out the rest of the story, so brackets become round ones.
std::string comment_text(std::string_view value) {
    // For example, Find "Mara" [soon] becomes Find 'Mara' (soon).
    std::string out = text::strip(text::replace_all(value, "\"", "'"));
    for (char& c : out) {
        if (c == '[') c = '(';
        if (c == ']') c = ')';
    }
    return out;
}

// The placeholder that the "Quest completion" template names when it is
// given no quest: the status of a quest called "Quest".
constexpr std::string_view PLACEHOLDER_STATUS = "quest status";

// Refuses a rule that uses the placeholder quest's status in a story that
// declares no such value: it would not build.
void require_placeholder_quest(std::string_view source, const ManagedLogicRule& rule) {
    // Gathers the names that the rule uses as variables. An event about other things then costs no
    // search of the story's variables.
    std::vector<std::string> used;
    for (const RuleCondition& c : rule.conditions) {
        // Normalised as condition_source does it, so both agree on which operators are about the
        // player. For those three, the operand is an object or a room and not a variable.
        const std::string op = text::casefold(text::strip(c.op));
        if (op != "player carries" && op != "player does not carry" && op != "player is in")
            used.push_back(text::join(text::split_whitespace(c.left), " "));
    }
    for (const RuleAction& a : rule.actions) {
        // These four types are the ones whose target action_source writes as a variable name.
        if (a.action_type == "Set variable" || a.action_type == "Increase variable" ||
            a.action_type == "Decrease variable" || a.action_type == "Toggle variable")
            used.push_back(text::join(text::split_whitespace(a.target), " "));
    }
    for (const std::string& name : used) {
        // Spacing was evened out above and case is folded here, so "Quest  Status" is recognised
        // too.
        if (text::casefold(name) != PLACEHOLDER_STATUS) continue;
        // One declaration settles the matter for all the names gathered, since the ones that get
        // this far are the same variable; hence the return rather than a continue.
        for (const StoryVariable& variable : extract_variables(source))
            if (text::casefold(variable.name) == PLACEHOLDER_STATUS) return;
        throw ValueError("This event uses " + name + ", but the story has no quest called Quest: add the quest first.");
    }
}

// Inform's own block-attacking rule answers before any After rule can run.
constexpr std::string_view ATTACKS = "Player attacks something";
// An After rule stops the action there, so the new room would go undescribed.
constexpr std::string_view ENTERS = "Player enters a room";

}  // namespace

// ---------------------------------------------------------------- payload

ordered_json logic_to_dict(const ManagedLogicRule& rule) {
    // Started as an array so that a rule without conditions is stored as an empty list and not as
    // null.
    ordered_json conditions = ordered_json::array();
    for (const RuleCondition& c : rule.conditions)
        conditions.push_back({{"left", c.left}, {"operator", c.op}, {"right", c.right}, {"connector", c.connector}});
    ordered_json actions = ordered_json::array();
    for (const RuleAction& a : rule.actions)
        actions.push_back({{"action_type", a.action_type}, {"target", a.target}, {"value", a.value}});
    // The keys written here have to stay the ones logic_from_dict looks up: it takes a missing key
    // for its default, so a renamed key would lose the stored answer without an error.
    ordered_json out = ordered_json::object();
    out["name"] = rule.name;
    out["event_type"] = rule.event_type;
    out["subject"] = rule.subject;
    out["custom_event"] = rule.custom_event;
    out["conditions"] = std::move(conditions);
    out["actions"] = std::move(actions);
    out["version"] = rule.version;
    return out;
}

ordered_json quest_to_dict(const ManagedQuest& quest) {
    ordered_json out = ordered_json::object();
    out["name"] = quest.name;
    out["description"] = quest.description;
    out["starts_when"] = quest.starts_when;
    out["completes_when"] = quest.completes_when;
    out["reward_message"] = quest.reward_message;
    out["reward_object"] = quest.reward_object;
    out["version"] = quest.version;
    return out;
}

RuleCondition _condition_from_dict(const ordered_json& value) {
    require_object(value, "condition");
    // Filled by position in the order of RuleCondition's fields. All four are strings, so
    // reordering the struct would swap answers without a compiler error.
    return {present_text(value, "left", ""), present_text(value, "operator", "equals"), present_text(value, "right", ""),
            present_text(value, "connector", "and")};
}

RuleAction _action_from_dict(const ordered_json& value) {
    require_object(value, "consequence");
    // By position as well: type, target, value.
    return {present_text(value, "action_type", "Say message"), present_text(value, "target", ""), present_text(value, "value", "")};
}

ManagedLogicRule logic_from_dict(const ordered_json& value) {
    require_object(value, "payload");
    ManagedLogicRule rule;
    rule.name = present_text(value, "name", "Unnamed event");
    rule.event_type = present_text(value, "event_type", "Custom Inform event");
    rule.subject = present_text(value, "subject", "");
    rule.custom_event = present_text(value, "custom_event", "");
    // An absent list leaves the vector empty. A rule without actions can thus be read and shown,
    // although logic_rule_source refuses to write it.
    if (const ordered_json* list = present_member(value, "conditions")) {
        if (!list->is_array()) throw ValueError("The conditions of a story event are not a list.");
        // An item that is not an object throws out of the whole read, so extract_blocks then
        // leaves the entire event out.
        for (const ordered_json& item : *list) rule.conditions.push_back(_condition_from_dict(item));
    }
    if (const ordered_json* list = present_member(value, "actions")) {
        if (!list->is_array()) throw ValueError("The consequences of a story event are not a list.");
        for (const ordered_json& item : *list) rule.actions.push_back(_action_from_dict(item));
    }
    rule.version = version_of(value);
    return rule;
}

// Reads no quest condition as Inform; the texts are taken as stored, and the checks wait until
// quest_source writes them.
ManagedQuest quest_from_dict(const ordered_json& value) {
    require_object(value, "payload");
    ManagedQuest quest;
    quest.name = present_text(value, "name", "Unnamed quest");
    quest.description = present_text(value, "description", "");
    quest.starts_when = present_text(value, "starts_when", "");
    quest.completes_when = present_text(value, "completes_when", "");
    quest.reward_message = present_text(value, "reward_message", "");
    quest.reward_object = present_text(value, "reward_object", "");
    quest.version = version_of(value);
    return quest;
}

namespace logic_blocks {

std::string _encode(const ordered_json& value) { return base64url_encode(dump_json(value, -1)); }

ordered_json _decode(std::string_view value) {
    // Restores padding that was left off: 6 characters get two "=", and a length that is already a
    // multiple of 4 gets none.
    std::string padded(value);
    while (padded.size() % 4 != 0) padded += '=';
    const std::string bytes = base64url_decode(padded);
    // Tested before parsing so that damaged bytes are reported as such and do not reach the
    // record's strings.
    if (!text::is_valid_utf8(bytes)) throw ValueError("The story event's data is not UTF-8 text.");
    std::optional<ordered_json> parsed = parse_json(bytes);
    if (!parsed) throw ValueError("The story event's data is not JSON.");
    // Moves the tree out of the local optional, which would otherwise be copied.
    return std::move(*parsed);
}

std::string _clean(std::string_view value, std::string_view label) {
    // Line breaks count as white space here, so an answer typed over several lines is written as
    // one: a break inside a heading or statement would change how the block reads.
    std::string cleaned = text::join(text::split_whitespace(value), " ");
    if (cleaned.empty()) throw ValueError("Enter a " + std::string(label) + ".");
    return cleaned;
}

std::size_t _line_number(std::string_view source, std::size_t offset) {
    const std::string_view before = source.substr(0, std::min(offset, source.size()));
    std::size_t line = 1;
    for (char c : before)
        if (c == '\n') ++line;
    return line;
}

}  // namespace logic_blocks

// ---------------------------------------------------------------- event text

std::string event_header(const ManagedLogicRule& rule) {
    // Only trimmed here. Whether a blank or unsuitable subject is refused is left to the name
    // rules, and types that have no subject ignore it.
    const std::string subject = text::strip(rule.subject);
    const std::string& type = rule.event_type;
    if (type == ENTERS) return "After going to " + inform_names::reference(subject, "room");
    struct ObjectEvent {
        std::string_view type;
        std::string_view heading;
    };
    static constexpr ObjectEvent OBJECT_EVENTS[] = {
        {"Player examines something", "After examining "}, {"Player takes something", "After taking "},
        {"Player drops something", "After dropping "},     {"Player opens something", "After opening "},
        {"Player closes something", "After closing "},
    };
    // Each heading in the table ends with a space, so the thing's name can follow directly.
    for (const ObjectEvent& e : OBJECT_EVENTS)
        if (type == e.type) return std::string(e.heading) + thing_reference(subject, "object");
    // An Instead rule replaces the action, so the rule's own consequences are what the player sees
    // of the attack.
    if (type == ATTACKS) return "Instead of attacking " + thing_reference(subject, "object or character");
    if (type == "Every turn") return "Every turn";
    if (type == "Custom Inform event") {
        // logic_rule_source adds the colon itself, so typed ones are dropped: "After jumping::"
        // becomes "After jumping". The second cleaning also trims a space left in front of the
        // colons.
        std::string heading = _clean(rule.custom_event, "custom Inform event");
        while (!heading.empty() && heading.back() == ':') heading.pop_back();
        // A heading of colons only would leave a rule without a heading.
        return _clean(heading, "custom Inform event");
    }
    throw ValueError("Choose a recognised event.");
}

std::string condition_source(const RuleCondition& condition) {
    const std::string left = text::strip(condition.left);
    const std::string right = text::strip(condition.right);
    const std::string op = text::casefold(text::strip(condition.op));
    // A reference to one of the two locals above, both of which live until the function returns.
    const std::string& player_subject = right.empty() ? left : right;
    // The player operators come before the check of the left operand because they may leave it
    // empty and give the object on the right.
    if (op == "player carries") return "the player carries " + thing_reference(player_subject, "object");
    if (op == "player does not carry") return "the player does not carry " + thing_reference(player_subject, "object");
    if (op == "player is in") return "the player is in " + inform_names::reference(player_subject, "room");

    const std::string value = _clean(left, "condition value");
    // Returns before the right side is looked at, so a comparison value left over from another
    // operator does no harm.
    if (op == "is true" || op == "is false") return value + " " + op;
    const std::string compared = _clean(right, "comparison value");
    // Equality is spelled "is" in Inform; "Player health", "equals", "10" gives "Player health is
    // 10".
    if (op == "equals") return value + " is " + compared;
    if (op == "does not equal") return value + " is not " + compared;
    if (op == "is less than" || op == "is at most" || op == "is greater than" || op == "is at least")
        return value + " " + op + " " + compared;
    throw ValueError("Choose a recognised condition operator.");
}

std::string combined_condition_source(const std::vector<RuleCondition>& conditions) {
    std::string out;
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        const std::string part = condition_source(conditions[i]);
        if (i > 0) {
            // The first connector is not read, having nothing before it. The parts are joined
            // without any grouping, so how a mix of "and" and "or" is understood is up to Inform.
            const std::string connector = text::casefold(conditions[i].connector);
            out += connector == "or" ? " or " : " and ";
        }
        out += part;
    }
    return out;
}

std::string action_source(const RuleAction& action) {
    const std::string target = text::strip(action.target);
    const std::string value = text::strip(action.value);
    const std::string& type = action.action_type;
    // The message usually sits in value; a text given only as the target is used when value is
    // empty.
    const std::string& message_text = value.empty() ? target : value;

    if (type == "Say message") return "say \"" + inform_names::quoted_text(message_text) + "\";";
    // A lambda, so that the name is checked for the variable actions alone. Other types may leave
    // the target empty or put something there that is no variable name.
    const auto variable_name = [&] { return inform_names::clean(target, "variable"); };
    if (type == "Set variable") return "now " + variable_name() + " is " + _clean(value, "value") + ";";
    if (type == "Increase variable") return inform_names::change_by(variable_name(), "increase", _clean(value, "value"));
    if (type == "Decrease variable") return inform_names::change_by(variable_name(), "decrease", _clean(value, "value"));
    if (type == "Toggle variable") {
        const std::string variable = variable_name();
        // The semicolon in the middle is part of the statement and survives in logic_rule_source,
        // which strips semicolons from the end only.
        return "if " + variable + " is true, now " + variable + " is false; otherwise now " + variable + " is true;";
    }
    if (type == "Give object to player")
        return "now the player carries " + target_thing(target, value) + ";";
    // This takes the object out of the world altogether; it does not drop it in the player's room.
    if (type == "Remove object from player") return "remove " + target_thing(target, value) + " from play;";
    if (type == "Move player to room") return "move the player to " + target_or_value(target, value, "room") + ";";
    struct StateChange {
        std::string_view type;
        std::string_view adjective;
    };
    static constexpr StateChange STATE_CHANGES[] = {
        {"Open object", "open"}, {"Close object", "closed"}, {"Lock object", "locked"}, {"Unlock object", "unlocked"}};
    // The four types share one sentence and differ in the adjective: "Lock object" with the target
    // "oak door" says that the door is now locked.
    for (const StateChange& s : STATE_CHANGES)
        if (type == s.type)
            return "now " + target_thing(target, value) + " is " + std::string(s.adjective) + ";";
    // Inform has no phrase that makes a scene begin or end: a story written
    // with one would not build.
    if (type == "Start scene" || type == "End scene")
        throw ValueError(
            "A story event cannot start or end a scene: a scene begins and ends by its own conditions, which you "
            "give where the scene is declared.");
    if (type == "End story" || type == "End story finally") {
        std::string message = inform_names::quoted_text(message_text);
        // Tested after quoting, so the default also steps in when quoting itself leaves nothing.
        if (message.empty()) message = "The story has ended.";
        return std::string(type == "End story" ? "end the story saying \"" : "end the story finally saying \"") +
               message + "\";";
    }
    // The end punctuation is normalised because logic_rule_source sets its own: "award 5 points."
    // becomes "award 5 points;", and turns back into a full stop if it is the last statement.
    if (type == "Custom Inform statement") {
        // The statement is the value; the target counts only when the value
        // is empty, as the consequence dialog keeps a target typed for
        // another type.
        std::string statement = _clean(value.empty() ? target : value, "custom Inform statement");
        while (!statement.empty() && (statement.back() == '.' || statement.back() == ';')) statement.pop_back();
        // Punctuation alone would leave an empty statement, which Inform refuses.
        return _clean(statement, "custom Inform statement") + ";";
    }
    throw ValueError("Choose a recognised story action.");
}

std::string logic_rule_source(const ManagedLogicRule& rule, std::string_view story) {
    // The name is the block's section heading, and written nowhere else.
    const std::string name = inform_names::clean_heading(rule.name, "event name");
    // Besides being a rule for the author, this guarantees that the list of statements below has a
    // last element to work on.
    if (rule.actions.empty()) throw ValueError("Add at least one consequence to the event.");
    // What the author typed as Inform's own words names the story's
    // elements as the creator shows them; the source holds made names.
    ManagedLogicRule written = rule;
    // The translated names go into this copy only. The payload below encodes the untouched rule,
    // so the dialog shows the author's own wording when the event is opened again.
    written.custom_event = with_source_names(rule.custom_event, story);
    for (RuleCondition& condition : written.conditions) {
        condition.left = with_source_names(condition.left, story);
        condition.right = with_source_names(condition.right, story);
    }
    // Only custom statements are translated here; a message or an object name in another action is
    // passed on as typed.
    for (RuleAction& action : written.actions)
        if (action.action_type == "Custom Inform statement") {
            action.target = with_source_names(action.target, story);
            action.value = with_source_names(action.value, story);
        }
    // Built before the conditions and consequences because the first refusal is the one the user
    // sees.
    std::string header = event_header(written);
    const std::string conditions = combined_condition_source(written.conditions);
    // A low health rule becomes "Every turn when Player health is less than 10"; without
    // conditions the heading stands alone.
    if (!conditions.empty()) header += " when " + conditions;

    std::vector<std::string> statements;
    for (const RuleAction& action : written.actions) statements.push_back(action_source(action));
    // Has to be added before the ending is changed below, so that it is this statement, and not
    // the author's last one, that gets the full stop.
    if (rule.event_type == ENTERS) statements.push_back("continue the action;");
    // Refers into the vector, so nothing may be added to it from here on.
    std::string& last = statements.back();
    while (!last.empty() && last.back() == ';') last.pop_back();
    last += '.';

    // The layout from here to the end marker is what block_pattern looks for: heading, empty line,
    // payload line, and an end marker at the start of its line. Change the two together, or new
    // blocks will not be found again.
    std::string out = "Section - Event - " + inform_names::heading_text(name) + "\n\n";
    out += std::string(BLOCK_START) + logic_blocks::_encode(logic_to_dict(rule)) + "]\n";
    out += header + ":\n";
    for (const std::string& statement : statements) out += "    " + statement + "\n";
    out += std::string(BLOCK_END) + "\n";
    return out;
}

// ---------------------------------------------------------------- quest text

std::string quest_source(const ManagedQuest& quest, std::string_view story) {
    // The name heads the block's section and names the status variable.
    const std::string name = inform_names::clean_name(quest.name, "quest name");
    // Refused here because the name also becomes part of a variable name, which an event's name
    // does not.
    inform_names::refuse_reserved(name, "quest name");
    const std::string variable = inform_names::source_name(name) + " status";
    // Two forms of one name: this one opens a sentence, the plain one stands inside conditions and
    // "now" phrases.
    const std::string declared = inform_names::sentence_subject(variable);
    std::string out = "Section - Quest - " + inform_names::heading_text(name) + "\n\n";
    out += std::string(QUEST_START) + logic_blocks::_encode(quest_to_dict(quest)) + "]\n";
    // The status is 0 before the quest starts, 1 while it runs and 2 once it is complete; the two
    // rules below each test one value and set the next.
    out += declared + " is a number that varies. " + declared + " is 0.\n";
    if (!text::strip(quest.description).empty())
        out += "[Quest description: " + comment_text(quest.description) + "]\n";
    // Testing for 0 makes the rule stop once it has fired, although the author's condition may
    // hold for many turns.
    if (!text::strip(quest.starts_when).empty()) {
        out += "Every turn when " + variable + " is 0 and " + with_source_names(text::strip(quest.starts_when), story) +
               ":\n";
        out += "    now " + variable + " is 1.\n";
    }
    // Independent of the start rule. When starts_when is blank, nothing in this block sets the
    // status to 1, so completion waits until some other rule does.
    if (!text::strip(quest.completes_when).empty()) {
        out += "Every turn when " + variable + " is 1 and " +
               with_source_names(text::strip(quest.completes_when), story) + ":\n";
        if (!text::strip(quest.reward_message).empty()) out += "    say \"" + inform_names::quoted_text(quest.reward_message) + "\";\n";
        if (!text::strip(quest.reward_object).empty())
            out += "    now the player carries " + thing_reference(quest.reward_object, "reward object") + ";\n";
        // Written in every case, so it can carry the full stop whether or not there are rewards
        // before it. Moving the status to 2 also keeps the rewards from being given again on the
        // next turn.
        out += "    now " + variable + " is 2.\n";
    }
    out += std::string(QUEST_END) + "\n";
    return out;
}

// ---------------------------------------------------------------- blocks in the story text

std::vector<LogicBlockLocation> extract_logic_blocks(std::string_view source) {
    // The pattern and the reader have to be of the same family, since the reader decides which
    // keys are looked up.
    return extract_blocks<LogicBlockLocation>(source, event_block(), logic_from_dict);
}

std::vector<QuestBlockLocation> extract_quest_blocks(std::string_view source) {
    return extract_blocks<QuestBlockLocation>(source, quest_block(), quest_from_dict);
}

std::string append_logic_block(std::string_view source, const ManagedLogicRule& rule) {
    const std::string block = logic_rule_source(rule, source);
    // Run on the finished block but judged against the story as it was, before the two are joined.
    refuse_unknown_substitutions(block, source);
    require_placeholder_quest(source, rule);
    // The block ends with its own line feed, so the new text does too. An empty story gives two
    // line feeds and then the block.
    return text::rstrip(source) + "\n\n" + block;
}

std::string append_quest_block(std::string_view source, const ManagedQuest& quest) {
    const std::string block = quest_source(quest, source);
    // Spacing is evened out so that the two comparisons below see the name in one form, however it
    // was typed.
    const std::string name = text::join(text::split_whitespace(quest.name), " ");
    refuse_name_in_use(source, name, "quest name");
    refuse_unknown_substitutions(block, source);
    // Only the quest's name is folded, so the directions have to arrive in lower case for a match
    // to be found.
    for (const std::string& direction : all_direction_names(source))
        if (text::casefold(name) == direction)
            throw ValueError("The quest name cannot be " + name +
                             ": the story already uses that word for a direction.");
    return text::rstrip(source) + "\n\n" + block;
}

std::string replace_logic_block(std::string_view source, const LogicBlockLocation& location,
                                const ManagedLogicRule& rule) {
    // Comes before anything is cut: substr would otherwise take offsets that no longer fit the
    // text.
    check_location(source, location);
    const std::string block = logic_rule_source(rule, source);
    require_placeholder_quest(source, rule);
    // Both cuts use offsets into the unchanged source. The new block may differ in length, so
    // locations found earlier for later blocks do not fit the returned text; extract again before
    // the next edit.
    std::string out(source.substr(0, location.start));
    out += block;
    out += source.substr(location.end);
    return out;
}

std::string delete_logic_block(std::string_view source, const LogicBlockLocation& location) {
    check_location(source, location);
    // The empty lines before and after the block both remain, except at the end of the text, where
    // the trimming below removes them. Deleting the only content leaves a single line feed.
    std::string joined(source.substr(0, location.start));
    joined += source.substr(location.end);
    return text::rstrip(joined) + "\n";
}

namespace {

// The block's payload line, from its marker to just before its line feed,
// replaced by the marker and the new payload. The block form puts the payload
// line right after the heading's empty line, so the first marker in the block
// is it.
std::string with_payload(std::string_view source, std::size_t start, std::size_t end, std::string_view marker,
                         const std::string& payload) {
    // Cutting at `end` but not at `start` keeps the found position an offset into the whole
    // source, while a marker in a later block stays out of reach.
    const std::size_t from = source.substr(0, end).find(marker, start);
    // A missing marker is passed on as npos, so the one test below covers a missing marker and a
    // missing line end.
    const std::size_t to = from == std::string_view::npos ? from : source.find('\n', from);
    if (to == std::string_view::npos || to > end)
        throw ValueError("The story text has changed since this event was found. Open the list of story events "
                         "again and choose the event anew.");
    std::string out(source.substr(0, from));
    out += marker;
    out += payload;
    // The marker constant opens the bracket and does not close it, so the closing one is added
    // here. The old line feed is kept, as the rest is taken from `to` on.
    out += "]";
    out += source.substr(to);
    return out;
}

// The same test as check_location, against the quest pattern and with a message about quests. The
// offsets of an event block therefore do not pass here, nor those of a quest there.
void check_quest_location(std::string_view source, const QuestBlockLocation& location) {
    bool marks_block = location.start <= location.end && location.end <= source.size();
    if (marks_block) {
        const std::string subject = matchable(source);
        try {
            const std::optional<Match> m = quest_block().match(subject, location.start);
            marks_block = m && m->end() == location.end;
        } catch (const ValueError&) {
            marks_block = false;
        }
    }
    if (!marks_block)
        throw ValueError("The story text has changed since this quest was found. Choose the quest anew.");
}

}  // namespace

std::string rewrite_logic_payload(std::string_view source, const LogicBlockLocation& location,
                                  const ManagedLogicRule& rule) {
    // Checked before the new payload is written. No Inform text is produced, so the writers'
    // checks on names and consequences do not run for this record.
    check_location(source, location);
    return with_payload(source, location.start, location.end, BLOCK_START, logic_blocks::_encode(logic_to_dict(rule)));
}

std::string rewrite_quest_payload(std::string_view source, const QuestBlockLocation& location,
                                  const ManagedQuest& quest) {
    // Needed although with_payload has a test of its own: that one only looks for a marker within
    // the range, not for a whole quest block.
    check_quest_location(source, location);
    return with_payload(source, location.start, location.end, QUEST_START,
                        logic_blocks::_encode(quest_to_dict(quest)));
}

// ---------------------------------------------------------------- templates

ManagedLogicRule template_rule(std::string_view label, const TemplateNames& names) {
    // Returns a copy, so the record does not depend on the caller's lists.
    const auto first = [](const std::vector<std::string>& list, const char* placeholder) {
        return list.empty() ? std::string(placeholder) : list.front();
    };
    const std::string variable = first(names.variables, "Player health");
    const std::string room = first(names.rooms, "Starting Room");
    const std::string object = first(names.objects, "brass key");
    const std::string person = first(names.people, "Mara");

    // Fields left out keep their defaults, so the condition's connector is "and" and the version
    // is 1.
    if (label == "Low health warning")
        return {.name = "Low health warning",
                .event_type = "Every turn",
                .conditions = {{variable, "is less than", "10"}},
                .actions = {{"Say message", "", "You feel weak."}}};
    // "Less than 1" rather than "equals 0", so that a blow taking health from 3 to -2 still ends
    // the story.
    if (label == "Death at zero health")
        return {.name = "Death at zero health",
                .event_type = "Every turn",
                .conditions = {{variable, "is less than", "1"}},
                .actions = {{"End story", "", "You have died."}}};
    if (label == "Quest completion") {
        // The event finishes a quest by its status, which a story without
        // quests does not have.
        if (names.quests.empty())
            throw ValueError(
                "Add a quest to the story first: the Quest completion event finishes a quest, and the story has "
                "none.");
        // The suffix has to remain the one quest_source gives its variable, or the event would
        // name a value that the story does not declare.
        const std::string status = names.quests.front() + " status";
        // The event itself moves the status from 1 to 2, so its condition fails on the next turn
        // and the message is printed once.
        return {.name = "Quest completion",
                .event_type = "Every turn",
                .conditions = {{status, "equals", "1"}},
                .actions = {{"Say message", "", "Quest completed."}, {"Set variable", status, "2"}}};
    }
    // The topic keeps its double quotation marks, because the heading is Inform source and the
    // typed text is written into it unquoted by event_header.
    if (label == "Conversation reward")
        return {.name = "Conversation reward",
                .event_type = "Custom Inform event",
                .custom_event = "After asking " + person + " about \"help\"",
                .actions = {{"Say message", "", "Take this."}, {"Give object to player", object, ""}}};
    // The room serves as the event's name, its subject and part of its message, so all three
    // change with the first room in the list.
    if (label == "Enter room message")
        return {.name = "Enter " + room,
                .event_type = "Player enters a room",
                .subject = room,
                .actions = {{"Say message", "", "You enter " + room + "."}}};
    if (label == "Give player an object")
        return {.name = "Give " + object,
                .event_type = "Every turn",
                .actions = {{"Give object to player", object, ""}}};
    // Every label without a branch above ends here, with a record that already has the one
    // consequence that logic_rule_source asks for.
    return {.name = "New event", .event_type = "Every turn", .actions = {{"Say message", "", "Something happens."}}};
}

}  // namespace quill::creator_ui
