#pragma once
// What the main window's own commands decide and say, kept free of the GUI
// toolkit: the home and format screens' tables, the keystroke help, the
// about text, the recent-games choice and saving the settings with a report.
#include <filesystem>
#include <optional>
#include <string>

namespace quill {

class Prompter;
class RecentGamesStore;
class SettingsStore;
struct AppSettings;

// The home screen's format buttons, in order.
struct HomeFormat {
    const char* label;
    const char* format;
};
inline constexpr HomeFormat HOME_FORMATS[] = {
    {"Z-machine games", "zcode"},
    {"Glulx games", "glulx"},
    {"TADS games", "tads"},
};

// What the player's own speech says of a box that only tells: its caption
// and its text, white space run together; the caption is left out when the
// text's first sentence already says it ("Download failed" and "The download
// failed.").
std::string box_speech(const std::string& caption, const std::string& text);

// "Z-machine", "Glulx" or "TADS"; any other key is its own friendly name.
std::string format_friendly_name(const std::string& game_format);

// The keystroke help: the game screen's keys, its Ctrl shortcuts as the
// shortcut table has them, and the notes on multipliers and shorthand.
std::string keystroke_help_text();

// The about box: product and version, each interpreter's state ("available"
// when its file is a regular file in the engines folder, looked up now), and
// the save directory.
std::string about_text(const std::filesystem::path& application_directory,
                       const std::filesystem::path& save_directory);

// The recent-games command up to the launch: lists the stored games whose
// files exist, most recent first, and returns the one the user chose.
// Tells the user when there is none; nothing when cancelled.
std::optional<std::filesystem::path> choose_recent_game(const RecentGamesStore& store, Prompter& prompter);

// Saves the settings (what this instance changed, over what the file holds)
// and takes in the settings as written; a failure is told in a box titled
// `caption` and reported as false, never thrown.
bool save_settings_or_tell(const SettingsStore& store, AppSettings& settings, Prompter& prompter,
                           const std::string& caption);

}  // namespace quill
