#pragma once
// ZIP archives made by the tests. Most are written byte by byte, because the
// archives worth testing are the ones a careful writer refuses to make: two
// entries of one name, names that climb out, sizes that lie. Encrypted
// members come from libzip itself.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <zip.h>

#include "support/temp_dir.h"

namespace quill::testing_support {

struct ZipEntry {
    std::string name;
    std::string data;
    // The uncompressed size the archive records, when it is to differ from the data's.
    std::optional<std::uint64_t> declared_size = std::nullopt;
};

inline std::uint32_t crc32_of(const std::string& data) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : data) crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// An archive of stored (uncompressed) entries in the given order. A declared
// size beyond 32 bits goes into a zip64 extra field.
inline std::string zip_bytes(const std::vector<ZipEntry>& entries) {
    auto u16 = [](std::string& out, std::uint32_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    auto u32 = [&](std::string& out, std::uint32_t v) {
        u16(out, v & 0xFFFF);
        u16(out, v >> 16);
    };
    auto u64 = [&](std::string& out, std::uint64_t v) {
        u32(out, static_cast<std::uint32_t>(v & 0xFFFFFFFFu));
        u32(out, static_cast<std::uint32_t>(v >> 32));
    };
    std::string body, directory;
    for (const ZipEntry& e : entries) {
        const std::uint64_t declared = e.declared_size.value_or(e.data.size());
        const bool zip64 = declared > 0xFFFFFFFEu;
        std::string extra;
        if (zip64) {
            u16(extra, 0x0001);
            u16(extra, 16);
            u64(extra, declared);
            u64(extra, e.data.size());
        }
        const std::uint32_t crc = crc32_of(e.data);
        const std::uint32_t offset = static_cast<std::uint32_t>(body.size());
        const std::uint32_t declared32 = zip64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(declared);
        const std::uint32_t stored32 = zip64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(e.data.size());
        u32(body, 0x04034b50);
        u16(body, zip64 ? 45 : 20);
        u16(body, 0x0800);  // names in UTF-8
        u16(body, 0);       // stored
        u16(body, 0);
        u16(body, 0x21);
        u32(body, crc);
        u32(body, stored32);
        u32(body, declared32);
        u16(body, static_cast<std::uint32_t>(e.name.size()));
        u16(body, static_cast<std::uint32_t>(extra.size()));
        body += e.name + extra + e.data;

        u32(directory, 0x02014b50);
        u16(directory, 0x031E);
        u16(directory, zip64 ? 45 : 20);
        u16(directory, 0x0800);
        u16(directory, 0);
        u16(directory, 0);
        u16(directory, 0x21);
        u32(directory, crc);
        u32(directory, stored32);
        u32(directory, declared32);
        u16(directory, static_cast<std::uint32_t>(e.name.size()));
        u16(directory, static_cast<std::uint32_t>(extra.size()));
        u16(directory, 0);
        u16(directory, 0);
        u16(directory, 0);
        u32(directory, 0);
        u32(directory, offset);
        directory += e.name + extra;
    }
    std::string out = body + directory;
    u32(out, 0x06054b50);
    u16(out, 0);
    u16(out, 0);
    u16(out, static_cast<std::uint32_t>(entries.size()));
    u16(out, static_cast<std::uint32_t>(entries.size()));
    u32(out, static_cast<std::uint32_t>(directory.size()));
    u32(out, static_cast<std::uint32_t>(body.size()));
    u16(out, 0);
    return out;
}

inline void write_zip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries) {
    write_file(path, zip_bytes(entries));
}

// An archive written by libzip in which the members named in `encrypted`
// need a password.
inline void write_zip_with_encryption(const std::filesystem::path& path, const std::vector<ZipEntry>& entries,
                                      const std::vector<std::string>& encrypted) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("cannot create " + path.string());
    for (const ZipEntry& e : entries) {
        zip_source_t* source = zip_source_buffer(archive, e.data.data(), e.data.size(), 0);
        const zip_int64_t index = zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) throw std::runtime_error(zip_strerror(archive));
        for (const std::string& name : encrypted)
            if (name == e.name && zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index),
                                                          ZIP_EM_AES_256, "secret") != 0)
                throw std::runtime_error(zip_strerror(archive));
    }
    if (zip_close(archive) != 0) throw std::runtime_error("cannot write " + path.string());
}

// The start of a Blorb file whose resource index holds `tag` (e.g. "GLUL").
inline std::string blorb_with(const std::string& tags) {
    return std::string("FORM\0\0\0\x40IFRS", 12) + "RIdx" + tags;
}

}  // namespace quill::testing_support
