/*
 * Looks through a gamebook project without changing it and returns the findings as plain records.
 * analyse_gamebook builds a short-lived Analysis, whose constructor indexes passage ids and
 * case-folded names; run() then appends to one list the book-wide findings, the number field
 * problems, those of each passage with its choices, and last the passages the start does not lead
 * to. pathway_report is separate and counts links instead of judging them. Both use
 * first_passages, whose entries point into the project, so the project must stay alive and
 * unchanged meanwhile.
 */
#include "creator_ui/gamebook/health.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "creator_ui/gamebook/dialog_logic.h"
#include "util/json_file.h"
#include "util/regex.h"
#include "util/text.h"

namespace quill::creator_ui::gamebook {

namespace {

// Digits are 0 to 9 only and white space is Unicode's, spelt out: the reader
// page rolls nothing else, so a dice text that passed here in other digits or
// spaces would always roll 0 there.
#define WS R"([\t\n\v\f\r \x{85}\x{a0}\x{1680}\x{2000}-\x{200a}\x{2028}\x{2029}\x{202f}\x{205f}\x{3000}]*)"
const Regex& dice_pattern() {
    // The anchors make the whole text count. "2d8 + 1" gives 2, 8, + and 1, and IGNORECASE lets
    // "2D8" through; "d6" fails for want of a count, "2 d6" for the space before the d, and "1d6+"
    // because a sign needs digits after it.
    static const Regex compiled("^" WS "([0-9]+)d([0-9]+)(?:" WS "([+-])" WS "([0-9]+))?" WS R"(\z)", Regex::IGNORECASE);
    return compiled;
}
#undef WS

// Of passages sharing an id, the first, as GamebookProject::passage finds it:
// looked up once per link, a scan of the list would make a large book's
// checks quadratic.
using FirstPassages = std::unordered_map<std::string_view, const GamebookPassage*>;
// The keys are views of the passages' own id strings, so the map holds only while the project's
// list is neither changed nor destroyed.
FirstPassages first_passages(const GamebookProject& project) {
    FirstPassages first;
    first.reserve(project.passages.size());
    // try_emplace leaves an existing entry alone, which keeps the first of two passages with one
    // id; assigning would keep the last.
    for (const GamebookPassage& p : project.passages) first.try_emplace(p.id, &p);
    return first;
}

bool valid_dice(const std::string& dice) {
    return text::is_valid_utf8(dice) && dice_pattern().matches(dice);
}

// Good for one run() only, as that hands the list of issues away. The check functions all append
// through add(), so the order of their calls is the order of the findings.
class Analysis {
public:
    explicit Analysis(const GamebookProject& project) : _project(project), _first(first_passages(project)) {
        // Ids must match exactly, while variable and item names are folded: a condition on "gold"
        // finds the variable "Gold". A lookup in either name set has to fold its argument the same
        // way.
        for (const GamebookPassage& p : project.passages) _ids.insert(p.id);
        for (const GamebookVariable& v : project.variables) _variable_names.insert(text::casefold(v.name));
        for (const GamebookItem& i : project.items) _item_names.insert(text::casefold(i.name));
    }

    std::vector<GamebookIssue> run() {
        // An empty book ends here with one error; going on would only add a missing start and a
        // missing ending.
        if (_project.passages.empty()) return {{"Error", "The gamebook contains no passages."}};
        if (!known(_project.start_passage)) add("Error", "The starting passage is missing.");
        const bool any_ending = std::any_of(_project.passages.begin(), _project.passages.end(),
                                            [](const GamebookPassage& p) { return !p.ending.empty(); });
        if (!any_ending) add("Warning", "The gamebook has no ending passage.");
        for (const std::string& problem : _project.stored_kind_problems) add("Warning", problem);
        // A number field holding no number shows as "abc" on the page and
        // turns every sum into "NaN": the book could not be played through.
        for (const GamebookIssue& problem : number_field_problems(_project)) _issues.push_back(problem);

        for (const GamebookPassage& p : _project.passages) {
            check_passage(p);
            const std::string context = "Passage " + p.shown_title();
            for (const GamebookCondition& c : p.conditions) check_condition(c, context, p.id);
            for (const GamebookEffect& e : p.effects) check_effect(e, context, p.id);
            for (const GamebookChoice& choice : p.choices) {
                const std::string choice_context = "Choice '" + choice.text + "' in " + p.shown_title();
                check_choice(choice, choice_context, p.id);
                for (const GamebookCondition& c : choice.conditions) check_condition(c, choice_context, p.id);
                for (const GamebookEffect& e : choice.effects) check_effect(e, choice_context, p.id);
            }
        }

        // If the starting passage does not exist this set is empty, and each passage is warned
        // about besides the error above. The test goes by id, so a second passage sharing the id
        // of a reachable one gets no warning.
        const std::set<std::string> reachable = walk();
        for (const GamebookPassage& p : _project.passages)
            if (!reachable.contains(p.id)) add("Warning", p.shown_title() + " cannot be reached from the beginning.", p.id);
        // A member is not moved from implicitly on return, so the move is spelt out to avoid a
        // copy.
        return std::move(_issues);
    }

private:
    bool known(const std::string& id) const { return _ids.contains(id); }

