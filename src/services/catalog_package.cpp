/*
 * Reads a ZIP package through libzip, either to list its members with a guessed game format and
 * kind or to copy chosen ones into a single folder. Listing and extraction each open the archive
 * afresh, so what passes between them is the slash-normalised member name, not an index. Names are
 * split by one shared helper, and the format, kind and description lookups work on the case-folded
 * extension it leads to. Extraction filters each requested name, settles on a free file name,
 * streams the bytes into a temporary file and renames that last. Failures of the archive or the
 * disk surface as IoError, while unsuitable names are passed over.
 */
#include "services/catalog_package.h"

#include <algorithm>
#include <memory>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "platform/files.h"
#include "platform/paths.h"
#include "services/libraries_on_first_use.h"
#include "services/uuid.h"
#include "util/text.h"

namespace quill {

namespace fs = std::filesystem;

namespace catalog_package {

const std::set<std::string> ZCODE_EXTENSIONS = {".z1", ".z2", ".z3", ".z4", ".z5",     ".z6",
                                                ".z7", ".z8", ".zblorb", ".zlb"};
const std::set<std::string> GLULX_EXTENSIONS = {".ulx", ".gblorb", ".glb"};
const std::set<std::string> TADS_EXTENSIONS = {".gam", ".t3"};
// These suffixes do not tell which game format is inside, so inspect_zip reads the start of such
// members and leaves the answer to _blorb_format.
const std::set<std::string> GENERIC_BLORB_EXTENSIONS = {".blb", ".blorb"};
// Overlaps with the game sets on purpose of lookup order: ".zblorb" is in both, and inspect_zip
// tests the format first, so such a member is a "game" and not a "resource".
const std::set<std::string> RESOURCE_EXTENSIONS = {
    ".blb", ".blorb", ".zblorb", ".zlb",  ".gblorb", ".glb", ".jpg", ".jpeg", ".png", ".gif", ".webp", ".aif",
    ".aiff", ".aifc", ".mid",    ".midi", ".mod",    ".mp3", ".ogg", ".oga",  ".s3m", ".wav", ".xm",   ".it"};

}  // namespace catalog_package

using namespace catalog_package;

namespace {

// Consulted after the format, so a ".blorb" recognised as a game is described as that game and
// reaches this set only when its format is empty.
const std::set<std::string> BLORB_DESCRIPTION = {".blb", ".blorb", ".zblorb", ".zlb", ".gblorb", ".glb"};
const std::set<std::string> IMAGE_DESCRIPTION = {".jpeg", ".jpg", ".png", ".webp", ".gif"};
const std::set<std::string> AUDIO_DESCRIPTION = {".s3m", ".aif", ".mod", ".wav", ".mp3",  ".aifc", ".midi",
                                                 ".xm",  ".ogg", ".oga", ".it",  ".aiff", ".mid"};
const std::set<std::string> TEXT_DESCRIPTION = {".txt", ".md", ".rtf"};
const std::set<std::string> HTML_DESCRIPTION = {".html", ".htm"};

// Discards instead of closing because the archive is opened read-only and has no changes to write
// back.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { libzip().discard(archive); }
};
// A MemberFile must go before the Archive it was opened from. Both users get this order from
// scope: the archive is declared first, or in the caller, and so is destroyed last.
struct MemberCloser {
    void operator()(zip_file_t* file) const { libzip().fclose(file); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using MemberFile = std::unique_ptr<zip_file_t, MemberCloser>;

std::string backslashes_to_slashes(std::string_view name) {
    std::string out(name);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

// Components of a "/"-separated name without empty and "." ones; ".." stays.
std::vector<std::string> components(std::string_view name) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // Runs once more when start equals the size, which handles an empty name and a trailing "/";
    // the empty part found there is dropped. "a//./b/" gives "a" and "b".
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (!part.empty() && part != ".") out.emplace_back(part);
        start = end + 1;
    }
    return out;
}

bool climbs_out(const std::vector<std::string>& parts) {
    return std::find(parts.begin(), parts.end(), "..") != parts.end();
}

// Where the extension of a base name begins, or npos when it has none.
std::size_t extension_start(std::string_view base) {
    // A dot at either end does not count: ".profile" and "readme." have no extension, while
    // "a.tar.gz" has ".gz".
    const std::size_t dot = base.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == base.size()) return std::string_view::npos;
    return dot;
}

Archive open_archive(const fs::path& path) {
    int code = 0;
    zip_t* archive = libzip().open(path.c_str(), ZIP_RDONLY, &code);
    if (!archive) {
        zip_error_t error;
        libzip().error_init_with_code(&error, code);
        // Copied into a string before error_fini, because the text belongs to the error object and
        // ends with it.
        std::string message = libzip().error_strerror(&error);
        libzip().error_fini(&error);
        throw IoError("The package " + path.string() + " could not be opened (" + message + ").");
    }
    return Archive(archive);
}

std::string member_error(std::string_view name, const char* reason) {
    return "The member " + std::string(name) + " of the package could not be read (" + reason + ").";
}

MemberFile open_member(zip_t* archive, zip_uint64_t index, std::string_view name) {
    zip_file_t* file = libzip().fopen_index(archive, index, 0);
    if (!file) throw IoError(member_error(name, libzip().strerror(archive)));
    return MemberFile(file);
}

// Reads up to `size` bytes of a member, fewer when the member ends first.
std::string read_start(zip_t* archive, zip_uint64_t index, std::string_view name, std::uint64_t size) {
    MemberFile file = open_member(archive, index, name);
    // The whole size is allocated up front, so the caller has to bound it; inspect_zip caps it at
    // BLORB_SNIFF_LIMIT.
    std::string data(static_cast<std::size_t>(size), '\0');
    std::size_t filled = 0;
    // One fread may deliver less than was asked for, so reading goes on until the buffer is full
    // or a read returns 0.
    while (filled < data.size()) {
        const zip_int64_t got = libzip().fread(file.get(), data.data() + filled, data.size() - filled);
        if (got < 0) throw IoError(member_error(name, libzip().file_strerror(file.get())));
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    // Cuts off the zero bytes that were never filled, so that a short member is not searched or
    // measured with padding.
    data.resize(filled);
    return data;
}

// Uses the error_code form so that a failed delete does not replace the exception that
// extract_members is about to rethrow.
void remove_quietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}


// What the program itself keeps in the save folder, case-folded.
const std::set<std::string, std::less<>> PROGRAM_FILES = {
    "settings.json", "recent_games.json", "development_tools.json",
    "catalogues",    "packages",          "transcripts",
    "resource-cache"};
// Both suffixes are compared with case-folded names, so they have to stay in lower case.
constexpr std::string_view DOWNLOAD_RECORD_SUFFIX = ".source.json";
constexpr std::string_view SAVED_GAME_SUFFIX = ".sav";

}  // namespace

