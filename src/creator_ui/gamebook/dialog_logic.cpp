/*
 * Turns gamebook records into form values for dialogs and turns filled forms back into records,
 * throwing ValueError with a message for the user when a form cannot be accepted. The *_form
 * functions choose list positions and texts, with -1 for no row, and the *_result functions and
 * passage_values check those positions again before indexing. Typed values pass through
 * typed_value on the way in and value_text on the way out. Other functions here word list rows,
 * rename or count uses of variables and items, and check random percentages. No state is kept
 * between calls; only the two rename functions change the project they are given.
 */
#include "creator_ui/gamebook/dialog_logic.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

#include "creator_ui/gamebook/health.h"
#include "util/errors.h"
#include "util/json_file.h"
#include "util/text.h"

namespace quill::creator_ui::gamebook {
namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// A run of ASCII digits from pos with single underscores between digits,
// returned without the underscores; pos is left after the last digit, so an
// underscore not followed by a digit stays for the caller to refuse.
std::string digit_run(std::string_view s, std::size_t& pos) {
    std::string digits;
    // "1_000" gives "1000" with pos at the end, while "1__0" gives "1" with pos on the first
    // underscore, which makes the callers refuse the text.
    while (pos < s.size() && is_ascii_digit(s[pos])) {
        digits += s[pos++];
        if (pos + 1 < s.size() && s[pos] == '_' && is_ascii_digit(s[pos + 1])) ++pos;
    }
    return digits;
}

std::size_t skip_sign(std::string_view s, bool& negative) {
    // The result is how many characters to skip, 0 or 1, so an empty text is fine and a second
    // sign is left for digit_run to stop at.
    negative = !s.empty() && s[0] == '-';
    return !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;
}

// The double that plain decimal text (no underscores, no "+") reads as, or
// nothing when it lies beyond a double's range either way. from_chars, unlike
// strtod, ignores the locale and takes nothing but the form it is given.
std::optional<double> read_double(const std::string& plain) {
    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // The end check refuses text that is only partly a number, and a value too large or too small
    // for a double comes back as an error rather than as infinity or zero.
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Reads a whole number as a 64-bit integer when it fits and as a double when it does not; anything
// besides a sign, digits and single underscores gives nothing.
std::optional<GamebookValue> read_whole(std::string_view s) {
    bool negative = false;
    std::size_t pos = skip_sign(s, negative);
    const std::string digits = digit_run(s, pos);
    if (digits.empty() || pos != s.size()) return std::nullopt;
    // The magnitude, up to one past the largest negative 64-bit number.
    constexpr std::uint64_t LIMIT = std::uint64_t{1} << 63;
    std::uint64_t magnitude = 0;
    bool too_big = false;
    for (char d : digits) {
        const auto digit = static_cast<std::uint64_t>(d - '0');
        // Tests before multiplying, so magnitude never passes LIMIT. At 922337203685477580 a next
        // digit of 8 is still accepted, since (LIMIT - 8) / 10 is that same number, but a 9 gives
        // a bound one lower and stops the loop.
        if (magnitude > (LIMIT - digit) / 10) {
            too_big = true;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    // LIMIT itself fits only with a minus sign, because the positive range ends one below it.
    if (!too_big && (negative || magnitude < LIMIT)) {
        if (!negative) return GamebookValue(static_cast<std::int64_t>(magnitude));
        // The cast to a signed type and the negation below cannot express this magnitude, so the
        // lowest value is returned directly.
        if (magnitude == LIMIT) return GamebookValue(std::numeric_limits<std::int64_t>::min());
        return GamebookValue(-static_cast<std::int64_t>(magnitude));
    }
    // Works from the full digits and not from magnitude, which stopped short when the loop broke
    // off. 9223372036854775808 without a sign takes this path and becomes a double.
    if (auto real = read_double((negative ? "-" : "") + digits)) return GamebookValue(*real);
    return std::nullopt;
}

// Reads a number that has a decimal point, with digits on at least one side of it and an optional
// exponent. "-.5e3" is rebuilt as "-0.5e3" and gives -500.0; "." alone gives nothing.
std::optional<GamebookValue> read_real(std::string_view s) {
    bool negative = false;
    std::size_t pos = skip_sign(s, negative);
    const std::string whole = digit_run(s, pos);
    if (pos >= s.size() || s[pos] != '.') return std::nullopt;
    ++pos;
    const std::string fraction = digit_run(s, pos);
    if (whole.empty() && fraction.empty()) return std::nullopt;
    // Rebuilds the text without underscores or a leading plus, and with a zero for an empty side,
    // since read_double takes only plain text.
    std::string plain =
        (negative ? "-" : "") + (whole.empty() ? "0" : whole) + "." + (fraction.empty() ? "0" : fraction);
    if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
        ++pos;
        std::string sign;
        if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) sign = s[pos++];
        const std::string exponent = digit_run(s, pos);
        // An "e" with no digits after it refuses the whole text, so "1.5e" stays text in
        // typed_value.
        if (exponent.empty()) return std::nullopt;
        plain += "e" + sign + exponent;
    }
    if (pos != s.size()) return std::nullopt;
    if (auto real = read_double(plain)) return GamebookValue(*real);
    return std::nullopt;
}

// The shortest digits that read back to the value, placed as Python writes a
// float: plainly from 1e-4 up to below 1e16, else with an exponent; the
// mantissa always carries a point.
std::string real_text(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[64];
    // Without a precision argument, to_chars writes the fewest digits that read back to the same
    // double, and the buffer is far larger than that form needs.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
    // d[.ddd]e±XX
    std::string sign, digits;
    std::size_t pos = 0;
    if (scientific[pos] == '-') {
        sign = "-";
        ++pos;
    }
    const std::size_t e_at = scientific.find('e');
    // Gathers the mantissa digits without the point, so that the point can be placed anew below:
    // 12.75 arrives as 1.275e+01 and leaves digits "1275" and exponent 1.
    for (; pos < e_at; ++pos)
        if (scientific[pos] != '.') digits += scientific[pos];
    int exponent = 0;
    std::string_view exponent_text = scientific.substr(e_at + 1);
    // from_chars refuses a leading plus, which to_chars writes for exponents of zero and above.
    if (!exponent_text.empty() && exponent_text[0] == '+') exponent_text.remove_prefix(1);
    std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);

    if (exponent >= -4 && exponent < 16) {
        // For 0.00012 the digits are "12" and the exponent is -4, so three zeros go in between and
        // the result is "0.00012".
        if (exponent < 0) return sign + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        const auto point = static_cast<std::size_t>(exponent) + 1;
        // The digits end before the point is reached: 1500.0 has digits "15" and point 4, so two
        // zeros and ".0" are added to give "1500.0". The ".0" makes the text read back as a real
        // number and not as a whole one.
        if (digits.size() <= point) return sign + digits + std::string(point - digits.size(), '0') + ".0";
        // With digits "1275" and point 2 this gives "12.75".
        return sign + digits.substr(0, point) + "." + digits.substr(point);
    }
    std::string mantissa = digits.substr(0, 1) + "." + (digits.size() > 1 ? digits.substr(1) : "0");
    const int shown = exponent < 0 ? -exponent : exponent;
    std::string exponent_digits = std::to_string(shown);
    // An exponent is shown with at least two digits, so 0.00001 becomes "1.0e-05".
    if (exponent_digits.size() < 2) exponent_digits.insert(0, "0");
    return sign + mantissa + "e" + (exponent < 0 ? "-" : "+") + exponent_digits;
}

// The position of name in names, compared exactly, or -1.
template <class Names>
int position_of(const Names& names, std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

// Like position_of, but compares the name field of each record; the first of several equal names
// wins, and -1 means none matched.
template <class Records>
int position_of_name(const Records& records, std::string_view name) {
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].name == name) return static_cast<int>(i);
    return -1;
}

