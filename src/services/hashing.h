#pragma once
// SHA-256 digests, as 64 lower-case hexadecimal digits.
#include <filesystem>
#include <string>
#include <string_view>

namespace quill {

std::string sha256_hex(std::string_view bytes);

// The digest of the file's whole contents, read in pieces so that a large
// file is never held in memory. Throws IoError naming the file and the reason.
std::string sha256_file_hex(const std::filesystem::path& path);

}  // namespace quill
