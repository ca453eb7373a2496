#include "creator_ui/tads/source.h"

#include "util/text.h"

namespace quill::creator_ui::tads {

const Regex& source::_IDENTIFIER() {
    static const Regex pattern("[^A-Za-z0-9_]");
    return pattern;
}

namespace {

bool is_ascii_alnum(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Backslashes doubled first, so that the escape added for the quotation
// mark is never doubled; then "<", which TADS reads as the start of markup
// and "<<" as embedded code even inside a literal, and which no backslash
// escapes. TADS shows "&lt;" as the sign itself.
std::string quote(std::string_view text, std::string_view mark) {
    std::string out = text::replace_all(text, "\\", "\\\\");
    out = text::replace_all(out, mark, "\\" + std::string(mark));
    return text::replace_all(out, "<", "&lt;");
}

}  // namespace

std::string tads_identifier(std::string_view text, std::string_view fallback) {
    // ASCII letters and digits are single bytes that never occur inside a
    // longer UTF-8 sequence, so a byte scan finds the words exactly.
    std::string joined;
    bool first_word = true;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!is_ascii_alnum(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && is_ascii_alnum(text[end])) ++end;
        if (first_word) {
            for (std::size_t k = i; k < end; ++k) joined.push_back(ascii_lower(text[k]));
            first_word = false;
        } else {
            joined.push_back(ascii_upper(text[i]));
            joined.append(text.substr(i + 1, end - i - 1));
        }
        i = end;
    }
    if (joined.empty()) return std::string(fallback);
    joined = source::_IDENTIFIER().replace(joined, "");
    if (joined[0] >= '0' && joined[0] <= '9') return std::string(fallback) + joined;
    return joined;
}

std::string quote_single(std::string_view text) { return quote(text, "'"); }

std::string quote_double(std::string_view text) { return quote(text, "\""); }

// ---------------------------------------------------------------- selections

std::vector<const TadsVerb*> _targeted_verbs_for(const TadsProject& project, std::string_view kind,
                                                 std::string_view identifier) {
    std::vector<const TadsVerb*> found;
    for (const auto& verb : project.verbs) {
        if (verb.target_kind == kind && verb.target_id == identifier) found.push_back(&verb);
    }
    return found;
}

namespace {

template <std::size_t N>
std::vector<const TadsInteraction*> interactions_in(const TadsProject& project, std::string_view identifier,
                                                    const std::array<ActionRow, N>& table) {
    std::vector<const TadsInteraction*> found;
    for (const auto& item : project.interactions) {
        if (item.object_id == identifier && action_for(table, item.action_type)) found.push_back(&item);
    }
    return found;
}

}  // namespace

std::vector<const TadsInteraction*> _native_interactions_for(const TadsProject& project, std::string_view identifier) {
    return interactions_in(project, identifier, TADS_NATIVE_ACTIONS);
}

std::vector<const TadsInteraction*> _two_object_interactions_for(const TadsProject& project,
                                                                 std::string_view identifier) {
    return interactions_in(project, identifier, TADS_TWO_OBJECT_ACTIONS);
}

bool _interaction_target_exists(const TadsProject& project, const TadsInteraction& item) {
    const std::string& type = item.action_type;
    const std::string& target = item.target_id;
    if (type == "show_to") return project.actor_by_id(target) != nullptr;
    if (type == "ask_for" || type == "put_in" || type == "put_on" || type == "lock_with" || type == "unlock_with" ||
        type == "pour_into" || type == "pour_onto") {
        return project.object_by_id(target) != nullptr;
    }
    if (type == "throw_at") return project.object_by_id(target) || project.actor_by_id(target);
    return true;
}

std::optional<std::string> _ending_trigger_expression(const TadsProject& project, const TadsEnding& ending) {
    const std::string& kind = ending.trigger_kind;
    const std::string& target = ending.trigger_target;
    if (kind == "room" && project.room_by_id(target)) return "gPlayerChar.location == " + target;
    if (kind == "object" && project.object_by_id(target)) return target + ".isIn(gPlayerChar)";
    if (kind == "actor" && project.actor_by_id(target)) return "gPlayerChar.location == " + target + ".location";
    if (kind == "variable" && project.variable_by_id(target)) {
        return "quillState." + target + " == " + (ending.trigger_value ? "true" : "nil");
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- writers

namespace {

// Appends indent, then `blanks` further blanks, then the text.
class LineWriter {
public:
    LineWriter(std::vector<std::string>& lines, std::string_view indent) : _lines(lines), _indent(indent) {}
    void operator()(int blanks, std::string_view text) {
        _lines.push_back(_indent + std::string(static_cast<std::size_t>(blanks), ' ') + std::string(text));
    }
    const std::string& indent() const { return _indent; }

private:
    std::vector<std::string>& _lines;
    std::string _indent;
};

const char* expected_value(bool value) { return value ? "true" : "nil"; }

// The condition, effect and ending of a verb, interaction or give rule,
// where the record they name exists.
template <class Rule>
bool condition_applies(const TadsProject& project, const Rule& rule) {
    return !rule.condition_variable.empty() && project.variable_by_id(rule.condition_variable);
}

template <class Rule>
std::string condition_test(const Rule& rule) {
    return "if (!(quillState." + rule.condition_variable + " == " + expected_value(rule.condition_value) + "))";
}

template <class Rule>
std::optional<std::string> effect_line(const TadsProject& project, const Rule& rule) {
    if (rule.effect_variable.empty() || !project.variable_by_id(rule.effect_variable)) return std::nullopt;
    const std::string property = "quillState." + rule.effect_variable;
    if (rule.effect_operation == "set_true") return property + " = true;";
    if (rule.effect_operation == "set_false") return property + " = nil;";
    if (rule.effect_operation == "toggle") return property + " = !" + property + ";";
    return std::nullopt;
}

// The message and finishing call of the ending, when it exists.
template <class Rule>
void write_ending(LineWriter& write, int blanks, const TadsProject& project, const Rule& rule) {
    if (rule.ending_id.empty()) return;
    const TadsEnding* ending = project.ending_by_id(rule.ending_id);
    if (!ending) return;
    write(blanks, "\"" + quote_double(ending->message) + "\\b\";");
    write(blanks, ending->ending_type == "win" ? "finishGameMsg(ftVictory, []);" : "finishGameMsg(ftDeath, []);");
}

// The native actions the library refuses in its own verify() on an ordinary
// thing ("does not appear to be edible"), before any check() or action() of
// ours runs; the handler declares them logical on this object.
bool needs_logical_verify(std::string_view type) {
    return type == "eat" || type == "drink" || type == "wear" || type == "doff" || type == "turn" ||
           type == "switch_on" || type == "switch_off";
}

}  // namespace

void _append_targeted_verb_handler(std::vector<std::string>& lines, const TadsProject& project, const TadsVerb& verb,
                                   std::string_view indent) {
    LineWriter write(lines, indent);
    write(0, "dobjFor(" + verb.identifier + ")");
    write(0, "{");
    write(4, "verify() { logical; }");
    write(4, "action()");
    write(4, "{");
    if (condition_applies(project, verb)) {
        write(8, condition_test(verb));
        write(8, "{");
        write(12, "\"" + quote_double(verb.failure_text) + "\";");
        write(12, "return;");
        write(8, "}");
    }
    write(8, "\"" + quote_double(verb.success_text) + "\";");
    if (auto effect = effect_line(project, verb)) write(8, *effect);
    write_ending(write, 8, project, verb);
    write(4, "}");
    write(0, "}");
}

void _append_interaction_effects(std::vector<std::string>& lines, const TadsProject& project,
                                 const TadsInteraction& item, std::string_view indent) {
    LineWriter write(lines, indent);
    if (!item.success_text.empty()) write(0, "\"" + quote_double(item.success_text) + "\";");
    if (auto effect = effect_line(project, item)) write(0, *effect);
    write_ending(write, 0, project, item);
}

void _append_native_interaction(std::vector<std::string>& lines, const TadsProject& project,
                                const TadsInteraction& item, std::string_view indent) {
    const auto action = action_for(TADS_NATIVE_ACTIONS, item.action_type);
    if (!action) return;
    LineWriter write(lines, indent);
    write(0, "dobjFor(" + std::string(*action) + ")");
    write(0, "{");
    if (needs_logical_verify(item.action_type)) write(4, "verify() { logical; }");
    if (condition_applies(project, item)) {
        write(4, "check()");
        write(4, "{");
        // The library's own checks first: without them a conditioned take
        // lifts what cannot be taken.
        write(8, "inherited();");
        write(8, condition_test(item));
        write(8, "{");
        write(12, "\"" + quote_double(item.failure_text) + "\";");
        write(12, "exit;");
        write(8, "}");
        write(4, "}");
    }
    write(4, "action()");
    write(4, "{");
    write(8, "inherited();");
    _append_interaction_effects(lines, project, item, write.indent() + "        ");
    write(4, "}");
    write(0, "}");
}

void _append_two_object_interaction(std::vector<std::string>& lines, const TadsProject& project,
                                    const TadsInteraction& item, std::string_view indent) {
    const auto action = action_for(TADS_TWO_OBJECT_ACTIONS, item.action_type);
    if (!action) return;
    LineWriter write(lines, indent);
    const std::string failure = "\"" + quote_double(item.failure_text) + "\";";
    write(0, "dobjFor(" + std::string(*action) + ")");
    write(0, "{");
    write(4, "check()");
    write(4, "{");
    write(8, "inherited();");
    write(8, "if (gIobj != " + item.target_id + ")");
    write(8, "{");
    write(12, failure);
    write(12, "exit;");
    write(8, "}");
    if (condition_applies(project, item)) {
        write(8, condition_test(item));
        write(8, "{");
        write(12, failure);
        write(12, "exit;");
        write(8, "}");
    }
    write(4, "}");
    write(4, "action()");
    write(4, "{");
    write(8, "inherited();");
    _append_interaction_effects(lines, project, item, write.indent() + "        ");
    write(4, "}");
    write(0, "}");
}

}  // namespace quill::creator_ui::tads
