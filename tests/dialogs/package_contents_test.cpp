/*
 * Checks the text helpers for a package's contents: how a byte count is written, how the members
 * become lines joined by newlines, and how the explanation names the game.
 */
#include "dialogs/package_contents.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

// Grouping counts from the right, so 1234567 splits as 1,234,567 and 999 gets no comma. The
// largest 64-bit value shows that the size is not narrowed or treated as signed.
TEST(PackageContents, SizesAreGroupedByThreesAndZeroIsUnknown) {
    struct Case {
        std::uint64_t size;
        const char* text;
    } cases[] = {
        {1234567, "1,234,567 bytes"}, {999, "999 bytes"},         {1000, "1,000 bytes"},
        {1, "1 bytes"},               {0, "size unknown"},        {100000, "100,000 bytes"},
        {18446744073709551615u, "18,446,744,073,709,551,615 bytes"},
    };
    for (const Case& c : cases) EXPECT_EQ(member_size_text(c.size), c.text) << c.size;
}

TEST(PackageContents, ListsEveryMemberWithItsWholePathInArchiveOrder) {
    const std::vector<PackageMember> members = {
        {"pls/dinner time.z5", "zcode", "game", 123456},
        {"pls/art/cover.png", "", "resource", 0},
        {"README", "", "file", 12},
    };
    EXPECT_EQ(package_contents_text(members),
              "pls/dinner time.z5 \u2014 Z-machine game \u2014 123,456 bytes\n"
              "pls/art/cover.png \u2014 image \u2014 size unknown\n"
              "README \u2014 file \u2014 12 bytes");
    // No members gives a sentence instead of an empty text. In the listing above, the last line
    // has no newline after it.
    EXPECT_EQ(package_contents_text({}), "The archive contains no additional files.");
    EXPECT_EQ(package_explanation("pls/dinner time.z5"),
              "This catalogue game is supplied inside a ZIP archive. Quillmere will open pls/dinner time.z5. "
              "Choose what Quillmere should keep from the package.");
}

}  // namespace
}  // namespace quill
