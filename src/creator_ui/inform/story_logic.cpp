/*
 * Turns the answers of creator forms into Inform 7 source and reads variable declarations back out
 * of a story's text. On the writing side, logic_rule_source joins a heading, an optional condition
 * and a body of phrases into one rule, while variable_source writes a one-line declaration;
 * unusable answers end in a ValueError. On the reading side, extract_variables matches each line
 * against the sentence forms variable_source produces, and unknown_variable_references compares
 * the names in change phrases with that result. Writer and reader therefore have to agree on
 * wording: a changed declaration sentence needs the matching change in the patterns.
 */
#include "creator_ui/inform/story_logic.h"

#include <optional>
#include <unordered_set>
#include <utility>

#include "creator_ui/inform/inform_names.h"
#include "util/errors.h"
#include "util/regex.h"
#include "util/text.h"

namespace quill::creator_ui {

// Each entry, case-folded, selects a branch of variable_source and also appears as a label in
// variable_patterns. A new type needs all three, or it is offered but then refused, or written but
// not read back.
const std::vector<std::string> VARIABLE_TYPES = {
    "Number", "Yes or no", "Text",          "Room",            "Object",
    "Character", "Scene",  "List of rooms", "List of objects", "List of text",
};

namespace {

using inform_names::clean;
using inform_names::quoted_text;

// The declaration forms, one per kind in VARIABLE_TYPES order. Group 1 is the
// name; group 2, the starting value, only when a second sentence on the same
// line gives the same name a value.
struct VariablePattern {
    // A view is enough because the labels are string literals; extract_variables copies them into
    // its results.
    std::string_view label;
    Regex pattern;
};

// The backreference to group 1 ties the second sentence to the declared name, so "Score is a
// number that varies. Score is 5." gives the name "Score" and the value "5", while a following
// sentence about another name is not taken as a value. That sentence is optional, so a bare
// declaration still matches. The lazy value stops at the first full stop that lets the pattern
// finish.
Regex declaration(std::string_view kind_phrase, std::string_view value) {
    return Regex("^(.+?)\\s+is\\s+" + std::string(kind_phrase) + " that varies\\.\\s*(?:\\1\\s+is\\s+" +
                     std::string(value) + "\\.)?",
                 Regex::IGNORECASE);
}

// Compiled once, on the first call, and shared afterwards. Quotation marks and braces stand
// outside the value group, so a text's or a list's value is captured without them.
const std::vector<VariablePattern>& variable_patterns() {
    static const std::vector<VariablePattern> patterns = {
        {"Number", declaration("a number", "(.+?)")},
        {"Yes or no", declaration("a truth state", "(.+?)")},
        {"Text", declaration("some text", "\"(.*?)\"")},
        {"Room", declaration("a room", "(.+?)")},
        {"Object", declaration("a thing", "(.+?)")},
        {"Character", declaration("a person", "(.+?)")},
        {"Scene", declaration("a scene", "(.+?)")},
        {"List of rooms", declaration("a list of rooms", "\\{(.*?)\\}")},
        {"List of objects", declaration("a list of things", "\\{(.*?)\\}")},
        {"List of text", declaration("a list of text", "\\{(.*?)\\}")},
    };
    return patterns;
}

// Group 1 is what stands between the verb and the first "by" or "is": "increase red score by 2"
// gives "red score", "now lamp is true" gives "lamp". The word boundaries keep "know" from being
// read as "now".
const Regex& change_pattern() {
    static const Regex re(R"(\b(?:increase|decrease|now)\s+(.+?)\s+(?:by|is)\b)", Regex::IGNORECASE);
    return re;
}

// The lines of the text, each trimmed and made valid UTF-8 for matching.
// Only line feeds, CR LF and lone carriage returns end a line here.
std::vector<std::string> trimmed_lines(std::string_view source) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    // Runs one step past the last character so that a final line without a line break is stored
    // too.
    for (std::size_t i = 0; i <= source.size(); ++i) {
        if (i < source.size() && source[i] != '\n' && source[i] != '\r') continue;
        lines.push_back(text::strip(text::sanitize_utf8(source.substr(begin, i - begin))));
        // Steps over the line feed of a CR LF pair; otherwise the pair would count as two line
        // ends and push the later line numbers out.
        if (i + 1 < source.size() && source[i] == '\r' && source[i + 1] == '\n') ++i;
        begin = i + 1;
    }
    // A closing line break ends the last line and does not begin another: "a\n" is one line. Empty
    // source still gives one empty line, since the loop stores it and nothing is removed here.
    if (!source.empty() && (source.back() == '\n' || source.back() == '\r')) lines.pop_back();
    return lines;
}

// Lets names that differ only in their spacing compare as equal.
std::string collapse_spaces(std::string_view value) { return text::join(text::split_whitespace(value), " "); }

// Plain decimal form: no "+", no leading zeros, no "-0". Nothing when the
// text is not a whole number.
std::optional<std::string> plain_whole_number(std::string_view value) {
    // Works on the characters and never converts them, so long digit strings cannot overflow here.
    // "+007" becomes "7", "-012" becomes "-12" and "-0" becomes "0".
    bool negative = false;
    if (!value.empty() && (value.front() == '+' || value.front() == '-')) {
        negative = value.front() == '-';
        value.remove_prefix(1);
    }
    // Catches a sign standing alone as well as an empty text.
    if (value.empty()) return std::nullopt;
    for (char c : value)
        if (c < '0' || c > '9') return std::nullopt;
    const std::size_t first = value.find_first_not_of('0');
    // Zeros and nothing else: the sign is dropped along with them.
    if (first == std::string_view::npos) return "0";
    return (negative ? "-" : "") + std::string(value.substr(first));
}

// The declared name without the article a declaration may put before it.
std::string without_the(std::string name) {
    // Setting bit 0x20 lowers an ASCII letter, which is all the comparison with "the" needs.
    const auto lower = [&](std::size_t i) { return static_cast<char>(name[i] | 0x20); };
    // Expects single spaces, so callers collapse them first. The length test leaves at least one
    // character of name, and the test for a space keeps "Theatre" whole.
    if (name.size() > 4 && lower(0) == 't' && lower(1) == 'h' && lower(2) == 'e' && name[3] == ' ') name.erase(0, 4);
    return name;
}

}  // namespace

