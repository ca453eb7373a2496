/*
 * Joins a number and its noun: counted(0, "error") gives "0 errors", while an irregular plural is
 * used as given.
 */
#include "creator_ui/inform/counted_words.h"

namespace quill::creator_ui {

std::string counted(std::size_t count, std::string_view singular, std::string_view plural) {
    std::string out = std::to_string(count) + " ";
    if (count == 1) return out.append(singular);
    if (plural.empty()) return out.append(singular).append("s");
    return out.append(plural);
}

}  // namespace quill::creator_ui
