// The saved transcript, the command history viewer and the transcript
// search.
#include "main/game_session.h"

#include "util/errors.h"

namespace quill {
namespace fs = std::filesystem;

// Both the suggested file name and the heading come from game_path, so without one the method
// stops before it asks for a file.
void GameSession::save_transcript() {
    if (!game_path) {
        _services.prompter.message("There is no active game transcript to save.", "Save transcript",
                                   MessageKind::INFORMATION);
        return;
    }
    const std::optional<fs::path> chosen = _services.prompter.choose_file_to_save(
        "Save transcript", _services.save_directory, story_name(*game_path) + " transcript.txt",
        "Text files|*.txt");
    if (!chosen) return;
    try {
        session.save_transcript(*chosen, story_heading(*game_path));
    } catch (const IoError& e) {
        // During play a box would take the keys typed for the game.
        if (_view()) {
            // _notice puts the reason on the game screen and speaks it, so the return must follow
            // or the box below would open as well.
            _notice(std::string("The transcript could not be saved. ") + e.what());
            return;
        }
        _services.prompter.message(std::string("The transcript could not be saved.\n\n") + e.what(),
                                   "Save transcript", MessageKind::FAILURE);
    }
}

// Lists the lines as process_enter stored them, oldest first and before queue_command expands
// them. Answers to a file question, single keys and empty lines return earlier there and add
// nothing.
void GameSession::view_command_history() {
    std::string listing;
    for (std::size_t i = 0; i < command_history.size(); ++i) {
        if (i) listing += "\n";
        listing += std::to_string(i + 1) + ". " + command_history[i];
    }
    // Each entry adds at least its number, so an empty listing means an empty history.
    if (listing.empty()) listing = "No commands have been entered.";
    _services.prompter.show_text("Command history", listing);
}

void GameSession::search_transcript() {
    const std::optional<SearchOptions> options = _services.prompter.search_options();
    if (!options || options->query.empty()) return;
    const std::vector<std::pair<int, std::string>> results = session.search(options->query, options->flags());
    if (results.empty()) {
        _services.prompter.message("Nothing matched that search.", "Search transcript", MessageKind::INFORMATION);
        return;
    }
    std::vector<std::string> rows;
    // The index counts from 0 and the row from 1: index 4 reads "Turn 5". Rows keep the order of
    // results.
    for (const auto& [index, preview] : results) rows.push_back("Turn " + std::to_string(index + 1) + ": " + preview);
    const std::optional<int> chosen =
        _services.prompter.choose("Search results for " + options->query, rows, rows.front());
    // The choice is a row's position, not a turn: with hits at indexes 2 and 7, the second row
    // gives 1, and results[1].first is 7. A negative value must be refused before the cast to
    // size_t makes it huge.
    if (!chosen || *chosen < 0 || *chosen >= static_cast<int>(results.size())) return;
    _services.prompter.show_text("Transcript search result",
                                 session.turn_text(results[static_cast<std::size_t>(*chosen)].first));
}

}  // namespace quill