namespace story_logic {

// A blank answer counts as false, so a yes-or-no variable may be left without a starting value.
// The result is the word Inform uses for a truth state, whichever synonym was given.
std::string _normal_boolean(std::string_view value) {
    const std::string word = text::casefold(text::strip(value));
    if (word == "yes" || word == "true" || word == "1" || word == "on") return "true";
    if (word.empty() || word == "off" || word == "no" || word == "0" || word == "false") return "false";
    throw ValueError("A yes-or-no variable must start as Yes or No.");
}

// ---------------------------------------------------------------- single-form rules

const std::vector<std::string> EVENT_TYPES = {
    "Player enters a room",     "Player examines something", "Player takes something",
    "Player attacks something", "Every turn",                "Custom Inform event",
};
// _change_lines compares these exactly, case included, after trimming; an entry without a branch
// there is refused as unrecognised.
const std::vector<std::string> CHANGE_TYPES = {"No variable change", "Set", "Increase", "Decrease", "Toggle"};
// Except for the first three, the entries already read as Inform conditions and are copied into
// the rule as they stand; condition_text translates "equals" and "does not equal".
const std::vector<std::string> COMPARISON_TYPES = {
    "No condition",    "equals",      "does not equal", "is less than", "is at most",
    "is greater than", "is at least", "is true",        "is false",
};
// Matched exactly by _follow_up_lines, after trimming.
const std::vector<std::string> FOLLOW_UP_TYPES = {
    "Do nothing else", "Say another message", "Move the player to a room", "End the story", "End the story finally",
};

namespace {

// Needed twice: for the heading, and for the closing line that lets the going action carry on.
constexpr std::string_view ENTERS = "Player enters a room";
constexpr std::string_view NOTHING_ELSE = "Do nothing else";

}  // namespace

// Returns the heading without its colon, because logic_rule_source may still add a "when" clause
// and then writes the colon itself.
std::string event_header(const LogicRule& rule) {
    const std::string type = text::strip(rule.event_type);
    const std::string subject = text::strip(rule.subject);
    if (type == ENTERS) return "After going to " + inform_names::reference(subject, "room");
    if (type == "Player examines something")
        return "After examining " + inform_names::thing_reference(subject, "object");
    if (type == "Player takes something") return "After taking " + inform_names::thing_reference(subject, "object");
    // Inform's standard rules block attacking before it is carried out, so an After rule would not
    // normally be reached; Instead runs ahead of that block.
    if (type == "Player attacks something")
        return "Instead of attacking " + inform_names::thing_reference(subject, "object or character");
    if (type == "Every turn") return "Every turn";
    if (type == "Custom Inform event") {
        // Closing colons come off here, so "Instead of jumping:" does not end up with two.
        std::string heading = text::strip(rule.custom_event);
        while (!heading.empty() && heading.back() == ':') heading.pop_back();
        // Colons alone would leave a rule with no heading at all.
        if (text::strip(heading).empty()) throw ValueError("Enter the custom Inform event heading.");
        return heading;
    }
    throw ValueError("Choose a recognised story event.");
}

// An empty result means no condition, which callers test for. The value is inserted as entered,
// without quotation marks being added: "score", "is at least" and "3" give "score is at least 3".
std::string condition_text(std::string_view variable, std::string_view comparison, std::string_view value) {
    if (comparison == "No condition" || text::strip(variable).empty()) return "";
    const std::string name = clean(variable, "condition variable");
    const std::string op = text::casefold(text::strip(comparison));
    // These two comparisons are complete without a value, so they return before the value is
    // required.
    if (op == "is true" || op == "is false") return name + " " + op;
    const std::string compared = text::strip(value);
    if (compared.empty()) throw ValueError("Enter a value for the condition.");
    if (op == "equals") return name + " is " + compared;
    if (op == "does not equal") return name + " is not " + compared;
    return name + " " + op + " " + compared;
}

// Lines come back without the rule's own indentation; a leading tab here marks nesting inside the
// "if" only, and logic_rule_source puts one more in front.
std::vector<std::string> _change_lines(const LogicRule& rule) {
    const std::string type = text::strip(rule.change_type);
    // Returns before the variable name is checked, so a rule that changes nothing may leave it
    // blank.
    if (type == "No variable change") return {};
    const std::string variable = clean(rule.variable, "variable to change");
    // Stands ahead of the value check because a toggle takes no value.
    if (type == "Toggle")
        return {"if " + variable + " is true:", "\tnow " + variable + " is false;", "otherwise:",
                "\tnow " + variable + " is true;"};
    const std::string value = text::strip(rule.change_value);
    if (value.empty()) throw ValueError("Enter the value used by the variable change.");
    if (type == "Set") return {"now " + variable + " is " + value + ";"};
    if (type == "Increase") return {inform_names::change_by(variable, "increase", value)};
    if (type == "Decrease") return {inform_names::change_by(variable, "decrease", value)};
    throw ValueError("Choose a recognised variable change.");
}

std::vector<std::string> _follow_up_lines(const LogicRule& rule) {
    const std::string type = text::strip(rule.follow_up);
    const std::string value = text::strip(rule.follow_up_value);
    if (type == NOTHING_ELSE) return {};
    if (type == "Say another message") {
        if (value.empty()) throw ValueError("Enter the follow-up message.");
        return {"say \"" + quoted_text(value) + "\";"};
    }
    if (type == "Move the player to a room")
        return {"move the player to " + inform_names::reference(value, "destination room") + ";"};
    if (type == "End the story" || type == "End the story finally") {
        // A blank answer falls back to a standard closing sentence, so both endings can be chosen
        // without text.
        const std::string ending = quoted_text(value.empty() ? std::string_view("The story has ended.") : value);
        return {std::string(type == "End the story" ? "end the story saying \"" : "end the story finally saying \"") +
                ending + "\";"};
    }
    throw ValueError("Choose a recognised follow-up action.");
}

// The body's order is message, change, follow-up, so a follow-up sees the variable after its
// change. The one comparison and value serve twice: on condition_variable in the heading, and on
// variable before the follow-up. With no condition variable, "Set" score to 5 and "is at least" 3,
// the rule runs unconditionally, sets score, then tests "if score is at least 3:" before the
// follow-up.
std::string logic_rule_source(const LogicRule& rule) {
    std::string heading = event_header(rule);
    const std::string precondition = condition_text(rule.condition_variable, rule.comparison, rule.comparison_value);
    if (!precondition.empty()) heading += " when " + precondition;

    std::vector<std::string> body;
    if (!text::strip(rule.message).empty()) body.push_back("say \"" + quoted_text(rule.message) + "\";");
    for (std::string& line : _change_lines(rule)) body.push_back(std::move(line));

    // Without a follow-up the second condition is not built, so it cannot raise an error about a
    // missing comparison value.
    const bool follows = text::strip(rule.follow_up) != NOTHING_ELSE;
    const std::string postcondition = !rule.variable.empty() && follows
                                          ? condition_text(rule.variable, rule.comparison, rule.comparison_value)
                                          : std::string();
    const std::vector<std::string> follow_up = _follow_up_lines(rule);
    if (!follow_up.empty()) {
        if (!postcondition.empty()) body.push_back("if " + postcondition + ":");
        // Under an "if" line the follow-up needs an extra tab, since Inform reads the block from
        // its indentation.
        for (const std::string& line : follow_up) body.push_back((postcondition.empty() ? "" : "\t") + line);
    }
    // Has to come before "continue the action" is added, or that line alone would make an empty
    // rule look filled.
    if (body.empty()) throw ValueError("Add a message, variable change, or follow-up action.");
    // An After rule stops the action, and with it the new room's description.
    if (text::strip(rule.event_type) == ENTERS) body.push_back("continue the action;");

    // Ends the rule with a full stop by rewriting its last phrase: "now score is 5;" becomes "now
    // score is 5.". Blank lines and block openers ending in a colon are passed over, and the loop
    // stops after one phrase, so earlier semicolons stay.
    for (std::size_t i = body.size(); i-- > 0;) {
        const std::string trimmed = text::strip(body[i]);
        if (trimmed.empty() || trimmed.ends_with(':')) continue;
        std::string& last = body[i];
        while (!last.empty() && last.back() == ';') last.pop_back();
        last += '.';
        break;
    }

    std::string out = heading + ":\n";
    for (const std::string& line : body) out += "\t" + line + "\n";
    return out;
}

}  // namespace story_logic

