/*
 * Settles where the player keeps its data, which switches it obeys and in what order it comes up.
 * run_player sets up crash reporting first, so that it covers the rest, then needs a save folder
 * before the main window is built. Files beside the program steer much of this: the portable
 * markers and the crash report address are looked up again on each call. Trouble in setting up
 * crash reports or starting the update check is swallowed, while a save folder that cannot be made
 * ends the run with code 1. The debug flag is shared and atomic, and is read before each line is
 * written.
 */
#include "main/startup.h"
#include "util/files.h"

#include <cstdio>
#include <system_error>

#include "crash_reporter/crash_reporter.h"
#include "platform/shell.h"
#include "util/json_file.h"
#include "util/text.h"

namespace quill {
namespace fs = std::filesystem;

std::filesystem::path application_directory() { return platform::program_file().parent_path(); }

// These constants are initialised from top to bottom: the three portable paths are built from
// APP_DIRECTORY, so it must stay above them.
const fs::path APP_DIRECTORY = application_directory();
const fs::path PORTABLE_MARKER = APP_DIRECTORY / "portable.ini";
const fs::path PORTABLE_DATA_DIRECTORY = APP_DIRECTORY / "data";
const fs::path PORTABLE_GAMES_DIRECTORY = APP_DIRECTORY / "games";
const fs::path USER_GAMES_DIRECTORY = platform::home_folder() / "Documents" / APP_NAME;
const Regex INVALID_FILENAME(R"([<>:"/\\|?*\x00-\x1f])");
SpeechService SPEECH;
std::atomic<bool> DEBUG_MODE{false};

namespace {

// Creates the folder with its parents; an existing file in its place is an
// error, as it would be for any other program asked to make it.
fs::path create_resolved(const fs::path& folder) {
    fs::create_directories(folder);
    if (!is_folder(folder))
        throw fs::filesystem_error("cannot create the folder", folder, std::make_error_code(std::errc::not_a_directory));
    // canonical fails on a path that does not exist, so it can only come after the folder has been
    // made.
    return fs::canonical(folder);
}

}  // namespace

bool portable_mode(const fs::path& app_directory) {
    return is_file(app_directory / "portable.ini") || is_folder(app_directory / "games");
}

namespace {

// The save folder the program folder's markers choose, not yet made.
fs::path chosen_save_directory(const fs::path& app_directory, const fs::path& home) {
    // The ini file is asked first: with both markers present, saves go to "data" and not to
    // "games".
    if (is_file(app_directory / "portable.ini")) return app_directory / "data";
    if (is_folder(app_directory / "games")) return app_directory / "games";
    return home / "Documents" / APP_NAME;
}

// The file (or anything else that is no folder) that stands where `folder`
// or one of the folders above it should be; nothing when none does.
std::optional<fs::path> file_in_the_way(const fs::path& folder) {
    // Climbs from the folder towards the root. For /a/b/c with a plain file at /a/b, c does not
    // exist and is passed over, then /a/b is returned.
    for (fs::path at = folder; !at.empty(); at = at.parent_path()) {
        std::error_code ec;
        // The error_code form keeps a missing or unreadable step from throwing; such a step counts
        // as not existing and the climb goes on.
        const fs::file_status status = fs::status(at, ec);
        if (fs::exists(status) && !fs::is_directory(status)) return at;
        // A root is its own parent, so without this stop the loop would never end.
        if (at == at.parent_path()) break;
    }
    return std::nullopt;
}

}  // namespace

fs::path choose_save_directory(const fs::path& app_directory, const fs::path& home) {
    return create_resolved(fs::absolute(chosen_save_directory(app_directory, home)));
}

fs::path choose_save_directory() { return choose_save_directory(APP_DIRECTORY, platform::home_folder()); }

fs::path choose_catalogue_games_directory(const fs::path& save_directory, const fs::path& app_directory) {
    // In portable mode this is "games" even where portable.ini sends the saves to "data";
    // otherwise games and saves share one folder.
    fs::path chosen = portable_mode(app_directory) ? app_directory / "games" : save_directory;
    return create_resolved(fs::absolute(chosen));
}

