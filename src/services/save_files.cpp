/*
 * Tells whether a saved game belongs to a story by comparing identifying bytes taken from both
 * files. story_save_mark reads the start of the story, bare or inside a Blorb chunk, while
 * quetzal_story_header walks the save's chunks to its IFhd; save_owner compares the two. A failed
 * read travels up as nullopt and ends as UNKNOWN, so OTHER_STORY needs both sides to have been
 * read.
 */
#include "services/save_files.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string_view>
#include <system_error>

#include "adapters/blorb_story.h"

namespace quill {
namespace fs = std::filesystem;

namespace {

// The bytes of the Z-machine header an IFhd chunk repeats: the release
// number (bytes 2 and 3), the serial number (18 to 23) and the checksum (28
// and 29), in that order.
constexpr std::size_t Z_HEADER_LENGTH = 64;
constexpr std::size_t Z_IFHD_LENGTH = 13;
constexpr std::size_t GLULX_IFHD_LENGTH = 128;
// How many chunks of a save are passed over looking for its IFhd, which
// comes first in every save the engines write.
constexpr int CHUNKS_SEARCHED = 64;

// Gives exactly `count` bytes or nothing. A short read leaves the stream failed, and without
// clear() a later seek on it would fail too.
std::optional<std::string> read_at(std::ifstream& in, std::uint64_t at, std::size_t count) {
    std::string bytes(count, '\0');
    in.clear();
    in.seekg(static_cast<std::streamoff>(at));
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    if (static_cast<std::size_t>(in.gcount()) != count) return std::nullopt;
    return bytes;
}

std::optional<StorySaveMark> mark_of(std::string_view story) {
    // Tested before the version byte: 'G' is 71, which the check below would turn down as a
    // version above 8.
    if (story.size() >= GLULX_IFHD_LENGTH && story.substr(0, 4) == "Glul")
        return StorySaveMark{std::string(story.substr(0, GLULX_IFHD_LENGTH)), GLULX_IFHD_LENGTH};
    const auto version = static_cast<unsigned char>(story.empty() ? 0 : story[0]);
    if (story.size() < Z_HEADER_LENGTH || version < 1 || version > 8) return std::nullopt;
    std::string bytes;
    bytes += story.substr(2, 2);
    bytes += story.substr(0x12, 6);
    bytes += story.substr(0x1C, 2);
    return StorySaveMark{std::move(bytes), Z_IFHD_LENGTH};
}

}  // namespace

std::optional<StorySaveMark> story_save_mark(const fs::path& story) {
    std::error_code ec;
    const std::uint64_t size = fs::file_size(story, ec);
    if (ec) return std::nullopt;
    std::ifstream in(story, std::ios::binary);
    if (!in) return std::nullopt;
    std::uint64_t start = 0;
    std::uint64_t length = size;
    if (const std::optional<BlorbStory> blorb = read_blorb_story(story)) {
        if (blorb->chunk_id != "ZCOD" && blorb->chunk_id != "GLUL") return std::nullopt;
        const std::optional<std::string> header = read_at(in, blorb->offset, 8);
        if (!header) return std::nullopt;
        start = blorb->offset + 8;
        length = blorb_be32(*header, 4);
    }
    // Capped at the story's length because read_at refuses a short read: a 100-byte story is read
    // whole and can still pass as Z-machine.
    const std::optional<std::string> head =
        read_at(in, start, static_cast<std::size_t>(std::min<std::uint64_t>(length, GLULX_IFHD_LENGTH)));
    return head ? mark_of(*head) : std::nullopt;
}

std::optional<std::string> quetzal_story_header(const fs::path& save) {
    std::error_code ec;
    const std::uint64_t size = fs::file_size(save, ec);
    if (ec) return std::nullopt;
    std::ifstream in(save, std::ios::binary);
    const std::optional<std::string> form = in ? read_at(in, 0, 12) : std::nullopt;
    if (!form || form->compare(0, 4, "FORM") != 0 || form->compare(8, 4, "IFZS") != 0) return std::nullopt;
    // The smaller of the real size and the FORM's stated length plus its 8-byte head, so neither a
    // cut-off save nor bytes after the FORM are walked. The 64-bit sum cannot wrap.
    const std::uint64_t end = std::min<std::uint64_t>(size, 8 + std::uint64_t{blorb_be32(*form, 4)});
    std::uint64_t at = 12;
    for (int walked = 0; walked < CHUNKS_SEARCHED && at + 8 <= end; ++walked) {
        const std::optional<std::string> chunk = read_at(in, at, 8);
        if (!chunk) return std::nullopt;
        const std::uint32_t length = blorb_be32(*chunk, 4);
        if (chunk->compare(0, 4, "IFhd") == 0)
            return at + 8 + length <= end ? read_at(in, at + 8, length) : std::nullopt;
        // Chunks are padded to an even length: one of 13 bytes at 12 leads to 12 + 8 + 13 + 1 =
        // 34.
        at += 8 + std::uint64_t{length} + (length & 1);
    }
    return std::nullopt;
}

SaveOwner save_owner(const fs::path& save, const std::optional<StorySaveMark>& mark) {
    if (!mark) return SaveOwner::UNKNOWN;
    const std::optional<std::string> header = quetzal_story_header(save);
    if (!header) return SaveOwner::UNKNOWN;
    // Only a prefix is compared, as a Z-machine mark holds 10 of the chunk's 13 bytes; the program
    // counter in the last three differs between saves.
    return header->size() == mark->chunk_length && header->starts_with(mark->bytes) ? SaveOwner::THIS_STORY
                                                                                     : SaveOwner::OTHER_STORY;
}

}  // namespace quill
