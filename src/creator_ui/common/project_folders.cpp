/*
 * Checks the name and folder of a new project and writes files, throwing errors whose text can be
 * shown to the user. write_through_part builds on write_whole_file: the bytes go to a neighbouring
 * file that is then renamed over the target, so a failed write leaves the old target as it was.
 */
#include "creator_ui/common/project_folders.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "util/errors.h"
#include "util/text.h"

namespace quill::creator_ui {
namespace fs = std::filesystem;

const Regex INVALID_FILENAME(R"([<>:"/\\|?*])");

namespace {

std::string errno_text(int err) { return std::generic_category().message(err); }

}  // namespace

std::string quoted_alternatives(const std::vector<std::string>& items) {
    std::string phrase;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Three items a, b, c give "a", "b" or "c"; a single item stands alone.
        if (i > 0) phrase += i + 1 == items.size() ? " or " : ", ";
        phrase += "\"" + items[i] + "\"";
    }
    return phrase;
}

std::string validate_project_name(std::string_view name) {
    std::string trimmed = text::strip(name);
    if (trimmed.empty()) throw ValueError("Enter a project name.");
    if (trimmed == "." || trimmed == "..")
        throw ValueError("The project name cannot be \".\" or \"..\", which every folder already has; choose "
                         "another name.");
    std::vector<std::string> marks;
    // Gathers each forbidden mark once, in order of appearance: a?b*c? is refused with "?" or "*".
    for (const char32_t c : text::decode(text::sanitize_utf8(trimmed))) {
        const std::string mark = text::encode(c);
        if (INVALID_FILENAME.matches(mark) && std::find(marks.begin(), marks.end(), mark) == marks.end())
            marks.push_back(mark);
    }
    if (!marks.empty())
        throw ValueError("The project name cannot hold " + quoted_alternatives(marks) +
                         " in a folder name; choose another name.");
    return trimmed;
}

void refuse_non_empty_folder(const fs::path& folder) {
    std::error_code ec;
    if (!fs::exists(folder, ec)) return;
    fs::directory_iterator it(folder, ec);
    if (ec) throw IoError("The folder " + folder.string() + " could not be read: " + ec.message() + ".");
    // An iterator already at its end means an empty folder, which is accepted like a missing one.
    // A plain file at this path fails to open as a folder and is refused above.
    if (it != fs::directory_iterator()) throw AlreadyExistsError("A non-empty folder already exists at " + folder.string());
}

void write_whole_file(const fs::path& path, std::string_view bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw IoError("The file " + path.string() + " could not be written: " + errno_text(errno) + ".");
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Kept at once, since fclose may change errno.
    int err = ok ? 0 : errno;
    // Closing flushes buffered bytes, so a full disk may show only here. An earlier write error
    // keeps its own reason.
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) throw IoError("The file " + path.string() + " could not be written: " + errno_text(err) + ".");
}

void write_through_part(const fs::path& target, std::string_view bytes) {
    fs::path part = target;
    // Appended to the whole name, story.json becoming story.json.part, so the rename stays within
    // one folder.
    part += ".part";
    write_whole_file(part, bytes);
    std::error_code ec;
    fs::rename(part, target, ec);
    if (ec)
        throw IoError("The file " + target.string() + " could not be replaced: " + ec.message() +
                      ". The new text is kept in " + part.string() + ".");
}

}  // namespace quill::creator_ui