// Whether position is a real row of list. The forms use -1 for no row, so this is asked before a
// form's position is used as an index.
template <class List>
bool holds(const List& list, int position) {
    return position >= 0 && static_cast<std::size_t>(position) < list.size();
}

// The row a form starts on: the first one, or -1 when there is nothing to choose from.
int first_of(std::size_t count) { return count > 0 ? 0 : -1; }

}  // namespace

// Reads what a user typed as a flag, a number or text, tried in that order, so "Yes" becomes true,
// "10" a whole number, "2.5" a real one and "ten" stays text without its outer blanks.
GamebookValue typed_value(std::string_view typed) {
    std::string raw = text::strip(typed);
    const std::string folded = text::casefold(raw);
    if (folded == "yes" || folded == "true") return true;
    if (folded == "no" || folded == "false") return false;
    // The point alone decides which reader is used. "1e5" has none, goes to read_whole, is refused
    // at the "e" and so stays text, while "1.0e5" is a number.
    const auto number = raw.find('.') != std::string::npos ? read_real(raw) : read_whole(raw);
    if (number) return *number;
    return raw;
}

std::string value_text(const GamebookValue& value) {
    if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
    // Reals are written here so that they keep their point: 2.0 gives "2.0", which typed_value
    // reads as a real again, where "2" would come back whole.
    if (value.is_number_float()) return real_text(value.get<double>());
    // A whole number in decimal, text unchanged, null empty, the rest compact.
    return json_text(value);
}

