#include "creator_ui/hub/project_routing.h"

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
    for (const auto& c : cases) EXPECT_EQ(project_folder_from(c.typed).string(), c.path) << '"' << c.typed << '"';
}

}  // namespace
}  // namespace quill::creator_ui
