#pragma once
// Writing ZIP archives of files on disk (libzip).
#include <filesystem>
#include <string>
#include <vector>

namespace quill::zip {

// One member of an archive to write: its name inside the archive ("/"
// between components, UTF-8) and the file that gives its bytes, its
// modification time and its permission bits.
struct ZipMember {
    std::string name;
    std::filesystem::path file;
};

// The latest and earliest modification times a member can carry: ZIP stores
// local time from 1980 to 2107, to even seconds. A file's time outside that
// range is stored as the nearest end of it.
inline constexpr int ZIP_FIRST_YEAR = 1980;
inline constexpr int ZIP_LAST_YEAR = 2107;

// Writes a new archive at `archive`, replacing a file of that name, with the
// members in the order given, each compressed with deflate and carrying its
// file's modification time (local time, seconds rounded down to even) and
// permission bits. The archive is written to a temporary sibling that takes
// its name only when complete, so a failure leaves no partial archive (and an
// earlier file of that name as it was). No members give an empty archive.
// Throws IoError for any other member that is not a readable regular file,
// for a name ending in "/" whose file is not a folder, for two members of one
// name and for any failure to write.
void write_zip(const std::filesystem::path& archive, const std::vector<ZipMember>& members);

}  // namespace quill::zip