// Uppercases each letter that follows a non-letter or starts the text, and lowercases the others.
// Any non-letter starts a new word, so "give_item" becomes "Give_Item".
std::string title_case(std::string_view text) {
    std::string out;
    bool after_letter = false;
    // Works on code points and not bytes, so a letter outside ASCII is seen whole.
    for (char32_t c : text::decode(text)) {
        const bool letter = text::is_alpha(c);
        const std::string one = text::encode(c);
        out += letter ? (after_letter ? text::lower(one) : text::upper(one)) : one;
        after_letter = letter;
    }
    return out;
}

// Fills the form for a new condition when condition is null, else for the stored one. Names that
// the project does not hold leave the list on its first row.
ConditionForm condition_form(const GamebookProject& project, const GamebookCondition* condition) {
    ConditionForm form;
    form.variable = first_of(project.variables.size());
    form.item = first_of(project.items.size());
    form.passage = first_of(project.passages.size());
    if (!condition) return form;

    // A kind that is not in the table gives -1, which max turns into the first kind.
    form.kind = std::max(position_of(CONDITION_KINDS, condition->kind), 0);
    if (!condition->variable.empty())
        if (int at = position_of_name(project.variables, condition->variable); at >= 0) form.variable = at;
    if (int at = position_of(OPERATORS, condition->operator_); at >= 0) form.operator_ = at;
    form.value = value_text(condition->value);
    if (!condition->item.empty())
        if (int at = position_of_name(project.items, condition->item); at >= 0) form.item = at;
    if (!condition->passage.empty()) {
        // The form needs the row and not the passage, so the id is looked for by position; an id
        // that no passage has leaves the default row.
        for (std::size_t i = 0; i < project.passages.size(); ++i) {
            if (project.passages[i].id == condition->passage) {
                form.passage = static_cast<int>(i);
                break;
            }
        }
    }
    if (!condition->dice.empty()) form.dice = condition->dice;
    form.dice_target = value_text(condition->target);
    return form;
}

// The reverse of condition_form: only the fields of the chosen kind are filled, and the others
// keep their defaults, so values left in the form's unused fields are not stored.
GamebookCondition condition_result(const GamebookProject& project, const ConditionForm& form) {
    // An operator position outside the table falls back to the first operator instead of failing.
    auto word = [&] {
        return std::string(holds(OPERATORS, form.operator_) ? OPERATORS[form.operator_] : OPERATORS[0]);
    };
    switch (form.kind) {
        case 0:
            if (!holds(project.variables, form.variable)) throw ValueError("Create or choose a variable.");
            return {.variable = project.variables[form.variable].name,
                    .operator_ = word(),
                    .value = typed_value(form.value),
                    .kind = "variable"};
        case 1:
            if (!holds(project.items, form.item)) throw ValueError("Create or choose an inventory item.");
            return {.kind = "has_item", .item = project.items[form.item].name};
        case 2:
        case 3: {
            if (!holds(project.passages, form.passage)) throw ValueError("Choose a passage.");
            const GamebookPassage& chosen = project.passages[form.passage];
            // A stored title with blanks around it is never found by title.
            const GamebookPassage* found = project.passage_by_title(chosen.title);
            // Stores the id and not the title, so a later change of title does not break the
            // condition.
            return {.kind = form.kind == 2 ? "visited" : "not_visited", .passage = found ? found->id : chosen.id};
        }
        // Every kind that is not 0 to 3 is treated as a dice condition. Here only an empty
        // expression is refused; the rest of its text is stored as typed, without outer blanks.
        default: {
            std::string dice = text::strip(form.dice);
            if (dice.empty()) throw ValueError("Enter a dice expression such as 1d6.");
            return {.operator_ = word(),
                    .kind = "dice",
                    .dice = std::move(dice),
                    .target = typed_value(form.dice_target)};
        }
    }
}

