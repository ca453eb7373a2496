#pragma once
// The catalogue commands of the home and format screens, up to the point
// where a chosen game is handed on: listing one format's catalogue, searching
// every catalogue by words, and updating one format's catalogue from its
// configured address. Kept free of the GUI toolkit; every question and box
// goes through the window's Prompter.
#include <optional>
#include <string>

#include "services/catalogues.h"

namespace quill {

class Prompter;

// The format a command works on: the one it was given, else the format of
// the screen on show, else "zcode"; empty texts count as none.
std::string catalog_command_format(const std::optional<std::string>& game_format,
                                   const std::optional<std::string>& selected_format);

// The story formats a search result holds, named and joined by ", " in the
// order of their keys: those of its playable package members, or its own
// when no member names one.
std::string catalog_format_label(const CatalogGame& game);

// "Title, by Author: Description", one row of a format's list.
std::string catalog_list_row(const CatalogGame& game);
// "Title, by Author — Formats — ZIP package: Description", one search result.
std::string catalog_search_row(const CatalogGame& game);

// Lists the format's catalogue and returns the game the user chose; nothing
// when the list was cancelled, or when the catalogue could not be read or is
// empty, which the user is told. A user copy that cannot be read gives way
// to the shipped catalogue, and the user is told why first.
std::optional<CatalogGame> choose_catalog_game(const CatalogStore& catalogs, const std::string& game_format,
                                               Prompter& prompter);

// Asks for search words, searches every format's catalogue and returns the
// result the user chose; nothing when cancelled, when no words were given or
// when nothing matched, each of the last two told to the user. Catalogues
// that could not be read are named, with the reason, before the results or
// with the word that nothing matched.
std::optional<CatalogGame> search_catalog_games(const CatalogStore& catalogs, Prompter& prompter);

// Updates the format's catalogue from its configured address and tells the
// user the new number of games, or why the update failed; never throws.
void update_catalog(CatalogStore& catalogs, const std::string& game_format, Prompter& prompter);

}  // namespace quill
