#include "services/settings.h"

#include <algorithm>
#include <limits>
#include <type_traits>
#include <utility>

#include "util/json_file.h"

namespace quill {

bool is_status_speech_mode(const std::string& mode) {
    for (const char* m : STATUS_SPEECH_MODES)
        if (mode == m) return true;
    return false;
}

namespace {

// Truth of a stored value the way the older "speak_status_lines" key was read.
bool truthy(const ordered_json& v) {
    switch (v.type()) {
        case ordered_json::value_t::null: return false;
        case ordered_json::value_t::boolean: return v.get<bool>();
        case ordered_json::value_t::number_integer: return v.get<long long>() != 0;
        case ordered_json::value_t::number_unsigned: return v.get<unsigned long long>() != 0;
        case ordered_json::value_t::number_float: return v.get<double>() != 0.0;
        case ordered_json::value_t::string: return !v.get_ref<const std::string&>().empty();
        case ordered_json::value_t::array:
        case ordered_json::value_t::object: return !v.empty();
        default: return true;
    }
}

void take_bool(const ordered_json& doc, const char* key, bool& field) {
    auto it = doc.find(key);
    if (it != doc.end() && it->is_boolean()) field = it->get<bool>();
}

}  // namespace

AppSettings SettingsStore::load() const {
    bool readable = false;
    AppSettings s = _read(_unreadable, readable);
    _known.reset();
    _known.emplace(s);
    return s;
}

AppSettings SettingsStore::_read(std::optional<UnreadableFile>& unreadable, bool& readable) const {
    AppSettings s;
    // A byte-order mark, which some editors put before the text, is read
    // past: the settings are the user's own and plainly readable.
    ProgramFileRead read = read_program_file(path, std::numeric_limits<std::uintmax_t>::max(),
                                             JsonReadOptions{.reject_byte_order_mark = false});
    std::optional<ordered_json>& doc = read.document;
    if (doc && !doc->is_object()) read.problem = "it does not hold the settings";
    unreadable.reset();
    if (read.problem) unreadable = UnreadableFile{path, *read.problem};
    readable = doc && doc->is_object();
    if (!readable) return s;

    std::string mode = s.status_speech_mode;
    auto mode_it = doc->find("status_speech_mode");
    if (mode_it != doc->end()) {
        mode = mode_it->is_string() ? mode_it->get<std::string>() : std::string();
    } else if (auto legacy = doc->find("speak_status_lines"); legacy != doc->end()) {
        mode = truthy(*legacy) ? "changes" : "never";
    }
    s.status_speech_mode = is_status_speech_mode(mode) ? mode : "changes";

    take_bool(*doc, "application_speech", s.application_speech);
    take_bool(*doc, "speak_prompts", s.speak_prompts);
    take_bool(*doc, "announce_repeated_commands", s.announce_repeated_commands);
    take_bool(*doc, "automatic_transcripts", s.automatic_transcripts);

    // Held to the range the settings dialog offers: a hand-edited number
    // beyond it would let one command queue millions.
    if (auto it = doc->find("maximum_repeat"); it != doc->end() && it->is_number_integer()) {
        if (it->is_number_unsigned()) {
            const auto v = it->get<unsigned long long>();
            s.maximum_repeat = v > static_cast<unsigned long long>(MAXIMUM_REPEAT_HIGHEST) ? MAXIMUM_REPEAT_HIGHEST
                                                                                         : static_cast<int>(v);
        } else {
            s.maximum_repeat = static_cast<int>(
                std::clamp<long long>(it->get<long long>(), MAXIMUM_REPEAT_LOWEST, MAXIMUM_REPEAT_HIGHEST));
        }
        s.maximum_repeat = std::clamp(s.maximum_repeat, MAXIMUM_REPEAT_LOWEST, MAXIMUM_REPEAT_HIGHEST);
    }

    if (auto it = doc->find("custom_aliases"); it != doc->end() && it->is_object()) {
        // Entries whose replacement is not text are dropped; the others stay,
        // so one damaged alias does not cost the user all the rest.
        // The keys of a parsed object are distinct: appended, not looked up
        // (the map's own insertion walks it, quadratic over many aliases).
        for (auto& [key, value] : it->items())
            if (value.is_string()) s.custom_aliases.emplace_back(key, value.get<std::string>());
    }
    return s;
}

std::string SettingsStore::serialise(const AppSettings& s) {
    ordered_json doc = ordered_json::object();
    doc["application_speech"] = s.application_speech;
    doc["speak_prompts"] = s.speak_prompts;
    doc["status_speech_mode"] = s.status_speech_mode;
    doc["announce_repeated_commands"] = s.announce_repeated_commands;
    doc["maximum_repeat"] = s.maximum_repeat;
    ordered_json aliases = ordered_json::object();
    auto& members = aliases.get_ref<ordered_json::object_t&>();
    for (const auto& [k, v] : s.custom_aliases) members.emplace_back(k, v);
    doc["custom_aliases"] = aliases;
    doc["automatic_transcripts"] = s.automatic_transcripts;
    return dump_json(doc);
}

std::optional<std::filesystem::path> SettingsStore::keep_unreadable() const {
    if (!_unreadable) return std::nullopt;
    std::optional<std::filesystem::path> kept = keep_unreadable_file(path);
    _unreadable.reset();
    return kept;
}

AppSettings SettingsStore::_merged(const AppSettings& settings) const {
    if (!_known) return settings;
    std::optional<UnreadableFile> unreadable;
    bool readable = false;
    AppSettings merged = _read(unreadable, readable);
    if (unreadable) _unreadable = unreadable;
    if (!readable) return settings;
    const AppSettings& known = *_known;
    // Assigned through a copy: the aliases' entries have constant keys.
    auto changed_here = [&](auto AppSettings::*field) {
        if (settings.*field == known.*field) return;
        std::remove_cvref_t<decltype(settings.*field)> ours = settings.*field;
        merged.*field = std::move(ours);
    };
    changed_here(&AppSettings::application_speech);
    changed_here(&AppSettings::speak_prompts);
    changed_here(&AppSettings::status_speech_mode);
    changed_here(&AppSettings::announce_repeated_commands);
    changed_here(&AppSettings::maximum_repeat);
    changed_here(&AppSettings::custom_aliases);
    changed_here(&AppSettings::automatic_transcripts);
    return merged;
}

AppSettings SettingsStore::save(const AppSettings& settings) const {
    AppSettings merged = _merged(settings);
    keep_unreadable();
    // Written through a temporary sibling: a crash or a full disk part-way
    // must not leave a broken file that resets every setting next time.
    write_file_atomic(path, serialise(merged));
    _known.reset();
    _known.emplace(merged);
    return merged;
}

}  // namespace quill
