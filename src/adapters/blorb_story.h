#pragma once
// What the first chunk headers of a Blorb file say about the story it holds,
// for the interpreters' diagnostics, and chunk ids as messages show them.
// Beside the adapters, which report on the stories they were given; the
// sound resources of the same files are read by services/blorb.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quill {

// The big-endian 32-bit number at byte `at` of `data` (which must hold four
// bytes there), as every Blorb chunk length and index entry is written.
std::uint32_t blorb_be32(std::string_view data, std::uint64_t at);

// Chunk ids and usages as messages show them: printable ASCII as it is (a
// backslash doubled), every other byte as "\xNN", so that a damaged id
// neither vanishes nor brings control characters into the message.
std::string blorb_id_text(std::string_view bytes);

// The story a Blorb file holds, as far as its first bytes tell.
struct BlorbStory {
    // The raw id of the story's chunk ("ZCOD", "GLUL", ...): the chunk that
    // the resource index gives as executable resource 0, else the first
    // "ZCOD" or "GLUL" chunk; empty when there is none.
    std::string chunk_id;
    // The first byte of the story (for Z-code its version byte); nothing
    // when there is no story or its chunk is empty or cut short.
    std::optional<int> first_byte;
    // Where the story's chunk header begins in the file; its bytes follow
    // the eight of the header. 0 when there is no story chunk.
    std::uint64_t offset = 0;
};

// The story inside a Blorb file, read piece by piece (the file is not read
// whole); nothing when the file cannot be read or is no Blorb file. Never throws.
std::optional<BlorbStory> read_blorb_story(const std::filesystem::path& path);

}  // namespace quill
