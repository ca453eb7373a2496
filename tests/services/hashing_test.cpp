/*
 * Checks SHA-256 hex digests of strings and files against known vectors, each other and the
 * sha256sum tool, and that a failed open or read throws IoError.
 */
#include "services/hashing.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/process.h"
#include "support/temp_dir.h"
#include "util/errors.h"

namespace quill {
namespace {

using testing_support::TempDir;
using testing_support::write_file;

TEST(Sha256, MatchesTheStandardTestVectors) {
    EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Sha256, DigestsAFileInPiecesAsSha256sumDoes) {
    TempDir dir;
    std::string bytes;
    // The bytes run 0, 138, 25 and so on and repeat only after 251, so a swapped or dropped piece
    // changes the digest.
    for (int i = 0; i < 200000; ++i) bytes.push_back(static_cast<char>((i * 7919) % 251));
    write_file(dir / "engine", bytes);
    std::string digest = sha256_file_hex(dir / "engine");
    EXPECT_EQ(digest, sha256_hex(bytes));
    platform::RunResult sum =
        platform::run({"sha256sum", (dir / "engine").string()}, {}, std::chrono::seconds(20));
    // The tool prints the file name after the 64 hex digits, so it is cut off.
    EXPECT_EQ(sum.std_out.substr(0, 64), digest);
}

TEST(Sha256, ReportsAFileThatCannotBeRead) {
    TempDir dir;
    EXPECT_THROW(sha256_file_hex(dir / "missing"), IoError);
    // The link opens, but address 0 is not mapped, so reading there fails.
    std::filesystem::create_symlink("/proc/self/mem", dir / "unreadable");
    try {
        sha256_file_hex(dir / "unreadable");
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_EQ(std::string(e.what()), "The file " + (dir / "unreadable").string() +
                                             " could not be read: Input/output error.");
    }
}

}  // namespace
}  // namespace quill