    void add(const char* severity, std::string message, const std::string& passage_id = {}) {
        _issues.push_back({severity, std::move(message), passage_id});
    }

    void check_passage(const GamebookPassage& p) {
        const std::string title = p.shown_title();
        if (text::strip(p.title).empty())
            add("Warning", "A passage has no title; it is listed as " + title + ".", p.id);
        if (text::strip(p.text).empty()) add("Warning", title + " has no text.", p.id);
        // For an automatic passage only the target matters here. Other passages need at least one
        // of the two: an ending without choices passes, and so do choices without an ending.
        if (p.passage_type == "automatic") {
            if (!known(p.automatic_target))
                add("Error", "Automatic passage " + title + " points to a missing passage.", p.id);
        } else if (p.ending.empty() && p.choices.empty()) {
            add("Warning", title + " has no choices or ending.", p.id);
        }
    }

    // A number variable's values are compared and counted as numbers on the page.
    void check_choice(const GamebookChoice& choice, const std::string& context, const std::string& passage_id) {
        // At most one of these two errors is given per choice. The plain target is not looked up
        // for a choice that has random outcomes or returns to the previous passage.
        if (!choice.has_destination())
            add("Error", context + " has no destination.", passage_id);
        else if (choice.random_outcomes.empty() && !choice.return_previous && !known(choice.target))
            add("Error", context + " points to a missing passage.", passage_id);
        if (!choice.replacement_target.empty() && !known(choice.replacement_target))
            add("Error", context + " has a replacement pointing to a missing passage.", passage_id);
        if (!choice.replacement_text.empty() && !choice.once_only)
            add("Warning", context + " has replacement text but is not once-only.", passage_id);
        // Two weights near the top of the 64-bit range would overflow a 64-bit sum; 128 bits hold
        // the exact total.
        __int128 total = 0;
        for (const RandomOutcome& outcome : choice.random_outcomes) {
            if (!known(outcome.target))
                add("Error", context + " has a random outcome pointing to a missing passage.", passage_id);
            // A negative weight counts as 0 and cannot offset the others: 60, -10 and 50 total
            // 110, not 100.
            total += std::max<std::int64_t>(outcome.weight, 0);
        }
        if (choice.random_outcomes.empty()) return;
        // No weight was added as less than 0, so this means that none is positive. Weights of 30,
        // 30 and 30 get the warning below instead, with a total of 90.
        if (total <= 0)
            add("Error", context + " has random outcomes with no positive percentages.", passage_id);
        else if (total != 100)
            add("Warning", context + " random outcome percentages total " + decimal(total) + ", not 100.", passage_id);
    }

    // Tests whether the names, ids and dice text can be used; the values compared with are left to
    // number_field_problems. A kind not listed here yields no finding.
    void check_condition(const GamebookCondition& c, const std::string& context, const std::string& passage_id) {
        if (c.kind == "variable") {
            if (!_variable_names.contains(text::casefold(c.variable)))
                add("Error", context + " uses undeclared variable " + c.variable + ".", passage_id);
        } else if (c.kind == "has_item") {
            if (!_item_names.contains(text::casefold(c.item)))
                add("Error", context + " requires unknown item " + c.item + ".", passage_id);
        } else if (c.kind == "visited" || c.kind == "not_visited") {
            if (!known(c.passage)) add("Error", context + " refers to a missing visited-state passage.", passage_id);
        } else if (c.kind == "dice") {
            if (!valid_dice(c.dice))
                add("Error",
                    context + " has invalid dice expression '" + c.dice + "'. Use forms such as 1d6 or 2d8+1.",
                    passage_id);
        }
    }

