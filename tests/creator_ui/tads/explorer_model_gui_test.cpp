// The TADS explorer's rows kept from refresh to refresh: what the model tells
// a view as the workspace's nodes change, and when it asks for a new model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/dataview.h>

#include "creator_ui/tads/explorer_model.h"

namespace quill::creator_ui::tads {
namespace {

// Writes down each notice as "added Pier", "deleted Pier" or "changed Pier",
// checking as it comes that the row answers for its parent and that the
// parent's children are as the view will then hold them.
class Notices : public wxDataViewModelNotifier {
public:
    // Kept in the order of arrival, since a replaced row must be reported as deleted before it is
    // reported as added.
    std::vector<std::string> seen;

    // The model has to put the row in place before it sends this notice, because a view may ask
    // for the parent's children while handling it.
    bool ItemAdded(const wxDataViewItem& parent, const wxDataViewItem& item) override {
        EXPECT_EQ(model().GetParent(item), parent);
        EXPECT_TRUE(is_child(parent, item));
        seen.push_back("added " + rows().label(item));
        return true;
    }
    // The row must already be gone from its parent's children, yet still answer for its parent and
    // its label. The model therefore has to keep a removed row alive until the notice has been
    // sent.
    bool ItemDeleted(const wxDataViewItem& parent, const wxDataViewItem& item) override {
        EXPECT_EQ(model().GetParent(item), parent);
        EXPECT_FALSE(is_child(parent, item));
        seen.push_back("deleted " + rows().label(item));
        return true;
    }
    bool ItemChanged(const wxDataViewItem& item) override {
        seen.push_back("changed " + rows().label(item));
        return true;
    }
    // The model is expected to report row by row. The batch notices, a cleared model and a resort
    // count as failures, since the cases list single added, deleted and changed rows.
    bool ItemsAdded(const wxDataViewItem&, const wxDataViewItemArray&) override { return fail("ItemsAdded"); }
    bool ItemsDeleted(const wxDataViewItem&, const wxDataViewItemArray&) override { return fail("ItemsDeleted"); }
    bool ItemsChanged(const wxDataViewItemArray&) override { return fail("ItemsChanged"); }
    bool ValueChanged(const wxDataViewItem&, unsigned int) override { return fail("ValueChanged"); }
    bool Cleared() override { return fail("Cleared"); }
    void Resort() override { fail("Resort"); }

private:
    // The cast holds because these tests add the notifier to a TadsExplorerModel. GetOwner() is
    // set by AddNotifier(), so neither helper may be used before that.
    const TadsExplorerModel& rows() { return static_cast<const TadsExplorerModel&>(model()); }
    wxDataViewModel& model() { return *GetOwner(); }
    bool is_child(const wxDataViewItem& parent, const wxDataViewItem& item) {
        wxDataViewItemArray children;
        model().GetChildren(parent, children);
        // The question goes through GetChildren(), the call a view itself uses, so the answer is
        // what a view would see at that moment.
        return children.Index(item) != wxNOT_FOUND;
    }
    // The failure is recorded without stopping the test, and true is returned so that the model
    // carries on as if the notice had been handled.
    bool fail(const char* notice) {
        ADD_FAILURE() << notice;
        return true;
    }
};

// The name serves as both label and data. A case can then change the label alone and leave the
// data, by which the row is still known as the same one.
TadsNode room(const std::string& name, std::vector<TadsNode> exits = {}) {
    return {.label = name, .data = TadsItemData("room", name), .children = std::move(exits)};
}
// The data holds the from room and the direction, and the room led to appears in the label only.
// An exit pointed at another room thus keeps its data and counts as changed, not as replaced.
TadsNode exit_to(const std::string& from, const std::string& to) {
    return {.label = "north -> " + to, .data = TadsItemData("connection", from, "north")};
}
// Rooms is the node at path {0} and Objects the one at {1}, so the room at index i is found at {0,
// i}.
std::vector<TadsNode> explorer(std::vector<TadsNode> rooms) {
    return {{.label = "Rooms", .data = TadsItemData("category", "rooms"), .expanded = true, .children = rooms},
            {.label = "Objects", .data = TadsItemData("category", "objects"), .expanded = true}};
}

// The rows as indented labels, in the order shown.
void shown(const TadsExplorerModel& rows, const wxDataViewItem& item, std::string indent, std::string& out) {
    for (unsigned int i = 0; i < rows.child_count(item); ++i) {
        const wxDataViewItem child = rows.child(item, i);
        out += indent + rows.label(child) + "\n";
        shown(rows, child, indent + "  ", out);
    }
}
// The empty item stands for the invisible root, whose children are the two categories.
std::string shown(const TadsExplorerModel& rows) {
    std::string out;
    shown(rows, {}, "", out);
    return out;
}

TEST(TadsExplorerModel, RowsThatStayKeepTheirItemsAndTheViewHearsOnlyOfWhatChanged) {
    const std::vector<TadsNode> before = explorer({room("Hall", {exit_to("Hall", "Pier")}), room("Pier"), room("Shed")});
    struct Case {
        const char* what;
        std::vector<TadsNode> after;
        std::vector<std::string> notices;
        std::string rows;
        // Tells whether path {0, 1} still gives the item it gave before the update. It is false
        // when Pier is removed, as Shed then holds that path, and when Pier's row is replaced.
        bool pier_kept = true;
        // The new rows that open.
        std::vector<TadsNodePath> opening{};
    };
    // A room with exits is a row that opens, and one without is not. When that changes, the row is
    // replaced and not merely changed: Hall losing its last exit gives "deleted Hall" then "added
    // Hall", and Pier gaining its first gives the same pair.
    const std::vector<Case> cases{
        {"nothing changed", before, {}, "Rooms\n  Hall\n    north -> Pier\n  Pier\n  Shed\nObjects\n"},
        {"a label changed",
         [&] {
             std::vector<TadsNode> after = before;
             after[0].children[2].label = "Old shed";
             after[0].children[0].children[0].label = "north -> Long pier";
             return after;
         }(),
         {"changed north -> Long pier", "changed Old shed"},
         "Rooms\n  Hall\n    north -> Long pier\n  Pier\n  Old shed\nObjects\n"},
        {"a room added between two",
         explorer({room("Hall", {exit_to("Hall", "Pier")}), room("Pier"), room("Boat"), room("Shed")}),
         {"added Boat"},
         "Rooms\n  Hall\n    north -> Pier\n  Pier\n  Boat\n  Shed\nObjects\n"},
        {"a room and an exit removed",
         explorer({room("Hall"), room("Shed")}),
         {"deleted Pier", "deleted Hall", "added Hall"},
         "Rooms\n  Hall\n  Shed\nObjects\n",
         false},
        // A row that opens stands among those that open.
        {"a room's first exit",
         explorer({room("Hall", {exit_to("Hall", "Pier")}), room("Pier", {exit_to("Pier", "Hall")}), room("Shed")}),
         {"deleted Pier", "added Pier"},
         "Rooms\n  Hall\n    north -> Pier\n  Pier\n    north -> Hall\n  Shed\nObjects\n",
         false,
         {{0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wxObjectDataPtr<TadsExplorerModel> rows(new TadsExplorerModel(before));
        const wxDataViewItem pier = rows->item_at({0, 1});
        // The model takes over the notifier and deletes it, so it is made with new and not freed
        // here. `notices` is good for as long as `rows` lives.
        auto* notices = new Notices;
        rows->AddNotifier(notices);
        ASSERT_TRUE(rows->update(c.after));
        EXPECT_EQ(notices->seen, c.notices);
        EXPECT_EQ(shown(*rows), c.rows);
        // wxDataViewItem compares by its ID, so equality here means the very same row, not one
        // that merely looks alike.
        EXPECT_EQ(rows->item_at({0, 1}) == pier, c.pier_kept);
        // Only a new row that opens is one the view must be told has children.
        std::vector<wxDataViewItem> opening;
        // The paths are looked up after the update because a row that was added has no item before
        // it.
        for (const TadsNodePath& path : c.opening) opening.push_back(rows->item_at(path));
        EXPECT_EQ(rows->added_containers(), opening);
        // Every node's row is found by its path, and names it back.
        for (const TadsNodePath& path : {TadsNodePath{0}, TadsNodePath{0, 0}, TadsNodePath{0, 1}, TadsNodePath{1}}) {
            // These four paths exist in all five cases; after Pier is removed, {0, 1} is Shed. The
            // round trip guards against rows that keep an outdated path once a neighbour has come
            // or gone.
            const wxDataViewItem item = rows->item_at(path);
            ASSERT_TRUE(item.IsOk());
            EXPECT_EQ(rows->path_of(item), path);
        }
    }
}

TEST(TadsExplorerModel, AMoveOrTooManyChangesAskForANewModel) {
    const std::vector<TadsNode> before = explorer({room("Hall"), room("Pier"), room("Shed")});
    std::vector<TadsNode> many_rooms;
    // The <= gives one room more than MOST_CHANGES. None of the number names matches an old room,
    // so each is an addition and the limit is passed.
    for (std::size_t i = 0; i <= TadsExplorerModel::MOST_CHANGES; ++i) many_rooms.push_back(room(std::to_string(i)));
    const std::vector<std::pair<const char*, std::vector<TadsNode>>> cases{
        {"two rooms swapped", explorer({room("Pier"), room("Hall"), room("Shed")})},
        {"too many rooms", explorer(many_rooms)},
    };
    for (const auto& [what, after] : cases) {
        SCOPED_TRACE(what);
        wxObjectDataPtr<TadsExplorerModel> rows(new TadsExplorerModel(before));
        auto* notices = new Notices;
        rows->AddNotifier(notices);
        // A refused update must do nothing at all: no notice is sent and the rows stay as they
        // were. The model therefore has to settle whether it can follow the change before it
        // alters its first row.
        EXPECT_FALSE(rows->update(after));
        EXPECT_TRUE(notices->seen.empty());
        EXPECT_EQ(shown(*rows), "Rooms\n  Hall\n  Pier\n  Shed\nObjects\n");
    }
}

TEST(TadsExplorerModel, ContainersStandFirstAndOnlyTheCategoriesAreShownOpen) {
    wxObjectDataPtr<TadsExplorerModel> rows(
        new TadsExplorerModel(explorer({room("Hall"), room("Pier", {exit_to("Pier", "Hall")})})));
    EXPECT_EQ(shown(*rows), "Rooms\n  Pier\n    north -> Hall\n  Hall\nObjects\n");
    // Paths count in the order of the nodes, child() in the order shown. Pier is node {0, 1} but
    // stands first because it has an exit, and Hall, node {0, 0}, has the shown path {0, 1}.
    EXPECT_EQ(rows->item_at({0, 1}), rows->child(rows->child({}, 0), 0));
    EXPECT_EQ(rows->shown_path(rows->item_at({0, 0})), (std::vector<int>{0, 1}));
    EXPECT_EQ(rows->rows_shown_open(), (std::vector<wxDataViewItem>{rows->item_at({0}), rows->item_at({1})}));
    // Objects opens although it has no children, while Hall without exits does not. Having no
    // children is thus not what decides it for a category.
    EXPECT_TRUE(rows->IsContainer(rows->item_at({1})));
    EXPECT_FALSE(rows->IsContainer(rows->item_at({0, 0})));

    const wxDataViewItem pier = rows->item_at({0, 1});
    // Pier's node is not marked as expanded, so once it is set open it differs from how it is
    // first shown and gets listed. Closing it again ends the difference.
    rows->set_open(pier, true);
    EXPECT_EQ(rows->rows_open_but_shown_closed(), std::vector<wxDataViewItem>{pier});
    rows->set_open(pier, false);
    EXPECT_TRUE(rows->rows_open_but_shown_closed().empty());
}

}  // namespace
}  // namespace quill::creator_ui::tads