// Name checks run before the kind is looked at, so a bad name is reported first even if the kind
// is wrong as well.
std::string variable_source(const VariableAnswers& answers) {
    const std::string name = clean(answers.name, "variable name");
    inform_names::refuse_reserved(name, "variable name");
    // A variable has no called form that would take such a name whole.
    inform_names::refuse_description(name, "variable name");
    inform_names::refuse_made_name(name, "variable name");
    inform_names::refuse_said_name(name, "variable name");
    const std::string kind = text::casefold(text::strip(answers.kind));
    const std::string value = text::strip(answers.initial_value);
    // The same subject opens both sentences, which is what the backreference in declaration relies
    // on to read the starting value back.
    const std::string declared = inform_names::sentence_subject(name) + " is ";

    if (kind == "number") {
        // Blank starts at 0, and the plain form is what gets written: "+007" ends in "is 7.".
        const std::optional<std::string> number = plain_whole_number(value.empty() ? "0" : value);
        if (!number) throw ValueError("A number variable must start with a whole number.");
        return declared + "a number that varies. " + declared + *number + ".\n";
    }
    if (kind == "truth state" || kind == "yes or no" || kind == "boolean")
        return declared + "a truth state that varies. " + declared + story_logic::_normal_boolean(value) + ".\n";
    // Passes on the answer as typed and not the trimmed value, so spaces at either end of the text
    // reach quoted_text.
    if (kind == "text")
        return declared + "some text that varies. " + declared + "\"" + quoted_text(answers.initial_value) +
               "\".\n";

    struct KindWord {
        std::string_view kind;
        std::string_view inform;
    };
    // A blank starting value writes no second sentence: Inform gives a room,
    // scene or list its own default, and "X is nothing." does not compile
    // for a thing or a person, so "nothing" there means the same as blank.
    static constexpr KindWord SINGLE[] = {
        {"room", "a room"}, {"object", "a thing"}, {"character", "a person"}, {"scene", "a scene"}};
    for (const KindWord& k : SINGLE) {
        if (kind != k.kind) continue;
        const bool thing_or_person = k.kind == "object" || k.kind == "character";
        const bool none = value.empty() || (thing_or_person && text::casefold(value) == "nothing");
        std::string line = declared + std::string(k.inform) + " that varies.";
        if (!none) line += " " + declared + value + ".";
        return line + "\n";
    }
    static constexpr KindWord LISTS[] = {
        {"list of rooms", "rooms"}, {"list of objects", "things"}, {"list of text", "text"}};
    for (const KindWord& k : LISTS) {
        if (kind != k.kind) continue;
        std::string line = declared + "a list of " + std::string(k.inform) + " that varies.";
        // The braces are added here, so the answer is just the items: "Hall, Cellar" becomes
        // "{Hall, Cellar}".
        if (!value.empty()) line += " " + declared + "{" + value + "}.";
        return line + "\n";
    }
    throw ValueError("Choose a recognised variable type.");
}