    // As with conditions, the value is left to number_field_problems and other kinds pass without
    // a finding.
    void check_effect(const GamebookEffect& e, const std::string& context, const std::string& passage_id) {
        if (e.kind == "variable") {
            if (!_variable_names.contains(text::casefold(e.variable)))
                add("Error", context + " changes undeclared variable " + e.variable + ".", passage_id);
        } else if (e.kind == "give_item" || e.kind == "remove_item") {
            if (!_item_names.contains(text::casefold(e.item)))
                add("Error", context + " refers to unknown item " + e.item + ".", passage_id);
        }
    }

    // Last in, first out; of passages sharing an id only the first one's links are followed.
    std::set<std::string> walk() const {
        std::set<std::string> reachable;
        // An id may wait here several times, as links are pushed without a look at reachable; the
        // repeats are dropped when popped.
        std::vector<std::string> pending{_project.start_passage};
        while (!pending.empty()) {
            const std::string id = std::move(pending.back());
            pending.pop_back();
            // The first test ends loops such as A to B and back to A; the second keeps the ids of
            // broken links out of the result.
            if (reachable.contains(id) || !known(id)) continue;
            reachable.insert(id);
            const auto found = _first.find(id);
            if (found == _first.end()) continue;
            const GamebookPassage* p = found->second;
            if (!p->automatic_target.empty()) pending.push_back(p->automatic_target);
            for (const GamebookChoice& choice : p->choices)
                for (const std::string& d : choice.destination_ids()) pending.push_back(d);
        }
        return reachable;
    }

