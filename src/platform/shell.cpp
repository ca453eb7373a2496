/*
 * Answers questions about the user's system from the kernel, the environment and the account
 * database, and hands files or addresses to xdg-open. The folder lookups fall back step by step
 * and do not report a failed step: documents and downloads come from the user-dirs file, else from
 * a fixed name under the home folder, which itself comes from HOME, the account or the root.
 */
#include "platform/shell.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "platform/paths.h"
#include "platform/process.h"
#include "util/errors.h"

namespace quill::platform {
namespace fs = std::filesystem;

fs::path program_file() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path();
    return resolved_path(exe);
}

fs::path home_folder() {
    // An empty HOME counts as unset; taken as it is, it would make the folders built on it
    // relative.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

namespace {

// Reads one entry of the XDG user-dirs file, e.g. XDG_DOCUMENTS_DIR="$HOME/Docs".
fs::path xdg_user_dir(const std::string& key, const std::string& fallback) {
    fs::path home = home_folder();
    fs::path config;
    if (const char* c = std::getenv("XDG_CONFIG_HOME"); c && *c) config = c;
    else config = home / ".config";
    std::ifstream in(config / "user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        // The "=" keeps a longer key with the same start from matching.
        if (line.rfind(key + "=", 0) != 0) continue;
        std::string value = line.substr(key.size() + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // "$HOME/Docs" leaves "/Docs", and relative_path makes it "Docs": joined with its leading
        // slash, it would replace the home folder instead of extending it.
        if (value.rfind("$HOME", 0) == 0) return home / fs::path(value.substr(5)).relative_path();
        if (!value.empty() && value.front() == '/') return value;
    }
    // Reached too when the file cannot be opened, since the first getline then fails.
    return home / fallback;
}

}  // namespace

std::string system_identification() {
    utsname name{};
    if (uname(&name) != 0) return "unknown system";
    return std::string(name.sysname) + " " + name.release + " " + name.version + " " + name.machine;
}

std::string machine_name() {
    utsname name{};
    if (uname(&name) != 0) return "unknown";
    return name.machine;
}

fs::path documents_folder() { return xdg_user_dir("XDG_DOCUMENTS_DIR", "Documents"); }
fs::path downloads_folder() { return xdg_user_dir("XDG_DOWNLOAD_DIR", "Downloads"); }

}  // namespace quill::platform

namespace quill::platform {

void open_with_default_handler(const std::string& target) {
    ProcessOptions options;
    options.stdin_from_null = true;
    options.discard_output = true;
    try {
        // A leading dash would be read as a switch of the opener.
        std::string argument = target.rfind('-', 0) == 0 ? fs::absolute(target).string() : target;
        Process opener({"xdg-open", argument}, options);
        opener.detach();
    } catch (const NotFoundError&) {
        // Only a missing opener is reworded; other errors reach the caller as they are.
        throw Error("No program is available to open " + target + ".");
    }
}

}  // namespace quill::platform
