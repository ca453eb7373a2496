/*
 * Builds small Blorb files byte by byte and checks how they are read, looked up and unpacked to
 * disk. BlorbFile walks the chunks when constructed and stops at the first index, so damage up to
 * there is reported at once, while a bad index entry comes to light when resource asks for it.
 * read_blorb_story answers with empty values where BlorbFile would throw. The SoundCacheTest cases
 * go on from a resource to a file in a cache folder. Offsets are worked out by hand from a 12-byte
 * FORM header, 8-byte chunk headers, a 4-byte entry count and 12 bytes an entry.
 */
#include "services/blorb.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "services/sound_fixtures.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing_support::be32;
using testing_support::chunk;
using testing_support::chunk_header;
using testing_support::form;
using testing_support::IndexEntry;
using testing_support::make_blorb;
using testing_support::read_file;
using testing_support::ridx;
using testing_support::TempDir;
using testing_support::write_file;

// Other exceptions pass through and fail the test. The text for a file that opens matches none of
// the expected messages.
std::string blorb_error(const fs::path& path) {
    try {
        BlorbFile file(path);
    } catch (const BlorbError& error) {
        return error.what();
    }
    return "(opened)";
}

TEST(BlorbFileTest, RefusesFilesThatAreNotBlorbFiles) {
    TempDir dir;
    const std::string aiff = read_file(testing_support::make_tone(dir, "tone.aiff", 0.05));
    ASSERT_EQ(aiff.substr(0, 4), "FORM");
    struct Case {
        std::string name;
        std::string bytes;
    };
    // The first case is 11 bytes, one short of the 12-byte header of id, size and type. Its length
    // is given because the string holds null bytes and would otherwise end at the first.
    const std::vector<Case> cases = {
        {"short.blb", std::string("FORM\0\0\0\x03IFR", 11)},
        {"riff.blb", "RIFF" + be32(4) + "WAVE"},
        {"sound.aiff", aiff},  // a FORM, but of another type
    };
    for (const auto& c : cases) {
        write_file(dir / c.name, c.bytes);
        EXPECT_EQ(blorb_error(dir / c.name), c.name + " is not a Blorb file.") << c.name;
    }
}

TEST(BlorbFileTest, AMissingFileIsAnIoErrorNotABlorbError) {
    TempDir dir;
    try {
        BlorbFile file(dir / "gone.gblorb");
        FAIL() << "opened";
    } catch (const BlorbError&) {
        FAIL() << "reported as a damaged Blorb";
    } catch (const IoError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "The file " + (dir / "gone.gblorb").string() + " could not be read: No such file or directory.");
    }
}

TEST(BlorbFileTest, ReportsEachKindOfDamagedStructure) {
    const std::string index_of_one = ridx({{"Snd ", 1, 12}});
    struct Case {
        std::string what;
        std::string bytes;
        std::string message;
    };
    // The last two cases turn on the declared size, which counts from byte 8. At 4 + 10 the form
    // ends at byte 22, just where the index starts after a 10-byte OGGV chunk. At 4 + 6 it ends at
    // 18, inside the index header at 12 to 20. In the garbled id, bytes that cannot be printed are
    // shown as hex and the backslash is doubled.
    const std::vector<Case> cases = {
        {"chunk before the index runs past the end", form("IFRS", chunk_header("OGGV", 100) + "0123456789"),
         "Truncated OGGV chunk."},
        {"garbled id of a chunk that runs past the end",
         form("IFRS", chunk_header(std::string("\x01\xE9O\\", 4), 100) + "0123456789"),
         "Truncated \\x01\\xE9O\\\\ chunk."},
        {"no index at all", form("IFRS", chunk("OGGV", "sound")), "The Blorb has no resource index."},
        {"index body of two bytes", form("IFRS", chunk("RIdx", std::string(2, '\0'))), "The Blorb resource index is truncated."},
        {"index claims two entries, holds one", form("IFRS", ridx({{"Snd ", 1, 12}}, 2)),
         "The Blorb resource index has incomplete entries."},
        {"index lies beyond the declared FORM size",
         form("IFRS", chunk("OGGV", "ab") + index_of_one, 4 + 10), "The Blorb has no resource index."},
        {"index header straddles the declared FORM size", form("IFRS", index_of_one, 4 + 6),
         "The Blorb has no resource index."},
    };
    TempDir dir;
    for (const auto& c : cases) {
        write_file(dir / "game.blb", c.bytes);
        EXPECT_EQ(blorb_error(dir / "game.blb"), c.message) << c.what;
    }
}

