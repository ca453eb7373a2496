/*
 * Turns one typed line into the list of commands to send. The line is trimmed and made valid
 * UTF-8, a repeat suffix is cut off, and the rest is looked up in one source after another until
 * one gives an expansion. That text is then split into lines, and the whole list is appended once
 * per repeat. The helpers work only on the tables and strings passed to them, so the order of the
 * lookups in expand_command alone decides which source wins.
 */
#include "services/commands.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "util/regex.h"
#include "util/text.h"

namespace quill {
namespace {

using AliasTable = std::vector<std::pair<std::string, std::string>>;

// White space as the rest of the program counts it: PCRE2's \s leaves out
// U+001C to U+001F.
#define QUILL_SPACE R"((?:\s|[\x{1c}-\x{1f}]))"
// The lazy first group still has to reach the last star, because only digits and white space may
// follow the count: "a * 2 * 3" gives "a * 2" and "3".
const Regex _REPEAT("^(.*?)" QUILL_SPACE "*\\*" QUILL_SPACE "*(\\d+)" QUILL_SPACE "*$");
#undef QUILL_SPACE

const AliasTable BUILT_IN_ALIASES = {
    {"n", "north"},     {"s", "south"},     {"e", "east"},      {"w", "west"}, {"ne", "northeast"},
    {"nw", "northwest"}, {"se", "southeast"}, {"sw", "southwest"}, {"u", "up"},   {"d", "down"},
    {"i", "inventory"}, {"l", "look"},      {"g", "again"},     {"z", "wait"},
};

// The blank inside each key keeps "xyzzy" from matching "x ". A lone "x" goes as typed, since the
// line has been trimmed before the test.
const AliasTable PREFIX_SHORTHANDS = {{"x ", "examine "}, {"inv ", "inventory "}, {"q ", "quit "}};

// Unicode keeps every script's decimal digits in runs of ten from zero
// upwards, so a digit's value is its distance from the start of its run.
int digit_value(char32_t c) {
    char32_t start = c;
    while (start > 0 && text::is_digit(start - 1)) --start;
    // Runs of ten can lie side by side, so the distance may pass 9. U+1D7D8 is ten above the start
    // of its block of digits, and the remainder gives 0.
    return static_cast<int>((c - start) % 10);
}

// The decimal value of a run of digits, held at `limit` once it passes it.
long long digits_value(std::string_view digits, long long limit) {
    long long value = 0;
    for (char32_t c : text::decode(digits)) {
        value = value * 10 + digit_value(c);
        // Stopping here keeps a very long count from overflowing: with limit 50, "999" goes 9,
        // then 99, and returns 51.
        if (value > limit) return limit + 1;
    }
    return value;
}

std::string escape_literal(std::string_view piece) {
    std::string out;
    // The byte is read as unsigned because isalnum is undefined for negative values, which a plain
    // char may hold.
    for (unsigned char c : piece) {
        // Bytes of non-ASCII characters and letters and digits stand for
        // themselves; a backslash before any other ASCII character makes it
        // literal.
        if (c < 0x80 && !(std::isalnum(c) || c == '_')) out.push_back('\\');
        out.push_back(static_cast<char>(c));
    }
    return out;
}

// Folds the keys so that lookups ignore capitals. Keys that become equal share one entry: the
// later value replaces the earlier one but keeps its place, which matters because wildcard aliases
// are tried in table order.
AliasTable normalised(const AliasMap& custom_aliases) {
    AliasTable table;
    for (const auto& [key, value] : custom_aliases) {
        std::string folded = text::casefold(key);
        auto same = std::find_if(table.begin(), table.end(), [&](const auto& entry) { return entry.first == folded; });
        if (same != table.end())
            same->second = value;
        else
            table.emplace_back(std::move(folded), value);
    }
    return table;
}

const std::string* find_value(const AliasTable& table, const std::string& key) {
    for (const auto& [k, v] : table)
        if (k == key) return &v;
    return nullptr;
}

// The first key with a star that fits the whole command wins. Every star needs at least one
// character; all but the last take as little as they can. The key "put * in *" on "put red ball in
// box in hall" captures "red ball" and "box in hall".
std::optional<std::string> _expand_wildcard_alias(const std::string& command, const AliasTable& aliases) {
    for (const auto& [key, replacement] : aliases) {
        if (key.find('*') == std::string::npos) continue;
        std::vector<std::string> pieces = text::split(key, "*");
        std::string pattern = "^";
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            pattern += escape_literal(pieces[i]);
            if (i + 1 < pieces.size()) pattern += i + 2 < pieces.size() ? "(.+?)" : "(.+)";
        }
        pattern += "$";
        std::optional<Match> found = Regex(pattern, Regex::IGNORECASE).match(command);
        if (!found) continue;
        std::string result = replacement;
        // Group 0 is the whole match, so %1 stands for the first star.
        for (std::size_t group = 1; group < found->size(); ++group)
            result = text::replace_all(result, "%" + std::to_string(group), text::strip(found->group(static_cast<int>(group))));
        return result;
    }
    return std::nullopt;
}

}  // namespace

