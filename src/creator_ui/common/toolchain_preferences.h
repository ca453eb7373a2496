#pragma once
// Where the outside tool sets are: the remembered locations in
// "development_tools.json" in the save directory, and the detectors that look
// for an Inform distribution and the TADS 3 compiler where they are installed.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "util/json_file.h"

namespace quill::creator_ui {

inline constexpr const char* TOOLCHAIN_PREFERENCES_FILE = "development_tools.json";
// The keys in use; other keys in the file are kept as they are.
inline constexpr const char* INFORM_ROOT_KEY = "inform_root";
inline constexpr const char* T3MAKE_KEY = "t3make";
inline constexpr const char* T3MAKE_PROGRAM = "t3make";

// The programs and the folder that make a folder an Inform distribution.
inline constexpr const char* INFORM7_PROGRAM = "inform7";
inline constexpr const char* INFORM6_PROGRAM = "inform6";
inline constexpr const char* INFORM_INTERNAL_FOLDER = "Internal";

// One absolute path per tool key. Keeps nothing in memory: every call reads
// the file, and every change rewrites the whole object.
class ToolchainPreferences {
public:
    // Touches no file.
    explicit ToolchainPreferences(const std::filesystem::path& data_directory);

    // data_directory / "development_tools.json".
    const std::filesystem::path path;

    // The stored object; an empty one when the file is missing, unreadable,
    // not UTF-8, not JSON or not an object. Never raises.
    ordered_json load() const;
    // Writes the object (non-ASCII as \u escapes, indent 2, final newline)
    // through "development_tools.json.part". Raises IoError.
    void save(const ordered_json& data) const;
    // The trimmed value under key as a path, unchecked; nothing when it is empty or missing.
    std::optional<std::filesystem::path> get_path(const std::string& key) const;
    // Stores the path made absolute with links resolved, or removes the key
    // for nothing; writes the file in either case. Raises IoError.
    void set_path(const std::string& key, const std::optional<std::filesystem::path>& path) const;
};

// The folders the detectors search, in order and without repeats: those the
// variables ProgramFiles, ProgramFiles(x86) and ProgramW6432 name (unset and
// empty ones skipped), then /usr/share, /usr/local/share, /opt and
// ~/.local/share. They are not checked for existence.
std::vector<std::filesystem::path> _program_files_roots();

// The folder of an Inform distribution found from a folder or file (a
// leading "~" is the home folder): the folder itself, its Distribution,
// Inform and Internal subfolders, its parent, then folders one and two levels
// below that hold inform7. Resolved; nothing when none holds inform7,
// inform6 and the Internal folder.
std::optional<std::filesystem::path> normalise_inform_root(const std::filesystem::path& path);

// Why the folder is no Inform distribution, in one sentence naming each of
// the three parts it lacks ("inform7", "inform6", the "Internal" folder);
// empty when it has them all. Looks at the folder itself only.
std::string missing_inform_parts(const std::filesystem::path& folder);

// The first distribution under the searched folders (their Inform, Inform 7
// and Inform7 subfolders, then every subfolder whose name holds "inform"),
// else the one an inform7 program on PATH belongs to. Resolved, or nothing.
std::optional<std::filesystem::path> detect_inform_root();

// The first t3make under the searched folders (in their TADS 3, TADS and
// TADS 3 Author's Kit subfolders, then anywhere below a subfolder whose name
// holds "tads"), else on PATH. Resolved, or nothing.
std::optional<std::filesystem::path> detect_t3make();

}  // namespace quill::creator_ui
