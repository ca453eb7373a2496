/*
 * Reads a Blorb file whole into memory, finds its resource index and copies single resources out
 * of it by usage and number. The constructor checks the header and builds the index once; each
 * lookup then goes from the index to a chunk's offset in the same bytes, checking bounds before it
 * reads. Sounds can also be written to a cache folder, in a subfolder named from the Blorb's path
 * and modification time, where a copy that already matches is used again.
 */
#include "services/blorb.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "util/files.h"
#include "services/hashing.h"
#include "util/json_file.h"

namespace quill {
namespace fs = std::filesystem;

namespace {

// Keys are exactly four bytes, so the short ids keep their trailing space: "MOD" without it would
// never match. The AIFF entry is found by a form's type, not by its chunk id.
const std::map<std::string, std::string, std::less<>> EXTENSIONS = {
    {"OGGV", ".ogg"}, {"AIFF", ".aiff"}, {"AIFC", ".aifc"}, {"MOD ", ".mod"},
    {"MP3 ", ".mp3"}, {"WAVE", ".wav"},  {"MIDI", ".mid"},
};

// Chunk ids and usages are raw bytes; a resource carries them as Latin-1 text.
std::string latin1_to_utf8(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // The top two bits go into the first byte and the low six into the second: 0xE9
            // becomes 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string read_whole_file(const fs::path& path) {
    std::error_code error;
    std::optional<std::string> bytes = read_file_bytes(path, error);
    if (!bytes) throw IoError("The file " + path.string() + " could not be read: " + error.message() + ".");
    return std::move(*bytes);
}

// The path's bytes as UTF-8 with every byte that is not part of a
// well-formed sequence replaced by "?", so that any name gives one digest.
std::string path_text_for_digest(const std::string& bytes) {
    std::string out;
    std::size_t i = 0;
    auto continuation = [&](std::size_t at) {
        return at < bytes.size() && (static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80;
    };
    while (i < bytes.size()) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        // A length left at zero marks a byte that cannot start a sequence, such as a lone
        // continuation byte.
        std::size_t length = 0;
        char32_t minimum = 0;
        char32_t value = 0;
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2, minimum = 0x80, value = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, minimum = 0x800, value = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, minimum = 0x10000, value = c & 0x07;
        }
        bool ok = length > 0;
        for (std::size_t k = 1; ok && k < length; ++k) {
            if (!continuation(i + k)) ok = false;
            else value = (value << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        }
        // Refuses overlong forms, surrogates and values past the last code point. The bytes C0 80
        // decode to 0, below the minimum of 0x80, so they are not kept.
        if (ok && (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))) ok = false;
        if (ok) {
            out.append(bytes, i, length);
            i += length;
        } else {
            out += '?';
            ++i;
        }
    }
    return out;
}

void create_folder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw IoError("The sound cache folder " + folder.string() + " could not be created: " + ec.message() + ".");
}

}  // namespace

BlorbFile::BlorbFile(fs::path path) : _path(std::move(path)) {
    _data = read_whole_file(_path);
    if (_data.compare(0, 4, "FORM") != 0) throw NotABlorbFile(_path.filename().string() + " is not a Blorb file.");
    // The size is tested first because compare throws std::out_of_range when its start lies past
    // the end.
    if (_data.size() < 12 || _data.compare(8, 4, "IFRS") != 0) {
        throw BlorbError(_path.filename().string() + " is not a Blorb file.");
    }
    _resources = _read_index();
}

std::map<BlorbFile::IndexKey, std::uint64_t> BlorbFile::_read_index() const {
    const std::uint64_t file_length = _data.size();
    // The form's length leaves out its own eight-byte header: a length of 100 ends the walk at
    // 108, or at the file's end if that comes sooner. The sum is made in 64 bits, so a length near
    // the 32-bit limit cannot wrap.
    const std::uint64_t limit = std::min<std::uint64_t>(file_length, 8 + std::uint64_t{blorb_be32(_data, 4)});
    // The chunks are walked only as far as the first index: damage after it
    // is never seen, so a file that plays elsewhere opens here too.
    std::uint64_t offset = 12;
    while (offset + 8 <= limit) {
        std::string_view id(_data.data() + offset, 4);
        const std::uint32_t length = blorb_be32(_data, offset + 4);
        const std::uint64_t body = offset + 8;
        const std::uint64_t end = body + length;
        if (end > file_length) throw BlorbError("Truncated " + blorb_id_text(id) + " chunk.");
        if (id == "RIdx") {
            if (length < 4) throw BlorbError("The Blorb resource index is truncated.");
            const std::uint32_t count = blorb_be32(_data, body);
            // The index holds a four-byte count, then twelve bytes an entry: three entries need 40
            // bytes. This check keeps the reads in the loop below inside the chunk.
            if (length < 4 + 12 * std::uint64_t{count}) {
                throw BlorbError("The Blorb resource index has incomplete entries.");
            }
            std::map<IndexKey, std::uint64_t> index;
            for (std::uint64_t i = 0; i < count; ++i) {
                const std::uint64_t entry = body + 4 + 12 * i;
                // Usage and number form the key, the chunk's offset the value. Of two entries with
                // the same key the later one wins.
                index[{_data.substr(entry, 4), blorb_be32(_data, entry + 4)}] = blorb_be32(_data, entry + 8);
            }
            return index;
        }
        // Chunks start at even offsets, so a body of odd length is followed by one padding byte
        // that its length does not count.
        offset = end + (length & 1);
    }
    throw BlorbError("The Blorb has no resource index.");
}

