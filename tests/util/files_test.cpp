/*
 * Checks that reading a file gives back its exact bytes, and that a failure gives no value plus a
 * reason.
 */
#include "util/files.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::write_file;

TEST(ReadFileBytes, GivesEveryByteOrSaysWhyNot) {
    TempDir dir;
    std::string bytes = std::string("\xEF\xBB\xBF" "a\0b\r\n", 7) + std::string(200'000, '\xFF');
    write_file(dir / "story.bin", bytes);
    fs::create_symlink(dir / "story.bin", dir / "link.bin");
    write_file(dir / "empty.txt", "");

    // The error starts out set, so the check below proves that a successful read clears it.
    std::error_code error = std::make_error_code(std::errc::interrupted);
    EXPECT_EQ(read_file_bytes(dir / "story.bin", error), bytes);
    EXPECT_FALSE(error);
    EXPECT_EQ(read_file_bytes(dir / "link.bin"), bytes);
    // An empty file is a value, an empty string, and must stay distinct from nullopt.
    EXPECT_EQ(read_file_bytes(dir / "empty.txt"), std::string());

    EXPECT_EQ(read_file_bytes(dir / "missing.txt", error), std::nullopt);
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_EQ(read_file_bytes(dir.path(), error), std::nullopt);
    EXPECT_EQ(error, std::errc::is_a_directory);

    // The form without an error argument reports the same failures by nullopt alone.
    EXPECT_EQ(read_file_bytes(dir / "missing.txt"), std::nullopt);
    EXPECT_EQ(read_file_bytes(dir.path()), std::nullopt);
}

}  // namespace
}  // namespace quill