std::string member_extension(std::string_view name) {
    const std::vector<std::string> parts = components(name);
    if (parts.empty()) return {};
    const std::string& base = parts.back();
    const std::size_t dot = extension_start(base);
    return dot == std::string::npos ? std::string() : text::casefold(std::string_view(base).substr(dot));
}

std::string _blorb_format(std::string_view data) {
    // Twelve bytes are the smallest header that can be tested: "FORM", a four-byte length, then
    // "IFRS" at offset 8.
    if (data.size() < 12 || data.substr(0, 4) != "FORM" || data.substr(8, 4) != "IFRS") return {};
    // "GLUL" is looked for first, so data in which both marks occur is reported as "glulx".
    if (data.find("GLUL") != std::string_view::npos) return "glulx";
    if (data.find("ZCOD") != std::string_view::npos) return "zcode";
    return {};
}

std::string format_for_name(std::string_view name, const std::optional<std::string>& blorb_data) {
    const std::string extension = member_extension(name);
    if (ZCODE_EXTENSIONS.count(extension)) return "zcode";
    if (GLULX_EXTENSIONS.count(extension)) return "glulx";
    if (TADS_EXTENSIONS.count(extension)) return "tads";
    // Without blorb_data a generic Blorb name yields an empty format, the same answer as for an
    // unknown extension.
    if (GENERIC_BLORB_EXTENSIONS.count(extension) && blorb_data) return _blorb_format(*blorb_data);
    return {};
}

std::string describe_member(const PackageMember& member) {
    if (member.format == "zcode") return "Z-machine game";
    if (member.format == "glulx") return "Glulx game";
    if (member.format == "tads") return "TADS game";
    const std::string extension = member_extension(member.name);
    if (BLORB_DESCRIPTION.count(extension)) return "game resource or Blorb package";
    if (IMAGE_DESCRIPTION.count(extension)) return "image";
    if (AUDIO_DESCRIPTION.count(extension)) return "audio or music";
    if (TEXT_DESCRIPTION.count(extension)) return "text document";
    if (HTML_DESCRIPTION.count(extension)) return "HTML document";
    if (extension == ".pdf") return "PDF document";
    return "file";
}

bool likely_resource(const PackageMember& member) {
    return RESOURCE_EXTENSIONS.count(member_extension(member.name)) > 0;
}

