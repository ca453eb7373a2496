/*
 * Copies released files with their metadata and vets the place of a release folder; both functions
 * collect failures in an error_code and turn them into one IoError.
 */
#include "creator_ui/common/release_folder.h"

#include <system_error>

#include "util/errors.h"

namespace quill::creator_ui {
namespace fs = std::filesystem;

void copy_file_as_it_is(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::permissions(to, fs::status(from, ec).permissions(), ec);
    if (!ec) {
        // The time goes on after the bytes, because writing them stamps `to` with the current
        // time. A failure here leaves the copied bytes in place.
        const auto when = fs::last_write_time(from, ec);
        if (!ec) fs::last_write_time(to, when, ec);
    }
    if (ec)
        throw IoError("The file " + from.string() + " could not be copied to " + to.string() + ": " + ec.message() +
                      ".");
}

bool release_folder_exists(const fs::path& folder) {
    std::error_code ec;
    // Links are not followed, so a link to a folder, or a dangling one, counts as in the way.
    const fs::file_status status = fs::symlink_status(folder, ec);
    // A missing path may set ec as well; that case is an answer, not an error.
    if (ec && status.type() != fs::file_type::not_found)
        throw IoError("The folder " + folder.string() + " could not be examined: " + ec.message() + ".");
    if (!fs::exists(status)) return false;
    if (!fs::is_directory(status))
        throw IoError("The release folder " + folder.string() +
                      " cannot be created, because a file or link of that name is in the way. Move it away or "
                      "choose another output folder.");
    return true;
}

}  // namespace quill::creator_ui
