#pragma once
// Files written where outside input chose the name (downloads, members of
// packages). A link planted at such a name must never be followed, and a
// file that is already there must never be overwritten by accident.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace quill::platform {

// A file made for writing where nothing stood before. Opening it never
// follows a link, not even a broken one.
class NewFile {
public:
    // Creates the file (not its folder). Throws AlreadyExistsError when a
    // file, folder or link of that name exists, IoError for other failures.
    explicit NewFile(const std::filesystem::path& path);
    // Closes the file when close() has not; errors are lost then.
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    const std::filesystem::path& path() const { return _path; }

    // Writes every byte; throws IoError (a full disk, for example).
    void write(std::string_view bytes);
    // Closes the file; throws IoError when what was written did not reach
    // the disk. Closing twice is harmless.
    void close();

private:
    std::filesystem::path _path;
    int _fd = -1;
};

// Gives the file `from` the name `to` in one step, unless something (also a
// link) already has that name: then nothing changes and the result is false.
// Throws IoError for any other failure.
bool rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

// One state of a file, told without reading it: which file it is (device and
// inode: a replacement by renaming is another file), its size, and when its
// bytes and its metadata last changed, to the nanosecond.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified_ns = 0;  // since the epoch
    std::int64_t changed_ns = 0;

    bool operator==(const FileStamp&) const = default;

    // Whether an equal stamp taken later says the bytes are those read at
    // `read_started`. File systems keep times coarser than a nanosecond (a
    // clock tick, two seconds on some): a file written again within that
    // time of its last change can keep the very same stamp. So a stamp counts
    // only once its file had been left alone for SETTLE_TIME when the reading
    // began; until then the bytes must be compared.
    bool settled_at(std::chrono::system_clock::time_point read_started) const;
    static constexpr std::chrono::seconds SETTLE_TIME{2};
};

// The file's stamp (links followed), or nothing when it cannot be looked at.
std::optional<FileStamp> file_stamp(const std::filesystem::path& path) noexcept;

}  // namespace quill::platform
