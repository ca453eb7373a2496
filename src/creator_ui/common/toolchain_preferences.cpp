/*
 * Remembers tool locations in a small JSON file and searches the disk for the tools themselves.
 * The two halves do not call each other: the preferences class reads and rewrites its file, while
 * the detectors return what they find and store nothing. Both detectors take their search roots
 * from _program_files_roots and fall back on PATH afterwards. The helpers append to a list that
 * the caller may already have begun, so the order of the appends decides which hit wins. Where a
 * folder cannot be listed, the search goes on with what it has and does not throw.
 */
#include "creator_ui/common/toolchain_preferences.h"
#include "util/files.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "platform/paths.h"
#include "platform/shell.h"
#include "util/text.h"

namespace quill::creator_ui {
namespace fs = std::filesystem;

namespace {

// Two spellings of one folder ("/opt" and "/opt/") count as one.
fs::path folder_key(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    // Normalising "/opt/" keeps the final slash, which leaves an empty file name; the parent is
    // then "/opt". The root "/" has no file name either and must stay as it is.
    if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path()) {
        normal = normal.parent_path();
    }
    return normal;
}

// All three parts must be there, so a folder holding just the programs, or just Internal, is
// passed over by the detectors.
bool is_distribution(const fs::path& folder) {
    return is_file(folder / INFORM7_PROGRAM) && is_file(folder / INFORM6_PROGRAM) &&
           is_folder(folder / INFORM_INTERNAL_FOLDER);
}

// The entries of a folder in name order, so that the first of several hits
// does not depend on the file system's order. False when the folder cannot
// be listed; what was listed before the error is kept.
bool list_folder(const fs::path& folder, std::vector<fs::directory_entry>& entries) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    bool complete = !ec;
    for (; complete && it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        entries.push_back(*it);
    }
    // A failed increment also turns the iterator into the end, so the loop can stop without
    // reaching its own check; the error is looked at again here.
    if (ec) complete = false;
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    return complete;
}

// The subfolders whose case-folded name holds `word`, in name order.
bool folders_named_like(const fs::path& root, const std::string& word, std::vector<fs::path>& out) {
    // Just the folder's name is folded, so `word` must come in already folded. Hits go behind
    // whatever `out` holds, and are added even when the result is false.
    std::vector<fs::directory_entry> entries;
    bool complete = list_folder(root, entries);
    for (const auto& entry : entries) {
        std::error_code ec;
        // An entry whose type cannot be read counts as no folder and does not end the scan. A link
        // to a folder passes.
        if (!entry.is_directory(ec)) continue;
        if (text::casefold(entry.path().filename().string()).find(word) != std::string::npos) {
            out.push_back(entry.path());
        }
    }
    return complete;
}

// The folders one and two levels below `folder` that hold inform7; names
// starting with "." are passed over, as a shell pattern would.
void folders_below_holding_inform7(const fs::path& folder, std::vector<fs::path>& out) {
    auto visible_subfolders = [](const fs::path& parent, std::vector<fs::path>& into) {
        std::vector<fs::directory_entry> entries;
        bool complete = list_folder(parent, entries);
        for (const auto& entry : entries) {
            std::error_code ec;
            if (entry.path().filename().string().starts_with('.')) continue;
            if (entry.is_directory(ec)) into.push_back(entry.path());
        }
        return complete;
    };
    std::vector<fs::path> first;
    if (!visible_subfolders(folder, first)) return;
    // The first level is finished before the second begins, so a shallow hit comes before any
    // deeper one. With inform7 in both "a/x" and "b", "b" is listed first.
    for (const auto& sub : first) {
        std::error_code ec;
        if (fs::exists(sub / INFORM7_PROGRAM, ec)) out.push_back(sub);
    }
    for (const auto& sub : first) {
        std::vector<fs::path> second;
        // One unlistable subfolder ends the second level; the hits gathered so far stay in `out`.
        if (!visible_subfolders(sub, second)) return;
        for (const auto& deeper : second) {
            std::error_code ec;
            if (fs::exists(deeper / INFORM7_PROGRAM, ec)) out.push_back(deeper);
        }
    }
}

