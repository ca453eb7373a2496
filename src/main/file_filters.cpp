/*
 * Builds the file choosers' filter strings from the suffix tables. The two functions for
 * particular dialogs pick labels and tables, file_wildcard joins them, and any_case_pattern makes
 * the pattern for each suffix. Nothing is kept between calls.
 */
#include "main/file_filters.h"

#include <algorithm>
#include <iterator>

#include "adapters/registry.h"

namespace quill {

namespace {

// Takes the array by reference so that its length is deduced, and a table can grow without a count
// to update.
template <std::size_t N>
std::vector<std::string> suffixes(const char* const (&table)[N]) {
    return std::vector<std::string>(std::begin(table), std::end(table));
}

// The suffixes of every table, each once, in the order they first appear.
std::vector<std::string> every_suffix(const std::vector<std::vector<std::string>>& tables) {
    std::vector<std::string> out;
    for (const std::vector<std::string>& table : tables)
        for (const std::string& suffix : table)
            if (std::find(out.begin(), out.end(), suffix) == out.end()) out.push_back(suffix);
    return out;
}

}  // namespace

std::string any_case_pattern(std::string_view suffix) {
    std::string pattern = "*";
    for (char c : suffix) {
        // Plain ASCII ranges, independent of the locale; digits, dots and the bytes of other
        // characters are copied unchanged.
        const bool lower = c >= 'a' && c <= 'z';
        const bool upper = c >= 'A' && c <= 'Z';
        if (!lower && !upper) {
            pattern += c;
            continue;
        }
        // Both cases start from the small letter, so "Z" and "z" each give "[zZ]".
        const char l = lower ? c : static_cast<char>(c - 'A' + 'a');
        pattern += '[';
        pattern += l;
        pattern += static_cast<char>(l - 'a' + 'A');
        pattern += ']';
    }
    return pattern;
}

std::string file_wildcard(const std::vector<FileFilter>& filters) {
    std::string wildcard;
    for (const FileFilter& filter : filters) {
        wildcard += filter.label + "|";
        for (std::size_t i = 0; i < filter.suffixes.size(); ++i)
            wildcard += (i ? ";" : "") + any_case_pattern(filter.suffixes[i]);
        // Closes this filter's patterns, ready for the next label. The last filter is followed by
        // the "All files" pair, so an empty list still yields a valid "All files|*".
        wildcard += "|";
    }
    return wildcard + ALL_FILES_LABEL + "|" + ALL_FILES_PATTERN;
}

std::string open_game_wildcard(const std::optional<std::string>& game_format) {
    const std::vector<std::string> zcode = suffixes(FROTZ_EXTENSIONS);
    const std::vector<std::string> glulx = suffixes(REMGLK_EXTENSIONS);
    const std::vector<std::string> tads = suffixes(TADS_EXTENSIONS);
    if (!game_format)
        return file_wildcard({{"All supported games", every_suffix({zcode, glulx, tads})},
                              {"Z-machine games", zcode},
                              {"Glulx games", glulx},
                              {"TADS games", tads}});
    if (*game_format == "glulx") return file_wildcard({{"Glulx games", glulx}});
    if (*game_format == "tads") return file_wildcard({{"TADS games", tads}});
    // Any other format name, even an empty one, ends here.
    return file_wildcard({{"Z-code games", zcode}});
}

std::string file_prompt_wildcard(bool saved_game) {
    if (!saved_game) return file_wildcard({});
    return file_wildcard({{"Saved games", suffixes(SAVED_GAME_SUFFIXES)}});
}

}  // namespace quill
