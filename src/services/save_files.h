#pragma once
// Which story a saved game belongs to. The Z-machine and Glulx engines save
// as Quetzal files (an IFF "FORM" of type "IFZS") whose "IFhd" chunk names
// the story: for the Z-machine its release number, serial number and
// checksum (followed by the program counter), for Glulx the first 128 bytes
// of the game file. All games save into one folder under names the user
// gives, so a save of one story may stand beside those of another of the
// same name; the player's restore list offers only the story's own.
// Nothing here throws: a file that cannot be read tells nothing.
#include <filesystem>
#include <optional>
#include <string>

namespace quill {

// What the IFhd chunk of every Quetzal save of one story begins with.
struct StorySaveMark {
    // The bytes the chunk begins with.
    std::string bytes;
    // The whole chunk's length in the story's format (13 for the Z-machine,
    // 128 for Glulx).
    std::size_t chunk_length = 0;
};

// The mark of the story file (bare, or in a Blorb file); nothing for a story
// whose saves are no Quetzal files (TADS) or a file that cannot be read.
std::optional<StorySaveMark> story_save_mark(const std::filesystem::path& story);

// The IFhd chunk of a Quetzal save; nothing for any other file, a damaged
// one, or one that cannot be read.
std::optional<std::string> quetzal_story_header(const std::filesystem::path& save);

enum class SaveOwner {
    THIS_STORY,
    OTHER_STORY,
    // The save's story cannot be told: not a Quetzal file (a TADS save),
    // damaged, or the story's own mark is not known.
    UNKNOWN,
};

// Whose save `save` is, for the story of `mark`.
SaveOwner save_owner(const std::filesystem::path& save, const std::optional<StorySaveMark>& mark);

}  // namespace quill
