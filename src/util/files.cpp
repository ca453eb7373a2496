/*
 * Asks the file system through error codes and reads whole files through C streams, so that a
 * failed look or read comes back as a value.
 */
#include "util/files.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

namespace quill {

bool is_file(const std::filesystem::path& path) noexcept {
    std::error_code ec;
    // The overload without an error code may throw, which would end the program in a noexcept
    // function.
    return std::filesystem::is_regular_file(path, ec);
}

bool is_folder(const std::filesystem::path& path) noexcept {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

bool path_exists(const std::filesystem::path& path) noexcept {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::optional<std::string> read_file_bytes(const std::filesystem::path& path, std::error_code& error) {
    error.clear();
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        error.assign(errno, std::generic_category());
        return std::nullopt;
    }
    std::string bytes;
    char piece[65536];
    std::size_t got;
    while ((got = std::fread(piece, 1, sizeof piece, file.get())) > 0) bytes.append(piece, got);
    if (std::ferror(file.get())) {
        // A zero from fread means either the end or a failure. What was read before a failure is
        // dropped, and EIO stands in when errno is zero, so `error` is set.
        error.assign(errno ? errno : EIO, std::generic_category());
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> read_file_bytes(const std::filesystem::path& path) {
    // Checked before opening, since opening a named pipe could block.
    if (!is_file(path)) return std::nullopt;
    std::error_code ignored;
    return read_file_bytes(path, ignored);
}

}  // namespace quill
