#pragma once
// Sentences that declare a new pair of opposite directions and the words the
// player may type for each side. Direction discovery reads the declarations
// and the quoted words of the Understand lines back, so the forms are exact.
#include <string>
#include <string_view>
#include <vector>

namespace quill::creator_ui {

// The direction wizard's answers; the field names are direction_source's parameters.
struct DirectionAnswers {
    std::string name{};
    std::string opposite{};
    std::string aliases{};           // words for name, separated by commas or semicolons
    std::string opposite_aliases{};  // the same for opposite
};

// The four declaration lines of the pair (both names cleaned and case-folded),
// then an Understand line for each side that has aliases. Refuses a pair whose
// sides are equal, or that uses one of the twelve standard directions.
std::string direction_source(const DirectionAnswers& answers);

namespace inform_source {

// The distinct aliases of a comma- or semicolon-separated list, trimmed, with
// single spaces inside and case-folded, in first-occurrence order. Throws
// ValueError for an alias holding a double quotation mark or a square
// bracket, either of which would break the quoted word it is written in.
std::vector<std::string> _direction_aliases(std::string_view value);

}  // namespace inform_source
}  // namespace quill::creator_ui
