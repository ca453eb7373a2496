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
    AppSettings load() const;

    // The file as the last load found it, when it was there but could not
    // be read; nothing when it was read, missing or has been kept since.
    std::optional<UnreadableFile> unreadable() const { return _unreadable; }
    // Keeps the unreadable file the last load found (keep_unreadable_file)
    // and returns where; nothing when there was none. Throws IoError when
    // it cannot be moved.
    std::optional<std::filesystem::path> keep_unreadable() const;

    // Replaces the file; throws IoError when it cannot be written. An
    // unreadable file that the last load found is kept first, and nothing
    // is written while it cannot be.
    void save(const AppSettings& settings) const;

    // The exact text `save` writes.
    static std::string serialise(const AppSettings& settings);

    std::filesystem::path path;

private:
    mutable std::optional<UnreadableFile> _unreadable;
};

}  // namespace quill
