#pragma once
// The games the player has launched, most recent first, in
// "recent_games.json" in the save directory. Every add rewrites the file;
// a load reads it again only when it has changed since the store last read
// it, so that a launch from the list reads it once.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "services/unreadable_file.h"
#include "util/time.h"

namespace quill {

struct RecentGame {
    // The story file's absolute, resolved path.
    std::string path;
    // The name shown in the list.
    std::string title;
    // "zcode", "glulx", "tads" or "unknown".
    std::string format;
    // UTC to the second with "+00:00"; empty when the file held none.
    std::string last_opened;
};

inline constexpr int RECENT_GAMES_LIMIT = 15;

// The largest recent-games file that is read. Fifteen entries of the
// longest paths a system allows, every byte written as an escape, stay far
// below it; a larger file is not the program's list and is refused unread.
inline constexpr std::uintmax_t RECENT_GAMES_FILE_LIMIT = std::uintmax_t(4) << 20;

class RecentGamesStore {
public:
    using Now = std::function<time::Clock::time_point()>;

    // Stores the arguments; reads nothing. `now` gives the launch time stamps.
    explicit RecentGamesStore(std::filesystem::path path, int limit = RECENT_GAMES_LIMIT,
                              Now now = [] { return time::Clock::now(); });

    // The stored entries, most recent first, at most `limit`. Never fails: a
    // missing, unreadable, foreign or too large (RECENT_GAMES_FILE_LIMIT)
    // file reads as an empty list, and entries without a path are skipped.
    std::vector<RecentGame> load() const;

    // The file as the last load found it, when it was there but could not
    // be read; nothing when it was read, missing or has been kept since.
    std::optional<UnreadableFile> unreadable() const { return _unreadable; }
    // Keeps the unreadable file the last load found (keep_unreadable_file)
    // and returns where; nothing when there was none. Throws IoError when
    // it cannot be moved.
    std::optional<std::filesystem::path> keep_unreadable() const;

    // Puts the game at the top and rewrites the file without any other entry
    // of exactly the same resolved path. An unreadable file is kept first.
    // Throws IoError when it cannot be kept or the folder or the file cannot
    // be written; the old file then stays as it was.
    void add(const std::filesystem::path& game_path, const std::string& game_format) const;

    std::filesystem::path path;
    int limit;

private:
    // What identifies the file as the store last read or wrote it.
    struct Stamp {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified{};
        bool operator==(const Stamp&) const = default;
    };
    std::optional<Stamp> _stamp_now() const;

    Now _now;
    mutable std::optional<UnreadableFile> _unreadable;
    // The entries of the file as last read, while it is unchanged.
    mutable std::optional<Stamp> _known_stamp;
    mutable std::vector<RecentGame> _known;
};

// The row of the recent-games list: "Lantern (zcode) — 2026-03-05 14:07:09+00:00".
std::string recent_game_label(const RecentGame& game);

}  // namespace quill
