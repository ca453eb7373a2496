#include "util/json_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "util/errors.h"
#include "util/text.h"

namespace quill {
namespace fs = std::filesystem;

namespace {

std::string describe_errno(int err) { return std::generic_category().message(err); }

}  // namespace

std::optional<std::string> read_file_bytes(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(buffer).str();
}

std::optional<ordered_json> parse_json(std::string_view text, JsonReadOptions options) {
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF) {
        if (options.reject_byte_order_mark) return std::nullopt;
        text.remove_prefix(3);
    }
    if (!text::is_valid_utf8(text)) return std::nullopt;
    try {
        return ordered_json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

std::optional<ordered_json> read_json(const fs::path& path, JsonReadOptions options) {
    auto bytes = read_file_bytes(path);
    if (!bytes) return std::nullopt;
    return parse_json(*bytes, options);
}

std::string dump_json(const ordered_json& value, int indent, bool ensure_ascii) {
    return value.dump(indent, ' ', ensure_ascii, nlohmann::json::error_handler_t::replace);
}

void write_file_atomic(const fs::path& path, std::string_view bytes, std::string_view temp_suffix) {
    std::error_code ec;
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path(), ec);
        if (ec) throw IoError("The folder " + path.parent_path().string() + " could not be created: " + ec.message() + ".");
    }
    fs::path temp = path;
    temp += std::string(temp_suffix);
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) throw IoError("The file " + path.string() + " could not be written: " + describe_errno(errno) + ".");
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    int err = ok ? 0 : errno;
    if (std::fflush(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        fs::remove(temp, ec);
        throw IoError("The file " + path.string() + " could not be written: " + describe_errno(err) + ".");
    }
    fs::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw IoError("The file " + path.string() + " could not be replaced: " + ec.message() + ".");
    }
}

void write_json(const fs::path& path, const ordered_json& value, bool final_newline, std::string_view temp_suffix) {
    std::string text = dump_json(value);
    if (final_newline) text += '\n';
    write_file_atomic(path, text, temp_suffix);
}

}  // namespace quill
