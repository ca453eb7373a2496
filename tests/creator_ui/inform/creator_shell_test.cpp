/*
 * Pins down what the creator window shows and where it jumps: the explorer tree built from a
 * project's source items, the title and project line, the status texts, and the step from a source
 * line to a caret position. Items go into explorer_nodes, which returns the nodes and a status;
 * explorer_row_of then searches those nodes for the row to select. jump_line turns an item's
 * one-based line into a zero-based one, the kind line_start_position takes. No window is opened:
 * the calls take plain values and give plain values back.
 */
#include "creator_ui/inform/creator_shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace quill::creator_ui {
namespace {

// Builds the record expected of an item's node. The container flag keeps its default, false, which
// sets an item apart from a category's own row.
ExplorerItemData item_record(std::string category, std::string name, int line, std::string detail = "") {
    ExplorerItemData record;
    record.category = std::move(category);
    record.name = std::move(name);
    record.line = line;
    record.detail = std::move(detail);
    return record;
}

TEST(ExplorerNodes, AnEmptySourceGivesSixteenCollapsedCategories) {
    const ExplorerContents contents = explorer_nodes({}, true);
    EXPECT_EQ(contents.root, ExplorerItemData{});
    EXPECT_EQ(contents.root.line, 1);
    EXPECT_EQ(contents.root.category, "Project");
    // The size is asserted, not just expected, because the loop below reads labels and
    // EXPLORER_CATEGORIES by the node's index, and a longer tree would run past their ends.
    ASSERT_EQ(contents.nodes.size(), 16u);
    const std::vector<std::string> labels = {
        "Rooms, none",   "Directions, none", "Doors, none",    "Objects, none",  "People, none",  "Conversations, none",
        "Puzzles, none", "Verbs, none",      "Regions, none",  "Scenes, none",   "Variables, none", "Events, none",
        "Quests, none",  "Logic, none",      "Testing, none",  "Source headings, none"};
    for (std::size_t i = 0; i < contents.nodes.size(); ++i) {
        const ExplorerNode& node = contents.nodes[i];
        SCOPED_TRACE(labels[i]);
        EXPECT_EQ(node.label, labels[i]);
        EXPECT_EQ(node.record.category, EXPLORER_CATEGORIES[i]);
        EXPECT_TRUE(node.record.container);
        EXPECT_EQ(node.record.line, 1);
        EXPECT_TRUE(node.record.name.empty());
        EXPECT_FALSE(node.expanded);
        EXPECT_TRUE(node.children.empty());
    }
    EXPECT_EQ(contents.status, "Project explorer refreshed. 0 source items found.");
}

TEST(ExplorerNodes, WithoutAProjectOnlyThePlaceholderStandsAndNothingIsSaid) {
    // One room is passed in on purpose: with the flag false the items are ignored, so neither its
    // category nor a count may show.
    const ExplorerContents contents = explorer_nodes({{"Rooms", "Hall", 1, ""}}, false);
    ASSERT_EQ(contents.nodes.size(), 1u);
    EXPECT_EQ(contents.nodes[0].label, "No project is open");
    EXPECT_EQ(contents.nodes[0].record, ExplorerItemData{});
    EXPECT_FALSE(contents.nodes[0].record.container);
    EXPECT_TRUE(contents.nodes[0].children.empty());
    EXPECT_FALSE(contents.status);
}

TEST(ExplorerNodes, ItemsStandUnderTheirCategoryInTheGivenOrderAndUnknownOnesAreOnlyCounted) {
    const std::vector<ProjectStructureItem> items = {
        {"Rooms", "Hall", 4, ""},         {"Rooms", "Kitchen", 9, ""},     {"Rooms", "Attic", 12, ""},
        {"Objects", "box", 15, "container"}, {"Gadgets", "widget", 20, "thing"}, {"Verbs", "xyzzy", 2, ""},
    };
    const ExplorerContents contents = explorer_nodes(items, true);
    ASSERT_EQ(contents.nodes.size(), 16u);
    // The status counts the input, all six items, while a category's label counts what stands
    // under it.
    EXPECT_EQ(contents.status, "Project explorer refreshed. 6 source items found.");

    // Nodes are picked by their place in EXPLORER_CATEGORIES: 0 is Rooms, 2 Doors, 3 Objects and 7
    // Verbs.
    const ExplorerNode& rooms = contents.nodes[0];
    EXPECT_EQ(rooms.label, "Rooms, 3");
    EXPECT_TRUE(rooms.expanded);
    ASSERT_EQ(rooms.children.size(), 3u);
    EXPECT_EQ(rooms.children[0].label, "Hall");
    EXPECT_EQ(rooms.children[1].label, "Kitchen");
    EXPECT_EQ(rooms.children[2].label, "Attic");
    EXPECT_EQ(rooms.children[0].record, item_record("Rooms", "Hall", 4));
    EXPECT_FALSE(rooms.children[0].record.container);

    const ExplorerNode& objects = contents.nodes[3];
    EXPECT_EQ(objects.label, "Objects, 1");
    ASSERT_EQ(objects.children.size(), 1u);
    EXPECT_EQ(objects.children[0].label, "box, container");
    EXPECT_EQ(objects.children[0].record, item_record("Objects", "box", 15, "container"));

    EXPECT_EQ(contents.nodes[7].label, "Verbs, 1");
    EXPECT_TRUE(contents.nodes[7].expanded);
    EXPECT_EQ(contents.nodes[2].label, "Doors, none");
    EXPECT_FALSE(contents.nodes[2].expanded);
    // Three rooms, one object and one verb make 5, one less than the 6 in the status.
    std::size_t shown = 0;
    for (const ExplorerNode& node : contents.nodes) shown += node.children.size();
    EXPECT_EQ(shown, 5u) << "the gadget has no node";
}

TEST(ExplorerNodes, ARealSourceFillsItsCategories) {
    const std::string source =
        "\"Cellar\" by Ann\n\nThe Hall is a room.\nThe Kitchen is north of the Hall.\nA lamp is a device in the "
        "Hall.\nBob is a man in the Kitchen.\n";
    // The real extraction feeds the tree here, so the category names it gives must match the
    // explorer's; otherwise the items would be counted and not shown.
    const ExplorerContents contents = explorer_nodes(extract_project_structure(source), true);
    std::vector<std::string> shown;
    for (const ExplorerNode& node : contents.nodes)
        for (const ExplorerNode& child : node.children) shown.push_back(node.record.category + "/" + child.label);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Rooms/Hall"), shown.end()) << ::testing::PrintToString(shown);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "People/Bob, man"), shown.end()) << ::testing::PrintToString(shown);
}

TEST(CreatorShell, TitleAndProjectLine) {
    CreatorProject project("/home/ann/projects/Cellar.inform", "Cellar");
    struct Case {
        const CreatorProject* project;
        std::string author;
        bool dirty;
        const char* title;
        const char* line;
    };
    // The rows share one project, so its author is set anew before the two calls. With a null
    // project the dirty flag changes nothing.
    for (const Case& c : std::vector<Case>{
             {nullptr, "", false, "Create interactive fiction", "No project is open."},
             {nullptr, "", true, "Create interactive fiction", "No project is open."},
             {&project, "Ann", false, "Cellar - Interactive fiction creator",
              "Cellar by Ann. /home/ann/projects/Cellar.inform"},
             {&project, "", true, "Cellar * - Interactive fiction creator", "Cellar. /home/ann/projects/Cellar.inform"},
         }) {
        SCOPED_TRACE(c.title);
        project.author = c.author;
        EXPECT_EQ(creator_window_title(c.project, c.dirty), c.title);
        EXPECT_EQ(project_line(c.project), c.line);
    }
}

TEST(CreatorShell, StatusTexts) {
    EXPECT_EQ(project_opened_status("Beginner"),
              "Project opened in Beginner mode. Use the project explorer or the Add menu to work on the story.");
    EXPECT_EQ(gamebook_opened_status("Maze"), "Opened choice-based gamebook project: Maze.");
    EXPECT_EQ(tads_opened_status("Vault"), "Opened TADS 3 parser project: Vault.");

    struct Jump {
        int line;
        std::size_t target;
    };
    for (const Jump& j : std::vector<Jump>{{4, 3}, {1, 0}, {0, 0}, {-5, 0}}) {
        SCOPED_TRACE(j.line);
        EXPECT_EQ(jump_line(item_record("Rooms", "Hall", j.line)), j.target);
    }
    EXPECT_EQ(moved_status(item_record("Rooms", "Hall", 4), 3), "Moved to Hall, line 4.");
    EXPECT_EQ(moved_status(ExplorerItemData{}, 0), "Moved to source item, line 1.");
}

// The text control counts code points; discovery breaks lines at more than
// a line feed, so the start has to come from discovery's breaks.
TEST(CreatorShell, LineStartsCountCodePointsAtEveryLineBreak) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t line;
        std::optional<std::size_t> start;
    };
    for (const Case& c : std::vector<Case>{
             {"first line", "Hall\nKitchen", 0, 0},
             {"line feed", "Hall\nKitchen", 1, 5},
             {"non-ASCII before", "Caf\xC3\xA9\nKitchen", 1, 5},
             {"form feed", "a\fb\nc", 2, 4},
             {"U+0085", "a\xC2\x85" "b\nc", 1, 2},
             {"U+2028", "\xC3\xA9\xE2\x80\xA8" "b\nc", 2, 4},
             {"lone CR", "a\rb\nc", 2, 4},
             {"CR LF is one break", "a\r\nb", 1, 3},
             {"after a final break", "a\n", 1, 2},
             {"past the end", "a\nb", 2, std::nullopt},
             {"empty text", "", 0, 0},
             {"empty text, line 2", "", 1, std::nullopt},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(line_start_position(c.text, c.line), c.start);
    }
}

