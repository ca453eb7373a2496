#pragma once
// Questions about the file system that never throw: a path that cannot be
// looked at (no access, a broken link, a name too long) counts as absent.
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace quill {

// A regular file (links followed).
bool is_file(const std::filesystem::path& path) noexcept;
// A folder (links followed).
bool is_folder(const std::filesystem::path& path) noexcept;
// Anything at all (links followed).
bool path_exists(const std::filesystem::path& path) noexcept;

// The whole file's bytes, or nothing with `error` saying why (a folder is
// refused by the reading).
std::optional<std::string> read_file_bytes(const std::filesystem::path& path, std::error_code& error);
// The bytes of a regular file (links followed), or nothing when there is
// none or it cannot be read.
std::optional<std::string> read_file_bytes(const std::filesystem::path& path);

}  // namespace quill
