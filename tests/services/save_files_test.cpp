/*
 * Checks how a saved game is matched to the story that wrote it, using small stories and saves
 * built byte by byte. story_save_mark takes the identifying bytes from a story, and save_owner
 * compares them with the header chunk of a save. The answer is this story, another story or
 * unknown, and anything unreadable or incomplete must give unknown. The builders for stories and
 * for header chunks have to agree on release, serial and checksum, or the matching cases would
 * fail.
 */
#include "services/save_files.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "services/sound_fixtures.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing_support::chunk;
using testing_support::chunk_header;
using testing_support::form;
using testing_support::ridx;
using testing_support::TempDir;
using testing_support::write_file;

// A Z-machine story's first bytes: version 5, release 7, serial "260101", checksum 0xABCD.
std::string zcode_story(const std::string& serial = "260101") {
    // Starts as zeros, so the high byte of the release at offset 2 is already right and only the
    // low byte at 3 is set. The checksum at 0x1C is stored high byte first.
    std::string story(512, '\0');
    story[0] = 5;
    story[3] = 7;
    // The serial must be six characters long, otherwise the later bytes would shift.
    story.replace(0x12, 6, serial);
    story[0x1C] = static_cast<char>(0xAB);
    story[0x1D] = static_cast<char>(0xCD);
    return story;
}

// A Glulx story: the magic number, then header bytes that tell it from others.
std::string glulx_story(char tell = 'a') {
    std::string story = "Glul" + std::string(252, tell);
    // Shows that a match rests on the first 128 bytes alone: the story differs here from its
    // filler, and the save never contains this byte.
    story[200] = 'x';  // past the 128 bytes a save repeats
    return story;
}

// The IFhd chunk the engines write for these stories.
std::string zcode_ifhd(const std::string& serial = "260101") {
    // The lengths are given because the text contains zero bytes, which would end a plain literal
    // early. The parts are 2, 6, 2 and 3 bytes, 13 in all.
    return std::string("\0\x07", 2) + serial + "\xAB\xCD" + std::string("\x00\x12\x34", 3);
}

std::string quetzal(const std::string& chunks) { return form("IFZS", chunks); }

// A Blorb whose executable resource 0 is the story, in a chunk of type `id`.
std::string blorb_of(const std::string& id, const std::string& story) {
    // The story's offset depends on the size of the index, so a first index with offset 0 is built
    // just to measure it. The 12 bytes ahead are the form's id, length and type.
    const std::string index = ridx({{"Exec", 0, 0}});
    const auto at = static_cast<std::uint32_t>(12 + index.size());
    return form("IFRS", ridx({{"Exec", 0, at}}) + chunk(id, story));
}

TEST(SaveFiles, ASaveIsTheStorysOwnWhenItsHeaderChunkNamesTheStory) {
    TempDir dir;
    const std::string z_save = quetzal(chunk("IFhd", zcode_ifhd()) + chunk("CMem", "xyz"));
    const std::string glulx_save = quetzal(chunk("IFhd", glulx_story().substr(0, 128)) + chunk("CMem", "xy"));
    struct Case {
        const char* name;
        std::string story;
        std::string save;
        SaveOwner owner;
    };
    // The ANNO chunk holds three bytes, and IFF pads odd chunks to an even length, so a reader
    // that forgets the pad byte would miss the header chunk after it. The wrong-format cases give
    // another story rather than unknown, because the save does carry a readable header. The
    // shortened header claims 13 bytes but has fewer.
    const std::vector<Case> cases = {
        {"Z-machine, its own", zcode_story(), z_save, SaveOwner::THIS_STORY},
        {"Z-machine, another serial", zcode_story("260102"), z_save, SaveOwner::OTHER_STORY},
        {"Z-machine, the header chunk after another of odd length",
         zcode_story(), quetzal(chunk("ANNO", "odd") + chunk("IFhd", zcode_ifhd())), SaveOwner::THIS_STORY},
        {"Z-machine, a Glulx save", zcode_story(), glulx_save, SaveOwner::OTHER_STORY},
        {"Z-machine in a Blorb, its own", blorb_of("ZCOD", zcode_story()), z_save, SaveOwner::THIS_STORY},
        {"Glulx, its own", glulx_story(), glulx_save, SaveOwner::THIS_STORY},
        {"Glulx, another game", glulx_story('b'), glulx_save, SaveOwner::OTHER_STORY},
        {"Glulx, a Z-machine save", glulx_story(), z_save, SaveOwner::OTHER_STORY},
        {"Glulx in a Blorb, its own", blorb_of("GLUL", glulx_story()), glulx_save, SaveOwner::THIS_STORY},
        {"Glulx in a Blorb, a Z-machine save", blorb_of("GLUL", glulx_story()), z_save, SaveOwner::OTHER_STORY},
        // Whose it is cannot be told: offered, never hidden.
        {"a file of the user's", zcode_story(), "my notes", SaveOwner::UNKNOWN},
        {"another kind of IFF file", zcode_story(), form("AIFF", chunk("COMM", "ab")), SaveOwner::UNKNOWN},
        {"a save without a header chunk", zcode_story(), quetzal(chunk("CMem", "ab")), SaveOwner::UNKNOWN},
        {"a header chunk cut short", zcode_story(), quetzal(chunk_header("IFhd", 13) + "\0\x07" "26"),
         SaveOwner::UNKNOWN},
        {"a header chunk longer than the file says", zcode_story(),
         form("IFZS", chunk("IFhd", zcode_ifhd()), 8), SaveOwner::UNKNOWN},
        {"an empty file", zcode_story(), "", SaveOwner::UNKNOWN},
        {"a TADS story", "T3-image\r\n\x1a" + std::string(100, '\0'), z_save, SaveOwner::UNKNOWN},
        {"a story cut to nothing", "", z_save, SaveOwner::UNKNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir / "story", c.story);
        write_file(dir / "game.sav", c.save);
        // Story and save are rewritten for each case, so the mark is taken afresh each time.
        EXPECT_EQ(save_owner(dir / "game.sav", story_save_mark(dir / "story")), c.owner);
    }
}

TEST(SaveFiles, FilesThatCannotBeReadTellNothing) {
    TempDir dir;
    EXPECT_FALSE(story_save_mark(dir / "gone.z5"));
    // A folder gives no mark, just like a missing file, and neither throws.
    EXPECT_FALSE(story_save_mark(dir.path()));
    EXPECT_FALSE(quetzal_story_header(dir / "gone.sav"));
    write_file(dir / "story.z5", zcode_story());
    // The story is readable here, so the unknown comes from the missing save alone.
    EXPECT_EQ(save_owner(dir / "gone.sav", story_save_mark(dir / "story.z5")), SaveOwner::UNKNOWN);
    fs::create_directory(dir / "folder.sav");
    EXPECT_EQ(save_owner(dir / "folder.sav", story_save_mark(dir / "story.z5")), SaveOwner::UNKNOWN);
}

}  // namespace
}  // namespace quill