EffectForm effect_form(const GamebookProject& project, const GamebookEffect* effect) {
    EffectForm form;
    form.variable = first_of(project.variables.size());
    form.item = first_of(project.items.size());
    if (!effect) return form;

    // Any kind besides the two item kinds is shown as a variable effect, the same default that
    // effect_result uses.
    form.kind = effect->kind == "give_item" ? 1 : effect->kind == "remove_item" ? 2 : 0;
    if (!effect->variable.empty())
        if (int at = position_of_name(project.variables, effect->variable); at >= 0) form.variable = at;
    // Stored operations are folded and the labels are compared exactly, so the stored word is
    // title-cased first: "add" is looked up as "Add". effect_result folds the label again on the
    // way back.
    if (int at = position_of(EFFECT_OPS, title_case(effect->operation)); at >= 0) form.operation = at;
    form.value = value_text(effect->value);
    if (!effect->item.empty())
        if (int at = position_of_name(project.items, effect->item); at >= 0) form.item = at;
    return form;
}

// Takes plain name lists and not a project; form.variable and form.item are positions in these
// lists, so they must be in the order that the form was filled from.
GamebookEffect effect_result(const EffectForm& form, const std::vector<std::string>& variables,
                             const std::vector<std::string>& items) {
    if (form.kind == 1 || form.kind == 2) {
        if (!holds(items, form.item)) throw ValueError("Create or choose an inventory item.");
        std::string kind(EFFECT_KINDS[form.kind]);
        // An item effect repeats its kind as its operation and leaves the variable fields at their
        // defaults.
        return {.operation = kind, .kind = kind, .item = items[form.item]};
    }
    if (!holds(variables, form.variable)) throw ValueError("Create or choose a variable.");
    const std::string_view label = holds(EFFECT_OPS, form.operation) ? EFFECT_OPS[form.operation] : EFFECT_OPS[0];
    return {.operation = text::casefold(label),
            .variable = variables[form.variable],
            .value = typed_value(form.value),
            .kind = "variable"};
}

std::string condition_row(const GamebookProject& project, const GamebookCondition& condition, LogicHost host) {
    const bool passage_host = host == LogicHost::passage;
    // A condition keeps the passage's id, so the title is looked up each time the row is worded,
    // and a deleted passage still gets a row.
    auto passage_title = [&] {
        const GamebookPassage* found = project.passage(condition.passage);
        return found ? found->title : std::string("missing passage");
    };
    if (condition.kind == "has_item") return (passage_host ? "Has item: " : "Requires item: ") + condition.item;
    if (condition.kind == "visited") return "Visited: " + passage_title();
    if (condition.kind == "not_visited") return "Not visited: " + passage_title();
    if (condition.kind == "dice")
        return (passage_host ? "Dice " : "Dice: ") + condition.dice + " " + condition.operator_ + " " +
               value_text(condition.target);
    // Reached by variable conditions and by any kind not named above.
    return condition.variable + " " + condition.operator_ + " " + value_text(condition.value);
}

std::string effect_row(const GamebookEffect& effect, LogicHost host) {
    const bool passage_host = host == LogicHost::passage;
    if (effect.kind == "give_item") return (passage_host ? "Give item: " : "Give: ") + effect.item;
    if (effect.kind == "remove_item") return (passage_host ? "Remove item: " : "Remove: ") + effect.item;
    return title_case(effect.operation) + " " + effect.variable + " " + value_text(effect.value);
}

// Fills the form for an existing passage, or gives defaults with the first passage as destination
// when passage is null.
PassageForm passage_form(const GamebookProject& project, const GamebookPassage* passage) {
    PassageForm form;
    form.destination = first_of(project.passages.size());
    if (!passage) return form;
    form.title = passage->title;
    form.text = passage->text;
    form.passage_type = std::max(position_of(PASSAGE_TYPE_VALUES, passage->passage_type), 0);
    form.ending = std::max(position_of(ENDING_VALUES, passage->ending), 0);
    // With no stored destination the form keeps the first passage selected.
    if (passage->automatic_target.empty()) return form;
    const GamebookPassage* target = project.passage(passage->automatic_target);
    // The id leads to no passage, so no row is selected and the id is kept aside; passage_values
    // stores it again unless another destination is chosen.
    if (!target) {
        form.destination = -1;
        form.missing_target = passage->automatic_target;
    } else {
        for (std::size_t i = 0; i < project.passages.size(); ++i) {
            // Matches by title regardless of case, so if two passages share a title the first of
            // them is the row selected.
            if (text::equals_casefold(project.passages[i].title, target->title)) {
                form.destination = static_cast<int>(i);
                break;
            }
        }
    }
    return form;
}

