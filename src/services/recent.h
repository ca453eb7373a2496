#pragma once
// The games the player has launched, most recent first, in
// "recent_games.json" in the save directory. The store keeps nothing in
// memory: every load reads the file and every add rewrites it.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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

class RecentGamesStore {
public:
    using Now = std::function<time::Clock::time_point()>;

    // Stores the arguments; reads nothing. `now` gives the launch time stamps.
    explicit RecentGamesStore(std::filesystem::path path, int limit = RECENT_GAMES_LIMIT,
                              Now now = [] { return time::Clock::now(); });

    // The stored entries, most recent first, at most `limit`. Never fails: a
    // missing, unreadable or foreign file reads as an empty list, and entries
    // without a path are skipped.
    std::vector<RecentGame> load() const;

    // Puts the game at the top and rewrites the file without any other entry
    // of exactly the same resolved path. Throws IoError when the folder or the
    // file cannot be written; the old file then stays as it was.
    void add(const std::filesystem::path& game_path, const std::string& game_format) const;

    std::filesystem::path path;
    int limit;

private:
    Now _now;
};

// The row of the recent-games list: "Lantern (zcode) — 2026-03-05 14:07:09+00:00".
std::string recent_game_label(const RecentGame& game);

}  // namespace quill
