/*
 * Finds custom directions in story source by matching each stripped line against three sentence
 * forms: a declaration, an opposite and an Understand sentence. extract_custom_directions gathers
 * these facts in one pass and then joins them into pairs; all_direction_names and
 * direction_opposites add those pairs to the standard tables. custom_direction_pair_lines repeats
 * the same line tests in the same order, so a change to the matching in one of the two belongs in
 * the other as well. Names are compared stripped and case-folded throughout.
 */
#include "creator_ui/inform/directions.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "util/regex.h"
#include "util/text.h"

namespace quill::creator_ui {
namespace {

// White space as the program's text rules count it: PCRE2's \s leaves out
// U+001C..U+001F, which strip removes.
#define QUILL_WS R"([\s\x{1c}-\x{1f}])"

// "The Hubward is a direction." captures "Hubward". The full stop must end the text, so callers
// strip the line first.
const Regex& declaration_sentence() {
    static const Regex re("The" QUILL_WS "+(.+?)" QUILL_WS "+is" QUILL_WS "+a direction\\.$", Regex::IGNORECASE);
    return re;
}

const Regex& opposite_sentence() {
    static const Regex re("The opposite of" QUILL_WS "+(.+?)" QUILL_WS "+is" QUILL_WS "+(.+?)\\.$", Regex::IGNORECASE);
    return re;
}

// For the line: Understand "hub" and "hw" as hubward. the first group holds both quoted words,
// which quoted_word then takes apart, and the second holds hubward.
const Regex& understand_sentence() {
    static const Regex re("Understand" QUILL_WS "+(.+?)" QUILL_WS "+as" QUILL_WS "+(.+?)\\.$", Regex::IGNORECASE);
    return re;
}

const Regex& quoted_word() {
    static const Regex re("\"([^\"]+)\"");
    return re;
}

#undef QUILL_WS

bool is_standard(std::string_view name) {
    return std::find(DIRECTIONS.begin(), DIRECTIONS.end(), name) != DIRECTIONS.end();
}

std::string folded_name(std::string_view group) { return text::casefold(text::strip(group)); }

}  // namespace

std::vector<CustomDirectionPair> extract_custom_directions(std::string_view source) {
    // Hashed look-ups, and the declarations' order kept beside them: a story
    // with thousands of directions must not take quadratic time.
    std::vector<std::pair<std::string, int>> declarations;
    // Pairs are formed after the loop, because an opposite or Understand sentence may stand before
    // the declaration it refers to.
    std::unordered_map<std::string, std::size_t> declared;
    std::unordered_map<std::string, std::string> opposites;
    std::unordered_map<std::string, std::vector<std::string>> aliases;

    // Matching needs valid UTF-8; repaired bytes cannot form any of the sentence words.
    const std::string subject = text::sanitize_utf8(source);
    int number = 0;
    for (const std::string& raw : text::split_lines(subject)) {
        ++number;
        const std::string line = text::strip(raw);
        if (auto m = declaration_sentence().match(line)) {
            std::string name = folded_name(m->group(1));
            // emplace fails for a repeated name, so the first declaration keeps its line number.
            // Standard names stay out of declared.
            if (!is_standard(name) && declared.emplace(name, declarations.size()).second)
                declarations.emplace_back(std::move(name), number);
        } else if (auto m = opposite_sentence().match(line)) {
            // A later sentence about the same direction replaces the earlier one, whereas aliases
            // accumulate.
            opposites[folded_name(m->group(1))] = folded_name(m->group(2));
        } else if (auto m = understand_sentence().match(line)) {
            std::vector<Match> words = quoted_word().find_all(m->group(1));
            if (words.empty()) continue;
            auto& list = aliases[folded_name(m->group(2))];
            for (const Match& word : words) list.emplace_back(word.group(1));
        }
    }

    auto joined_aliases = [&](const std::string& name) {
        auto it = aliases.find(name);
        return it == aliases.end() ? std::string() : text::join(it->second, ", ");
    };

    std::vector<CustomDirectionPair> pairs;
    std::set<std::pair<std::string, std::string>> reported;
    for (const auto& [name, line] : declarations) {
        auto it = opposites.find(name);
        if (it == opposites.end() || it->second.empty()) continue;
        const std::string& opposite = it->second;
        // A custom direction whose opposite is "north" forms no pair, as standard names are not in
        // declared.
        if (!declared.count(opposite)) continue;
        // The smaller name goes first, so both sides give the same key and a pair stated in both
        // directions is added once.
        auto key = std::minmax(name, opposite);
        if (!reported.emplace(key.first, key.second).second) continue;
        pairs.push_back({name, opposite, joined_aliases(name), joined_aliases(opposite), line});
    }
    return pairs;
}

// The names in pair must already be folded, as they are compared with folded text. An opposite
// sentence counts by its subject alone: "The opposite of up is hubward." is not a line of the
// hubward and rimward pair.
std::vector<std::size_t> custom_direction_pair_lines(std::string_view source, const CustomDirectionPair& pair) {
    const auto is_side = [&](std::string_view group) {
        const std::string name = folded_name(group);
        return name == pair.name || name == pair.opposite;
    };
    std::vector<std::size_t> found;
    const std::string subject = text::sanitize_utf8(source);
    std::size_t index = 0;
    for (const std::string& raw : text::split_lines(subject)) {
        const std::string line = text::strip(raw);
        bool read = false;
        if (auto m = declaration_sentence().match(line)) {
            read = is_side(m->group(1));
        } else if (auto m = opposite_sentence().match(line)) {
            read = is_side(m->group(1));
        } else if (auto m = understand_sentence().match(line)) {
            // Without a quoted word the sentence adds no alias, so it is left out here just as
            // extract_custom_directions passes over it.
            read = is_side(m->group(2)) && !quoted_word().find_all(m->group(1)).empty();
        }
        if (read) found.push_back(index);
        ++index;
    }
    return found;
}

std::vector<std::string> all_direction_names(std::string_view source) {
    std::vector<std::string> names(DIRECTIONS.begin(), DIRECTIONS.end());
    auto add = [&](const std::string& name) {
        // A direction can belong to two pairs, so each name is checked before it is added.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    };
    for (const CustomDirectionPair& pair : extract_custom_directions(source)) {
        add(pair.name);
        add(pair.opposite);
    }
    return names;
}

DirectionOpposites direction_opposites(std::string_view source) {
    DirectionOpposites map;
    for (const auto& [from, to] : STANDARD_OPPOSITES) map.emplace(std::string(from), std::string(to));
    for (const CustomDirectionPair& pair : extract_custom_directions(source)) {
        // One opposite sentence is enough for both look-ups. The standard entries stay untouched,
        // as neither side of a custom pair can be a standard name.
        map[pair.name] = pair.opposite;
        map[pair.opposite] = pair.name;
    }
    return map;
}

}  // namespace quill::creator_ui
