/*
 * Checks the text of the wildcards handed to the file choosers, without opening a window. A suffix
 * becomes a pattern that brackets both cases of a letter, and such patterns, joined by semicolons,
 * stand after their label between bars. The expected strings are assembled from shared pieces, so
 * a changed suffix shows up in each wildcard that uses it.
 */
#include "main/file_filters.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

// Digits, hyphens and underscores have no case and stay as they are; an empty suffix leaves the
// bare star.
TEST(FileFilters, EachSuffixMatchesInAnyLetterCase) {
    struct Case {
        const char* suffix;
        const char* pattern;
    } cases[] = {
        {".z5", "*.[zZ]5"},
        {".ZBlorb", "*.[zZ][bB][lL][oO][rR][bB]"},
        {".t3", "*.[tT]3"},
        {".glksave", "*.[gG][lL][kK][sS][aA][vV][eE]"},
        {".tar-gz_2", "*.[tT][aA][rR]-[gG][zZ]_2"},
        {"", "*"},
    };
    for (const Case& c : cases) EXPECT_EQ(any_case_pattern(c.suffix), c.pattern) << c.suffix;
}

TEST(FileFilters, TheChoosersKeepTheirLabelsAndListEveryFileUnderAllFiles) {
    const std::string z = "*.[zZ]1;*.[zZ]2;*.[zZ]3;*.[zZ]4;*.[zZ]5;*.[zZ]6;*.[zZ]7;*.[zZ]8;*.[bB][lL][bB];"
                          "*.[bB][lL][oO][rR][bB];*.[zZ][bB][lL][oO][rR][bB]";
    const std::string glulx = "*.[uU][lL][xX];*.[bB][lL][oO][rR][bB];*.[bB][lL][bB];*.[gG][bB][lL][oO][rR][bB];"
                              "*.[gG][lL][bB]";
    const std::string tads = "*.[tT]3;*.[gG][aA][mM]";
    // The blb and blorb patterns are shared by two families and already stand in z, so they are
    // not repeated here.
    const std::string all_games = z + ";*.[uU][lL][xX];*.[gG][bB][lL][oO][rR][bB];*.[gG][lL][bB];" + tads;
    struct Case {
        std::optional<std::string> format;
        std::string wildcard;
    } cases[] = {
        {std::nullopt, "All supported games|" + all_games + "|Z-machine games|" + z + "|Glulx games|" + glulx +
                           "|TADS games|" + tads + "|All files|*"},
        {"zcode", "Z-code games|" + z + "|All files|*"},
        {"adrift", "Z-code games|" + z + "|All files|*"},
        {"glulx", "Glulx games|" + glulx + "|All files|*"},
        {"tads", "TADS games|" + tads + "|All files|*"},
    };
    // adrift has no patterns of its own and gets the same wildcard as zcode.
    for (const Case& c : cases) EXPECT_EQ(open_game_wildcard(c.format), c.wildcard) << c.format.value_or("none");
    EXPECT_EQ(file_prompt_wildcard(true), "Saved games|*.[gG][lL][kK][sS][aA][vV][eE];*.[sS][aA][vV]|All files|*");
    EXPECT_EQ(file_prompt_wildcard(false), "All files|*");
}

}  // namespace
}  // namespace quill
