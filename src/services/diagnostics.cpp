/*
 * Builds a plain-text report on the program, its folders, engine files, catalogues and recent
 * errors. build_diagnostics collects the report as a list of lines and joins them at the end,
 * while the helpers each supply a line or a block. A failure to inspect an engine file or to read
 * a catalogue is turned into text within that item's own entry, so the rest of the report still
 * follows.
 */
#include "services/diagnostics.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "adapters/registry.h"
#include "platform/shell.h"
#include "util/errors.h"
#include "util/files.h"
#include "services/hashing.h"
#include "util/text.h"
#include "util/time.h"

namespace quill {
namespace fs = std::filesystem;

namespace {

// Each key both labels its summary line and begins the file name, as in "zcode_games.json".
constexpr const char* CATALOGUE_FORMATS[] = {"zcode", "glulx", "tads"};

std::string runtime_line() {
#if defined(__clang__)
    // Clang defines __GNUC__ as well, so it has to be tested first or it would be reported as GCC.
    std::string compiler = "Clang " __clang_version__;
#elif defined(__GNUC__)
    std::string compiler = "GCC " __VERSION__;
#else
    std::string compiler = "an unknown compiler";
#endif
    std::string line = "Runtime: C++20, built with " + compiler;
#if defined(_GLIBCXX_RELEASE)
    // The macro exists only when libstdc++ is the standard library in use; with another one the
    // line ends after the compiler.
    line += ", libstdc++ " + std::to_string(_GLIBCXX_RELEASE);
#endif
    return line;
}

std::string toolkit_line(const std::optional<std::string>& version) {
    return "wxWidgets: " + (version ? *version : std::string("unavailable (the GUI did not give its version)"));
}

// The path is given whatever happens. Size, time and hash are all obtained before "State:
// installed" is added, so a failure at any of them leaves just the path and one line with the
// reason, never a half-filled block.
std::vector<std::string> file_details(const fs::path& path) {
    std::vector<std::string> lines{"Path: " + path.string()};
    auto could_not_inspect = [&](const std::string& reason) {
        lines.push_back("State: could not inspect (" + reason + ")");
        return lines;
    };
    std::error_code ec;
    // The error_code overload reports through its argument instead of throwing. A directory of
    // that name also counts as not installed.
    if (!fs::is_regular_file(path, ec)) {
        lines.push_back("State: not installed");
        return lines;
    }
    std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return could_not_inspect(ec.message());
    fs::file_time_type modified = fs::last_write_time(path, ec);
    if (ec) return could_not_inspect(ec.message());
    std::string digest;
    try {
        digest = sha256_file_hex(path);
    } catch (const Error& error) {
        return could_not_inspect(error.what());
    }
    // File times use a clock with its own epoch, so the value is converted to system time and then
    // cast to the precision of time::Clock before it is formatted.
    auto modified_utc = std::chrono::time_point_cast<time::Clock::duration>(std::chrono::file_clock::to_sys(modified));
    lines.push_back("State: installed");
    lines.push_back("Size: " + std::to_string(size) + " bytes");
    lines.push_back("Modified: " + time::local_iso_seconds(modified_utc));
    lines.push_back("SHA-256: " + digest);
    return lines;
}

// Turns the error code into an exception, so that one handler in catalogue_line covers reading,
// encoding and parsing alike.
std::string read_whole_file(const fs::path& path) {
    std::error_code error;
    std::optional<std::string> bytes = read_file_bytes(path, error);
    if (!bytes) throw std::runtime_error(error.message());
    return std::move(*bytes);
}

std::string catalogue_line(const std::string& key, const fs::path& catalogs_directory,
                           const fs::path& app_directory) {
    std::string file_name = key + "_games.json";
    std::optional<fs::path> found;
    // The catalogue folder comes first, so an updated copy hides the one in the application
    // folder. The choice rests on existence alone: if the chosen file turns out to be unreadable,
    // the line reports that and the other copy is not tried.
    for (const fs::path& candidate : {catalogs_directory / file_name, app_directory / file_name}) {
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) {
            found = candidate;
            break;
        }
    }
    if (!found) return key + ": no catalogue found";
    try {
        std::string bytes = read_whole_file(*found);
        // The parser would skip a byte-order mark without a word; catalogues
        // are plain UTF-8, so one is a fault worth reporting.
        if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) throw std::runtime_error("the file begins with a byte-order mark");
        if (!text::is_valid_utf8(bytes)) throw std::runtime_error("the file is not valid UTF-8 text");
        nlohmann::json document = nlohmann::json::parse(bytes);
        // The entries may be the document itself or sit under "games": {"games": [a, b, c]} counts
        // 3, and an object without that member is counted by its own members.
        const nlohmann::json* games = &document;
        if (document.is_object()) {
            auto member = document.find("games");
            if (member != document.end()) games = &*member;
        }
        // The type is checked because size() gives 1 for a bare number or string, which would look
        // like a real count.
        std::string count =
            games->is_array() || games->is_object() ? std::to_string(games->size()) : std::string("unknown");
        return key + ": " + count + " entries from " + found->string();
    } catch (const std::exception& error) {
        return key + ": could not read " + found->string() + " (" + error.what() + ")";
    }
}

}  // namespace

