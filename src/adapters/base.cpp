#include "adapters/base.h"

#include <utility>

#include "util/errors.h"
#include "util/text.h"

namespace quill {

GameAdapter::GameAdapter(OutputCallback on_output, ExitCallback on_exit)
    : on_output(std::move(on_output)), on_exit(std::move(on_exit)) {}

InputMode GameAdapter::input_mode() const { return INPUT_MODE_LINE; }

void GameAdapter::send_key(const std::string& key) {
    if (text::length(key) == 1) {
        send(key);
        return;
    }
    throw ValueError("Unsupported key: " + key);
}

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
