#pragma once
// A read-only reader for Blorb resource files (an IFF "FORM" of type "IFRS"):
// the resource index, and numbered sound resources copied into a per-game
// sound cache as ordinary files that the audio output can open by path.
//
// Only the first "RIdx" chunk is interpreted, and only the chunks its entries
// point at are read; pictures, metadata and every other chunk are passed over.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "adapters/blorb_story.h"
#include "util/errors.h"

namespace quill {

// A damaged or unusable Blorb file, or a resource it does not hold.
class BlorbError : public ValueError {
public:
    using ValueError::ValueError;
};

// The file is no Blorb at all, damaged or whole: it does not begin as one
// ("FORM"). A story with a Blorb's suffix may be a bare story file.
class NotABlorbFile : public BlorbError {
public:
    using BlorbError::BlorbError;
};

struct BlorbResource {
    // The usage bytes as Latin-1 text, for example "Snd ".
    std::string usage;
    long long number = 0;
    // The resource chunk's id as Latin-1 text, for example "OGGV" or "FORM".
    std::string chunk_id;
    std::uint64_t offset = 0;
    // A "FORM" chunk whole, its 8-byte header included (audio libraries
    // expect an AIFF file to begin with it); any other chunk's body alone.
    std::string data;
    // With its leading point: ".ogg", ".aiff", ... or ".iff" / ".bin".
    std::string extension;
};

class BlorbFile {
public:
    // Reads the whole file and its resource index. Throws BlorbError for a
    // file that is not a usable Blorb file, IoError when it cannot be read.
    explicit BlorbFile(std::filesystem::path path);

    // The path as the caller gave it, not made absolute.
    const std::filesystem::path& path() const { return _path; }

    // The resource of that usage (four raw bytes, "Snd " with its blank) and
    // number. Throws BlorbError.
    BlorbResource resource(std::string_view usage, long long number) const;

    // The cached file that holds sound resource `number`, written below
    // `cache_directory` in the folder of this file's current version unless
    // an identical copy is already there. Throws BlorbError or IoError.
    std::filesystem::path extract_sound(long long number, const std::filesystem::path& cache_directory) const;

private:
    using IndexKey = std::pair<std::string, std::uint32_t>;

    std::map<IndexKey, std::uint64_t> _read_index() const;

    std::filesystem::path _path;
    std::string _data;
    std::map<IndexKey, std::uint64_t> _resources;
};

// The 16 lowercase hexadecimal digits that name the cache folder of one Blorb
// file as it is now: a digest of its absolute path (links resolved) and its
// modification time, so that a changed file gets a folder of its own.
// Throws IoError when the file's status cannot be taken.
std::string blorb_cache_identity(const std::filesystem::path& blorb_path);

}  // namespace quill
