#pragma once
// What the fuzz targets share: one scratch folder per process, made under
// $TMPDIR at the first call and reused by every input, so that a target
// writes nowhere else; the input as text; and a cut of the input into parts.
//
// The targets start no programs and touch no network: they call the parsers
// directly, with the callbacks and sound managers of their own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "adapters/sound_manager.h"

namespace quill_fuzz {

// A sound manager that only counts what it was asked.
class KeepingSoundManager final : public quill::SoundManager {
public:
    bool offers_sound() const override { return true; }
    void handle_operations(const quill::SoundOperation& operations, long long) override { kept += operations.size(); }
    void set_volume(const quill::SoundOperation& operation, long long) override { kept += operation.size(); }
    void close() override {}
    std::size_t kept = 0;
};

// Removed again when the process ends normally.
class ScratchFolder {
public:
    ScratchFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/quill-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~ScratchFolder() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    std::filesystem::path path;
};

inline const std::filesystem::path& scratch_folder() {
    static const ScratchFolder folder;
    return folder.path;
}

// An empty folder of that name inside the scratch folder.
inline std::filesystem::path fresh_folder(const std::string& name) {
    std::filesystem::path folder = scratch_folder() / name;
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    std::filesystem::create_directories(folder);
    return folder;
}

inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The input cut at every occurrence of the separator (a byte sequence the
// seeds use between their parts).
inline std::vector<std::string_view> split(std::string_view input, std::string_view separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t found; (found = input.find(separator, start)) != std::string_view::npos;
         start = found + separator.size()) {
        parts.push_back(input.substr(start, found - start));
    }
    parts.push_back(input.substr(start));
    return parts;
}

}  // namespace quill_fuzz