// The absolute folders on PATH, in order.
std::vector<fs::path> path_folders() {
    std::vector<fs::path> out;
    const char* value = std::getenv("PATH");
    if (!value) return out;
    for (const auto& item : text::split(value, ":")) {
        // An empty or relative entry would search the current folder, which
        // says nothing about where the tools are installed.
        fs::path folder(item);
        if (folder.is_absolute()) out.push_back(folder);
    }
    return out;
}

// Every file named `name` in or below `folder`, in path order; false when
// the search hit an error (what was found before it is kept). Linked
// folders are not followed, so a loop of links cannot hold the search.
bool files_below(const fs::path& folder, const std::string& name, std::vector<fs::path>& out) {
    std::error_code ec;
    std::vector<fs::path> found;
    fs::recursive_directory_iterator it(folder, ec);
    bool complete = !ec;
    for (; complete && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::error_code type_error;
        if (it->path().filename() == name && it->is_regular_file(type_error)) found.push_back(it->path());
    }
    if (ec) complete = false;
    // Sorted apart from `out` and then appended, so that candidates the caller put there earlier
    // keep their precedence.
    std::sort(found.begin(), found.end());
    out.insert(out.end(), found.begin(), found.end());
    return complete;
}

}  // namespace

ToolchainPreferences::ToolchainPreferences(const fs::path& data_directory)
    : path(data_directory / TOOLCHAIN_PREFERENCES_FILE) {}

ordered_json ToolchainPreferences::load() const {
    auto document = read_json(path);
    // Any unusable document becomes an empty object here, so get_path and set_path can look up
    // keys without checking the type.
    if (!document || !document->is_object()) return ordered_json::object();
    return *document;
}

void ToolchainPreferences::save(const ordered_json& data) const {
    write_file_atomic(path, dump_json(data, 2, true) + "\n", ".part");
}

std::optional<fs::path> ToolchainPreferences::get_path(const std::string& key) const {
    ordered_json data = load();
    auto it = data.find(key);
    if (it == data.end() || it->is_null()) return std::nullopt;
    // A value that is not a string is taken by its JSON text, so the number 5 gives the path "5".
    // A string of white space alone counts as no location.
    std::string value = text::strip(it->is_string() ? it->get<std::string>() : dump_json(*it, -1));
    if (value.empty()) return std::nullopt;
    return fs::path(value);
}

void ToolchainPreferences::set_path(const std::string& key, const std::optional<fs::path>& location) const {
    // The whole object is loaded and one key changed, which is what keeps the other keys in the
    // file. Erasing a key that is not there does nothing, yet the file is still written.
    ordered_json data = load();
    if (location) {
        data[key] = platform::resolved_path(*location).string();
    } else {
        data.erase(key);
    }
    save(data);
}

std::vector<fs::path> _program_files_roots() {
    std::vector<fs::path> roots;
    // Compares by folder_key but keeps the spelling that came first: with ProgramFiles set to
    // "/opt/", the later "/opt" is dropped and the list holds "/opt/".
    auto add = [&roots](const fs::path& folder) {
        auto key = folder_key(folder);
        for (const auto& known : roots) {
            if (folder_key(known) == key) return;
        }
        roots.push_back(folder);
    };
    for (const char* variable : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432"}) {
        const char* value = std::getenv(variable);
        if (value && *value) add(value);
    }
    for (const char* folder : {"/usr/share", "/usr/local/share", "/opt"}) add(folder);
    add(platform::home_folder() / ".local" / "share");
    return roots;
}