// The settings and recent-games files are only named, not opened. The errors keep the order they
// were passed in, and an absent toolkit version is reported as unavailable.
std::string build_diagnostics(const fs::path& app_directory, const fs::path& save_directory,
                              const fs::path& catalogs_directory, const fs::path& recent_path,
                              const fs::path& settings_path, const std::vector<std::string>& errors,
                              const std::optional<std::string>& toolkit_version) {
    std::vector<std::string> lines{
        "Quillmere diagnostics",
        "Created: " + time::local_now_iso_seconds(),
        "",
        "Application",
        runtime_line(),
        toolkit_line(toolkit_version),
        "Platform: " + platform::system_identification(),
        "Application folder: " + app_directory.string(),
        "Games and saves folder: " + save_directory.string(),
        "Catalogue folder: " + catalogs_directory.string(),
        "Settings file: " + settings_path.string(),
        "Recent games file: " + recent_path.string(),
        "",
        "Supported formats",
        "Z-machine: .z1 .z2 .z3 .z4 .z5 .z6 .z7 .z8 and Z-code Blorb",
        "Glulx: .ulx .gblorb .glb and Glulx Blorb",
        "TADS: .t3 and .gam when the appropriate console engine is installed",
        "",
        "Engines",
    };
    fs::path engines = engines_directory(app_directory);
    for (const EngineFile& engine : ENGINE_FILES) {
        // An empty line goes before each engine's label, which sets the blocks apart.
        lines.emplace_back();
        lines.emplace_back(engine.label);
        for (std::string& line : file_details(engines / engine.file_name)) lines.push_back(std::move(line));
    }
    lines.insert(lines.end(), {
        "",
        "Glulx optional facilities",
        "Hyperlinks: supported",
        "Timed input: supported",
        std::string("Sound: supported when Quillmere's sound-enabled RemGlk build of the Glulx interpreter (") +
            ENGINES_FOLDER + "/" + GLULX_ENGINE + ") and the SDL2_mixer audio library are installed",
        "",
        "Catalogue summary",
    });
    for (const char* key : CATALOGUE_FORMATS) lines.push_back(catalogue_line(key, catalogs_directory, app_directory));
    lines.emplace_back();
    lines.emplace_back("Recent errors");
    if (errors.empty()) {
        lines.emplace_back("No errors have been recorded during this run.");
    } else {
        // Keeps the last DIAGNOSTICS_ERROR_LINES entries. The comparison comes before the
        // subtraction because the sizes are unsigned and a short list would wrap round to a huge
        // index. Were the cap 100, 130 errors would start at index 30 and 40 errors at 0.
        std::size_t first = errors.size() > DIAGNOSTICS_ERROR_LINES ? errors.size() - DIAGNOSTICS_ERROR_LINES : 0;
        lines.insert(lines.end(), errors.begin() + static_cast<std::ptrdiff_t>(first), errors.end());
    }
    // The separator falls only between lines, so the last one needs its own newline.
    return text::join(lines, "\n") + "\n";
}

}  // namespace quill