std::vector<PackageMember> inspect_zip(const fs::path& path) {
    Archive archive = open_archive(path);
    const zip_int64_t count = libzip().get_num_entries(archive.get(), 0);
    std::vector<PackageMember> members;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        // A successful call may still leave fields unset, so the name's valid bit is tested before
        // stat.name is used.
        if (libzip().stat_index(archive.get(), index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            throw IoError("The directory of the package " + path.string() + " could not be read (" +
                          libzip().strerror(archive.get()) + ").");
        const std::string_view recorded = stat.name;
        if (!recorded.empty() && recorded.back() == '/') continue;
        std::string name = backslashes_to_slashes(recorded);
        // The leading "/" has to be tested on the name itself: components drops empty parts, so
        // "/a/b" would come out looking like the relative "a/b".
        if ((!name.empty() && name.front() == '/') || climbs_out(components(name))) continue;
        const std::uint64_t size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
        const std::string extension = member_extension(name);
        std::optional<std::string> data;
        // Only the ambiguous suffixes cost a read. With no recorded size nothing is read, the
        // format stays empty and the member is listed as a "resource".
        if (GENERIC_BLORB_EXTENSIONS.count(extension))
            data = read_start(archive.get(), index, name, std::min(size, BLORB_SNIFF_LIMIT));
        PackageMember member;
        member.format = format_for_name(name, data);
        member.kind = !member.format.empty()                ? "game"
                      : RESOURCE_EXTENSIONS.count(extension) ? "resource"
                                                             : "file";
        member.size = size;
        // Moved last, since the extension, the sniffing and the format above all still read name.
        member.name = std::move(name);
        members.push_back(std::move(member));
    }
    return members;
}

bool name_taken(const fs::path& path) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // taken.
    const fs::file_status status = fs::symlink_status(path, ec);
    // Any failure other than "not found" counts as taken, so a name that cannot be examined is not
    // chosen.
    if (ec && ec != std::errc::no_such_file_or_directory) return true;
    return fs::exists(status);
}

std::string numbered_name(std::string_view base, int counter) {
    const std::size_t dot = extension_start(base);
    const std::string_view stem = dot == std::string_view::npos ? base : base.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? std::string_view() : base.substr(dot);
    return std::string(stem) + " (" + std::to_string(counter) + ")" + std::string(extension);
}

bool program_file_name(std::string_view base) {
    const std::string folded = text::casefold(base);
    return PROGRAM_FILES.count(folded) > 0 || folded.ends_with(DOWNLOAD_RECORD_SUFFIX) ||
           folded.ends_with(SAVED_GAME_SUFFIX);
}

// Keeps extract_members from searching for a free name forever: "quest.sav" would become "quest
// (2).sav", which program_file_name matches again, and so on. "x.source.json" needs no refusal,
// because "x.source (2).json" no longer ends in the reserved suffix.
std::optional<std::string> refusal_for_member(std::string_view name) {
    const std::optional<std::vector<std::string>> parts = safe_member(name);
    if (!parts) return std::nullopt;
    // Stripped just as extract_members strips it, so "quest.sav " with a trailing blank is refused
    // too.
    const std::string base = text::strip(parts->back());
    if (!text::casefold(base).ends_with(SAVED_GAME_SUFFIX)) return std::nullopt;
    return base + " was not extracted: in the save folder it would be taken for one of your saved games.";
}

std::optional<std::vector<std::string>> safe_member(std::string_view name) {
    const std::string slashed = backslashes_to_slashes(name);
    if (!slashed.empty() && slashed.front() == '/') return std::nullopt;
    std::vector<std::string> parts = components(slashed);
    if (parts.empty() || climbs_out(parts)) return std::nullopt;
    return parts;
}

