/*
 * Brings path spellings into resolved form through std::filesystem calls that report by error_code
 * instead of throwing. resolve_user_folder chains expand_home, resolved_path and a lexical
 * clean-up; it and create_folder turn a failed call into an IoError, while absolute_path and
 * resolved_path fall back to the best path they have.
 */
#include "platform/paths.h"

#include <cerrno>
#include <string>

#include "platform/shell.h"
#include "util/errors.h"

namespace quill::platform {
namespace fs = std::filesystem;

fs::path expand_home(const fs::path& path) {
    const std::string& text = path.native();
    if (text == "~") return home_folder();
    if (text.starts_with("~/")) return home_folder() / text.substr(2);
    return path;
}

fs::path absolute_path(const fs::path& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    return error ? path : absolute;
}

fs::path resolved_path(const fs::path& path, std::error_code& error) {
    fs::path absolute = fs::absolute(path, error);
    if (error) return path;
    fs::path canonical = fs::weakly_canonical(absolute, error);
    return error ? absolute : canonical;
}

fs::path resolved_path(const fs::path& path) {
    std::error_code ignored;
    return resolved_path(path, ignored);
}

fs::path resolve_user_folder(const fs::path& path) {
    std::error_code error;
    fs::path resolved = resolved_path(expand_home(path), error);
    if (error) throw IoError("The path " + resolved.string() + " could not be resolved: " + error.message() + ".");
    resolved = resolved.lexically_normal();
    // A trailing separator leaves an empty file name, so "/a/b/" becomes "/a/b"; "/" is its own
    // root and stays.
    if (!resolved.has_filename() && resolved != resolved.root_path()) resolved = resolved.parent_path();
    return resolved;
}

void create_folder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::error_code ignored;
    // The folder is looked up even without an error; ENOTDIR then supplies the missing reason.
    if (ec || !fs::is_directory(folder, ignored))
        throw IoError("The folder " + folder.string() + " could not be created: " +
                      (ec ? ec.message() : std::generic_category().message(ENOTDIR)) + ".");
}

}  // namespace quill::platform
