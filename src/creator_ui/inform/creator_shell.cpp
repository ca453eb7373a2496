/*
 * Turns a project and its discovered items into plain values for display: explorer nodes, titles,
 * status sentences and caret positions. No state is kept between calls, so each result depends on
 * the arguments alone. explorer_nodes builds the tree, and explorer_row_of later finds a row in
 * such a tree by relying on the container flag and category stored in each node's record. For a
 * jump, jump_line turns a record's one-based line into the zero-based line that both
 * line_start_position and moved_status take.
 */
#include "creator_ui/inform/creator_shell.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <utility>

#include "creator_ui/inform/counted_words.h"
#include "util/text.h"

namespace quill::creator_ui {

ExplorerContents explorer_nodes(const std::vector<ProjectStructureItem>& items, bool project_open) {
    ExplorerContents contents{ExplorerItemData{}, {}, std::nullopt};
    if (!project_open) {
        contents.nodes.push_back({"No project is open", ExplorerItemData{}, false, {}});
        return contents;
    }
    // Items of one category keep the order discovery gave them.
    std::map<std::string_view, std::vector<const ProjectStructureItem*>> by_category;
    // Indexing makes an empty entry for each known category, so the find below also serves as the
    // test for a known one. The keys view the constant category strings, not the items.
    for (std::string_view category : EXPLORER_CATEGORIES) by_category[category];
    for (const ProjectStructureItem& item : items)
        if (auto found = by_category.find(item.category); found != by_category.end())
            found->second.push_back(&item);

    contents.nodes.reserve(std::size(EXPLORER_CATEGORIES));
    for (std::string_view category : EXPLORER_CATEGORIES) {
        const auto& members = by_category[category];
        ExplorerNode node;
        node.label = std::string(category) + (members.empty() ? ", none" : ", " + std::to_string(members.size()));
        node.record.category = std::string(category);
        node.record.container = true;
        node.expanded = !members.empty();
        node.children.reserve(members.size());
        for (const ProjectStructureItem* item : members) {
            ExplorerItemData record;
            // Lines beyond what an int holds cannot come from a text the editor holds.
            record.line = static_cast<int>(std::min<std::size_t>(item->line, 0x7fffffff));
            record.category = item->category;
            record.name = item->name;
            record.detail = item->detail;
            node.children.push_back({explorer_item_label(item->name, item->detail), std::move(record), false, {}});
        }
        contents.nodes.push_back(std::move(node));
    }
    contents.status = "Project explorer refreshed. " + counted(items.size(), "source item") + " found.";
    return contents;
}

std::optional<ExplorerRow> explorer_row_of(const std::vector<ExplorerNode>& nodes, const ExplorerPlace& place) {
    for (std::size_t at = 0; at < nodes.size(); ++at) {
        const ExplorerNode& node = nodes[at];
        // The "No project is open" node is no container, so a search without a project passes over
        // it and ends with none.
        if (!node.record.container || node.record.category != place.category) continue;
        const std::vector<ExplorerNode>& items = node.children;
        if (items.empty()) return ExplorerRow{at, std::nullopt};
        if (!place.name.empty())
            for (std::size_t item = 0; item < items.size(); ++item)
                if (text::equals_casefold(items[item].record.name, place.name)) return ExplorerRow{at, item};
        // With three items and no match by name, index 1 gives row 1, while index 7 and no index
        // both give row 2. The subtraction cannot wrap, because an empty category has already
        // returned above.
        return ExplorerRow{at, std::min(place.index.value_or(items.size() - 1), items.size() - 1)};
    }
    return std::nullopt;
}

ExplorerArrow explorer_arrow(bool right, bool category, bool expanded, bool has_items) {
    // The last test covers both idle keys: Right on an open category and Left on a closed one.
    if (!category || !has_items || right == expanded) return ExplorerArrow::NOTHING;
    return right ? ExplorerArrow::EXPAND : ExplorerArrow::COLLAPSE;
}

std::string explorer_item_label(std::string_view name, std::string_view detail) {
    std::string label(name);
    if (!detail.empty()) label.append(", ").append(detail);
    return label;
}

std::string creator_window_title(const CreatorProject* project, bool dirty) {
    if (!project) return "Create interactive fiction";
    return project->title + (dirty ? " *" : "") + " - Interactive fiction creator";
}

std::string project_line(const CreatorProject* project) {
    if (!project) return "No project is open.";
    const std::string root = project->root.string();
    if (project->author.empty()) return project->title + ". " + root;
    return project->title + " by " + project->author + ". " + root;
}

std::string project_opened_status(std::string_view authoring_mode) {
    return "Project opened in " + std::string(authoring_mode) +
           " mode. Use the project explorer or the Add menu to work on the story.";
}

std::string gamebook_opened_status(std::string_view title) {
    return "Opened choice-based gamebook project: " + std::string(title) + ".";
}

std::string tads_opened_status(std::string_view title) {
    return "Opened TADS 3 parser project: " + std::string(title) + ".";
}

std::size_t jump_line(const ExplorerItemData& record) {
    return record.line > 1 ? static_cast<std::size_t>(record.line - 1) : 0;
}

std::string moved_status(const ExplorerItemData& record, std::size_t zero_based_line) {
    return "Moved to " + (record.name.empty() ? std::string("source item") : record.name) + ", line " +
           std::to_string(zero_based_line + 1) + ".";
}

std::optional<std::size_t> line_start_position(std::string_view text, std::size_t zero_based_line) {
    const std::vector<std::size_t> starts = text::line_starts(text);
    if (zero_based_line >= starts.size()) return std::nullopt;
    return text::length(text.substr(0, starts[zero_based_line]));
}

}  // namespace quill::creator_ui