// Checks and gathers what the form holds. The title loses its outer blanks and must not be empty,
// while the passage text is kept exactly as typed.
PassageValues passage_values(const GamebookProject& project, const PassageForm& form,
                             const std::vector<GamebookCondition>& conditions,
                             const std::vector<GamebookEffect>& effects) {
    PassageValues values{.title = text::strip(form.title), .text = form.text};
    if (values.title.empty()) throw ValueError("Enter a passage title.");
    values.passage_type =
        std::string(PASSAGE_TYPE_VALUES[holds(PASSAGE_TYPE_VALUES, form.passage_type) ? form.passage_type : 0]);
    // Only an automatic passage gets a destination; for the other types the form's destination is
    // ignored and no target is stored.
    if (values.passage_type == "automatic") {
        // A selected row wins over a kept missing target, and the error is raised only when there
        // is neither.
        if (holds(project.passages, form.destination)) {
            const GamebookPassage& chosen = project.passages[form.destination];
            // A stored title with blanks around it is never found by title.
            const GamebookPassage* found = project.passage_by_title(chosen.title);
            values.automatic_target = found ? found->id : chosen.id;
        } else if (!form.missing_target.empty()) {
            values.automatic_target = form.missing_target;
        } else {
            throw ValueError("Choose a destination for the automatic passage.");
        }
    }
    values.ending = std::string(ENDING_VALUES[holds(ENDING_VALUES, form.ending) ? form.ending : 0]);
    values.conditions = conditions;
    values.effects = effects;
    return values;
}

// Gives a path relative to the project when the chosen file lies below its root, else returns it
// unchanged. With root "/books/tale", "/books/tale/css/a.css" becomes "css/a.css".
std::string stylesheet_path(std::string_view project_root, std::string_view chosen) {
    auto components = [](std::string_view text) {
        std::vector<std::string> parts;
        // Comparing whole components keeps "/books/tales/a.css" from counting as inside
        // "/books/tale". Empty parts, as a trailing slash leaves, and "." are dropped so that they
        // do not spoil the match.
        for (const std::filesystem::path& part : std::filesystem::path(text))
            if (!part.empty() && part != ".") parts.push_back(part.string());
        return parts;
    };
    const std::vector<std::string> root = components(project_root);
    const std::vector<std::string> file = components(chosen);
    // The size check comes before std::equal, which would otherwise read past the end of a shorter
    // file path; it also leaves a path equal to the root unchanged.
    if (root.empty() || file.size() <= root.size() || !std::equal(root.begin(), root.end(), file.begin()))
        return std::string(chosen);
    std::string relative;
    // Joined with a forward slash on every platform, so the stored path does not depend on where
    // it was chosen.
    for (std::size_t i = root.size(); i < file.size(); ++i) relative += (relative.empty() ? "" : "/") + file[i];
    return relative;
}

namespace {

// Whether a stored yes-or-no starting value holds anything: files written by
// hand may keep a number or a text there.
bool holds_something(const GamebookValue& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number_integer()) return value.get<std::int64_t>() != 0;
    if (value.is_number_float()) return value.get<double>() != 0.0;
    if (value.is_string()) return !value.get<std::string>().empty();
    if (value.is_null()) return false;
    // What remains is a list or an object, which counts as something when it has any element.
    return !value.empty();
}

// No limit shows as an empty field, and optional_number turns an empty field back into no limit.
std::string limit_text(const GamebookValue& limit) { return limit.is_null() ? std::string() : value_text(limit); }

// a > b for two numbers, whole or real; two whole numbers compare exactly.
bool greater(const GamebookValue& a, const GamebookValue& b) {
    // Whole numbers are not sent through floating point, where neighbours such as 9007199254740992
    // and 9007199254740993 can become equal as doubles.
    if (a.is_number_integer() && b.is_number_integer()) return a.get<std::int64_t>() > b.get<std::int64_t>();
    return a.get<long double>() > b.get<long double>();
}

