#pragma once
// Questions about the file system that never throw: a path that cannot be
// looked at (no access, a broken link, a name too long) counts as absent.
#include <filesystem>

namespace quill {

// A regular file (links followed).
bool is_file(const std::filesystem::path& path) noexcept;
// A folder (links followed).
bool is_folder(const std::filesystem::path& path) noexcept;
// Anything at all (links followed).
bool path_exists(const std::filesystem::path& path) noexcept;

}  // namespace quill