TEST(BlorbStoryTest, FindsTheStoryTheIndexNamesElseTheFirstStoryChunk) {
    struct Case {
        std::string what;
        std::string bytes;
        // Three outcomes are told apart: no value for a file that is not a Blorb, an empty id for
        // a Blorb whose story is not found, and a real id, whose first byte is missing if the
        // story is empty.
        std::optional<std::string> chunk_id;  // nothing: no Blorb story at all
        std::optional<int> first_byte;
    };
    // The first chunk after an index of one entry: 12 for the FORM header, 8 for the chunk header
    // and 16 for the count and the entry, so 36.
    const std::uint32_t after_index = 12 + 8 + 16;
    const std::string zcode = chunk("ZCOD", "\x05zork");
    const std::vector<Case> cases = {
        {"named by the index", form("IFRS", ridx({{"Exec", 0, after_index}}) + zcode), "ZCOD", 5},
        {"the index names a Glulx story",
         form("IFRS", ridx({{"Exec", 0, after_index}}) + chunk("GLUL", "Glul") + zcode), "GLUL", 'G'},
        {"no index: the first story chunk", form("IFRS", chunk("Pict", "png") + zcode), "ZCOD", 5},
        {"an empty story", form("IFRS", ridx({{"Exec", 0, after_index}}) + chunk("ZCOD", "")), "ZCOD", std::nullopt},
        {"the index points past the end", form("IFRS", ridx({{"Exec", 0, 9000}}) + zcode), "", std::nullopt},
        {"no story at all", form("IFRS", ridx({{"Pict", 1, after_index}}) + chunk("PNG ", "png")), "", std::nullopt},
        {"a story file, no Blorb", "\x05" + std::string(100, 'z'), std::nullopt, std::nullopt},
        {"an empty file", "", std::nullopt, std::nullopt},
    };
    TempDir dir;
    for (const auto& c : cases) {
        write_file(dir / "story.zblorb", c.bytes);
        const std::optional<BlorbStory> story = read_blorb_story(dir / "story.zblorb");
        ASSERT_EQ(story.has_value(), c.chunk_id.has_value()) << c.what;
        if (!story) continue;
        EXPECT_EQ(story->chunk_id, *c.chunk_id) << c.what;
        EXPECT_EQ(story->first_byte, c.first_byte) << c.what;
    }
    EXPECT_FALSE(read_blorb_story(dir / "missing.zblorb").has_value());
}

