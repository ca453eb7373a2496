#pragma once
// The names that the TADS 3 compiler already knows from the system and
// adv3 libraries that every generated game is built with (data/tads/
// library_symbols.txt, compiled in): an object, class, property or
// function of the game by one of these names clashes with the library's
// ("symbol redefined"), and a macro's name is replaced before the compiler
// sees it.
#include <string_view>
#include <unordered_set>

namespace quill::creator_ui::tads {

// Every name of the list; built at the first call. Thread-safe.
const std::unordered_set<std::string_view>& library_symbols();

// Whether the library knows the name (exact comparison: TADS tells letter
// case apart).
bool is_library_symbol(std::string_view name);

}  // namespace quill::creator_ui::tads
