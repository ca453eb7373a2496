/*
 * Pins which part of a path counts as a story's suffix and that the folded form is in lower case.
 */
#include "util/story_terms.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(StorySuffix, IsEverythingFromTheLastDotThatDoesNotStartTheName) {
    struct Case {
        const char* path;
        const char* suffix;
    };
    // A dot in a directory name does not count, and in "..z5" the second dot does, since it is not
    // first.
    const Case cases[] = {
        {"story.z5", ".z5"},
        {"/games/Story.ULX", ".ULX"},
        {"archive.tar.gblorb", ".gblorb"},
        {"story.", "."},
        {".z5", ""},
        {".hidden.t3", ".t3"},
        {"README", ""},
        {"/games.d/README", ""},
        {"..z5", ".z5"},
    };
    for (const Case& c : cases) EXPECT_EQ(story_suffix(c.path), c.suffix) << c.path;
    EXPECT_EQ(folded_story_suffix("GAME.GAM"), ".gam");
}

}  // namespace
}  // namespace quill
