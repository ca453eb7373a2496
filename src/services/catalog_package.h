#pragma once
// Catalogue packages: ZIP archives in which a catalogue game comes with its
// resources. Lists an archive's members with their game format and kind,
// describes them for the user, and extracts chosen members flat into one
// folder.
//
// Archives are downloaded, so nothing in them is trusted: a member name
// never decides a path outside the destination, a file already in the
// destination is never overwritten and a link planted there is never
// followed, and a member may not write more than it declares or than the
// disk holds.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "util/errors.h"

namespace quill {

// One member of an archive.
struct PackageMember {
    // Path inside the archive with every "\" turned into "/".
    std::string name;
    // "zcode", "glulx" or "tads"; empty when the member is no playable game.
    std::string format;
    // "game" when it has a format, "resource" for a resource extension, else "file".
    std::string kind = "file";
    // Uncompressed size as the archive's directory records it.
    std::uint64_t size = 0;

    bool playable() const { return !format.empty(); }

    bool operator==(const PackageMember&) const = default;
};

// Extension sets, lower case with their dot; extensions are case-folded
// before they are looked up. In a namespace of their own because the
// adapters' suffix tables of the same names list what each interpreter
// runs, which is not what a package member is taken for.
namespace catalog_package {
extern const std::set<std::string> ZCODE_EXTENSIONS;
extern const std::set<std::string> GLULX_EXTENSIONS;
extern const std::set<std::string> TADS_EXTENSIONS;
extern const std::set<std::string> GENERIC_BLORB_EXTENSIONS;
extern const std::set<std::string> RESOURCE_EXTENSIONS;
}  // namespace catalog_package

// How much of a generic Blorb member inspection reads to tell its format.
inline constexpr std::uint64_t BLORB_SNIFF_LIMIT = 8 * 1024 * 1024;
// Extraction streams members in pieces of this size.
inline constexpr std::size_t EXTRACT_CHUNK_SIZE = 256 * 1024;

// The case-folded extension of a "/"-separated name: from the last "." of
// its last component, unless that dot is the component's first or last
// character; empty when there is none.
std::string member_extension(std::string_view name);

// The game format a member name implies, or empty. blorb_data, the first
// bytes of the member, is consulted only for generic Blorb extensions.
std::string format_for_name(std::string_view name, const std::optional<std::string>& blorb_data = std::nullopt);

// "glulx" or "zcode" for the bytes of a Blorb file that holds such a game, else empty.
std::string _blorb_format(std::string_view data);

// A few words for the user on what the member is ("Z-machine game", "image", ...).
std::string describe_member(const PackageMember& member);

// True when the member's extension is a resource extension.
bool likely_resource(const PackageMember& member);

// The archive's file members in the order of its directory; directories and
// names that are absolute or climb out with ".." are left out. Throws
// IoError when the archive cannot be read, or a generic Blorb member cannot.
std::vector<PackageMember> inspect_zip(const std::filesystem::path& path);

// The normalised components of a member name ("\" as "/", empty and "."
// components dropped), or nothing when the name is absolute, empty or climbs
// out with "..".
std::optional<std::vector<std::string>> safe_member(std::string_view name);

// Anything at all under that path, a broken link included.
bool name_taken(const std::filesystem::path& path);

// The base name numbered before its extension: "tiny.z5" and 2 give
// "tiny (2).z5", "readme" gives "readme (2)".
std::string numbered_name(std::string_view base, int counter);

// Whether a file of this base name in the save folder would be taken for one
// of the program's own: its settings, recent games and development tools,
// a download's record of its address ("*.source.json"), a folder it keeps
// there (catalogues, packages, transcripts, the sound cache) or a saved game
// ("*.sav"). Compared in any letter case.
bool program_file_name(std::string_view base);

// Why a member is not extracted although its name is safe: no number can
// keep its base name from being the program's own (a saved game's ".sav"
// stays at the end of every numbered name). Nothing for any other name.
std::optional<std::string> refusal_for_member(std::string_view name);

// Extracts the named members flat into destination (created), each under
// its base name, numbered " (2)", " (3)", ... where the name is taken or is
// one of the program's own (program_file_name). Names that are unsafe,
// absent, directories or blank are skipped without a word, and so are the
// members refusal_for_member refuses (the caller tells the user).
// Returns each extracted name, as given, with the path written for it.
// Throws IoError when the destination, the archive or a member cannot be
// used, a member is larger than the free space or than it declares; a
// member that fails leaves nothing under its name.
std::map<std::string, std::filesystem::path> extract_members(const std::filesystem::path& zip_path,
                                                             const std::filesystem::path& destination,
                                                             const std::vector<std::string>& names);

}  // namespace quill
