#pragma once
// The player's preferences and their file, "settings.json" in the save
// directory. Loading never fails: whatever is wrong with the file, the player
// starts with usable settings.
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "services/unreadable_file.h"

namespace quill {

// Alias (which may hold `*` capture fields) to the command text replacing it.
// Insertion-ordered, so a file loaded and saved again keeps its order.
using AliasMap = nlohmann::ordered_map<std::string, std::string>;

inline constexpr const char* STATUS_SPEECH_MODES[] = {"always", "changes", "never"};

// True when `mode` is exactly one of "always", "changes" and "never".
bool is_status_speech_mode(const std::string& mode);

// The range of maximum_repeat, as the settings dialog offers it; a value
// read from the file is held to it.
inline constexpr int MAXIMUM_REPEAT_LOWEST = 1;
inline constexpr int MAXIMUM_REPEAT_HIGHEST = 500;

// Every field is written back by SettingsStore::save only where it changed:
// a new field joins its list there.
struct AppSettings {
    bool application_speech = true;
    bool speak_prompts = true;
    std::string status_speech_mode = "changes";
    bool announce_repeated_commands = true;
    int maximum_repeat = 50;
    AliasMap custom_aliases;
    bool automatic_transcripts = true;
};

class SettingsStore {
public:
    explicit SettingsStore(std::filesystem::path path) : path(std::move(path)) {}

    // The stored settings, or the defaults when the file is missing or broken;
    // a member of the wrong type falls back to its own default. Writes nothing.
    // What it gives is what the next save compares with.
    AppSettings load() const;

    // The file as the last load found it, when it was there but could not
    // be read; nothing when it was read, missing or has been kept since.
    std::optional<UnreadableFile> unreadable() const { return _unreadable; }
    // Keeps the unreadable file the last load found (keep_unreadable_file)
    // and returns where; nothing when there was none. Throws IoError when
    // it cannot be moved.
    std::optional<std::filesystem::path> keep_unreadable() const;

    // Writes back the settings this store's user changed since the last load
    // or save, over what the file holds now: another instance of the program
    // on the same save folder may have changed others meanwhile, and they
    // stay. Returns the settings as written, which the caller then holds.
    // Without an earlier load, or when the file cannot be read now, the
    // settings are written whole. Throws IoError when it cannot be written.
    // An unreadable file is kept first, and nothing is written while it
    // cannot be.
    AppSettings save(const AppSettings& settings) const;

    // The exact text `save` writes.
    static std::string serialise(const AppSettings& settings);

    std::filesystem::path path;

private:
    // The settings in the file and any problem with it, as they are now.
    AppSettings _read(std::optional<UnreadableFile>& unreadable, bool& readable) const;
    // `settings` where they differ from what this store knew, over the file
    // as it is now; `settings` whole without an earlier reading or a file
    // that can be read.
    AppSettings _merged(const AppSettings& settings) const;

    mutable std::optional<UnreadableFile> _unreadable;
    // The settings as this store last read or wrote them.
    mutable std::optional<AppSettings> _known;
};

}  // namespace quill
