#pragma once
// Files written where outside input chose the name (downloads, members of
// packages). A link planted at such a name must never be followed, and a
// file that is already there must never be overwritten by accident.
#include <filesystem>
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

}  // namespace quill::platform