// Each record of the project that can name a variable or an item, passages'
// own first, then each choice's: conditions, then effects.
template <class Project, class Visit>
void each_logic_record(Project& project, Visit visit) {
    for (auto& passage : project.passages) {
        for (auto& condition : passage.conditions) visit(condition.variable, condition.item);
        for (auto& effect : passage.effects) visit(effect.variable, effect.item);
        for (auto& choice : passage.choices) {
            for (auto& condition : choice.conditions) visit(condition.variable, condition.item);
            for (auto& effect : choice.effects) visit(effect.variable, effect.item);
        }
    }
}

// Works for a passage or a choice, as both hold conditions and effects; a passage's choices are
// not looked into.
template <class Logic>
bool names_variable(const Logic& logic, std::string_view name) {
    for (const auto& c : logic.conditions)
        if (c.variable == name) return true;
    for (const auto& e : logic.effects)
        if (e.variable == name) return true;
    return false;
}

// Throws message when another record already has the name, compared without regard to case.
template <class Records>
void check_name(const Records& records, std::string_view name, std::optional<std::size_t> editing,
                const char* message) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        // The record being edited is passed over, so it can keep its name or change only the case
        // of it.
        if (editing && *editing == i) continue;
        if (text::equals_casefold(records[i].name, name)) throw ValueError(message);
    }
}

}  // namespace

VariableForm variable_form(const GamebookVariable* variable) {
    VariableForm form;
    if (!variable) return form;
    form.name = variable->name;
    form.kind = std::max(position_of(VARIABLE_KINDS, variable->kind), 0);
    // A flag is shown as a word that typed_value also understands, whatever kind of value the file
    // holds: a stored 0 shows as "no" and a stored 1 as "yes".
    form.initial = variable->kind == "boolean" ? (holds_something(variable->initial) ? "yes" : "no")
                                               : value_text(variable->initial);
    form.visible = variable->visible;
    form.minimum = limit_text(variable->minimum);
    form.maximum = limit_text(variable->maximum);
    return form;
}

// An empty or blank field gives null, meaning no number was set; a caller that needs one has to
// check for null, as variable_result does for the starting value.
GamebookValue optional_number(std::string_view raw, std::string_view field) {
    const std::string trimmed = text::strip(raw);
    if (trimmed.empty()) return nullptr;
    // typed_value also reads the flag words, and leaves what is no number
    // as text: both are refused here.
    GamebookValue number = typed_value(trimmed);
    if (!number.is_number()) throw ValueError("Enter a number for the " + std::string(field) + ", such as 10 or 2.5.");
    return number;
}

// Builds a variable from the form and throws at the first problem met. It does not look at other
// variables; check_variable_name does that.
GamebookVariable variable_result(const VariableForm& form) {
    GamebookVariable variable{.name = text::strip(form.name)};
    if (variable.name.empty()) throw ValueError("Enter a variable name.");
    variable.kind = std::string(VARIABLE_KINDS[holds(VARIABLE_KINDS, form.kind) ? form.kind : 0]);
    const std::string raw = text::strip(form.initial);
    if (variable.kind == "number") {
        // Unlike the two limits, the starting value may not be left empty, so null is refused
        // right after.
        variable.initial = optional_number(raw, "starting value");
        if (variable.initial.is_null())
            throw ValueError("Enter a number for the starting value, such as 10 or 2.5.");
        variable.minimum = optional_number(form.minimum, "minimum value");
        variable.maximum = optional_number(form.maximum, "maximum value");
        // The limits are compared with each other first. With minimum 10, maximum 5 and start 7,
        // the message then names the limits and not the starting value, which no choice could
        // satisfy.
        if (!variable.minimum.is_null() && !variable.maximum.is_null() && greater(variable.minimum, variable.maximum))
            throw ValueError("Minimum cannot be greater than maximum.");
        // The page holds a number to its limits after every change: a start
        // outside them would show a value the story can never reach again.
        if (!variable.minimum.is_null() && greater(variable.minimum, variable.initial))
            throw ValueError("The starting value cannot be less than the minimum (" + value_text(variable.minimum) +
                             ").");
        if (!variable.maximum.is_null() && greater(variable.initial, variable.maximum))
            throw ValueError("The starting value cannot be greater than the maximum (" +
                             value_text(variable.maximum) + ").");
    } else if (variable.kind == "boolean") {
        // Anything that is not one of the true words, an empty field included, starts the variable
        // as false.
        variable.initial = position_of(TRUE_WORDS, text::casefold(raw)) >= 0;
    } else {
        variable.initial = raw;
    }
    variable.visible = form.visible;
    return variable;
}

