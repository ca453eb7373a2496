// The player's own save and restore.
#include "main/game_session.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <utility>

#include "main/save_restore_input.h"
#include "main/startup.h"
#include "platform/paths.h"
#include "services/save_files.h"
#include "services/speech.h"
#include "util/errors.h"
#include "util/text.h"

namespace quill {
namespace fs = std::filesystem;

namespace {

// ".sav" in any capitals; the bytes of other characters never match.
bool ends_with_save_suffix(const std::string& name) {
    constexpr std::string_view SUFFIX = ".sav";
    if (name.size() < SUFFIX.size()) return false;
    for (std::size_t i = 0; i < SUFFIX.size(); ++i) {
        const char c = name[name.size() - SUFFIX.size() + i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != SUFFIX[i]) return false;
    }
    return true;
}

}  // namespace

// Titled by its question, as the restore list is by its own: a window named
// "Text entry" says nothing of what it asks.
std::optional<std::string> GameSession::ask(const std::string& message, const std::string& default_value) {
    return _services.prompter.text_entry(message, message, default_value);
}

bool GameSession::_refused_for_file_question() {
    if (!_file_question || !adapter) return false;
    _services.speech.speak(FILE_NAME_WANTED_FIRST, true);
    return true;
}

void GameSession::savedialog() {
    if (_refused_while_key_wanted() || _refused_for_file_question()) return;
    const std::optional<std::string> answer = ask("What would you like to name your game?");
    if (!answer) return;
    std::string name = text::strip(*answer);
    if (name.empty()) {
        // Cancel leaves the game unsaved without a word; a blank name is
        // no answer, and is told.
        _services.prompter.message("The save name is blank, so the game was not saved. Save again and type a name.",
                                   "Invalid save name", MessageKind::FAILURE);
        return;
    }
    // Once only, and the name is not trimmed again: "a.sav.sav" keeps one.
    if (ends_with_save_suffix(name)) name.erase(name.size() - 4);
    if (name == "." || name == ".." || INVALID_FILENAME.matches(text::sanitize_utf8(name))) {
        _services.prompter.message("That save name contains characters Windows cannot use in a filename.",
                                   "Invalid save name", MessageKind::FAILURE);
        return;
    }
    const fs::path destination = _services.save_directory / (name + ".sav");
    std::error_code ec;
    if (fs::exists(fs::symlink_status(destination, ec)) &&
        !_services.prompter.ask_yes_no(destination.filename().string() +
                                           (_save_of_another_story(destination)
                                                ? " already exists and holds a saved game of another story. Overwrite it?"
                                                : " already exists. Overwrite it?"),
                                       "Confirm overwrite"))
        return;
    if (!adapter) return;
    _send_save_restore("save", destination);
}

void GameSession::restoredialog() {
    if (_refused_while_key_wanted() || _refused_for_file_question()) return;
    std::vector<std::string> names;
    // Every game saves into the one folder: the saves of other stories,
    // which their games alone could restore, are left out.
    const std::optional<StorySaveMark> story = game_path ? story_save_mark(*game_path) : std::nullopt;
    std::error_code ec;
    for (fs::directory_iterator entry(_services.save_directory, ec), end; !ec && entry != end; entry.increment(ec)) {
        std::string name = entry->path().filename().string();
        if (!name.ends_with(".sav")) continue;
        std::error_code kind;
        if (!entry->is_regular_file(kind)) continue;
        // Such a name could never have been given by the save dialog, and a
        // line break in it would split what the game is told.
        if (INVALID_FILENAME.matches(text::sanitize_utf8(name))) continue;
        if (save_owner(entry->path(), story) == SaveOwner::OTHER_STORY) continue;
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    if (names.empty()) {
        _services.prompter.message("There are no save files.", "Uh oh!", MessageKind::INFORMATION);
        return;
    }
    std::vector<std::string> items;
    for (const std::string& name : names) items.push_back(text::sanitize_utf8(name));
    const std::optional<int> chosen = _services.prompter.choose("Please choose a save file.", items, items.front());
    if (!chosen || *chosen < 0 || *chosen >= static_cast<int>(names.size())) return;
    if (!adapter) return;
    _send_save_restore("restore", _services.save_directory / names[static_cast<std::size_t>(*chosen)]);
}

bool GameSession::_save_of_another_story(const fs::path& save) const {
    return game_path && save_owner(save, story_save_mark(*game_path)) == SaveOwner::OTHER_STORY;
}

void GameSession::_send_save_restore(const std::string& word, const fs::path& file) {
    std::error_code ec;
    fs::path resolved = platform::resolved_path(file, ec);
    if (ec) resolved = resolved.lexically_normal();
    std::string input;
    try {
        input = SaveRestoreInput{word, resolved}.text();
    } catch (const ValueError& e) {
        _services.prompter.message(e.what(), word == "save" ? "Save game" : "Restore game", MessageKind::FAILURE);
        return;
    }
    if (!_typed_save_restore_turn) session.begin_turn(word);
    // As a command the queue sends: the interpreter may have gone.
    _input_sent();
    try {
        adapter->send(input);
        if (word == "save") _save_begun(resolved);
    } catch (const std::exception& e) {
        if (_ended_by_broken_link(e)) return;
        command_queue.clear();
        _record_error(std::string("Game input failed: ") + e.what());
        _notice("The " + word + " was not sent to the game: " + e.what());
    }
}

}  // namespace quill
