/*
 * Puts together the texts and small decisions behind the main window's commands. The functions
 * keep no state of their own: stores, settings and the prompter come in as arguments, and results
 * go back as strings, an optional path or a bool. The shortcut and engine tables are walked at
 * each call, so a new entry there shows up in the help or the about box without a change here.
 */
#include "main/window_commands.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <vector>

#include "adapters/registry.h"
#include "main/game_keys.h"
#include "main/startup.h"
#include "services/prompter.h"
#include "services/recent.h"
#include "services/settings.h"
#include "util/text.h"

namespace quill {
namespace fs = std::filesystem;

std::string keystroke_help_text() {
    std::string text =
        "Enter: Send command\n"
        "Up and Down: Move through command history\n"
        "F6 and Shift+F6: Move between input, status, choices and output\n"
        "Alt+Enter: Open command palette\n"
        "Escape: Interrupt speech\n";
    for (const GameShortcut& shortcut : GAME_SHORTCUTS) text += shortcut_help_line(shortcut) + "\n";
    return text +
           "\n"
           "Command multipliers: type north *5, again *5 or wait *10.\n"
           "Built-in shorthand includes n, s, e, w, ne, nw, se, sw, u, d, i, l, g and z.";
}

std::string format_friendly_name(const std::string& game_format) {
    if (game_format == "zcode") return "Z-machine";
    if (game_format == "glulx") return "Glulx";
    if (game_format == "tads") return "TADS";
    return game_format;
}

std::string about_text(const fs::path& application_directory, const fs::path& save_directory) {
    const fs::path engines = engines_directory(application_directory);
    std::string lines;
    for (const EngineFile& engine : ENGINE_FILES) {
        if (!engine.in_about_box) continue;
        std::error_code ec;
        // With the error_code form, an engine whose file cannot be examined is listed as not
        // installed instead of making the about box fail.
        const bool present = fs::is_regular_file(engines / engine.file_name, ec);
        if (!lines.empty()) lines += "\n";
        lines += std::string(engine.label) + ": " + (present ? "available" : "not installed");
    }
    return std::string(APP_NAME) + " " + APP_VERSION +
           "\nAn accessibility-first player for Z-machine, Glulx and TADS games.\n\nEngine status\n" + lines +
           "\n\nGames and saves folder\n" + save_directory.string();
}

std::optional<fs::path> choose_recent_game(const RecentGamesStore& store, Prompter& prompter) {
    std::vector<RecentGame> present;
    for (RecentGame& game : store.load()) {
        std::error_code ec;
        // Games whose files are gone, or cannot be examined, are left out of the list.
        if (fs::is_regular_file(fs::path(game.path), ec)) present.push_back(std::move(game));
    }
    if (present.empty()) {
        prompter.message("There are no recent games available.", "Recent games", MessageKind::INFORMATION);
        return std::nullopt;
    }
    std::vector<std::string> labels;
    // One label for each entry of present, in the same order, because the chosen number is used as
    // an index into present.
    for (const RecentGame& game : present) labels.push_back(recent_game_label(game));
    std::optional<int> chosen = prompter.choose("Recent games", labels, labels.front());
    // A cancelled box and a number outside the list end alike, before the index is used.
    if (!chosen || *chosen < 0 || *chosen >= static_cast<int>(present.size())) return std::nullopt;
    return fs::path(present[*chosen].path);
}

bool save_settings_or_tell(const SettingsStore& store, AppSettings& settings, Prompter& prompter,
                           const std::string& caption) {
    try {
        // The assignment happens only once save has returned, so a save that throws leaves the
        // caller's settings as they were.
        settings = store.save(settings);
        return true;
    } catch (const std::exception& e) {
        prompter.message(std::string("The settings could not be saved.\n\n") + e.what(), caption,
                         MessageKind::FAILURE);
        return false;
    }
}

std::string box_speech(const std::string& caption, const std::string& text) {
    const std::string flat = text::join(text::split_whitespace(text), " ");
    // The words of the caption and of the text's first sentence, letters
    // and digits only, case-folded.
    const auto words = [](std::string_view part) {
        std::vector<std::string> found;
        std::string word;
        for (char32_t c : text::decode(part)) {
            if (text::is_alnum(c)) {
                word += text::encode(c);
            } else if (!word.empty()) {
                found.push_back(text::casefold(word));
                word.clear();
            }
        }
        if (!word.empty()) found.push_back(text::casefold(word));
        return found;
    };
    // The first sentence ends at the first of these marks, even inside a number: "Version 2.1 is
    // out" is cut after "2". With no mark at all, the whole text is taken.
    const std::size_t end = flat.find_first_of(".!?");
    const std::vector<std::string> said = words(std::string_view(flat).substr(0, end));
    // Holds only if each caption word is among the sentence's words, in whatever order. "Download
    // failed" gives "download" and "failed", both found in "The download failed.", so the caption
    // is dropped; "Error" with "Disk full." is spoken as "Error. Disk full."
    bool already = true;
    for (const std::string& word : words(caption))
        already = already && std::find(said.begin(), said.end(), word) != said.end();
    if (already || caption.empty()) return flat;
    return caption + ". " + flat;
}

}  // namespace quill