const CommandPalette COMMAND_PALETTE = {
    {"Movement",
     {"north", "south", "east", "west", "northeast", "northwest", "southeast", "southwest", "up", "down", "in", "out"}},
    {"Looking", {"look", "inventory", "examine ", "search ", "look under ", "look behind "}},
    {"Objects", {"take ", "drop ", "open ", "close ", "unlock ", "lock ", "put ", "give "}},
    {"Actions", {"push ", "pull ", "turn ", "wear ", "remove ", "eat ", "drink ", "wait", "again", "undo"}},
    {"Conversation", {"talk to ", "ask  about ", "tell  about ", "show  to "}},
};

bool asks_a_question(const std::string& passage) {
    const std::string cleaned = text::strip(text::sanitize_utf8(passage));
    // The question mark counts only at the very end, while the phrase may stand anywhere in the
    // passage.
    return cleaned.ends_with('?') || text::casefold(cleaned).find("yes or no") != std::string::npos;
}

CommandPlan expand_command(const std::string& text, const AliasMap& custom_aliases, int maximum_repeat,
                           bool answering_question) {
    CommandPlan plan;
    plan.original = text::strip(text);
    if (plan.original.empty()) return plan;
    // Outside input may hold bytes that are not UTF-8; the patterns need it.
    const std::string line = text::sanitize_utf8(plan.original);

    std::string base = line;
    long long count = 1;
    if (std::optional<Match> repeat = _REPEAT.match(line)) {
        base = text::strip(repeat->group(1));
        const long long limit = std::max(0, maximum_repeat);
        // The outer max makes "*0", or a maximum of zero or less, run the command once. "*80" with
        // a maximum of 50 comes back as 51 and is cut to 50.
        count = std::max(1LL, std::min(digits_value(repeat->group(2), limit), limit));
    }

    const AliasTable table = normalised(custom_aliases);
    const std::string key = text::casefold(base);
    std::string expansion;
    if (const std::string* exact = find_value(table, key)) {
        expansion = *exact;
    } else if (std::optional<std::string> pattern = _expand_wildcard_alias(base, table)) {
        // Matched against the line as typed, not the folded key, so captured words keep their
        // capitals.
        expansion = *pattern;
    } else if (answering_question) {
        // "n" to "Are you sure?" means no, not north.
        expansion = base;
    } else if (const std::string* built_in = find_value(BUILT_IN_ALIASES, key)) {
        expansion = *built_in;
    } else {
        expansion = base;
        for (const auto& [prefix, full] : PREFIX_SHORTHANDS) {
            if (key.starts_with(prefix)) {
                // Cuts the prefix from the unfolded line: "X Brass Lamp" becomes "examine Brass
                // Lamp".
                expansion = full + text::substr(base, text::length(prefix));
                break;
            }
        }
    }

    std::vector<std::string> commands;
    // An alias may hold several lines, and each non-blank one becomes a command of its own.
    for (const std::string& piece : text::split_lines(expansion)) {
        std::string command = text::strip(piece);
        if (!command.empty()) commands.push_back(std::move(command));
    }
    // The list repeats as a whole: "open door" and "north" twice give open, north, open, north.
    for (long long i = 0; i < count; ++i) plan.commands.insert(plan.commands.end(), commands.begin(), commands.end());
    plan.repeated = count > 1 || plan.commands.size() > 1;
    return plan;
}

}  // namespace quill
