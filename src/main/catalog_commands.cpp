/*
 * Turns catalogue data into list rows and message boxes and hands the entry the user picked back
 * to the caller. Listing and searching run alike: read the catalogues, tell the user of any
 * problem, build one row per game, then let the prompter choose. The chosen index leads back to
 * the game at the same place in the list. No state is kept here between calls, and an empty
 * optional means there is no game to go on with.
 */
#include "main/catalog_commands.h"

#include <exception>
#include <set>
#include <vector>

#include "main/window_commands.h"
#include "services/prompter.h"
#include "util/text.h"

namespace quill {

namespace {

constexpr const char* EM_DASH = " \u2014 ";

// The chosen index as an entry of `games`; a chooser answering outside the
// list chooses nothing rather than reading past it.
std::optional<CatalogGame> chosen_game(const std::vector<CatalogGame>& games, const std::optional<int>& index) {
    if (!index || *index < 0 || static_cast<std::size_t>(*index) >= games.size()) return std::nullopt;
    return games[static_cast<std::size_t>(*index)];
}

// rows[i] must describe games[i], because the answer is an index into rows that is used on games.
// rows must not be empty either, since rows.front() is read; both callers return earlier when
// there are no games.
std::optional<CatalogGame> choose_from(const std::vector<CatalogGame>& games, const std::vector<std::string>& rows,
                                       const std::string& title, Prompter& prompter) {
    return chosen_game(games, prompter.choose(title, rows, rows.front()));
}

// One paragraph per catalogue a search could not read as it stands.
std::string unread_catalogues(const std::vector<CatalogProblem>& problems) {
    std::vector<std::string> paragraphs;
    for (const CatalogProblem& problem : problems) {
        const std::string name = format_friendly_name(problem.game_format);
        // Tested first, so a problem with this flag set gets only this sentence, whatever
        // shipped_copy_used says.
        if (problem.entries_left_out) {
            paragraphs.push_back("Some entries of the " + name + " catalogue could not be read and were not searched. " +
                                 problem.reason);
            continue;
        }
        paragraphs.push_back(problem.shipped_copy_used
                                 ? "Your updated copy of the " + name +
                                       " catalogue could not be read, so the catalogue that came with the program "
                                       "was searched instead. " + problem.reason
                                 : "The " + name + " catalogue could not be read, so it was not searched. " +
                                       problem.reason);
    }
    // With no problems this is an empty text, which search_catalog_games takes to mean that there
    // is nothing to warn of.
    return text::join(paragraphs, "\n\n");
}

}  // namespace

std::string catalog_command_format(const std::optional<std::string>& game_format,
                                   const std::optional<std::string>& selected_format) {
    if (game_format && !game_format->empty()) return *game_format;
    if (selected_format && !selected_format->empty()) return *selected_format;
    return "zcode";
}

std::string catalog_format_label(const CatalogGame& game) {
    // Ordered by key before naming, so the order does not follow the names.
    std::set<std::string> keys;
    // The set drops repeats: members in zcode, glulx and zcode give the keys glulx and zcode, so
    // each format is named once. Members without a format add nothing, and a game left with no key
    // at all falls back to its own format.
    for (const CatalogMember& member : game.playable_files)
        if (!member.format.empty()) keys.insert(member.format);
    if (keys.empty()) keys.insert(game.format);
    std::vector<std::string> names;
    for (const std::string& key : keys) names.push_back(format_friendly_name(key));
    return text::join(names, ", ");
}

std::string catalog_list_row(const CatalogGame& game) {
    return game.title + ", by " + game.author + ": " + game.description;
}

std::string catalog_search_row(const CatalogGame& game) {
    // Any package type other than "zip", an empty one included, is shown as a direct file.
    const char* package = game.package_type == "zip" ? "ZIP package" : "direct file";
    return game.title + ", by " + game.author + EM_DASH + catalog_format_label(game) + EM_DASH + package + ": " +
           game.description;
}

std::optional<CatalogGame> choose_catalog_game(const CatalogStore& catalogs, const std::string& game_format,
                                               Prompter& prompter) {
    auto unopened = [&prompter](const std::string& why) {
        prompter.message("The game catalogue could not be opened.\n\n" + why, "Catalogue error",
                         MessageKind::FAILURE);
    };
    CatalogList games;
    // Only these two kinds of error become a message box; any other exception goes on to the
    // caller. The warnings about a replaced user copy or left-out entries are shown inside the
    // block, before the list itself.
    try {
        CatalogListing listing = catalogs.load_with_fallback(game_format);
        games = std::move(listing.games);
        if (listing.user_copy_problem)
            prompter.message("Your updated copy of the " + format_friendly_name(game_format) +
                                 " catalogue could not be read, so the catalogue that came with the program is "
                                 "shown instead.\n\n" + *listing.user_copy_problem,
                             "Catalogue error", MessageKind::WARNING);
        if (listing.entries_left_out)
            prompter.message(*listing.entries_left_out, "Catalogue error", MessageKind::WARNING);
    } catch (const IoError& e) {
        unopened(e.what());
        return std::nullopt;
    } catch (const CatalogFormatError& e) {
        unopened(e.what());
        return std::nullopt;
    }
    // This return also keeps rows from being empty when choose_from reads its first entry.
    if (games.empty()) {
        unopened("This catalogue contains no games yet. Try updating it first.");
        return std::nullopt;
    }
    std::vector<std::string> rows;
    rows.reserve(games.size());
    for (const CatalogGame& game : games) rows.push_back(catalog_list_row(game));
    return choose_from(games.games(), rows, "Please choose a game you wish to play.", prompter);
}

std::optional<CatalogGame> search_catalog_games(const CatalogStore& catalogs, Prompter& prompter) {
    const std::optional<std::string> typed = prompter.text_entry(
        "Search title, author, description, filename, or packaged game filename", "Search all game catalogues");
    // Cancelling ends quietly, while words that are only blanks get a message below.
    if (!typed) return std::nullopt;
    const std::string query = text::strip(*typed);
    if (query.empty()) {
        prompter.message("Enter something to search for.", "Search catalogues", MessageKind::INFORMATION);
        return std::nullopt;
    }
    // games below refers into this report, so the report has to live until the choice is made.
    const CatalogSearchReport report = catalogs.search_with_report(query);
    const std::vector<CatalogGame>& games = report.games;
    const std::string problems = unread_catalogues(report.problems);
    if (games.empty()) {
        // Unread catalogues turn the plain answer into a warning, as the game may be in one that
        // was not searched.
        prompter.message("Nothing in the installed catalogues matched " + query + "." +
                             (problems.empty() ? "" : "\n\n" + problems),
                         "Search catalogues", problems.empty() ? MessageKind::INFORMATION : MessageKind::WARNING);
        return std::nullopt;
    }
    // Told before the list opens, so the user knows that the results may be incomplete while
    // choosing.
    if (!problems.empty()) prompter.message(problems, "Search catalogues", MessageKind::WARNING);
    std::vector<std::string> rows;
    rows.reserve(games.size());
    for (const CatalogGame& game : games) rows.push_back(catalog_search_row(game));
    return choose_from(games, rows, "Catalogue search results for " + query, prompter);
}

void update_catalog(CatalogStore& catalogs, const std::string& game_format, Prompter& prompter) {
    std::size_t count = 0;
    // Catches every standard exception, as a failed update has nothing to hand back but its
    // reason. The success message stands outside the block, so trouble in showing it is not
    // reported as a failed update.
    try {
        count = catalogs.update(game_format);
    } catch (const std::exception& e) {
        prompter.message(std::string("The catalogue could not be updated.\n\n") + e.what(), "Catalogue update",
                         MessageKind::FAILURE);
        return;
    }
    prompter.message("The catalogue was updated and contains " + std::to_string(count) + " games.",
                     "Catalogue updated", MessageKind::INFORMATION);
}

}  // namespace quill
