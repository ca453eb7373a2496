/*
 * Moves aside a program file that could not be used, reads JSON files under a size bound, and
 * words the notice for the user. A reading ends in a document, in a problem text, or in neither
 * when nothing lies at the path. Problem texts are written as the end of a sentence because the
 * notice puts them after a colon and adds the full stop itself.
 */
#include "services/unreadable_file.h"

#include <fstream>
#include <system_error>

#include "platform/files.h"
#include "util/errors.h"

namespace quill {
namespace fs = std::filesystem;

namespace {
// Far more than anyone keeps; past it the folder is not searched further.
constexpr int MOST_KEPT = 1000;
}  // namespace

std::optional<fs::path> keep_unreadable_file(const fs::path& file) {
    std::error_code ec;
    // The link itself is looked at, not its target, so a dangling link still counts as a file to
    // keep.
    if (!fs::exists(fs::symlink_status(file, ec))) return std::nullopt;
    const std::string kept = file.filename().string() + UNREADABLE_SUFFIX;
    for (int number = 1; number <= MOST_KEPT; ++number) {
        const fs::path target = file.parent_path() / (number == 1 ? kept : kept + "." + std::to_string(number));
        // Trying the rename is also the test for a free name: a false result moves on to the next
        // number, as from "a.json.unreadable" to "a.json.unreadable.2".
        if (platform::rename_without_replacing(file, target)) return target;
    }
    throw IoError("The file " + file.string() + " could not be kept aside: " + std::to_string(MOST_KEPT) +
                  " earlier copies of it already lie beside it.");
}

ProgramFileRead read_program_file(const fs::path& path, std::uintmax_t most_bytes, JsonReadOptions options) {
    ProgramFileRead read;
    std::error_code ec;
    // A dangling link passes this test and is reported as a problem below, not as missing.
    if (!fs::exists(fs::symlink_status(path, ec))) return read;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::is_regular_file(status)) {
        read.problem = fs::is_directory(status) ? "it is a folder, not a file" : "it is not a file that can be read";
        return read;
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    // A failed size query does not end the reading; the loop below still enforces the bound.
    if (!ec && size > most_bytes) {
        read.problem = "it is " + std::to_string(size) + " bytes long, more than it can ever need (" +
                       std::to_string(most_bytes) + " bytes)";
        return read;
    }
    // Read in pieces, and never past the bound: it may have grown since it
    // was measured.
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    char piece[65536];
    while (in) {
        in.read(piece, sizeof piece);
        // The last read usually falls short and sets the fail bit, yet its bytes count, so gcount
        // decides how many are kept.
        bytes.append(piece, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > most_bytes) {
            read.problem = "it is longer than it can ever need (" + std::to_string(most_bytes) + " bytes)";
            return read;
        }
    }
    // A file that did not open skips the loop without reaching end of file and is caught here; an
    // empty one reaches it and goes on to the parser.
    if (in.bad() || !in.eof()) {
        read.problem = "it could not be read";
        return read;
    }
    read.document = parse_json(bytes, options);
    if (!read.document) read.problem = "it is not valid JSON text (it may have been cut short)";
    return read;
}

std::string unreadable_file_notice(const std::string& what, const UnreadableFile& file, const std::string& fallback,
                                   const std::optional<fs::path>& kept, const std::optional<std::string>& keep_failure) {
    std::string notice = what + " " + file.path.string() + " could not be read: " + file.reason + ". " + fallback;
    if (kept) return notice + " The file was kept as " + kept->string() + ".";
    if (keep_failure)
        return notice + " It could not be kept aside, so it is not written over: " + *keep_failure;
    return notice;
}

}  // namespace quill