BlorbResource BlorbFile::resource(std::string_view usage, long long number) const {
    auto not_found = [&] {
        return BlorbError("Resource " + blorb_id_text(usage) + " " + std::to_string(number) + " was not found.");
    };
    // Must come before the cast below, which would turn 4294967296 into 0 and find another
    // resource.
    if (number < 0 || number > 0xFFFFFFFFLL) throw not_found();
    auto found = _resources.find({std::string(usage), static_cast<std::uint32_t>(number)});
    if (found == _resources.end()) throw not_found();

    const std::uint64_t offset = found->second;
    const std::uint64_t file_length = _data.size();
    // The index's offsets are not checked when it is read, so a bad one fails only when its
    // resource is asked for.
    if (offset + 8 > file_length) {
        throw BlorbError("Resource " + std::to_string(number) + " points outside the Blorb file.");
    }
    const std::string chunk_id = _data.substr(offset, 4);
    const std::uint32_t length = blorb_be32(_data, offset + 4);
    const std::uint64_t end = offset + 8 + length;
    if (end > file_length) throw BlorbError("Sound resource " + std::to_string(number) + " is truncated.");

    BlorbResource out;
    out.usage = latin1_to_utf8(usage);
    out.number = number;
    out.chunk_id = latin1_to_utf8(chunk_id);
    out.offset = offset;
    if (chunk_id == "FORM") {
        // A FORM chunk is a complete IFF file, so its eight-byte header is kept; other chunks give
        // their body alone. The form's type, the four bytes after the header, picks the extension.
        out.data = _data.substr(offset, end - offset);
        const std::string form_type = length >= 4 ? _data.substr(offset + 8, 4) : std::string();
        auto ext = EXTENSIONS.find(form_type);
        out.extension = ext != EXTENSIONS.end() ? ext->second : ".iff";
    } else {
        out.data = _data.substr(offset + 8, length);
        auto ext = EXTENSIONS.find(chunk_id);
        out.extension = ext != EXTENSIONS.end() ? ext->second : ".bin";
    }
    return out;
}

fs::path BlorbFile::extract_sound(long long number, const fs::path& cache_directory) const {
    // Comes first, so that a missing or damaged resource throws before a folder is made.
    const BlorbResource sound = resource("Snd ", number);
    create_folder(cache_directory);
    const fs::path folder = cache_directory / blorb_cache_identity(_path);
    create_folder(folder);
    const fs::path target = folder / ("sound-" + std::to_string(number) + sound.extension);
    // Only a full comparison proves the copy current: sizes and time stamps
    // say nothing about a file that was changed in place.
    if (auto existing = read_file_bytes(target); existing && *existing == sound.data) return target;
    write_file_atomic(target, sound.data, ".tmp");
    return target;
}

std::string blorb_cache_identity(const fs::path& blorb_path) {
    std::error_code ec;
    const fs::path resolved = fs::canonical(blorb_path, ec);
    if (ec) throw IoError("The Blorb file " + blorb_path.string() + " could not be found: " + ec.message() + ".");
    const auto modified = fs::last_write_time(resolved, ec);
    if (ec) throw IoError("The Blorb file " + blorb_path.string() + " could not be examined: " + ec.message() + ".");
    const long long nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                      std::chrono::file_clock::to_sys(modified).time_since_epoch())
                                      .count();
    // A Blorb moved or modified gets another folder, while links to one file share theirs, since
    // the path is resolved first. Sixteen hex digits keep 64 bits of the digest.
    return sha256_hex(path_text_for_digest(resolved.string()) + std::to_string(nanoseconds)).substr(0, 16);
}

}  // namespace quill
