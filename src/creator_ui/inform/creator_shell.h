#pragma once
// What the creator window shows of its project, decided without the toolkit:
// the project explorer's nodes rebuilt from the discovered items, the window
// title, the project line, the status texts of opening, saving and moving
// about, and where the editor's caret goes for a line. The window only copies
// these into its controls. Pure functions; any thread.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "creator_ui/inform/project_model.h"
#include "creator_ui/inform/source_discovery.h"

namespace quill::creator_ui {

// The explorer's category nodes, top to bottom; all of them stand whenever a
// project is open.
inline constexpr std::string_view EXPLORER_CATEGORIES[] = {
    "Rooms",   "Directions", "Doors",  "Objects", "People", "Conversations", "Puzzles", "Verbs",
    "Regions", "Scenes",     "Variables", "Events", "Quests", "Logic",     "Testing", "Source headings"};

// The record on every explorer node. A category node has container set; an
// item node has a non-empty name; the root and the placeholder have neither.
struct ExplorerItemData {
    int line = 1;
    std::string category = "Project";
    bool container = false;
    std::string name{};
    std::string detail{};

    virtual ~ExplorerItemData() = default;
    bool operator==(const ExplorerItemData&) const = default;
};

// One node under the explorer's hidden root, with the nodes beneath it.
struct ExplorerNode {
    std::string label;
    ExplorerItemData record;
    bool expanded = false;
    std::vector<ExplorerNode> children{};

    bool operator==(const ExplorerNode&) const = default;
};

// What one refresh puts in the tree.
struct ExplorerContents {
    ExplorerItemData root;  // the hidden root's record
    std::vector<ExplorerNode> nodes;
    // "Project explorer refreshed. N source items found."; none without a project.
    std::optional<std::string> status;
};

// Without a project: the single "No project is open" node. With one: the
// sixteen categories in EXPLORER_CATEGORIES order, labelled "Rooms, 3" or
// "Rooms, none", each holding its items in the given order and expanded
// exactly when it holds any. An item of another category gets no node but
// is counted in the status.
ExplorerContents explorer_nodes(const std::vector<ProjectStructureItem>& items, bool project_open);

// An explorer row a command wants selected once its write-back has rebuilt
// the explorer: what it made or renamed, or the place of what it deleted.
struct ExplorerPlace {
    std::string category;
    // The item's name, case not looked at; empty for the row at `index`.
    std::string name{};
    // Where in the category the row stands when no item bears the name (the
    // last row when the category holds fewer); none: its last row, where an
    // appended section's item stands.
    std::optional<std::size_t> index{};
};

// The row of a place among nodes: the category node's index and, when the
// category holds any item, the item's index beneath it (none for the category
// row itself); none when no category node is the place's.
struct ExplorerRow {
    std::size_t category = 0;
    std::optional<std::size_t> item{};
    bool operator==(const ExplorerRow&) const = default;
};
std::optional<ExplorerRow> explorer_row_of(const std::vector<ExplorerNode>& nodes, const ExplorerPlace& place);

// What Left or Right does on the explorer's current row, as in the trees of
// the desktop: Right opens a closed category that holds items, Left closes an
// open one; anything else stays as it is.
enum class ExplorerArrow { NOTHING, EXPAND, COLLAPSE };
ExplorerArrow explorer_arrow(bool right, bool category, bool expanded, bool has_items);

// An item node's label: the name, then ", " and the detail when there is one.
std::string explorer_item_label(std::string_view name, std::string_view detail);

// "Create interactive fiction" without a project; "{title} - Interactive
// fiction creator", with " *" after the title while changed.
std::string creator_window_title(const CreatorProject* project, bool dirty);

// "No project is open." without a project; "{title} by {author}. {root}", or
// "{title}. {root}" without an author.
std::string project_line(const CreatorProject* project);

// The status after an Inform project has been loaded.
std::string project_opened_status(std::string_view authoring_mode);
std::string gamebook_opened_status(std::string_view title);
std::string tads_opened_status(std::string_view title);

// The zero-based line a jump to the record goes to: its line less one, never below 0.
std::size_t jump_line(const ExplorerItemData& record);

// "Moved to Hall, line 4." ("source item" for a record without a name), for
// the zero-based line.
std::string moved_status(const ExplorerItemData& record, std::size_t zero_based_line);

// Where the zero-based line starts in text, counted in code points (what the
// text control's positions count), lines broken as text::split_lines breaks
// them; the place after a final line break, where a caret can stand, is a
// line too. None for a line the text does not have.
std::optional<std::size_t> line_start_position(std::string_view text, std::size_t zero_based_line);

}  // namespace quill::creator_ui