// The row a command's result is selected on: the item by its name, else
// the row at its place (the last when the category has fewer), else the
// category's own row.
TEST(ExplorerNodes, APlaceIsTheNamedItemItsIndexTheLastItemOrTheCategory) {
    // Cellar and Hall are children 0 and 1 of node 0, Rooms; the lamp is child 0 of node 3,
    // Objects.
    const ExplorerContents contents = explorer_nodes(
        {{"Rooms", "Cellar", 3, ""}, {"Rooms", "Hall", 6, ""}, {"Objects", "brass lamp", 9, "thing"}}, true);
    const struct {
        const char* what;
        ExplorerPlace place;
        std::optional<ExplorerRow> row;
    } cases[] = {
        {"by name, case not looked at", {"Rooms", "hall"}, ExplorerRow{0, 1}},
        {"a name with a detail in its label", {"Objects", "Brass Lamp"}, ExplorerRow{3, 0}},
        {"no such name: the last, where an appended item stands", {"Rooms", "Attic"}, ExplorerRow{0, 1}},
        {"the place of a deleted item", {"Rooms", "", 0}, ExplorerRow{0, 0}},
        {"a place past the end: the last", {"Rooms", "", 5}, ExplorerRow{0, 1}},
        {"an empty category: its own row", {"Doors", "oak door"}, ExplorerRow{2, std::nullopt}},
        {"no such category", {"Moons", "Io"}, std::nullopt},
    };
    // A row is the category's index and then the child's; a row without a child is the category
    // itself, and no row at all means the category is unknown.
    for (const auto& c : cases) EXPECT_EQ(explorer_row_of(contents.nodes, c.place), c.row) << c.what;
}

}  // namespace
}  // namespace quill::creator_ui