// Only the name is stripped and required; the description is kept as typed and may be empty.
GamebookItem item_result(std::string_view name, std::string_view description, bool start_with) {
    GamebookItem item{.name = text::strip(name), .description = std::string(description), .start_with = start_with};
    if (item.name.empty()) throw ValueError("Enter an item name.");
    return item;
}

std::string variable_row(const GamebookVariable& variable) {
    return variable.name + ", " + variable.kind + ", starts " + value_text(variable.initial);
}

std::string item_row(const GamebookItem& item) {
    return item.start_with ? item.name + ", starts in inventory" : item.name;
}

// Rewrites the name in conditions and effects and returns how many were changed. The variable's
// own entry in project.variables is not touched, so the caller has to rename that as well.
std::size_t rename_variable(GamebookProject& project, std::string_view from, std::string_view to) {
    std::size_t rewritten = 0;
    each_logic_record(project, [&](std::string& variable, std::string&) {
        // Compared exactly, unlike the duplicate check, so a reference that differs in case is
        // left alone and not counted.
        if (variable != from) return;
        variable = std::string(to);
        ++rewritten;
    });
    return rewritten;
}

// The same walk as rename_variable on the item fields; again the entry in project.items is left to
// the caller.
std::size_t rename_item(GamebookProject& project, std::string_view from, std::string_view to) {
    std::size_t rewritten = 0;
    each_logic_record(project, [&](std::string&, std::string& item) {
        if (item != from) return;
        item = std::string(to);
        ++rewritten;
    });
    return rewritten;
}

// Counts the passages and choices that name the variable, not each mention. A passage with two
// conditions on it counts once, and two of its choices that also name it bring the total to 3.
std::size_t variable_use_count(const GamebookProject& project, std::string_view name) {
    std::size_t uses = 0;
    for (const GamebookPassage& passage : project.passages) {
        if (names_variable(passage, name)) ++uses;
        for (const GamebookChoice& choice : passage.choices)
            if (names_variable(choice, name)) ++uses;
    }
    return uses;
}

bool item_in_use(const GamebookProject& project, std::string_view name) {
    bool used = false;
    // The walk has no early end, so a found use is carried along through the remaining records.
    each_logic_record(project, [&](const std::string&, const std::string& item) { used = used || item == name; });
    return used;
}

// editing is the position of the variable being changed, or nothing when a new one is added.
void check_variable_name(const GamebookProject& project, std::string_view name, std::optional<std::size_t> editing) {
    check_name(project.variables, name, editing, "A variable with that name already exists.");
}

void check_item_name(const GamebookProject& project, std::string_view name, std::optional<std::size_t> editing) {
    check_name(project.items, name, editing, "An item with that name already exists.");
}

}  // namespace quill::creator_ui::gamebook

