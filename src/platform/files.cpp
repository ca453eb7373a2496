/*
 * Creates, fills and renames files without touching what already stands under a name, and takes
 * stamps that tell one state of a file from another. A NewFile owns one descriptor from its
 * constructor until close() or the destructor; only close() reports errors found while closing, so
 * a caller that must know its bytes arrived calls it. Renaming and stamping work on paths alone
 * and share no state with it.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "util/errors.h"

namespace quill::platform {
namespace fs = std::filesystem;

namespace {

std::string reason(int error) {
    return std::error_code(error, std::generic_category()).message();
}

}  // namespace

NewFile::NewFile(const fs::path& path) : _path(path) {
    // O_CREAT with O_EXCL makes the kernel check and create in one step, and a link at that name
    // counts as taken, wherever it points.
    _fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (_fd < 0) {
        const int error = errno;
        if (error == EEXIST)
            throw AlreadyExistsError("The file " + path.string() + " could not be created, because something of that name is already there.");
        throw IoError("The file " + path.string() + " could not be created (" + reason(error) + ").");
    }
}

NewFile::~NewFile() {
    if (_fd >= 0) ::close(_fd);
}

void NewFile::write(std::string_view bytes) {
    if (_fd < 0) throw IoError("The file " + _path.string() + " is already closed.");
    // The system may take fewer bytes than offered: of 10 bytes with 4 written, the loop offers
    // the remaining 6 again. A signal before any byte only repeats the call.
    while (!bytes.empty()) {
        const ssize_t written = ::write(_fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            throw IoError("The file " + _path.string() + " could not be written (" + reason(errno) + ").");
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void NewFile::close() {
    if (_fd < 0) return;
    const int fd = _fd;
    // Cleared before closing, so that neither a second close() nor the destructor closes the
    // number again, even when this call throws; another thread may have been given it by then.
    _fd = -1;
    // Some file systems report a full disk only here.
    if (::close(fd) != 0 && errno != EINTR)
        throw IoError("The file " + _path.string() + " could not be written (" + reason(errno) + ").");
}

bool rename_without_replacing(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    int error = errno;
    if (error == EEXIST) return false;
    // File systems without the flag: a hard link is refused just the same
    // when the name is taken, and the old name is then let go.
    if (error == EINVAL || error == ENOSYS || error == ENOTSUP) {
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return true;
        }
        error = errno;
        if (error == EEXIST) return false;
    }
    throw IoError("The file " + from.string() + " could not be renamed to " + to.filename().string() + " (" +
                  reason(error) + ").");
}

std::optional<FileStamp> file_stamp(const fs::path& path) noexcept {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    // 1 second and 5 nanoseconds become 1'000'000'005.
    auto nanoseconds = [](const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
    return FileStamp{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                     static_cast<std::uint64_t>(info.st_size), nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

bool FileStamp::settled_at(std::chrono::system_clock::time_point read_started) const {
    const std::int64_t started =
        std::chrono::duration_cast<std::chrono::nanoseconds>(read_started.time_since_epoch()).count();
    const std::int64_t settle = std::chrono::nanoseconds(SETTLE_TIME).count();
    // Both times must be more than SETTLE_TIME back: a change exactly 2 seconds before the reading
    // is not settled, nor is one dated after it, whose difference is negative.
    return started - modified_ns > settle && started - changed_ns > settle;
}

}  // namespace quill::platform
