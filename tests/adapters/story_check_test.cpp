/*
 * Feeds story files built in memory to story_file_problem and compares the sentence that comes
 * back, or its absence, with a table. Both tests write each case into a temporary folder under a
 * name that matters, because the suffix decides which format the bytes are held against. The first
 * uses the default check, which lets through what gives no sign of being damaged. The second uses
 * StoryCheck::MUST_BE_STORY, under which the same kind of unmarked or empty content is refused.
 */
#include "adapters/story_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "services/sound_fixtures.h"
#include "support/story_bytes.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing_support::be32;
using testing_support::chunk;
using testing_support::form;
using testing_support::glulx_story;
using testing_support::ridx;
using testing_support::TempDir;
using testing_support::write_file;
using testing_support::zcode_story;

// A Blorb whose index names its one chunk, the story, as executable 0.
std::string blorb_of(const std::string& id, const std::string& story) {
    // The story chunk begins at byte 36: 12 bytes of form header, then the index's 8 byte chunk
    // header, its 4 byte count and one entry of 12 bytes. The index must give exactly that offset,
    // so a second entry or another chunk in between would need a new sum.
    return form("IFRS", ridx({{"Exec", 0, 12 + 8 + 4 + 12}}) + chunk(id, story));
}

TEST(StoryCheck, ADamagedStoryIsToldInASentenceAndAWholeOnePasses) {
    // Both stories carry their own length in their header, 1,024 and 512 bytes here, so cutting
    // the string leaves a header that claims more than the file holds.
    const std::string z = zcode_story(1024);
    const std::string g = glulx_story(512);
    struct Case {
        const char* name;
        // A std::string, since the contents hold zero bytes. Literals with zeros inside are given
        // an explicit length, or they would end at the first one.
        std::string bytes;
        // The whole sentence is compared, numbers included. The Glulx Blorb, for example, is 12 +
        // 24 + 8 + 512 = 556 bytes long, which is the length its cut copy of 300 bytes still
        // claims.
        const char* problem;  // nullptr: whole
    } cases[] = {
        {"whole.z5", z, nullptr},
        {"whole.ulx", g, nullptr},
        {"whole.zblorb", blorb_of("ZCOD", z), nullptr},
        {"whole.gblorb", blorb_of("GLUL", g), nullptr},
        {"cut.z5", z.substr(0, 600), "This story file is cut short: its header gives its length as 1,024 bytes, but it holds 600."},
        {"header.z5", z.substr(0, 40), "This story file is cut short: it is shorter than a Z-machine story's header of 64 bytes."},
        {"cut.ulx", g.substr(0, 100), "This story file is cut short: its header gives its length as 512 bytes, but it holds 100."},
        {"seven.blorb", std::string("FORM\0\0\0", 7), "This Blorb file is cut short: it ends within its first 12 bytes."},
        // 22 bytes: the index's header and two bytes of its body.
        {"index.zblorb", std::string("FORM\0\0\0\x0eIFRS", 12) + "RIdx" + be32(16) + std::string(2, '\0'),
         "This Blorb file is damaged: its \"RIdx\" chunk at byte 12 runs past the end of the file."},
        {"form.gblorb", blorb_of("GLUL", g).substr(0, 300),
         "This Blorb file is cut short: it gives its length as 556 bytes, but the file holds 300."},
        {"overfull.blb", form("IFRS", ridx({}, 5)),
         "This Blorb file is damaged: its resource index names 5 resources but has room for 0."},
        {"nowhere.blorb", form("IFRS", ridx({{"Exec", 0, 99}}) + chunk("ZCOD", z)),
         "This Blorb file is damaged: its resource index points at byte 99, where no chunk begins."},
        // Resources alone: the interpreter says what it makes of them.
        {"sounds.blorb", form("IFRS", ridx({{"Snd ", 3, 36}}) + chunk("OGGV", "ogg")), nullptr},
        {"inner.zblorb", blorb_of("ZCOD", z.substr(0, 512)),
         "The Z-machine story inside this Blorb file is cut short: its header gives its length as 1,024 bytes, but "
         "it holds 512."},
        {"version.zblorb", blorb_of("ZCOD", std::string(100, '\x0c')),
         "The Z-machine story inside this Blorb file is not a Z-machine story: its first byte, 12, names no "
         "Z-machine version (1 to 8)."},
        // What says nothing of itself is the interpreter's to judge.
        {"text.z5", "a page of text", nullptr},
        {"empty.z5", "", nullptr},
        {"plain.t3", "not a TADS story", nullptr},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir / c.name, c.bytes);
        // Only the path is passed, so the suffix of the case's name picks the format and the
        // lenient default applies.
        const std::optional<std::string> problem = story_file_problem(dir / c.name);
        if (c.problem) {
            EXPECT_EQ(problem, std::optional<std::string>(c.problem));
        } else {
            EXPECT_EQ(problem, std::nullopt);
        }
    }
    // A file that cannot be found is no damaged story: the check stays silent instead of throwing
    // or calling it cut short.
    EXPECT_EQ(story_file_problem(dir / "missing.z5"), std::nullopt);
}

TEST(StoryCheck, ADownloadMustShowItselfAsAStoryOfTheKindItsNameGives) {
    struct Case {
        const char* name;
        std::string bytes;
        // Only the start of the expected sentence, so a case can leave out the part that does not
        // matter to it. The 60 in the first one is the character code of "<".
        const char* problem;
    } cases[] = {
        {"page.z5", "<html></html>", "This story file is not a Z-machine story: its first byte, 60, names no"},
        {"page.ulx", "<html></html>", "This story file is not a Glulx story"},
        {"page.gblorb", "<html></html>", "The file is no Blorb file"},
        {"page.t3", "<html></html>", "The file is not a TADS 3 story"},
        {"page.gam", "<html></html>", "The file is not a TADS 2 story"},
        {"empty.z8", "", "The file is empty: it holds no story."},
        // The name's suffix is the reason, whatever the file holds.
        {"notes.txt", "text", "The file's name ends in \".txt\", and no engine plays such a file. Story files play "
                              "under the suffixes .z1 to .z8, .zblorb, .ulx, .gblorb, .glb, .blorb, .blb, .t3 and .gam."},
        {"story.json", zcode_story(), "The file's name ends in \".json\", and no engine plays such a file."},
        {"sounds.blorb", form("IFRS", ridx({{"Snd ", 3, 36}}) + chunk("OGGV", "ogg")), "This Blorb file holds no story."},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir / c.name, c.bytes);
        // A file that passes gives no sentence. The word "passed" then stands in for it, so that
        // the mismatch reads plainly in the test's output instead of reading an empty optional.
        EXPECT_THAT(story_file_problem(dir / c.name, StoryCheck::MUST_BE_STORY).value_or("passed"),
                    ::testing::StartsWith(c.problem));
    }
    // A partial file is judged by the name it will have.
    write_file(dir / "x.part", zcode_story());
    // The third argument replaces the file's own name for choosing the format. Judged as "x.part"
    // the file would have a suffix that is not among the playable ones.
    EXPECT_EQ(story_file_problem(dir / "x.part", StoryCheck::MUST_BE_STORY, "game.z5"), std::nullopt);
    // The opening mark is enough to pass, even under the strict check: what follows it here is no
    // playable game, and finding that out is left to the engine.
    write_file(dir / "t.t3", "T3-image\r\n\x1a rest");
    EXPECT_EQ(story_file_problem(dir / "t.t3", StoryCheck::MUST_BE_STORY), std::nullopt);
}

}  // namespace
}  // namespace quill