void debug_line(const std::vector<std::string>& parts) {
    if (!DEBUG_MODE.load()) return;
    std::string line = "[Quillmere DEBUG]";
    for (const auto& p : parts) line += " " + p;
    line += "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

namespace {

std::string usage_line() { return "usage: quillmere [-h] [--debug]\n"; }

std::string help_text() {
    return usage_line() + "\noptions:\n  -h, --help  show this help message and exit\n  --debug     " + DEBUG_HELP + "\n";
}

bool is_prefix_of(std::string_view candidate, std::string_view full) {
    // Abbreviated switches count from three characters on: "--d" matches "--debug", a bare "--"
    // does not, and "--debugger" is too long to match.
    return candidate.size() >= 3 && candidate.size() <= full.size() && full.substr(0, candidate.size()) == candidate;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
    CommandLine result;
    bool help = false;
    for (const auto& arg : arguments) {
        if (arg == "--") break;  // everything after it is a positional argument
        if (arg == "-h") {
            help = true;
            continue;
        }
        if (arg.rfind("--", 0) != 0) continue;  // story files and the like are ignored
        std::string_view name = arg;
        std::optional<std::string> value;
        if (auto eq = arg.find('='); eq != std::string::npos) {
            name = std::string_view(arg).substr(0, eq);
            value = arg.substr(eq + 1);
        }
        bool debug = is_prefix_of(name, "--debug");
        bool wants_help = is_prefix_of(name, "--help");
        if (!debug && !wants_help) continue;  // unknown switches are ignored
        // Neither switch takes a value: "--debug=1" and even "--debug=" end here with code 2, and
        // a help switch read earlier then prints nothing.
        if (value) {
            std::string full = debug ? "--debug" : "-h/--help";
            result.exit_code = 2;
            result.standard_error =
                usage_line() + "quillmere: error: argument " + full + ": ignored explicit argument '" + *value + "'\n";
            return result;
        }
        if (debug) result.debug = true;
        if (wants_help) help = true;
    }
    if (help) {
        result.exit_code = 0;
        result.standard_output = help_text();
    }
    return result;
}

std::optional<std::string> crash_report_endpoint(const fs::path& app_directory) {
    fs::path file = app_directory / "crash_report_url.txt";
    std::string endpoint;
    std::error_code ec;
    if (fs::exists(file, ec)) {
        auto bytes = read_file_bytes(file);
        // An existing file settles the matter alone: when it gives no bytes, is not UTF-8 or is
        // blank, there is no endpoint and the built-in host is not tried.
        if (!bytes || !text::is_valid_utf8(*bytes)) return std::nullopt;
        endpoint = text::strip(*bytes);
    } else {
        std::string host = QUILL_CRASH_REPORT_HOST;
        if (!host.empty()) endpoint = "https://" + host + "/logerrors.php";
    }
    if (endpoint.empty()) return std::nullopt;
    // Reports carry details of the user's machine: they travel encrypted or
    // not at all.
    static const Regex https_address(R"(^https://[^\s/?#]+(?:[/?#]\S*)?$)", Regex::IGNORECASE);
    // The scheme may be in upper case; plain http, a missing host or white space inside the
    // address gives no endpoint.
    if (!https_address.matches(endpoint)) return std::nullopt;
    return endpoint;
}

std::unique_ptr<CrashReporter> _install_crash_reporter(const fs::path& app_directory,
                                                       std::shared_ptr<CrashToolkit> toolkit) {
    // Crash reporting is optional: an exception during set-up ends as null, and run_player goes on
    // without a reporter.
    try {
        auto endpoint = crash_report_endpoint(app_directory);
        if (!endpoint) return nullptr;
        auto reporter = std::make_unique<CrashReporter>(*endpoint, APP_NAME, APP_VERSION);
        reporter->use_toolkit(std::move(toolkit));
        reporter->install_exception_hooks(true);
        return reporter;
    } catch (...) {
        return nullptr;
    }
}

void _start_updater(const UpdateCheckStart& start, const fs::path& app_directory) {
    if (!start) return;
    try {
        start(APP_NAME, APP_VERSION, portable_mode(app_directory) ? 1 : 0);
    } catch (...) {
    }
}

namespace {

int run_with_reporter(const StartupHooks& hooks, const fs::path& app_directory, const fs::path& home) {
    fs::path save_directory;
    try {
        save_directory = choose_save_directory(app_directory, home);
    } catch (const fs::filesystem_error& e) {
        std::string reason = e.code().message();
        if (!e.path1().empty()) reason += ": '" + e.path1().string() + "'";
        // save_directory is still empty when its creation throws, so the wanted path is worked out
        // again. A file found on it replaces the system's reason with advice the user can act on.
        if (std::optional<fs::path> in_the_way =
                file_in_the_way(fs::absolute(chosen_save_directory(app_directory, home))))
            reason = "The file " + in_the_way->string() +
                     " stands where the save folder, or a folder it lies in, should be. Move or rename that file, "
                     "then start the program again.";
        hooks.show_error("The program was unable to create its save directory and cannot run.\n\n" + reason, "Oops.");
        return 1;
    }
    hooks.build_main_window(save_directory);
    // Queued before the loop is entered. The captures are copies, so the lambda does not lean on
    // hooks or app_directory when it runs.
    hooks.call_after([connect = hooks.connect_speech, start = hooks.start_update_check, app_directory] {
        if (connect) connect();
        _start_updater(start, app_directory);
    });
    hooks.run_event_loop();
    return 0;
}

}  // namespace

int run_player(const StartupHooks& hooks, const fs::path& app_directory, const fs::path& home) {
    // Declared outside the try block, since an object inside it would be destroyed before the
    // handler runs.
    auto reporter = _install_crash_reporter(app_directory, hooks.crash_toolkit);
    try {
        return run_with_reporter(hooks, app_directory, home);
    } catch (...) {
        // Here, while the reporter still lives to offer the report.
        report_main_thread_exception(std::current_exception());
        return 1;
    }
}

}  // namespace quill
