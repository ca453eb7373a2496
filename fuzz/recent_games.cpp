// "recent_games.json" as the recent-games store loads it, and the list's labels.
#include "fuzz_support.h"
#include "services/recent.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path path = quill_fuzz::fresh_folder("recent") / "recent_games.json";
    quill_fuzz::write_file(path, quill_fuzz::as_text(data, size));
    for (const quill::RecentGame& game : quill::RecentGamesStore(path).load()) (void)quill::recent_game_label(game);
    return 0;
}
