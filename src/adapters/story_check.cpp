/*
 * Judges a story file by its first bytes and answers with a sentence when they prove it cut short
 * or of the wrong kind, or with nothing. story_file_problem reads the first 64 bytes and picks the
 * test: bytes beginning "FORM" or "Glul" decide for themselves, and the suffix settles the kind of
 * the rest. blorb_problem walks the chunks, finds the story among them and hands its first bytes
 * to the header tests that also serve bare story files. A file that cannot be measured or opened
 * gives nothing. The tests share one stream, which read_at positions anew for each read.
 */
#include "adapters/story_check.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <string_view>
#include <system_error>
#include <vector>

#include "adapters/blorb_story.h"
#include "util/story_terms.h"

namespace quill {

namespace fs = std::filesystem;

std::string grouped_thousands(std::uintmax_t number) {
    std::string digits = std::to_string(number);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three. For 87040
        // that is at i = 2, with 5 - 2 = 3 digits left, which gives 87,040; the test on i keeps
        // 870400 from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

namespace {

enum class Kind { ZCODE, GLULX, BLORB, TADS3, TADS2, OTHER };

// Goes by the folded suffix alone and never opens the file. A name without a known suffix is
// OTHER.
Kind kind_of(const fs::path& name) {
    const std::string suffix = folded_story_suffix(name);
    if (suffix.size() == 3 && suffix[1] == 'z' && suffix[2] >= '1' && suffix[2] <= '8') return Kind::ZCODE;
    if (suffix == ".ulx") return Kind::GLULX;
    if (suffix == ".zblorb" || suffix == ".zlb" || suffix == ".gblorb" || suffix == ".glb" || suffix == ".blb" ||
        suffix == ".blorb")
        return Kind::BLORB;
    if (suffix == ".t3") return Kind::TADS3;
    if (suffix == ".gam") return Kind::TADS2;
    return Kind::OTHER;
}

// Bytes of the file from `at`, as many as it holds up to `count`.
std::string read_at(std::ifstream& in, std::uint64_t at, std::size_t count) {
    std::string bytes(count, '\0');
    // A read that ran past the end leaves the stream failed, and every later read would then fail
    // too, so the state is cleared before seeking.
    in.clear();
    in.seekg(static_cast<std::streamoff>(at));
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    // The string shrinks to what was really read, so callers notice a short read by comparing its
    // size with the count they asked for.
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

std::string bytes_text(std::uintmax_t count) {
    return grouped_thousands(count) + (count == 1 ? " byte" : " bytes");
}

// A Z-code story of `size` bytes whose first bytes are `head` (`where`
// names it in the sentence: "The story" or "The Z-machine story inside this
// Blorb file").
std::optional<std::string> zcode_problem(std::string_view head, std::uintmax_t size, const std::string& where) {
    // An empty head counts as version 0, which the range test below refuses, so head[0] is not
    // read from nothing.
    const int version = head.empty() ? 0 : static_cast<unsigned char>(head[0]);
    if (version < 1 || version > 8)
        return where + " is not a Z-machine story: its first byte, " + std::to_string(version) +
               ", names no Z-machine version (1 to 8).";
    // Both sizes are tested: `size` is what the story holds, while `head` is what was read of it,
    // and the bytes at 0x1A and 0x1B are taken from `head` below.
    if (size < 64 || head.size() < 64)
        return where + " is cut short: it is shorter than a Z-machine story's header of 64 bytes.";
    // The header stores the length divided by a unit that grows with the version: 2 bytes up to
    // version 3, 4 for versions 4 and 5, 8 from version 6. In a version 5 story, 0x55 0x00 is
    // 21,760 units, so 87,040 bytes.
    const std::uintmax_t unit = version <= 3 ? 2 : version <= 5 ? 4 : 8;
    const std::uintmax_t length =
        ((std::uintmax_t{static_cast<unsigned char>(head[0x1A])} << 8) | static_cast<unsigned char>(head[0x1B])) *
        unit;
    // Only a length greater than the size is refused. A header that gives 0, or a file with more
    // bytes after the story, passes.
    if (length > size)
        return where + " is cut short: its header gives its length as " + bytes_text(length) + ", but it holds " +
               grouped_thousands(size) + ".";
    return std::nullopt;
}

// A Glulx story: its header (36 bytes) gives the length of its file as the
// start of its extended memory.
std::optional<std::string> glulx_problem(std::string_view head, std::uintmax_t size, const std::string& where) {
    if (head.substr(0, 4) != "Glul") return where + " is not a Glulx story: it does not begin with \"Glul\".";
    if (size < 36 || head.size() < 36)
        return where + " is cut short: it is shorter than a Glulx story's header of 36 bytes.";
    const std::uintmax_t length = blorb_be32(head, 12);
    if (length > size)
        return where + " is cut short: its header gives its length as " + bytes_text(length) + ", but it holds " +
               grouped_thousands(size) + ".";
    return std::nullopt;
}

// How many chunks a Blorb file may have before the walk gives up on it: far
// more than any game's pictures and sounds.
constexpr std::size_t MOST_CHUNKS = 1'000'000;
// The largest resource index read: 12 bytes for each chunk above.
constexpr std::uint32_t LARGEST_INDEX = 4 + 12 * MOST_CHUNKS;

// One 12-byte entry of the resource index: four characters of usage, the resource's number, and
// the byte of the file at which its chunk header starts.
struct IndexEntry {
    std::string usage;
    std::uint32_t number;
    std::uint32_t start;
};

// Works in two passes: first the walk over all chunks, which records where each begins and reads
// the index, then the check of the index against those places. The index can name chunks that lie
// after it, so it cannot be checked during the walk.
std::optional<std::string> blorb_problem(std::ifstream& in, std::uintmax_t size, bool must) {
    if (size < 12) return "This Blorb file is cut short: it ends within its first 12 bytes.";
    const std::string head = read_at(in, 0, 12);
    // The size promised these bytes, so a short read means trouble with reading, not damage, and
    // no sentence is given.
    if (head.size() < 12) return std::nullopt;
    if (head.substr(8, 4) != "IFRS")
        return "This file is no Blorb file: it is a form of type \"" + blorb_id_text(head.substr(8, 4)) +
               "\", not \"IFRS\".";
    // The length in the header leaves out the 8 bytes of "FORM" and the length itself. It is
    // widened before the sum, so that a value near the 32-bit limit does not wrap to a small one.
    const std::uintmax_t form_end = 8 + std::uintmax_t{blorb_be32(head, 4)};
    if (form_end > size)
        return "This Blorb file is cut short: it gives its length as " + bytes_text(form_end) +
               ", but the file holds " + grouped_thousands(size) + ".";

    std::map<std::uint64_t, std::pair<std::string, std::uint32_t>> chunks;  // start: id, length
    std::optional<std::vector<IndexEntry>> index;
    std::uint64_t offset = 12;
    // Fewer than 8 bytes left over cannot hold a chunk header; they end the walk without
    // complaint.
    while (offset + 8 <= form_end) {
        if (chunks.size() >= MOST_CHUNKS) return "This Blorb file is damaged: it holds too many chunks to be read.";
        const std::string header = read_at(in, offset, 8);
        if (header.size() < 8) return std::nullopt;
        const std::string id = header.substr(0, 4);
        const std::uint32_t length = blorb_be32(header, 4);
        if (offset + 8 + length > form_end)
            return "This Blorb file is damaged: its \"" + blorb_id_text(id) + "\" chunk at byte " +
                   grouped_thousands(offset) + " runs past the end of the file.";
        chunks.emplace(offset, std::make_pair(id, length));
        if (id == "RIdx" && !index) {
            // The length is bounded before read_at allocates that many bytes, and at least 4 are
            // needed for the count.
            if (length < 4 || length > LARGEST_INDEX)
                return std::string("This Blorb file is damaged: its resource index is cut short.");
            const std::string body = read_at(in, offset + 8, length);
            if (body.size() < length) return std::nullopt;
            // Held in 64 bits so that 12 * count cannot wrap: a large false count must fail the
            // next test, which keeps every substr and blorb_be32 of the loop within the body.
            const std::uint64_t count = blorb_be32(body, 0);
            if (4 + 12 * count > length)
                return "This Blorb file is damaged: its resource index names " + grouped_thousands(count) +
                       " resources but has room for " + grouped_thousands((length - 4) / 12) + ".";
            index.emplace();
            for (std::uint64_t i = 0; i < count; ++i) {
                const std::size_t at = static_cast<std::size_t>(4 + 12 * i);
                index->push_back({body.substr(at, 4), blorb_be32(body, at + 4), blorb_be32(body, at + 8)});
            }
        }
        // Chunks start on even offsets, so an odd length is followed by one pad byte that it does
        // not count: a chunk of length 5 at byte 12 puts the next at 12 + 8 + 5 + 1 = 26.
        offset += 8 + std::uint64_t{length} + (length & 1);
    }

    std::optional<std::uint64_t> story;
    for (const IndexEntry& entry : index.value_or(std::vector<IndexEntry>{})) {
        if (!chunks.count(entry.start))
            return "This Blorb file is damaged: its resource index points at byte " + grouped_thousands(entry.start) +
                   ", where no chunk begins.";
        // Resource 0 with the usage "Exec" is the story. The loop goes on after finding it, as
        // later entries must be checked too; of two such entries the last counts.
        if (entry.usage == "Exec" && entry.number == 0) story = entry.start;
    }
    if (!story) {
        // Without an index entry for the story, the first story chunk in the file is taken; the
        // map is ordered by offset.
        for (const auto& [start, chunk] : chunks)
            if (chunk.first == "ZCOD" || chunk.first == "GLUL") {
                story = start;
                break;
            }
    }
    // Only a download must hold one: a file of resources alone is the
    // interpreter's to refuse.
    if (!story) return must ? std::optional<std::string>("This Blorb file holds no story.") : std::nullopt;
    // The lookup cannot fail: `story` comes either from an entry just found in `chunks` or from
    // `chunks` itself.
    const auto& [id, length] = chunks.at(*story);
    // The chunk's length is passed as the story's size, so the story's header is measured against
    // its chunk and not against the whole file.
    const std::string start = read_at(in, *story + 8, std::min<std::uint32_t>(length, 64));
    if (id == "ZCOD") return zcode_problem(start, length, "The Z-machine story inside this Blorb file");
    if (id == "GLUL") return glulx_problem(start, length, "The Glulx story inside this Blorb file");
    return std::nullopt;
}

}  // namespace

std::string unplayable_suffix_sentence(const fs::path& path) {
    const std::string suffix = story_suffix(path);
    const std::string named = suffix.empty() ? std::string("The file's name has no suffix")
                                             : "The file's name ends in \"" + suffix + "\"";
    return named + ", and no engine plays such a file. Story files play under the suffixes .z1 to .z8, .zblorb, "
                   ".ulx, .gblorb, .glb, .blorb, .blb, .t3 and .gam.";
}

std::optional<std::string> story_file_problem(const fs::path& path, StoryCheck check, const fs::path& kind_name) {
    const bool must = check == StoryCheck::MUST_BE_STORY;
    std::error_code ec;
    // The overload with an error code reports a missing file without throwing.
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    if (size == 0) {
        if (must) return std::string("The file is empty: it holds no story.");
        return std::nullopt;
    }
    const std::string head = read_at(in, 0, 64);
    // The bytes go before the suffix here and at "Glul" below, so a misnamed Blorb or Glulx file
    // is still tested for damage as what it is.
    if (head.substr(0, 4) == "FORM") return blorb_problem(in, size, must);

    const Kind kind = kind_of(kind_name.empty() ? path : kind_name);
    const std::string where = "This story file";
    if (head.substr(0, 4) == "Glul") return glulx_problem(head, size, where);
    switch (kind) {
    case Kind::ZCODE: {
        const int first = static_cast<unsigned char>(head[0]);
        // With DAMAGE_ONLY a first byte outside 1 to 8 passes, since the file then makes no claim
        // to be Z-code. With MUST_BE_STORY a page beginning "<" is refused, its first byte being
        // 60.
        if (must || (first >= 1 && first <= 8)) return zcode_problem(head, size, where);
        return std::nullopt;
    }
    case Kind::GLULX:
        // Bytes beginning "Glul" have returned above, so this call always ends in the sentence
        // that the file is not a Glulx story.
        return must ? glulx_problem(head, size, where) : std::nullopt;
    case Kind::BLORB:
        return must ? std::optional<std::string>("The file is no Blorb file: it does not begin with \"FORM\".")
                    : std::nullopt;
    case Kind::TADS3:
        if (must && head.rfind("T3-image", 0) != 0)
            return std::string("The file is not a TADS 3 story: it does not begin with \"T3-image\".");
        return std::nullopt;
    case Kind::TADS2:
        if (must && head.rfind("TADS2 bin", 0) != 0)
            return std::string("The file is not a TADS 2 story: it does not begin with \"TADS2 bin\".");
        return std::nullopt;
    case Kind::OTHER:
        break;
    }
    if (must) return unplayable_suffix_sentence(kind_name.empty() ? path : kind_name);
    return std::nullopt;
}

}  // namespace quill
