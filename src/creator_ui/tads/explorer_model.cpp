/*
 * Keeps a tree of rows that mirrors the workspace's nodes and gives it to the view through the
 * wxDataViewModel calls. An update first counts what would change without touching a row, and only
 * if that is allowed walks the tree again, editing rows and notifying the view as it goes. Each
 * row knows two places, its position as shown and its index among the nodes, and the lookups
 * translate between them. A row's address is its item's id, so rows are held by pointer and must
 * not be copied to another place while the view knows them.
 */
#include "creator_ui/tads/explorer_model.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include <wx/dataview.h>

#include "gui/wx_text.h"

namespace quill::creator_ui::tads {

bool shown_as_container(const TadsNode& node) { return node.data.kind() == "category" || !node.children.empty(); }

namespace {

// The nodes' indices in the order their rows stand: containers first, as the
// tree has always shown them.
std::vector<std::size_t> shown_order(const std::vector<TadsNode>& nodes) {
    // Two passes keep the nodes' own order within each group: for a leaf, a category and a leaf
    // the result is 1, 0, 2.
    std::vector<std::size_t> order;
    order.reserve(nodes.size());
    for (const bool containers : {true, false})
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (shown_as_container(nodes[i]) == containers) order.push_back(i);
    return order;
}

// What a row and a node are matched by.
std::string row_key(const TadsItemData& data, bool container) {
    // The separator closes each part, so "ab" with "c" and "a" with "bc" give different keys. The
    // "d" keeps an empty direction apart from none.
    std::string key(1, container ? 'c' : 'l');
    for (const std::string* part : {&data.kind(), &data.identifier()}) {
        key += *part;
        key += '\x1f';
    }
    if (data.direction()) key += "d" + *data.direction();
    return key;
}

}  // namespace

TadsExplorerModel::TadsExplorerModel(const std::vector<TadsNode>& nodes) { fill_children(_root, nodes); }

std::unique_ptr<TadsExplorerModel::Row> TadsExplorerModel::make_row(const TadsNode& node, std::size_t index,
                                                                    Row* parent) {
    auto row = std::make_unique<Row>();
    row->label = node.label;
    row->data = node.data;
    row->container = shown_as_container(node);
    row->shown_open = node.expanded;
    row->index = index;
    row->parent = parent;
    // Recursion builds the whole subtree before the row is handed back, so a row is complete when
    // its parent takes it in.
    fill_children(*row, node.children);
    return row;
}

void TadsExplorerModel::fill_children(Row& row, const std::vector<TadsNode>& nodes) {
    row.children.clear();
    row.by_index.assign(nodes.size(), nullptr);
    for (const std::size_t i : shown_order(nodes)) {
        // The children keep a pointer to row, so row itself must already be at its final address;
        // growing the vector moves only the owning pointers, not the rows.
        row.children.push_back(make_row(nodes[i], i, &row));
        row.by_index[i] = row.children.back().get();
    }
}

std::optional<std::vector<std::size_t>> TadsExplorerModel::staying_rows(const Row& row,
                                                                        const std::vector<TadsNode>& nodes,
                                                                        const std::vector<std::size_t>& order) {
    std::vector<std::size_t> staying(order.size(), NEW_ROW);
    // Mostly every row stays where it is.
    bool in_place = order.size() == row.children.size();
    // Compares position by position and stops at the first difference. What it has filled in by
    // then does not matter, as the keyed search below writes each entry anew.
    for (std::size_t p = 0; in_place && p < order.size(); ++p) {
        const Row& old = *row.children[p];
        const TadsNode& node = nodes[order[p]];
        in_place = old.data == node.data && old.container == shown_as_container(node);
        staying[p] = p;
    }
    if (in_place) return staying;

    std::unordered_map<std::string, std::size_t> old_positions;
    for (std::size_t p = 0; p < row.children.size(); ++p)
        old_positions.emplace(row_key(row.children[p]->data, row.children[p]->container), p);
    std::size_t next = 0;
    for (std::size_t p = 0; p < order.size(); ++p) {
        const TadsNode& node = nodes[order[p]];
        const auto found = old_positions.find(row_key(node.data, shown_as_container(node)));
        if (found == old_positions.end()) {
            staying[p] = NEW_ROW;
            continue;
        }
        // Matches must climb, or a row would have to move. Over old rows A, B, C the nodes A, C
        // match 0 and 2 and pass; C, A match 2 and then 0, below next = 3, and are refused. A
        // second node with the same key finds the same position again and is refused too.
        if (found->second < next) return std::nullopt;
        staying[p] = found->second;
        next = found->second + 1;
    }
    return staying;
}

std::optional<std::size_t> TadsExplorerModel::count_changes(const Row& row, const std::vector<TadsNode>& nodes) {
    const std::vector<std::size_t> order = shown_order(nodes);
    const std::optional<std::vector<std::size_t>> staying = staying_rows(row, nodes, order);
    if (!staying) return std::nullopt;
    std::size_t changes = 0, kept = 0;
    for (std::size_t p = 0; p < order.size(); ++p) {
        const TadsNode& node = nodes[order[p]];
        if ((*staying)[p] == NEW_ROW) {
            // A new row counts once whatever is below it, since the view is told only of its top.
            ++changes;
            continue;
        }
        ++kept;
        const Row& old = *row.children[(*staying)[p]];
        if (old.label != node.label) ++changes;
        const std::optional<std::size_t> below = count_changes(old, node.children);
        if (!below) return std::nullopt;
        changes += *below;
    }
    // Matched positions are distinct, so kept cannot exceed the number of children, and the rest
    // are the rows to be removed. Of five rows with four kept, one of them relabelled, and one
    // node new, the count is 1 + 1 + 1 = 3.
    return changes + (row.children.size() - kept);
}

bool TadsExplorerModel::update(const std::vector<TadsNode>& nodes) {
    // The full count comes first because apply notifies the view as it edits and cannot be taken
    // back halfway. A refusal also leaves the list of added containers as it was.
    const std::optional<std::size_t> changes = count_changes(_root, nodes);
    if (!changes || *changes > MOST_CHANGES) return false;
    _added_containers.clear();
    apply(_root, nodes);
    return true;
}

void TadsExplorerModel::apply(Row& row, const std::vector<TadsNode>& nodes) {
    const std::vector<std::size_t> order = shown_order(nodes);
    // Dereferenced without a test: count_changes has already found an answer at this level for the
    // same nodes, and a staying row's children are untouched until apply reaches them.
    const std::vector<std::size_t> staying = *staying_rows(row, nodes, order);
    std::vector<bool> kept(row.children.size(), false);
    for (const std::size_t position : staying)
        if (position != NEW_ROW) kept[position] = true;
    const wxDataViewItem parent = item_of(&row);

    // The rows that go, last first; each is told of while it still answers
    // for its parent, but no longer among its parent's children.
    for (std::size_t p = row.children.size(); p-- > 0;) {
        if (kept[p]) continue;
        // Held here until the end of the pass, as the item told of is this row's address. Going
        // from the last position down keeps the positions in kept valid, since an erase shifts
        // only later rows.
        const std::unique_ptr<Row> gone = std::move(row.children[p]);
        row.children.erase(row.children.begin() + static_cast<std::ptrdiff_t>(p));
        ItemDeleted(parent, item_of(gone.get()));
    }
    // Now the rows that stay stand in order: each new one goes in before
    // the first of them that follows it.
    for (std::size_t p = 0; p < order.size(); ++p) {
        const TadsNode& node = nodes[order[p]];
        if (staying[p] == NEW_ROW) {
            // At step p the first p children are already final, so position p is the right place.
            // With old rows A, C and nodes A, B, C, B goes in at 1, C shifts to 2 and step 2 finds
            // it there.
            row.children.insert(row.children.begin() + static_cast<std::ptrdiff_t>(p), make_row(node, order[p], &row));
            const wxDataViewItem added = item_of(row.children[p].get());
            ItemAdded(parent, added);
            if (row.children[p]->container) _added_containers.push_back(added);
            continue;
        }
        Row& old = *row.children[p];
        // The index can change though the row stays, for example when a leaf is put before it
        // among the nodes. The view's own open state is left as reported.
        old.index = order[p];
        old.shown_open = node.expanded;
        apply(old, node.children);
        if (old.label != node.label) {
            old.label = node.label;
            ItemChanged(item_of(&old));
        }
    }
    // Rebuilt last, when all indices are current; item_at is right only from here on. Each node
    // has exactly one child row by now, so no slot stays null.
    row.by_index.assign(nodes.size(), nullptr);
    for (const std::unique_ptr<Row>& child : row.children) row.by_index[child->index] = child.get();
}

wxDataViewItem TadsExplorerModel::item_of(const Row* row) {
    // Only the root has no parent, and it becomes the invalid item by which the toolkit names the
    // hidden root. The cast is needed because an item's id is a plain void pointer.
    return row && row->parent ? wxDataViewItem(const_cast<Row*>(row)) : wxDataViewItem();
}

const TadsExplorerModel::Row& TadsExplorerModel::row_of(const wxDataViewItem& item) const {
    return item.IsOk() ? *static_cast<const Row*>(item.GetID()) : _root;
}

wxDataViewItem TadsExplorerModel::item_at(const TadsNodePath& path) const {
    const Row* row = &_root;
    for (const std::size_t index : path) {
        // An index past the end gives the invalid item, and so does an empty path, which ends at
        // the root.
        if (index >= row->by_index.size()) return {};
        row = row->by_index[index];
    }
    return item_of(row);
}

std::optional<TadsNodePath> TadsExplorerModel::path_of(const wxDataViewItem& item) const {
    if (!item.IsOk()) return std::nullopt;
    TadsNodePath path;
    for (const Row* row = &row_of(item); row->parent; row = row->parent) path.insert(path.begin(), row->index);
    return path;
}

std::vector<int> TadsExplorerModel::shown_path(const wxDataViewItem& item) const {
    std::vector<int> path;
    if (!item.IsOk()) return path;
    for (const Row* row = &row_of(item); row->parent; row = row->parent) {
        // Searches by address because a row stores its index among the nodes, not its shown
        // position. For a leaf followed by a category at the top level, the category's path_of is
        // {1} but its shown_path is {0}.
        const auto& siblings = row->parent->children;
        const auto at = std::find_if(siblings.begin(), siblings.end(), [row](const auto& s) { return s.get() == row; });
        path.insert(path.begin(), static_cast<int>(at - siblings.begin()));
    }
    return path;
}

std::string TadsExplorerModel::label(const wxDataViewItem& item) const { return row_of(item).label; }

unsigned int TadsExplorerModel::child_count(const wxDataViewItem& parent) const {
    return static_cast<unsigned int>(row_of(parent).children.size());
}

wxDataViewItem TadsExplorerModel::child(const wxDataViewItem& parent, unsigned int position) const {
    const Row& row = row_of(parent);
    return position < row.children.size() ? item_of(row.children[position].get()) : wxDataViewItem();
}

void TadsExplorerModel::set_open(const wxDataViewItem& item, bool open) {
    // The id is the row itself, so the item must belong to a row that still exists.
    if (item.IsOk()) static_cast<Row*>(item.GetID())->open = open;
}

namespace {

// The row type is deduced because Row is private to the model and cannot be named in a free
// function.
template <typename Row, typename Wanted>
void gather(const Row& row, std::vector<wxDataViewItem>& items, const Wanted& wanted) {
    for (const auto& child : row.children) {
        // Nothing is lost below a skipped row, as a row with children is a container. A row is
        // listed before those under it, so a caller can open them from the top down.
        if (!child->container) continue;
        if (wanted(*child)) items.emplace_back(child.get());
        gather(*child, items, wanted);
    }
}

}  // namespace

std::vector<wxDataViewItem> TadsExplorerModel::rows_shown_open() const {
    std::vector<wxDataViewItem> items;
    gather(_root, items, [](const Row& row) { return row.shown_open; });
    return items;
}

std::vector<wxDataViewItem> TadsExplorerModel::rows_open_but_shown_closed() const {
    std::vector<wxDataViewItem> items;
    gather(_root, items, [](const Row& row) { return row.open && !row.shown_open; });
    return items;
}

void TadsExplorerModel::GetValue(wxVariant& value, const wxDataViewItem& item, unsigned int) const {
    value << wxDataViewIconText(wx_text(row_of(item).label));
}

wxDataViewItem TadsExplorerModel::GetParent(const wxDataViewItem& item) const {
    // A top-level row's parent is the root, which item_of turns into the invalid item, as the view
    // expects.
    return item.IsOk() ? item_of(row_of(item).parent) : wxDataViewItem();
}

bool TadsExplorerModel::IsContainer(const wxDataViewItem& item) const { return row_of(item).container; }

unsigned int TadsExplorerModel::GetChildren(const wxDataViewItem& parent, wxDataViewItemArray& children) const {
    const Row& row = row_of(parent);
    children.reserve(children.size() + row.children.size());
    for (const std::unique_ptr<Row>& child : row.children) children.push_back(item_of(child.get()));
    return static_cast<unsigned int>(row.children.size());
}

}  // namespace quill::creator_ui::tads