std::vector<StoryVariable> extract_variables(std::string_view source) {
    std::vector<StoryVariable> found;
    std::unordered_set<std::string> seen;
    const std::vector<std::string> lines = trimmed_lines(source);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The first pattern that fits settles the line, so a line yields at most one variable.
        for (const VariablePattern& p : variable_patterns()) {
            const std::optional<Match> m = p.pattern.match(lines[i]);
            if (!m) continue;
            std::string name = without_the(collapse_spaces(m->group(1)));
            // The first declaration of a name wins; later ones, compared without case or leading
            // article, are dropped. The key is made before the name is moved into the result.
            if (seen.insert(text::casefold(name)).second)
                found.push_back({std::move(name), std::string(p.label), text::strip(m->group(2)), i + 1});
            break;
        }
    }
    return found;
}

// Looks at the first change phrase of each line and reports per line, so a name used on three
// lines appears three times.
std::vector<UnknownVariableReference> unknown_variable_references(std::string_view source) {
    std::unordered_set<std::string> known;
    for (const StoryVariable& v : extract_variables(source)) known.insert(text::casefold(v.name));
    std::vector<UnknownVariableReference> found;
    const std::vector<std::string> lines = trimmed_lines(source);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::optional<Match> m = change_pattern().search(lines[i]);
        if (!m) continue;
        // The reported name keeps its article as written; the key drops it, so "now the score is
        // 5" finds a variable declared as "Score".
        std::string name = collapse_spaces(m->group(1));
        // The declaration's reader drops a leading "the"; so does the match.
        const std::string key = text::casefold(without_the(name));
        // "now the player is in the Hall" moves the player and changes no declared variable, so
        // names beginning this way are passed over, including those with "the player's".
        if (known.contains(key) || text::casefold(name).starts_with("the player")) continue;
        found.push_back({i + 1, std::move(name)});
    }
    return found;
}

}  // namespace quill::creator_ui