    const GamebookProject& _project;
    const FirstPassages _first;
    std::set<std::string> _ids;
    std::set<std::string> _variable_names;
    std::set<std::string> _item_names;
    std::vector<GamebookIssue> _issues;
};

}  // namespace

// Goes over the variables first, because the tests on conditions and effects need the full set of
// number variables, then over the passages in order.
std::vector<GamebookIssue> number_field_problems(const GamebookProject& project) {
    std::vector<GamebookIssue> problems;
    // A text holding a number is read as that number, on the page and in the dialogs.
    const auto is_number = [](const GamebookValue& value) {
        return value.is_number() ||
               (value.is_string() && typed_value(value.get_ref<const std::string&>()).is_number());
    };
    std::set<std::string> numbers;
    for (const GamebookVariable& v : project.variables) {
        if (v.kind != "number") continue;
        numbers.insert(text::casefold(v.name));
        const std::pair<const char*, const GamebookValue*> values[] = {
            {"starting value", &v.initial}, {"minimum", &v.minimum}, {"maximum", &v.maximum}};
        for (const auto& [what, value] : values) {
            // The string_view makes this compare characters; two plain pointers would compare
            // addresses.
            const bool limit = std::string_view(what) != "starting value";
            // A limit that is null or an empty text means no limit. The starting value has no such
            // exemption, so a null there is reported.
            if (limit && (value->is_null() || (value->is_string() && value->get_ref<const std::string&>().empty())))
                continue;
            if (!is_number(*value))
                problems.push_back({"Error", "Number variable " + v.name + " has the " + what + " " +
                                                 dump_json(*value, -1) + ", which is not a number."});
        }
    }
    // An undeclared name is not in the set and draws nothing here; check_condition and
    // check_effect report it. Where a name is declared twice, one declaration of kind "number" is
    // enough.
    const auto on_number = [&](const std::string& variable) { return numbers.contains(text::casefold(variable)); };
    const auto check_conditions = [&](const std::vector<GamebookCondition>& conditions, const std::string& context,
                                      const std::string& passage_id) {
        for (const GamebookCondition& c : conditions) {
            if (c.kind == "variable" && on_number(c.variable) && c.operator_ != "contains" && !c.value.is_null() &&
                !is_number(c.value))
                problems.push_back({"Error", context + ": the condition on " + c.variable + " compares with " +
                                                 dump_json(c.value, -1) + ", which is not a number.",
                                    passage_id});
            // Unlike the value of a variable condition above, a null target is reported.
            if (c.kind == "dice" && !is_number(c.target))
                problems.push_back({"Error", context + ": the dice condition has the target " +
                                                 dump_json(c.target, -1) + ", which is not a number.",
                                    passage_id});
        }
    };
    const auto check_effects = [&](const std::vector<GamebookEffect>& effects, const std::string& context,
                                   const std::string& passage_id) {
        for (const GamebookEffect& e : effects) {
            const bool arithmetic = e.operation == "set" || e.operation == "increase" || e.operation == "decrease";
            // The page counts an empty value as 0 when it adds or takes away.
            const bool empty_counts = e.value.is_null() && e.operation != "set";
            // An increase by null passes, while a set to null and an increase by the text "abc"
            // are reported. Operations other than the three named are not tested.
            if (e.kind == "variable" && arithmetic && on_number(e.variable) && !empty_counts && !is_number(e.value))
                problems.push_back({"Error", context + ": the effect on " + e.variable + " has the value " +
                                                 dump_json(e.value, -1) + ", which is not a number.",
                                    passage_id});
        }
    };
    for (const GamebookPassage& p : project.passages) {
        const std::string context = "Passage " + p.shown_title();
        check_conditions(p.conditions, context, p.id);
        check_effects(p.effects, context, p.id);
        for (const GamebookChoice& choice : p.choices) {
            const std::string choice_context = "Choice '" + choice.text + "' in " + p.shown_title();
            check_conditions(choice.conditions, choice_context, p.id);
            check_effects(choice.effects, choice_context, p.id);
        }
    }
    return problems;
}

std::vector<GamebookIssue> analyse_gamebook(const GamebookProject& project) { return Analysis(project).run(); }

std::vector<GamebookIssue> pathway_report(const GamebookProject& project) {
    // Every passage's incoming links counted in one pass, as incoming_links
    // counts them: once per choice, once per automatic passage.
    std::unordered_map<std::string, std::size_t> incoming_count;
    for (const GamebookPassage& p : project.passages) {
        for (const GamebookChoice& choice : p.choices)
            for (const std::string& d : choice.destination_ids()) ++incoming_count[d];
        ++incoming_count[p.automatic_target];
    }
    const FirstPassages first = first_passages(project);
    std::vector<GamebookIssue> lines;
    lines.reserve(project.passages.size());
    for (const GamebookPassage& p : project.passages) {
        // find() leaves the map as it is for a passage without incoming links, which reads as 0.
        const auto counted = incoming_count.find(p.id);
        const std::size_t incoming = counted == incoming_count.end() ? 0 : counted->second;
        // Passages sharing an id all show the first one's outgoing count. at() cannot throw,
        // because first holds the id of each passage in the project.
        const std::size_t outgoing = GamebookProject::outgoing_links(*first.at(p.id)).size();
        std::size_t random = 0;
        // Outcomes are counted, not distinct passages: two outcomes with the same target add 2.
        for (const GamebookChoice& choice : p.choices) random += choice.random_outcomes.size();
        std::string message =
            p.shown_title() + ": " + std::to_string(incoming) + " incoming, " + std::to_string(outgoing) + " outgoing";
        if (random > 0) message += ", including " + std::to_string(random) + " random destination" + (random == 1 ? "" : "s");
        lines.push_back({"Pathways", std::move(message), p.id});
    }
    return lines;
}

std::string decimal(__int128 value) {
    // The loop below writes no digit for 0.
    if (value == 0) return "0";
    const bool negative = value < 0;
    std::string digits;
    while (value != 0) {
        // The remainder carries the sign of the value: -205 yields -5, 0 and -2, each negated to a
        // digit. Negating the value up front would overflow for the smallest __int128, which has
        // no positive counterpart.
        const int digit = static_cast<int>(value % 10);
        digits.push_back(static_cast<char>('0' + (negative ? -digit : digit)));
        value /= 10;
    }
    if (negative) digits.push_back('-');
    // Digits come lowest first: -205 has gathered "502-" by now, which reverses to "-205".
    std::reverse(digits.begin(), digits.end());
    return digits;
}

}  // namespace quill::creator_ui::gamebook
