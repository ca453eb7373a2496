/*
 * Finds the story inside a Blorb file without loading the whole file. After checking the FORM and
 * IFRS marks, it walks the chunks from the start, takes the story named by the resource index or
 * else the first ZCOD or GLUL chunk it meets, and returns its id, offset and first byte. No value
 * means the file could not be read or is not a Blorb; a default BlorbStory means no story was
 * found.
 */
#include "adapters/blorb_story.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <system_error>

namespace quill {
namespace fs = std::filesystem;

std::uint32_t blorb_be32(std::string_view data, std::uint64_t at) {
    // Goes through unsigned char so that bytes from 0x80 up are not sign-extended. The caller must
    // make sure that four bytes exist at `at`.
    const auto byte = [&](std::uint64_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + i])); };
    return (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
}

std::string blorb_id_text(std::string_view bytes) {
    static const char HEX[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        // Doubled, so that a real backslash cannot be mistaken for the start of an escape such as
        // \x00.
        if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 0x0F];
        }
    }
    return out;
}

namespace {

// How many chunk headers the search for a story without an index reads at
// most: a real Blorb file names its story in the index that comes first.
constexpr int STORY_SEARCH_CHUNKS = 4096;

bool read_exactly(std::ifstream& in, std::uint64_t at, char* into, std::size_t count) {
    // An earlier short read leaves the stream in a failed state, in which later reads would give
    // nothing.
    in.clear();
    in.seekg(static_cast<std::streamoff>(at));
    in.read(into, static_cast<std::streamsize>(count));
    return static_cast<std::size_t>(in.gcount()) == count;
}

// The story chunk at `offset`: its id and first byte.
BlorbStory story_at(std::ifstream& in, std::uint64_t offset, std::uint64_t file_size) {
    BlorbStory story;
    char header[8];
    if (offset + 8 > file_size || !read_exactly(in, offset, header, sizeof header)) return story;
    story.chunk_id.assign(header, 4);
    story.offset = offset;
    char first = 0;
    // A chunk of length 0 has no first byte; reading on would take a byte that is not its own.
    if (blorb_be32(std::string_view(header, 8), 4) > 0 && read_exactly(in, offset + 8, &first, 1))
        story.first_byte = static_cast<unsigned char>(first);
    return story;
}

}  // namespace

std::optional<BlorbStory> read_blorb_story(const fs::path& path) {
    std::error_code ec;
    const std::uint64_t file_size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    char header[12];
    if (!in || !read_exactly(in, 0, header, sizeof header)) return std::nullopt;
    const std::string_view form(header, sizeof header);
    if (form.substr(0, 4) != "FORM" || form.substr(8, 4) != "IFRS") return std::nullopt;

    std::uint64_t offset = 12;
    char chunk[8];
    for (int walked = 0; walked < STORY_SEARCH_CHUNKS && offset + 8 <= file_size; ++walked) {
        if (!read_exactly(in, offset, chunk, sizeof chunk)) break;
        const std::string_view id(chunk, 4);
        const std::uint32_t length = blorb_be32(std::string_view(chunk, 8), 4);
        if (id == "RIdx") {
            // A length of 28 gives (28 - 4) / 12 = 2 entries. Limiting the buffer to the file's
            // size keeps a false length from asking for gigabytes; the read then comes up short
            // and the walk goes on.
            const std::uint64_t entries = length >= 4 ? (length - 4) / 12 : 0;
            std::string index(static_cast<std::size_t>(std::min<std::uint64_t>(4 + 12 * entries, file_size)), '\0');
            if (read_exactly(in, offset + 8, index.data(), index.size())) {
                // The stated count is limited to the entries that fit the chunk, so the loop stays
                // inside the buffer.
                const std::uint64_t count = std::min<std::uint64_t>(blorb_be32(index, 0), entries);
                for (std::uint64_t i = 0; i < count; ++i) {
                    const std::uint64_t entry = 4 + 12 * i;
                    if (index.compare(entry, 4, "Exec") == 0 && blorb_be32(index, entry + 4) == 0)
                        return story_at(in, blorb_be32(index, entry + 8), file_size);
                }
            }
        } else if (id == "ZCOD" || id == "GLUL") {
            return story_at(in, offset, file_size);
        }
        // Chunks start at even offsets: one at 12 with length 5 is followed by one at 12 + 8 + 5 +
        // 1 = 26. The sum is 64 bits wide, so a huge length cannot wrap back into the file.
        offset += 8 + std::uint64_t{length} + (length & 1);
    }
    return BlorbStory{};
}

}  // namespace quill