std::optional<fs::path> normalise_inform_root(const fs::path& given) {
    // Joining subfolder names to an empty path would give relative candidates, to be looked for in
    // the current folder.
    if (given.empty()) return std::nullopt;
    fs::path folder = platform::expand_home(given);
    // A chosen program stands for its folder: "/opt/inform/inform7" is searched as "/opt/inform".
    if (is_file(folder)) folder = folder.parent_path();

    // The order is the precedence. The parent is there for someone who picked a folder inside the
    // distribution: "/opt/inform/Internal" leads to "/opt/inform".
    std::vector<fs::path> candidates{folder, folder / "Distribution", folder / "Inform", folder / INFORM_INTERNAL_FOLDER,
                                     folder.parent_path()};
    // Holding inform7 merely makes a folder a candidate; is_distribution below still asks for the
    // other two parts.
    folders_below_holding_inform7(folder, candidates);
    for (const auto& candidate : candidates) {
        if (is_distribution(candidate)) return platform::resolved_path(candidate);
    }
    return std::nullopt;
}

std::string missing_inform_parts(const fs::path& folder) {
    std::vector<std::string> missing;
    if (!is_file(folder / INFORM7_PROGRAM)) missing.push_back("the inform7 program");
    if (!is_file(folder / INFORM6_PROGRAM)) missing.push_back("the inform6 program");
    if (!is_folder(folder / INFORM_INTERNAL_FOLDER)) missing.push_back("the Internal folder");
    if (missing.empty()) return {};
    // The last part is joined with " and ", those between with a comma. Three parts give "the
    // inform7 program, the inform6 program and the Internal folder"; two are joined by " and "
    // alone.
    std::string listed = missing.front();
    for (std::size_t i = 1; i < missing.size(); ++i)
        listed += (i + 1 == missing.size() ? " and " : ", ") + missing[i];
    return "The folder " + folder.string() + " is not an Inform 7 distribution: it lacks " + listed + ".";
}

std::optional<fs::path> detect_inform_root() {
    for (const auto& root : _program_files_roots()) {
        // The fixed names come before the scanned ones. A folder may appear twice, which costs a
        // second look but cannot change the result.
        std::vector<fs::path> guesses{root / "Inform", root / "Inform 7", root / "Inform7"};
        folders_named_like(root, "inform", guesses);
        for (const auto& guess : guesses) {
            if (auto found = normalise_inform_root(guess)) return found;
        }
    }
    // An inform7 on PATH is often a link into the distribution's folder.
    for (const auto& folder : path_folders()) {
        fs::path program = folder / INFORM7_PROGRAM;
        if (!is_file(program)) continue;
        if (auto found = normalise_inform_root(program)) return found;
        // The folder that holds the link is tried first, then the one its target lies in. A
        // program that resolves to itself is not searched twice.
        if (fs::path target = platform::resolved_path(program); target != program) {
            if (auto found = normalise_inform_root(target)) return found;
        }
    }
    return std::nullopt;
}

// Gathers candidates from all roots and PATH before testing one, so the order of the list alone
// decides which compiler is returned.
std::optional<fs::path> detect_t3make() {
    std::vector<fs::path> candidates;
    for (const auto& root : _program_files_roots()) {
        for (const char* sub : {"TADS 3", "TADS", "TADS 3 Author's Kit"}) candidates.push_back(root / sub / T3MAKE_PROGRAM);
        std::vector<fs::path> scanned;
        // When the root cannot be listed completely, its scanned folders are dropped and its three
        // fixed guesses remain.
        if (!folders_named_like(root, "tads", scanned)) continue;
        for (const auto& folder : scanned) {
            // Added ahead of the deep search, because path order would put "bin/t3make" before the
            // "t3make" at the top of the same folder.
            candidates.push_back(folder / T3MAKE_PROGRAM);
            // A failed search skips the remaining folders of this root but keeps the files already
            // found; the next root is searched as usual.
            if (!files_below(folder, T3MAKE_PROGRAM, candidates)) break;
        }
    }
    for (const auto& folder : path_folders()) candidates.push_back(folder / T3MAKE_PROGRAM);
    for (const auto& candidate : candidates) {
        if (is_file(candidate)) return platform::resolved_path(candidate);
    }
    return std::nullopt;
}

}  // namespace quill::creator_ui
