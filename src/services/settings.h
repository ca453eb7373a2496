#pragma once
// The player's preferences and their file, "settings.json" in the save
// directory. Loading never fails: whatever is wrong with the file, the player
// starts with usable settings.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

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
    // a member of the wrong type falls back to its own default.
    AppSettings load() const;

    // Replaces the file; throws IoError when it cannot be written.
    void save(const AppSettings& settings) const;

    // The exact text `save` writes.
    static std::string serialise(const AppSettings& settings);

    std::filesystem::path path;
};

}  // namespace quill
