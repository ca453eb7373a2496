#include "util/story_terms.h"

#include "util/text.h"

namespace quill {

std::string story_suffix(const std::filesystem::path& game_path) {
    std::string name = game_path.filename().string();
    std::size_t dot = name.rfind('.');
    // A leading dot names a hidden file, not a suffix.
    if (dot == std::string::npos || dot == 0) return "";
    return name.substr(dot);
}

std::string folded_story_suffix(const std::filesystem::path& game_path) {
    return text::casefold(story_suffix(game_path));
}

}  // namespace quill
