/*
 * Splits the built-in list text into names once and answers lookups from that set, whose entries
 * are views into the constant text, not copies.
 */
#include "creator_ui/tads/library_symbols.h"

namespace quill::creator_ui::tads {

namespace {

// The list's text, made from data/tads/library_symbols.txt by the build.
constexpr std::string_view LIST =
#include "tads_library_symbols.inc"
    ;

std::unordered_set<std::string_view> read_list() {
    std::unordered_set<std::string_view> names;
    std::size_t start = 0;
    // A last line without a newline still counts: end becomes the size and start moves past it,
    // ending the loop.
    while (start < LIST.size()) {
        std::size_t end = LIST.find('\n', start);
        if (end == std::string_view::npos) end = LIST.size();
        std::string_view line = LIST.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
        // Blank lines and lines starting with "#" hold no name.
        if (!line.empty() && line.front() != '#') names.insert(line);
        start = end + 1;
    }
    return names;
}

}  // namespace

const std::unordered_set<std::string_view>& library_symbols() {
    static const std::unordered_set<std::string_view> names = read_list();
    return names;
}

bool is_library_symbol(std::string_view name) { return library_symbols().contains(name); }

}  // namespace quill::creator_ui::tads
