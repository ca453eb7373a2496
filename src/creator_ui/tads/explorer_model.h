#pragma once
// The TADS explorer's rows for the toolkit's tree view, over the workspace's
// nodes. A refresh that leaves the nodes in their places changes only the
// rows whose label changed and adds and removes only the rows that came and
// went, telling the view each; the view keeps every other row, where a new
// set of rows would have it build and lay out a big project's thousands
// again. A row is its own item (the item's id is the row), alive until the
// row goes. GUI thread only.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/dataview.h>

#include "creator_ui/tads/workspace.h"

namespace quill::creator_ui::tads {

// A category is a container even when empty, so that it can be opened.
bool shown_as_container(const TadsNode& node);

class TadsExplorerModel final : public wxDataViewModel {
public:
    // The most rows one update tells the view of, added, removed and
    // relabelled together: beyond it a new model is quicker for the view.
    static constexpr std::size_t MOST_CHANGES = 200;

    // No rows.
    TadsExplorerModel() = default;
    // Rows for nodes, told to no view.
    explicit TadsExplorerModel(const std::vector<TadsNode>& nodes);

    // Makes the rows those of nodes and tells the view what changed. False,
    // with nothing changed, when a row that stays would move among its
    // siblings or when more than MOST_CHANGES rows would change: the caller
    // then gives the view a new model. A node's row stays when its item data
    // and whether it is shown as a container are the same.
    bool update(const std::vector<TadsNode>& nodes);
    // The rows that can be opened which the latest update added: the view
    // is told of each as one row, and the toolkit's tree view learns that it
    // has children only when told so (platform::tell_row_has_children).
    const std::vector<wxDataViewItem>& added_containers() const { return _added_containers; }

    // ---- Rows, as the view shows them: containers first, each group in the
    // order of the workspace's nodes; the invalid item is the hidden root.

    // The row of the node at path of the latest update; invalid when none.
    wxDataViewItem item_at(const TadsNodePath& path) const;
    // The path of the node of item's row; nothing for the root.
    std::optional<TadsNodePath> path_of(const wxDataViewItem& item) const;
    // The positions among the rows shown of item's row and each above it,
    // from the top level down; empty for the root.
    std::vector<int> shown_path(const wxDataViewItem& item) const;
    std::string label(const wxDataViewItem& item) const;
    unsigned int child_count(const wxDataViewItem& parent) const;
    // Invalid past the last child.
    wxDataViewItem child(const wxDataViewItem& parent, unsigned int position) const;

    // What the view reports of a row opened or closed.
    void set_open(const wxDataViewItem& item, bool open);
    // The rows whose nodes are shown open, and the rows the view has open
    // whose nodes are not: what a rebuild would have opened and left closed.
    std::vector<wxDataViewItem> rows_shown_open() const;
    std::vector<wxDataViewItem> rows_open_but_shown_closed() const;

    // ---- wxDataViewModel: one column, the label as an icon text.
    unsigned int GetColumnCount() const override { return 1; }
    wxString GetColumnType(unsigned int) const override { return "wxDataViewIconText"; }
    void GetValue(wxVariant& value, const wxDataViewItem& item, unsigned int column) const override;
    // Labels are the workspace's: nothing is edited in place.
    bool SetValue(const wxVariant&, const wxDataViewItem&, unsigned int) override { return false; }
    wxDataViewItem GetParent(const wxDataViewItem& item) const override;
    bool IsContainer(const wxDataViewItem& item) const override;
    unsigned int GetChildren(const wxDataViewItem& parent, wxDataViewItemArray& children) const override;

private:
    struct Row {
        std::string label;
        TadsItemData data{"", ""};
        bool container = true;
        bool shown_open = false;
        bool open = false;
        // The node's place among its parent's nodes.
        std::size_t index = 0;
        Row* parent = nullptr;
        // In the order shown.
        std::vector<std::unique_ptr<Row>> children;
        // In the nodes' order.
        std::vector<Row*> by_index;
    };

    static std::unique_ptr<Row> make_row(const TadsNode& node, std::size_t index, Row* parent);
    static void fill_children(Row& row, const std::vector<TadsNode>& nodes);
    // The changes update(nodes) would tell below row; nothing when a row
    // that stays would move.
    static std::optional<std::size_t> count_changes(const Row& row, const std::vector<TadsNode>& nodes);
    // For each of nodes in the order shown, the position among row's
    // children of the row that stays for it, or NEW_ROW; nothing when a row
    // that stays would move.
    static constexpr std::size_t NEW_ROW = static_cast<std::size_t>(-1);
    static std::optional<std::vector<std::size_t>> staying_rows(const Row& row, const std::vector<TadsNode>& nodes,
                                                                const std::vector<std::size_t>& order);
    void apply(Row& row, const std::vector<TadsNode>& nodes);
    static wxDataViewItem item_of(const Row* row);
    const Row& row_of(const wxDataViewItem& item) const;

    Row _root;
    std::vector<wxDataViewItem> _added_containers;
};

}  // namespace quill::creator_ui::tads