TEST(BlorbFileTest, WalksChunksAsFarAsTheFirstIndex) {
    // Each file maps sound 4; the expected body tells which chunk it found.
    struct Case {
        std::string what;
        std::string bytes;
        std::string body;
    };
    auto with_index_at_12 = [](const std::string& rest, std::uint32_t offset, std::int64_t size = -1) {
        return form("IFRS", ridx({{"Snd ", 4, offset}}) + rest, size);
    };
    const std::uint32_t after_index = 12 + 8 + 16;
    const std::string odd = chunk("ABCD", "odd");  // three bytes and a pad
    // Declared at 4 + 8, the form ends at byte 20, right after the index header; that is enough
    // for the index and the sound to be read from the rest of the file. The odd chunk takes 12
    // bytes with its pad, which puts the sound at 48. With two entries the index body is 28 bytes,
    // so the sounds lie at 48 and 60. In the case with two indexes, the first leads to 36 and the
    // second, which must not count, to 72.
    const std::vector<Case> cases = {
        {"FORM size larger than the file", with_index_at_12(chunk("OGGV", "tune"), after_index, 100000), "tune"},
        {"body past the declared end but inside the file",
         form("IFRS", chunk("RIdx", be32(1) + "Snd " + be32(4) + be32(after_index)) + chunk("OGGV", "tune"), 4 + 8),
         "tune"},
        {"odd-length chunk before the index",
         form("IFRS", odd + ridx({{"Snd ", 4, 12 + 8 + 4 + 8 + 16}}) + chunk("OGGV", "tune")), "tune"},
        {"damage after the index goes unnoticed",
         with_index_at_12(chunk("OGGV", "tune") + chunk_header("JUNK", 5000), after_index), "tune"},
        {"only the first index counts",
         form("IFRS", ridx({{"Snd ", 4, after_index}}) + chunk("OGGV", "one") + ridx({{"Snd ", 4, 72}}) +
                          chunk("OGGV", "two")),
         "one"},
        {"a later entry for the same sound wins",
         form("IFRS", ridx({{"Snd ", 4, 12 + 8 + 28}, {"Snd ", 4, 12 + 8 + 28 + 12}}) + chunk("OGGV", "old") +
                          chunk("OGGV", "new")),
         "new"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        write_file(dir / "game.blb", c.bytes);
        try {
            BlorbFile file(dir / "game.blb");
            EXPECT_EQ(file.resource("Snd ", 4).data, c.body) << c.what;
        } catch (const std::exception& error) {
            ADD_FAILURE() << c.what << ": " << error.what();
        }
    }
}

TEST(BlorbFileTest, AnEmptyIndexIsValidAndFindsNothing) {
    TempDir dir;
    write_file(dir / "empty.blb", form("IFRS", ridx({})));
    BlorbFile file(dir / "empty.blb");
    try {
        file.resource("Snd ", 1);
        FAIL() << "found";
    } catch (const BlorbError& error) {
        // "Snd " keeps its blank, so two blanks stand before the number.
        EXPECT_STREQ(error.what(), "Resource Snd  1 was not found.");
    }
}

TEST(BlorbFileTest, GivesEachKindOfSoundChunkItsDataAndExtension) {
    TempDir dir;
    const std::string ogg = read_file(testing_support::make_tone(dir, "src/tone.ogg", 0.05));
    const std::string aiff = read_file(testing_support::make_tone(dir, "src/tone.aiff", 0.05));
    const std::string wav = read_file(testing_support::make_tone(dir, "src/tone.wav", 0.05));
    const std::string mod = testing_support::tiny_mod();
    ASSERT_EQ(aiff.substr(8, 4), "AIFF");

    // Chunks start at even offsets. The chunk helper adds the pad for the others, but this file is
    // put in as it stands and needs its own. The pad is not part of the data: the lookup must give
    // back the unpadded bytes.
    std::string padded_aiff = aiff;
    if (padded_aiff.size() % 2) padded_aiff += '\0';
    write_file(dir / "game.gblorb", make_blorb({
                                        {1, chunk("OGGV", ogg)},
                                        {2, padded_aiff},  // the AIFF file is itself a FORM chunk
                                        {3, chunk("WAVE", wav)},
                                        {4, chunk("MOD ", mod)},
                                        {5, chunk("FORM", "XXXXdata")},
                                        {6, chunk("FORM", "XY")},
                                        {7, chunk("ZZZZ", "raw")},
                                    }));
    BlorbFile file(dir / "game.gblorb");

    struct Case {
        long long number;
        std::string chunk_id;
        std::string data;
        std::string extension;
    };
    // A FORM chunk comes back with its 8-byte header, since the header is part of the file it
    // holds; the other kinds come back as their bare body. A FORM whose type is not AIFF, or is
    // too short to be a type, gets .iff, and an unknown chunk gets .bin.
    const std::vector<Case> cases = {
        {1, "OGGV", ogg, ".ogg"},
        {2, "FORM", aiff, ".aiff"},
        {3, "WAVE", wav, ".wav"},
        {4, "MOD ", mod, ".mod"},
        {5, "FORM", "FORM" + be32(8) + "XXXXdata", ".iff"},
        {6, "FORM", "FORM" + be32(2) + "XY", ".iff"},
        {7, "ZZZZ", "raw", ".bin"},
    };
    for (const auto& c : cases) {
        const BlorbResource resource = file.resource("Snd ", c.number);
        EXPECT_EQ(resource.usage, "Snd ");
        EXPECT_EQ(resource.number, c.number);
        EXPECT_EQ(resource.chunk_id, c.chunk_id) << c.number;
        EXPECT_TRUE(resource.data == c.data) << c.number << ": " << resource.data.size() << " bytes";
        EXPECT_EQ(resource.extension, c.extension) << c.number;
    }
    // The offset is that of the chunk's header, not its data: 12 + 8 + 4 + 84 is 108, where the
    // first chunk after an index of seven entries starts.
    EXPECT_EQ(file.resource("Snd ", 1).offset, 12u + 8 + 4 + 7 * 12);
    EXPECT_THROW(file.resource("snd ", 1), BlorbError);
    EXPECT_THROW(file.resource("Pict", 1), BlorbError);
}

TEST(BlorbFileTest, ReportsIndexEntriesThatPointAtDamage) {
    TempDir dir;
    // Two entries make the index body 28 bytes, so the OGGV chunk starts at 48. It claims 64 bytes
    // and 5 follow.
    const std::uint32_t after_index = 12 + 8 + 4 + 24;
    // The index comes first, so the walk never reaches the cut-off chunk.
    write_file(dir / "game.blb", form("IFRS", ridx({{"Snd ", 3, after_index}, {"Snd ", 5, 99999}}) +
                                                  chunk_header("OGGV", 64) + "short"));
    BlorbFile file(dir / "game.blb");
    for (auto [number, message] : std::vector<std::pair<long long, std::string>>{
             {3, "Sound resource 3 is truncated."}, {5, "Resource 5 points outside the Blorb file."}}) {
        try {
            file.resource("Snd ", number);
            ADD_FAILURE() << number << " found";
        } catch (const BlorbError& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
}

class SoundCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        write_file(_blorb, make_blorb({{1, chunk("OGGV", "first sound")}, {2, chunk("OGGV", "second")}}));
    }

    static bool is_identity(const std::string& name) {
        return name.size() == 16 && name.find_first_not_of("0123456789abcdef") == std::string::npos;
    }

    TempDir _dir;
    // Both paths are built from _dir, which must be declared before them. The cache folders are
    // not made here, so extract_sound has to create them.
    fs::path _blorb = _dir / "game.gblorb";
    fs::path _cache = _dir / "save" / "resource-cache";
};

TEST_F(SoundCacheTest, WritesTheSoundOnceIntoTheFolderOfThisVersion) {
    BlorbFile file(_blorb);
    const fs::path target = file.extract_sound(1, _cache);
    EXPECT_EQ(target.filename(), "sound-1.ogg");
    EXPECT_EQ(target.parent_path().parent_path(), _cache);
    EXPECT_TRUE(is_identity(target.parent_path().filename().string())) << target;
    EXPECT_EQ(read_file(target), "first sound");

    // Equal bytes are left alone: the old time stamp survives.
    const auto old_stamp = fs::last_write_time(target) - std::chrono::hours(24 * 365);
    fs::last_write_time(target, old_stamp);
    EXPECT_EQ(file.extract_sound(1, _cache), target);
    EXPECT_EQ(fs::last_write_time(target), old_stamp);

    // A copy changed on disk is written again, through its temporary sibling.
    write_file(target, "tampered");
    // The file exists but its bytes differ, so checking for existence alone would return the
    // altered copy.
    EXPECT_EQ(file.extract_sound(1, _cache), target);
    EXPECT_EQ(read_file(target), "first sound");
    EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
}

TEST_F(SoundCacheTest, ATouchedStoryFileGetsANewFolderAndTheOldOneStays) {
    BlorbFile file(_blorb);
    const fs::path first = file.extract_sound(2, _cache);
    // Ten seconds is more than coarse file time stamps round away. The BlorbFile is the one opened
    // before the change, so the identity has to be worked out at the extraction and not kept from
    // the opening.
    fs::last_write_time(_blorb, fs::last_write_time(_blorb) + std::chrono::seconds(10));
    const fs::path second = file.extract_sound(2, _cache);
    EXPECT_NE(first.parent_path(), second.parent_path());
    EXPECT_TRUE(is_identity(second.parent_path().filename().string()));
    EXPECT_TRUE(fs::exists(first));
    EXPECT_EQ(read_file(second), "second");
}

TEST_F(SoundCacheTest, ALinkToTheStoryFileSharesItsFolder) {
    fs::create_symlink(_blorb, _dir / "link.gblorb");
    // The identity follows the link to its target, so two names for one file do not fill two
    // folders.
    EXPECT_EQ(blorb_cache_identity(_dir / "link.gblorb"), blorb_cache_identity(_blorb));
    EXPECT_EQ(BlorbFile(_dir / "link.gblorb").extract_sound(1, _cache), BlorbFile(_blorb).extract_sound(1, _cache));
}

TEST_F(SoundCacheTest, FailuresReachTheCaller) {
    BlorbFile file(_blorb);
    // The sound is looked up before a folder is made, so an unknown number leaves no cache behind.
    EXPECT_THROW(file.extract_sound(9, _cache), BlorbError);
    EXPECT_FALSE(fs::exists(_cache)) << "a failed lookup made the cache";

    // A plain file in the path makes creating the folder fail for any user, where taking away
    // permissions would not stop root.
    write_file(_dir / "blocked", "a file where the cache folder should be");
    try {
        file.extract_sound(1, _dir / "blocked" / "resource-cache");
        FAIL() << "extracted";
    } catch (const IoError& error) {
        EXPECT_NE(std::string(error.what()).find("could not be created"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace quill
