#pragma once
// The file steps that the releases of every kind of project share: a copy
// that keeps what the file is, and the check that a release folder's place
// holds a real folder or nothing. Plain calls; the caller's thread.
#include <filesystem>

namespace quill::creator_ui {

// A byte copy that keeps the file's modification time and permission bits,
// replacing a file at `to`. Throws IoError.
void copy_file_as_it_is(const std::filesystem::path& from, const std::filesystem::path& to);

// True when a folder (not a link to one) stands where a release folder goes,
// false when nothing does. Throws IoError when a file or a link is in the way,
// so that a release never writes through a link into a folder elsewhere.
bool release_folder_exists(const std::filesystem::path& folder);

}  // namespace quill::creator_ui
