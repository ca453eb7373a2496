#pragma once
// The path spellings the program accepts from its user and settings, and
// the resolved form in which paths are compared, stored and handed on.
#include <filesystem>
#include <system_error>

namespace quill::platform {

// "~" is the home folder and "~/rest" lies below it; any other path is
// returned as it is.
std::filesystem::path expand_home(const std::filesystem::path& path);

// Absolute against the working folder; the path as given when the working
// folder cannot be read.
std::filesystem::path absolute_path(const std::filesystem::path& path);

// Absolute, then with links followed as far as the path exists (the rest
// need not exist). On failure `error` says why and the result is as far as
// it got: the path as given, or its absolute form.
std::filesystem::path resolved_path(const std::filesystem::path& path, std::error_code& error);
std::filesystem::path resolved_path(const std::filesystem::path& path);

// A folder the user names: "~" expanded, resolved as above, lexically
// normal and without a trailing separator; IoError when it cannot be
// resolved.
std::filesystem::path resolve_user_folder(const std::filesystem::path& path);

// Makes the folder with its parents; IoError naming the folder when it
// cannot be made or something that is not a folder stands in its place.
void create_folder(const std::filesystem::path& folder);

}  // namespace quill::platform
