/*
 * Checks the small decision functions behind the creator's wizards by feeding each a table of
 * inputs and comparing the results, with no window involved. The tables dwell on what happens at
 * the edges: an index out of range, blank text, a name that matches nothing. Each case stands
 * alone, so rows can be added in any order.
 */
#include "creator_ui/wizard_rules.h"

#include <gtest/gtest.h>

namespace quill::creator_ui {
namespace {

TEST(ProjectTypes, EachStoryTypeAndAnythingElseGivesParser) {
    const struct {
        int index;
        const char* type;
    } cases[] = {{0, "parser"}, {1, "tads3"}, {2, "gamebook"}, {-1, "parser"}, {3, "parser"}, {99, "parser"}};
    for (const auto& c : cases) EXPECT_EQ(project_type_for(c.index), c.type) << c.index;
}

TEST(ProjectFolders, BlankGivesNoFolderAndTypedFoldersStay) {
    const struct {
        const char* typed;
        const char* path;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"\t \n", ""},
        {"\u3000", ""},  // an ideographic space is white space too
        {"/home/author/Stories", "/home/author/Stories"},
        {"stories/new", "stories/new"},  // relative, as typed
        {" /home/author/Stories ", " /home/author/Stories "},
        {"/home/author/Geschichten \u00fcber", "/home/author/Geschichten \u00fcber"},
    };
    // The typed text is printed between quotes so that a failing blank or padded row can be told
    // apart.
    for (const auto& c : cases) EXPECT_EQ(project_folder_from(c.typed).string(), c.path) << '"' << c.typed << '"';
}

// Index 0 is both the match for "Beginner" and the fallback, so " Advanced " giving 0 shows that
// the padding was not trimmed before comparing.
TEST(ModePreselection, FullCaseFoldingWithoutTrimming) {
    const std::vector<std::string> modes = {"Beginner", "Intermediate", "Advanced"};
    const struct {
        const char* current;
        std::size_t index;
    } cases[] = {
        {"intermediate", 1}, {"INTERMEDIATE", 1}, {"InTeRmEdIaTe", 1}, {"Advanced", 2}, {"advanced", 2},
        {"Beginner", 0},     {"", 0},             {" Advanced ", 0},   {"Advanced ", 0}, {"Expert", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(preselected_mode(c.current, modes), c.index) << '"' << c.current << '"';

    // Full folding, not a letter-by-letter lower-casing: the sharp s folds to "ss".
    EXPECT_EQ(preselected_mode("STRASSE", {"Weg", "Stra\u00dfe"}), 1u);
    // An empty list still gives 0, so a caller cannot take the result as a valid index without
    // checking the list.
    EXPECT_EQ(preselected_mode("anything", {}), 0u);
}

// Inner runs of spaces survive, as in "copper  lamp", and a no-break space at the ends is trimmed
// like any other.
TEST(RenameValues, TrimmedAtBothEndsOnly) {
    const struct {
        const char* old_name;
        const char* new_name;
        RenameItemValues expected;
    } cases[] = {
        {"  brass lamp ", "\tcopper  lamp\n", {"brass lamp", "copper  lamp"}},
        {"old  door", "old  door", {"old  door", "old  door"}},
        {"", "", {"", ""}},
        {"   ", " ", {"", ""}},
        {"Kitchen", "kitchen", {"Kitchen", "kitchen"}},
        {"\u00a0Caf\u00e9\u00a0", "Bistro", {"Caf\u00e9", "Bistro"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rename_values(c.old_name, c.new_name), c.expected) << '"' << c.old_name << "\" \"" << c.new_name << '"';
}

}  // namespace
}  // namespace quill::creator_ui
