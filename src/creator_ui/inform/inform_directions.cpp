/*
 * Turns a new pair of opposite directions into Inform sentences, one per line. The two names are
 * cleaned, folded and checked before a sentence is built, and every later line uses those folded
 * forms. Each side's typed aliases are parsed into a list, which becomes one Understand line for
 * that side when it is not empty.
 */
#include "creator_ui/inform/inform_directions.h"

#include <algorithm>

#include "creator_ui/inform/directions.h"
#include "creator_ui/inform/inform_names.h"
#include "util/errors.h"
#include "util/text.h"

namespace quill::creator_ui {

using inform_names::clean;
using inform_source::_direction_aliases;

namespace {

// Expects a case-folded name, since the comparison is exact.
bool is_standard(const std::string& name) {
    return std::find(DIRECTIONS.begin(), DIRECTIONS.end(), name) != DIRECTIONS.end();
}

// Quotes the aliases as they are, relying on _direction_aliases to have refused marks that would
// end the quoted word. Aliases hw and rim for hubward give: Understand "hw" or "rim" as hubward.
std::string understand_line(const std::vector<std::string>& aliases, const std::string& direction) {
    std::vector<std::string> quoted;
    for (const std::string& alias : aliases) quoted.push_back("\"" + alias + "\"");
    return "Understand " + text::join(quoted, " or ") + " as " + direction + ".";
}

}  // namespace

namespace inform_source {

// For example, "Up-Hill; hill  Top,,up-hill" gives up-hill and hill top: the empty piece is
// skipped and the repeat is dropped after folding.
std::vector<std::string> _direction_aliases(std::string_view value) {
    std::vector<std::string> aliases;
    std::size_t begin = 0;
    while (begin <= value.size()) {
        std::size_t cut = value.find_first_of(",;", begin);
        // The last piece has no separator, so it runs to the end; begin then passes the size and
        // the loop stops.
        if (cut == std::string_view::npos) cut = value.size();
        const std::string alias =
            text::casefold(text::join(text::split_whitespace(value.substr(begin, cut - begin)), " "));
        // Must come before the skip below, or an empty piece would be read again without end.
        begin = cut + 1;
        if (alias.empty()) continue;
        if (alias.find_first_of("\"[]") != std::string::npos)
            throw ValueError("Direction aliases cannot contain quotation marks or brackets.");
        if (std::find(aliases.begin(), aliases.end(), alias) == aliases.end()) aliases.push_back(alias);
    }
    return aliases;
}

}  // namespace inform_source

std::string direction_source(const DirectionAnswers& answers) {
    const std::string name = text::casefold(clean(answers.name, "direction name"));
    const std::string opposite = text::casefold(clean(answers.opposite, "opposite direction name"));
    // Both names are folded by now, so two that differ only in case count as equal.
    if (name == opposite) throw ValueError("A direction cannot be its own opposite.");
    if (is_standard(name) || is_standard(opposite))
        throw ValueError(
            "Choose two new direction names. Inform's built-in directions already have established opposites.");

    std::vector<std::string> lines{
        "The " + name + " is a direction.",
        "The opposite of " + name + " is " + opposite + ".",
        "The " + opposite + " is a direction.",
        "The opposite of " + opposite + " is " + name + ".",
    };
    const std::vector<std::string> name_aliases = _direction_aliases(answers.aliases);
    const std::vector<std::string> opposite_aliases = _direction_aliases(answers.opposite_aliases);
    if (!name_aliases.empty()) lines.push_back(understand_line(name_aliases, name));
    if (!opposite_aliases.empty()) lines.push_back(understand_line(opposite_aliases, opposite));
    return text::join(lines, "\n") + "\n";
}

}  // namespace quill::creator_ui
