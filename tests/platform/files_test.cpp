/*
 * Checks creating and renaming files under the rule that a name already in use is left alone,
 * links and folders included. Each test sets up taken names in a temporary folder, tries them, and
 * then reads the old contents back to see that nothing changed.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "util/errors.h"

namespace quill::platform {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

TEST(NewFile, WritesANewFileAndRefusesEveryNameThatIsTaken) {
    TempDir dir;
    {
        NewFile file(dir / "fresh.bin");
        file.write("abc");
        file.write(std::string(100'000, 'x'));
        file.close();
        file.close();
    }
    // 3 + 100,000 bytes; the second close changed nothing.
    EXPECT_EQ(read_file(dir / "fresh.bin").size(), 100'003u);

    write_file(dir / "outside" / "target.txt", "keep");
    write_file(dir / "existing.txt", "keep too");
    fs::create_symlink(dir / "outside" / "target.txt", dir / "link.txt");
    // The link points to nothing, so a check that follows links would call this name free, and
    // writing through it would create nothing.txt outside.
    fs::create_symlink(dir / "outside" / "nothing.txt", dir / "broken.txt");
    fs::create_directory(dir / "folder");
    for (const char* name : {"existing.txt", "link.txt", "broken.txt", "folder"})
        EXPECT_THROW(NewFile(dir / name), AlreadyExistsError) << name;
    EXPECT_EQ(read_file(dir / "outside" / "target.txt"), "keep");
    EXPECT_EQ(read_file(dir / "existing.txt"), "keep too");
    EXPECT_FALSE(fs::exists(dir / "outside" / "nothing.txt"));
    EXPECT_THROW(NewFile(dir / "no folder" / "x"), IoError);
}

TEST(RenameWithoutReplacing, MovesOnlyOntoAFreeName) {
    TempDir dir;
    write_file(dir / "a.part", "new");
    write_file(dir / "taken.txt", "old");
    fs::create_symlink(dir / "nowhere", dir / "broken");

    // A taken name is an ordinary false, while a missing source, as in the last line, is an
    // IoError.
    EXPECT_FALSE(rename_without_replacing(dir / "a.part", dir / "taken.txt"));
    EXPECT_FALSE(rename_without_replacing(dir / "a.part", dir / "broken"));
    EXPECT_EQ(read_file(dir / "taken.txt"), "old");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));

    EXPECT_TRUE(rename_without_replacing(dir / "a.part", dir / "free.txt"));
    EXPECT_EQ(read_file(dir / "free.txt"), "new");
    EXPECT_FALSE(fs::exists(dir / "a.part"));
    EXPECT_THROW(rename_without_replacing(dir / "a.part", dir / "other.txt"), IoError);
}

}  // namespace
}  // namespace quill::platform