namespace quill::creator_ui::gamebook {
namespace {

// The wide type holds any sum of 64-bit weights without overflow. A negative weight counts as
// zero, so 60, -10 and 30 total 90.
__int128 total_of(const std::vector<RandomOutcome>& outcomes) {
    __int128 total = 0;
    for (const RandomOutcome& outcome : outcomes) total += std::max<std::int64_t>(outcome.weight, 0);
    return total;
}

}  // namespace

// Lets rows and summaries be worded even when an outcome's passage is gone from the project.
std::string title_or_missing(const GamebookProject& project, const std::string& passage_id) {
    const GamebookPassage* found = project.passage(passage_id);
    return found ? found->shown_title() : std::string("Missing passage");
}

std::string random_total(const std::vector<RandomOutcome>& outcomes) { return decimal(total_of(outcomes)); }

// Requires at least one outcome and a total of exactly 100. Both choice_result and random_choice
// call it before they store outcomes, and the message carries the current total so the user can
// see how far off it is.
void check_random_outcomes(const std::vector<RandomOutcome>& outcomes) {
    if (outcomes.empty()) throw ValueError("Add at least one random destination.");
    const __int128 total = total_of(outcomes);
    if (total != 100)
        throw ValueError("Random destination percentages must total 100. They currently total " + decimal(total) +
                         ".");
}

std::string random_outcome_row(const GamebookProject& project, const RandomOutcome& outcome) {
    return title_or_missing(project, outcome.target) + " \u2014 " + std::to_string(outcome.weight) + " percent";
}

std::string random_summary(const GamebookProject& project, const std::vector<RandomOutcome>& outcomes) {
    if (outcomes.empty()) return "No random destinations added yet.";
    std::string summary = "Random destinations: ";
    // The separator goes before each outcome except the first, giving a text such as "Random
    // destinations: Cave 40%; Forest 60%".
    for (std::size_t i = 0; i < outcomes.size(); ++i)
        summary += (i ? "; " : "") + title_or_missing(project, outcomes[i].target) + " " +
                   std::to_string(outcomes[i].weight) + "%";
    return summary;
}

// Returns null for a position outside the project. The result can point into project.passages, so
// it must not be kept once that vector changes.
const GamebookPassage* chosen_passage(const GamebookProject& project, int position) {
    if (!holds(project.passages, position)) return nullptr;
    const GamebookPassage& at = project.passages[static_cast<std::size_t>(position)];
    const GamebookPassage* found = project.passage_by_title(at.title);
    return found ? found : &at;
}

// Gives the row of the first passage whose title matches that of the passage with this id, or -1
// when the id is unknown. With a shared title the row may belong to an earlier passage.
int title_position(const GamebookProject& project, std::string_view passage_id) {
    const GamebookPassage* passage = project.passage(passage_id);
    if (!passage) return -1;
    for (std::size_t i = 0; i < project.passages.size(); ++i)
        if (text::equals_casefold(project.passages[i].title, passage->title)) return static_cast<int>(i);
    return -1;
}

ChoiceForm choice_form(const GamebookProject& project, const GamebookChoice* choice) {
    ChoiceForm form{.target = first_of(project.passages.size())};
    if (!choice) return form;
    form.text = choice->text;
    // Modes are 0 for a single destination, 1 for returning and 2 for random. Returning wins when
    // a stored choice has random outcomes as well.
    form.mode = choice->return_previous ? 1 : !choice->random_outcomes.empty() ? 2 : 0;
    if (!choice->target.empty()) {
        const int at = title_position(project, choice->target);
        form.target = at;
        // Keeps the id of a destination that is gone, so choice_result can store it again if no
        // other row is selected.
        if (at < 0) form.missing_target = choice->target;
    }
    form.once = choice->once_only;
    form.replacement_text = choice->replacement_text;
    if (!choice->replacement_target.empty())
        if (int at = title_position(project, choice->replacement_target); at >= 0) form.replacement = at + 1;
    return form;
}

// Stores only what the chosen mode uses: a target in mode 0, random outcomes in mode 2 and neither
// in mode 1. Outcomes passed along in another mode are neither checked nor kept.
GamebookChoice choice_result(const GamebookProject& project, const ChoiceForm& form,
                             const std::vector<GamebookCondition>& conditions,
                             const std::vector<GamebookEffect>& effects,
                             const std::vector<RandomOutcome>& random_outcomes) {
    GamebookChoice choice{.text = text::strip(form.text)};
    if (choice.text.empty()) throw ValueError("Enter choice text.");
    choice.return_previous = form.mode == 1;
    if (form.mode == 0) {
        // By position: the list shows the passages in project order.
        if (holds(project.passages, form.target))
            choice.target = project.passages[static_cast<std::size_t>(form.target)].id;
        else if (!form.missing_target.empty())
            choice.target = form.missing_target;
        else
            throw ValueError("Choose a single destination passage.");
    } else if (form.mode == 2) {
        check_random_outcomes(random_outcomes);
        choice.random_outcomes = random_outcomes;
    }
    choice.conditions = conditions;
    choice.effects = effects;
    choice.once_only = form.once;
    choice.replacement_text = text::strip(form.replacement_text);
    // 0 or less means no replacement, and a row beyond the passages gives null from chosen_passage
    // and likewise leaves the target unset.
    if (form.replacement > 0)
        if (const GamebookPassage* replacement = chosen_passage(project, form.replacement - 1))
            choice.replacement_target = replacement->id;
    return choice;
}

// A shorter way to a random choice, with the same text and percentage checks as choice_result;
// conditions, effects and the other settings stay at their defaults.
GamebookChoice random_choice(std::string_view text, const std::vector<RandomOutcome>& outcomes) {
    GamebookChoice choice{.text = text::strip(text)};
    if (choice.text.empty()) throw ValueError("Enter choice text.");
    check_random_outcomes(outcomes);
    choice.random_outcomes = outcomes;
    return choice;
}

}  // namespace quill::creator_ui::gamebook
