#pragma once
// The story's directions: Inform's twelve standard ones and the custom pairs
// that the story source declares. The source is the only store of the custom
// pairs, so every call reads them again from the text it is given.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/ordered_map.hpp>

namespace quill::creator_ui {

// In the order in which the creator's direction lists show them.
inline constexpr std::array<std::string_view, 12> DIRECTIONS{
    "north", "northeast", "northwest", "south", "southeast", "southwest",
    "east",  "west",      "up",        "down",  "inside",    "outside"};

inline constexpr std::array<std::pair<std::string_view, std::string_view>, 12> STANDARD_OPPOSITES{{
    {"north", "south"},
    {"south", "north"},
    {"northeast", "southwest"},
    {"southwest", "northeast"},
    {"northwest", "southeast"},
    {"southeast", "northwest"},
    {"east", "west"},
    {"west", "east"},
    {"up", "down"},
    {"down", "up"},
    {"inside", "outside"},
    {"outside", "inside"},
}};

// One custom pair found in the source. Handed on as a key-value map, its keys
// are these field names.
struct CustomDirectionPair {
    std::string name;              // declared first; stripped and case-folded
    std::string opposite;          // stripped and case-folded
    std::string aliases;           // the Understand words for name, as written, joined by ", "
    std::string opposite_aliases;  // the same for opposite
    int line = 0;                  // 1-based line that first declared name

    bool operator==(const CustomDirectionPair&) const = default;
};

// Keeps the order in which entries were first set.
using DirectionOpposites = nlohmann::ordered_map<std::string, std::string>;

// The custom pairs, in the order in which their name was first declared; a
// pair is reported once, under the side declared first that has an opposite
// sentence naming the other side.
std::vector<CustomDirectionPair> extract_custom_directions(std::string_view source);

// The 0-based lines (as text::split_lines counts them) that
// extract_custom_directions reads for one pair, in text order: the
// declarations of either name, the opposite sentences about either, and the
// Understand sentences that give either of them words.
std::vector<std::size_t> custom_direction_pair_lines(std::string_view source, const CustomDirectionPair& pair);

// The twelve DIRECTIONS, then each pair's name and opposite not yet listed.
std::vector<std::string> all_direction_names(std::string_view source);

// Every direction the story knows mapped to its opposite: the standard table,
// then both sides of each custom pair. Keys are lower case (case-folded).
DirectionOpposites direction_opposites(std::string_view source);

}  // namespace quill::creator_ui
