#pragma once
// Program-wide constants and the start-up sequence of the player, kept free of
// the GUI toolkit so that every rule can be tested headlessly; main.cpp gives
// it the real windows, message boxes and event loop.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "services/speech.h"
#include "util/regex.h"

namespace quill {

class CrashReporter;
class CrashToolkit;

inline constexpr const char* APP_NAME = "Quillmere";
inline constexpr const char* APP_VERSION = "2.1";
inline constexpr int CREATOR_API_VERSION = 1;
inline constexpr const char* DEBUG_HELP = "Print engine protocol and UI debug information to the console.";

// The folder that holds the running program, resolved once at load.
extern const std::filesystem::path APP_DIRECTORY;
extern const std::filesystem::path PORTABLE_MARKER;
extern const std::filesystem::path PORTABLE_DATA_DIRECTORY;
extern const std::filesystem::path PORTABLE_GAMES_DIRECTORY;
extern const std::filesystem::path USER_GAMES_DIRECTORY;
// One character that a portable file name cannot hold.
extern const Regex INVALID_FILENAME;
// The player's one speech output.
extern SpeechService SPEECH;
extern std::atomic<bool> DEBUG_MODE;

std::filesystem::path application_directory();

// Portable mode: "portable.ini" is a regular file, or a "games" folder exists.
bool portable_mode(const std::filesystem::path& app_directory = APP_DIRECTORY);

// The save directory, created and resolved; throws std::filesystem_error.
std::filesystem::path choose_save_directory(const std::filesystem::path& app_directory,
                                            const std::filesystem::path& home);
std::filesystem::path choose_save_directory();

// Where playable files taken out of catalogue packages go, created.
std::filesystem::path choose_catalogue_games_directory(const std::filesystem::path& save_directory,
                                                       const std::filesystem::path& app_directory = APP_DIRECTORY);

// Writes one "[Quillmere DEBUG]" line when debug mode is on; never fails.
void debug_line(const std::vector<std::string>& parts);

template <typename... Parts>
void debug_print(const Parts&... parts) {
    if (!DEBUG_MODE.load()) return;
    try {
        std::vector<std::string> texts;
        (
            [&] {
                std::ostringstream out;
                out << std::boolalpha << parts;
                texts.push_back(out.str());
            }(),
            ...);
        debug_line(texts);
    } catch (...) {
    }
}

struct CommandLine {
    bool debug = false;
    // Set when the process must end before the GUI starts (help, usage error).
    std::optional<int> exit_code;
    std::string standard_output;
    std::string standard_error;
};

// Reads the arguments after the program name; everything but the switches
// is ignored.
CommandLine parse_command_line(const std::vector<std::string>& arguments);

// The crash-report endpoint: the content of "crash_report_url.txt" when it
// exists, else the built-in default; nothing when crash reports are off.
std::optional<std::string> crash_report_endpoint(const std::filesystem::path& app_directory);

// The reporter offers its reports through `toolkit` (the GUI side's).
std::unique_ptr<CrashReporter> _install_crash_reporter(const std::filesystem::path& app_directory = APP_DIRECTORY,
                                                       std::shared_ptr<CrashToolkit> toolkit = nullptr);
// The update check's `run` (title, version, portable 1 or 0), which is GUI code.
using UpdateCheckStart = std::function<void(const std::string& title, const std::string& version, int portable)>;

// Starts the update check through `start` (none starts nothing); what it
// raises is ignored.
void _start_updater(const UpdateCheckStart& start, const std::filesystem::path& app_directory = APP_DIRECTORY);

// What start-up needs of the GUI; main.cpp gives the real ones.
struct StartupHooks {
    // An error message box without parent (OK button, error icon).
    std::function<void(const std::string& message, const std::string& caption)> show_error;
    std::function<void(const std::filesystem::path& save_directory)> build_main_window;
    std::function<void(std::function<void()>)> call_after;
    std::function<int()> run_event_loop;
    // Called on the first turn of the event loop; none starts no update check.
    UpdateCheckStart start_update_check;
    // Called on the first turn of the event loop, before the update check:
    // the connection to the speech server, which the first window does not
    // wait for (none connects nothing).
    std::function<void()> connect_speech;
    // The crash reporter's dialog and toolkit pieces.
    std::shared_ptr<CrashToolkit> crash_toolkit;
};

// Start-up after the GUI application object exists: crash reporter, save
// directory, main window, then, once the loop runs, the speech connection and
// the update check. Returns the exit code;
// an error that escapes goes to the process-wide failure hook (the crash
// reporter's, while it lives) and gives 1.
int run_player(const StartupHooks& hooks, const std::filesystem::path& app_directory,
               const std::filesystem::path& home);

}  // namespace quill
