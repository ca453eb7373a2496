/*
 * Turns compiler output into text with uniform line ends, and reads a game file's time and size
 * for comparison before and after a build.
 */
#include "creator_ui/common/compiler_run.h"

#include <system_error>

#include "util/text.h"

namespace quill::creator_ui {
namespace fs = std::filesystem;

std::string decode_output(const std::string& bytes) {
    std::string text = text::sanitize_utf8(bytes);
    // Pairs go first; the other way round, each CR LF would become two line ends.
    text = text::replace_all(text, "\r\n", "\n");
    return text::replace_all(text, "\r", "\n");
}

std::optional<FileState> file_state(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    FileState state;
    state.time = fs::last_write_time(path, ec);
    if (ec) return std::nullopt;
    state.size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    return state;
}

}  // namespace quill::creator_ui
