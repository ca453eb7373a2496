/*
 * Keeps the recently opened games in a JSON file, newest first. load() answers from memory while
 * the file's size and modification time stay the same, and otherwise parses it, noting a file it
 * cannot use. add() puts the new game before what load() returns and rewrites the file. load()
 * must run before keep_unreadable(), which acts on that note, and both must come before the write.
 */
#include "services/recent.h"

#include <system_error>
#include <utility>

#include "platform/paths.h"
#include "util/json_file.h"
#include "util/story_terms.h"
#include "util/text.h"

namespace quill {
namespace fs = std::filesystem;

namespace {

std::string member_text(const ordered_json& entry, const char* key, const std::string& fallback) {
    auto it = entry.find(key);
    if (it == entry.end() || !is_given(*it)) return fallback;
    return json_text(*it);
}

// The file name of a stored path text, with its extension.
std::string file_name_of(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // Without the loop above, "/games/lamp/" would give an empty name; the loop stops at one
    // character so that "/" itself remains.
    return fs::path(path).filename().string();
}

// When the path cannot be resolved, it is only tidied as text, so add() still has something to
// store and compare.
fs::path resolve(const fs::path& path) {
    std::error_code ec;
    fs::path resolved = platform::resolved_path(path, ec);
    return ec ? resolved.lexically_normal() : resolved;
}

}  // namespace

RecentGamesStore::RecentGamesStore(fs::path path, int limit, Now now)
    : path(std::move(path)), limit(limit), _now(std::move(now)) {}

std::optional<RecentGamesStore::Stamp> RecentGamesStore::_stamp_now() const {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || !fs::is_regular_file(status)) return std::nullopt;
    Stamp stamp;
    stamp.size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    stamp.modified = fs::last_write_time(path, ec);
    if (ec) return std::nullopt;
    return stamp;
}

std::vector<RecentGame> RecentGamesStore::load() const {
    const std::optional<Stamp> stamp = _stamp_now();
    // Two empty optionals compare equal, so the first test is needed: without it a missing file
    // would match a forgotten stamp and count as known.
    if (stamp && stamp == _known_stamp) return _known;
    _known_stamp.reset();
    _known.clear();
    _unreadable.reset();

    std::vector<RecentGame> games;
    // A story's name need not be UTF-8: its bytes are kept as escapes.
    ProgramFileRead read = read_program_file(path, RECENT_GAMES_FILE_LIMIT, JsonReadOptions{.raw_bytes = true});
    std::optional<ordered_json>& document = read.document;
    if (document && !document->is_object()) read.problem = "it does not hold a list of recent games";
    if (document && document->is_object()) {
        auto list = document->find("games");
        if (list != document->end() && !list->is_array()) read.problem = "it does not hold a list of recent games";
    }
    if (read.problem) _unreadable = UnreadableFile{path, *read.problem};
    if (!document || !document->is_object()) return games;
    auto list = document->find("games");
    if (list == document->end()) return games;
    if (!list->is_array()) return games;
    for (const ordered_json& entry : *list) {
        // Counts the entries kept, so skipped ones do not use up the limit.
        if (static_cast<int>(games.size()) >= limit) break;
        if (!entry.is_object()) continue;
        auto stored_path = entry.find("path");
        if (stored_path == entry.end() || !is_given(*stored_path)) continue;
        std::string game_path = json_text(*stored_path);
        RecentGame game;
        game.path = game_path;
        game.title = member_text(entry, "title", file_name_of(game_path));
        game.format = member_text(entry, "format", "unknown");
        game.last_opened = member_text(entry, "last_opened", "");
        games.push_back(std::move(game));
    }
    // The list is remembered only if the file looked the same before and after reading. A file
    // that could not be used has already returned above, so it is read again on every call.
    if (stamp && stamp == _stamp_now()) {
        _known_stamp = stamp;
        _known = games;
    }
    return games;
}

std::optional<fs::path> RecentGamesStore::keep_unreadable() const {
    if (!_unreadable) return std::nullopt;
    std::optional<fs::path> kept = keep_unreadable_file(path);
    _unreadable.reset();
    _known_stamp.reset();
    return kept;
}

void RecentGamesStore::add(const fs::path& game_path, const std::string& game_format) const {
    std::string resolved = resolve(game_path).string();
    std::string name = game_path.filename().string();

    RecentGame newest;
    newest.path = resolved;
    // With a suffix of ".z5", "lamp.z5" keeps its first 4 bytes, "lamp". The title is cleaned for
    // display, the path is not.
    newest.title = text::sanitize_utf8(name.substr(0, name.size() - story_suffix(game_path).size()));
    newest.format = game_format;
    newest.last_opened = time::utc_iso_seconds(_now());

    std::vector<RecentGame> games{newest};
    // Paths are compared exactly: two paths that differ only in letter case
    // name two files here.
    for (RecentGame& game : load()) {
        if (game.path != resolved) games.push_back(std::move(game));
    }

    ordered_json entries = ordered_json::array();
    // games can hold one more than the limit, the new one and a full old list; the oldest then
    // falls off the end.
    for (std::size_t i = 0; i < games.size() && static_cast<int>(i) < limit; ++i) {
        entries.push_back(ordered_json{{"path", games[i].path},
                                       {"title", games[i].title},
                                       {"format", games[i].format},
                                       {"last_opened", games[i].last_opened}});
    }
    ordered_json document{{"version", 1}, {"games", std::move(entries)}};
    // load() above has noted whether the old file was unusable; it has to be set aside now, before
    // the write replaces it. The stamp is dropped so that the next load() reads the new file.
    keep_unreadable();
    _known_stamp.reset();
    // The path byte for byte, whatever its encoding: a name that is not
    // UTF-8 still names the file.
    write_file_atomic(path, dump_json_keeping_bytes(document));
}

std::string recent_game_label(const RecentGame& game) {
    // A title read from the file may hold bytes that are not UTF-8, so it is cleaned here as well.
    // The "T" between date and time becomes a blank.
    return text::sanitize_utf8(game.title) + " (" + game.format + ") \u2014 " +
           text::replace_all(game.last_opened, "T", " ");
}

}  // namespace quill
