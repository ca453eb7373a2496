#pragma once
// What the package contents dialog says and hands back, kept apart from its
// window so that the texts and the caller's choice of members can be tested
// headless.
#include <string>
#include <vector>

#include "services/catalog_package.h"

namespace quill {

// How much of a package to keep, as the package contents dialog answers.
inline constexpr const char* KEEP_ALL = "all";
inline constexpr const char* KEEP_RESOURCES = "resources";
inline constexpr const char* KEEP_GAME_ONLY = "game";

// "1,234,567 bytes" whatever the locale; "size unknown" for 0.
std::string member_size_text(std::uint64_t size);

// One row of the member list: name, description and size joined by " — ".
std::string member_row(const PackageMember& member);

// The member list, one row per member and a line break between rows; a
// sentence of its own when there are none.
std::string package_contents_text(const std::vector<PackageMember>& members);

// The sentence above the list that names the game that will be opened.
std::string package_explanation(const std::string& selected_game);

}  // namespace quill
