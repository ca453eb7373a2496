/*
 * Checks the path helpers against a home folder set by HomeOverride and against real folders and
 * symbolic links made in a TempDir. Where links are to be resolved, the expected path goes through
 * fs::canonical first, since the temporary folder may itself lie behind a link.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/home_override.h"
#include "support/temp_dir.h"
#include "util/errors.h"

namespace quill::platform {
namespace {

namespace fs = std::filesystem;
using testing_support::HomeOverride;
using testing_support::TempDir;
using testing_support::write_file;

TEST(ExpandHome, OnlyATildeAloneOrBeforeASeparatorNamesTheHomeFolder) {
    HomeOverride home("/home/reader");
    struct Case {
        const char* given;
        const char* expanded;
    };
    const std::vector<Case> cases = {
        {"~", "/home/reader"},
        {"~/", "/home/reader/"},
        {"~/Games/zork.z5", "/home/reader/Games/zork.z5"},
        {"~other/Games", "~other/Games"},
        {"Games/~", "Games/~"},
        {"/srv/~/x", "/srv/~/x"},
        {"", ""},
    };
    // Path equality counts a trailing separator, so "~/" has to keep its own: "/home/reader/" and
    // "/home/reader" are unequal here.
    for (const Case& c : cases) EXPECT_EQ(expand_home(c.given), fs::path(c.expanded)) << c.given;
}

TEST(ResolvedPath, FollowsLinksAsFarAsThePathExists) {
    TempDir dir;
    write_file(dir / "real" / "story.z5", "z");
    fs::create_directory_symlink(dir / "real", dir / "link");
    const fs::path real = fs::canonical(dir / "real");

    std::error_code error;
    EXPECT_EQ(resolved_path(dir / "link" / "story.z5", error), real / "story.z5");
    EXPECT_FALSE(error);
    // The link is followed first, giving real; "missing" does not exist, so the ".." after it just
    // cancels it and real/new.sav is left.
    EXPECT_EQ(resolved_path(dir / "link" / "missing" / ".." / "new.sav"), real / "new.sav");
    EXPECT_EQ(absolute_path(dir / "link" / "story.z5"), dir / "link" / "story.z5");
    EXPECT_TRUE(resolved_path("relative.z5").is_absolute());
    EXPECT_TRUE(absolute_path("relative.z5").is_absolute());
}

TEST(ResolveUserFolder, IsNormalWithoutATrailingSeparatorAndExpandsTheHome) {
    TempDir dir;
    fs::create_directories(dir / "home" / "Stories");
    HomeOverride home(dir / "home");
    const fs::path stories = fs::canonical(dir / "home" / "Stories");
    EXPECT_EQ(resolve_user_folder("~/Stories/"), stories);
    // The dot goes and the absent "new" cancels with "..", which leaves the same folder as above.
    EXPECT_EQ(resolve_user_folder("~/Stories/./new/../"), stories);
    EXPECT_EQ(resolve_user_folder("~"), stories.parent_path());
    EXPECT_EQ(resolve_user_folder("/"), fs::path("/"));
}

}  // namespace
}  // namespace quill::platform
