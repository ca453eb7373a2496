#pragma once
// The smallest stories whose headers are whole: what the player's checks of
// a story file take for a game, without a compiler.
#include <cstddef>
#include <string>

namespace quill::testing_support {

// A version 5 Z-code story of `size` bytes (a multiple of four), as long as
// its header says.
inline std::string zcode_story(std::size_t size = 256) {
    std::string story(size, '\0');
    story[0] = 5;
    story[0x1A] = static_cast<char>((size / 4) >> 8);
    story[0x1B] = static_cast<char>((size / 4) & 0xFF);
    return story;
}

// A Glulx story of `size` bytes whose header gives that length.
inline std::string glulx_story(std::size_t size = 256) {
    std::string story(size, '\0');
    story.replace(0, 4, "Glul");
    story[4] = 0, story[5] = 3, story[6] = 1, story[7] = 0;
    story[12] = static_cast<char>(size >> 24);
    story[13] = static_cast<char>(size >> 16);
    story[14] = static_cast<char>(size >> 8);
    story[15] = static_cast<char>(size);
    return story;
}

}  // namespace quill::testing_support
