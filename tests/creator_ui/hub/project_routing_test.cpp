/*
 * Checks the steps from a new-project form or a chosen folder to a project: a type index becomes a
 * type name, typed text becomes a path, and a folder is opened as whichever kind of project it
 * belongs to. The routing tests create real projects in a temporary folder. They compare through
 * routed, which turns the opened project or the error into one string.
 */
#include "creator_ui/hub/project_routing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "creator_ui/gamebook/storage.h"
#include "creator_ui/inform/project_storage.h"
#include "creator_ui/tads/storage.h"
#include "support/temp_dir.h"
#include "util/errors.h"

namespace quill::creator_ui {
namespace {

// An index outside 0 to 2 falls back to parser instead of failing. That covers -1, which wx
// controls report when nothing is selected.
TEST(ProjectTypes, EachStoryTypeAndAnythingElseGivesParser) {
    const struct {
        int index;
        const char* type;
    } cases[] = {{0, "parser"}, {1, "tads3"}, {2, "gamebook"}, {-1, "parser"}, {3, "parser"}, {99, "parser"}};
    for (const auto& c : cases) EXPECT_EQ(project_type_for(c.index), c.type) << c.index;
}

// Blank text is recognised, not trimmed: a path with a space at either end keeps both, and only
// text that is all white space gives no folder.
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

// The project a folder routes to: its kind and folder, or the refusal.
std::string routed(const std::filesystem::path& folder) {
    // A refusal becomes its message, so one table can hold successes and refusals alike. get_if
    // gives null for a kind that is not held, which leaves the Inform project for the last return.
    try {
        const AnyProject project = open_any_project(folder);
        if (const auto* tads = std::get_if<tads::TadsProject>(&project)) return "TADS " + tads->root.string();
        if (const auto* book = std::get_if<gamebook::GamebookProject>(&project)) return "gamebook " + book->root;
        return "Inform " + std::get<CreatorProject>(project).root.string();
    } catch (const std::exception& error) {
        return error.what();
    }
}

TEST(ProjectRouting, EachKindFromItsFolderOrAFolderInsideAndNoneSaysSo) {
    testing_support::TempDir temp;
    // The expected strings are compared exactly, so a symbolic link on the way to the temporary
    // folder is resolved before any project is made.
    const auto root = std::filesystem::canonical(temp.path());
    const tads::TadsProject tads_project = tads::create_tads_project(root, "Maud's Café", "Zoë Hart");
    const CreatorProject inform_project = create_project(root, "Lighthouse", "");
    const gamebook::GamebookProject book = gamebook::create_gamebook_project(root, "Gate", "");
    std::filesystem::create_directories(tads_project.root / "notes" / "old");
    std::filesystem::create_directories(root / "plain" / "inner");

    const std::string tads = "TADS " + tads_project.root.string();
    const std::string inform = "Inform " + inform_project.root.string();
    const std::string gamebook = "gamebook " + book.root;
    // The search goes up and not down: notes/old finds the TADS project two levels above it, while
    // root is refused although it holds three projects. Dividing by an empty path adds a trailing
    // separator, and that spelling must lead to the same project.
    const struct {
        std::filesystem::path folder;
        std::string expected;
    } cases[] = {
        {tads_project.root, tads},
        {tads_project.root / "notes" / "old", tads},
        {tads_project.root / "notes" / "old" / "", tads},
        {inform_project.root / "Source", inform},
        {inform_project.root, inform},
        {book.root, gamebook},
        {root / "plain" / "inner",
         "The folder " + (root / "plain" / "inner").string() + " is not an Inform, TADS 3 or gamebook project."},
        {root, "The folder " + root.string() + " is not an Inform, TADS 3 or gamebook project."},
    };
    for (const auto& c : cases) EXPECT_EQ(routed(c.folder), c.expected) << c.folder;
}

TEST(ProjectRouting, AMarkedGamebookWhoseStoryCannotBeReadSaysWhyAndIsLeftAlone) {
    const struct {
        const char* what;
        // Takes the text of the intact story and returns what is written over it.
        std::function<std::string(const std::string&)> damage;
        std::string reason;  // what the message ends with
    } cases[] = {
        {"cut in half", [](const std::string& story) { return story.substr(0, story.size() / 2); },
         "it is not valid JSON (the fault is on line "},
        {"a member of the wrong kind",
         [](const std::string&) { return std::string(R"({"project_type": "gamebook", "passages": "none"})"); },
         "the passages value 'none' is not a list."},
        {"no longer a gamebook's", [](const std::string&) { return std::string("[1, 2]"); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir temp;
        const gamebook::GamebookProject book = gamebook::create_gamebook_project(temp.path(), "Gate", "");
        const std::filesystem::path story = std::filesystem::path(book.root) / "story.json";
        const std::string damaged = c.damage(testing_support::read_file(story));
        testing_support::write_file(story, damaged);
        const std::string said = routed(book.root);
        EXPECT_NE(said.find("story"), std::string::npos) << said;
        // story.ni is the Inform source, so naming it would mean that the damaged gamebook had
        // been taken for an Inform project. The check before this one cannot tell, as story.ni
        // also contains story.
        EXPECT_EQ(said.find("story.ni"), std::string::npos) << said;
        // Looked for anywhere in the message, because the first reason breaks off before the
        // number of the faulty line, which depends on where the cut falls.
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_EQ(testing_support::read_file(story), damaged) << "the file stays untouched";
    }
}

}  // namespace
}  // namespace quill::creator_ui