std::map<std::string, fs::path> extract_members(const fs::path& zip_path, const fs::path& destination,
                                                const std::vector<std::string>& names) {
    std::vector<std::string> wanted;
    std::unordered_set<std::string> seen;
    // Repeated requests collapse to the first one, and the order is kept because it decides who
    // gets the plain name and who gets a number.
    for (const std::string& name : names)
        if (seen.insert(name).second) wanted.push_back(name);

    std::error_code ec;
    fs::create_directories(destination, ec);
    if (ec)
        throw IoError("The folder " + destination.string() + " could not be created (" + ec.message() + ").");
    // Canonical, because the parent of each resolved target is compared with it below; a link
    // within the destination path would otherwise make that comparison fail.
    const fs::path root = fs::canonical(fs::absolute(destination), ec);
    if (ec) throw IoError("The folder " + destination.string() + " could not be used (" + ec.message() + ").");

    Archive archive = open_archive(zip_path);
    std::unordered_map<std::string, zip_uint64_t> lookup;
    const zip_int64_t count = libzip().get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* recorded = libzip().get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
        if (!recorded)
            throw IoError("The directory of the package " + zip_path.string() + " could not be read (" +
                          libzip().strerror(archive.get()) + ").");
        std::string_view entry = recorded;
        // Directories never enter the lookup, so a request for one is simply not found and is
        // skipped.
        if (!entry.empty() && entry.back() == '/') continue;
        // The later of two entries with one name wins.
        lookup[backslashes_to_slashes(entry)] = static_cast<zip_uint64_t>(i);
    }

    // Case-folded names already handed out in this call, so "Readme.txt" and "README.TXT" get
    // distinct names even on a file system that would keep them apart.
    std::unordered_set<std::string> used;
    std::map<std::string, fs::path> extracted;
    std::string buffer(EXTRACT_CHUNK_SIZE, '\0');
    for (const std::string& name : wanted) {
        const std::optional<std::vector<std::string>> parts = safe_member(name);
        if (!parts) continue;
        const auto found = lookup.find(backslashes_to_slashes(name));
        if (found == lookup.end()) continue;
        const std::string base = text::strip(parts->back());
        if (base.empty() || refusal_for_member(name)) continue;

        std::string candidate = base;
        int counter = 2;
        // Leaves candidate alone if it is free. Otherwise it numbers base, not the previous
        // candidate, giving "tiny (3).z5" rather than "tiny (2) (3).z5". The counter lives
        // outside, so a later call carries on from where this one stopped.
        auto next_free = [&] {
            while (used.count(text::casefold(candidate)) || program_file_name(candidate) ||
                   name_taken(destination / candidate))
                candidate = numbered_name(base, counter++);
        };
        next_free();
        // A base name such as " .. " strips to a name that leaves the folder.
        const fs::path resolved = platform::resolved_path(root / candidate, ec);
        if (ec || resolved.parent_path() != root || resolved.filename() != candidate) continue;

        zip_stat_t stat;
        if (libzip().stat_index(archive.get(), found->second, 0, &stat) != 0)
            throw IoError(member_error(name, libzip().strerror(archive.get())));
        // An unrecorded size counts as 0, so such a member passes the space check but fails at its
        // first byte of content.
        const std::uint64_t declared = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
        // Asked anew for each member, since those already extracted have used up space.
        const fs::space_info space = fs::space(root, ec);
        if (ec) throw IoError("The free space in " + root.string() + " could not be found (" + ec.message() + ").");
        if (declared > space.available)
            throw IoError("The member " + name + " of the package needs " + std::to_string(declared) +
                          " bytes, more than the free space in " + root.string() + ".");

        MemberFile member = open_member(archive.get(), found->second, name);
        // Written under a name of its own first, so that a member that fails
        // halfway leaves nothing under a name the user would take for it.
        const fs::path temporary = root / ("." + uuid4() + ".part");
        // Covers creation, writing, closing and renaming, so a failure at any of these steps
        // removes the temporary file before the error goes on.
        try {
            platform::NewFile out(temporary);
            std::uint64_t written = 0;
            for (;;) {
                const zip_int64_t got = libzip().fread(member.get(), buffer.data(), buffer.size());
                if (got < 0) throw IoError(member_error(name, libzip().file_strerror(member.get())));
                if (got == 0) break;
                written += static_cast<std::uint64_t>(got);
                // Tested before the write, so the excess never reaches the file. For 300000
                // declared bytes, full reads of 262144 and 37856 add up exactly and pass; one byte
                // more throws. A member that ends early is accepted.
                if (written > declared)
                    throw IoError("The member " + name + " of the package holds more than the " +
                                  std::to_string(declared) + " bytes it declares, so it was not extracted.");
                out.write(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
            }
            // Closed before the rename, so that an error thrown here still keeps the file from
            // getting its final name.
            out.close();
            // Something may have taken the name since it was chosen.
            while (!platform::rename_without_replacing(temporary, root / candidate)) {
                // Marks the lost name as used, so next_free has to move on even if that name has
                // become free again in the meantime.
                used.insert(text::casefold(candidate));
                next_free();
            }
        } catch (...) {
            remove_quietly(temporary);
            throw;
        }
        used.insert(text::casefold(candidate));
        // Keyed by the name as requested, with the path built on the caller's destination and not
        // on the canonical root.
        extracted[name] = destination / candidate;
    }
    return extracted;
}

}  // namespace quill
