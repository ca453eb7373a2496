#pragma once
// Filling the creator's explorer trees. The stock tree store asks the native
// view to re-sort a container's children after every row added, by a
// comparison that itself scans the children, so a story of a few thousand
// rooms took seconds to show. Here the rows go into a fresh store that is not
// yet shown and keeps the order they were added in, and the view takes the
// whole store at once.
#include <utility>

#include <wx/dataview.h>

namespace quill::gui {

// A tree store whose rows stand in the order they were added: the view never
// re-sorts them. A caller that wants containers first adds them first.
class AddedOrderTreeStore : public wxDataViewTreeStore {
public:
    bool HasDefaultCompare() const override { return false; }
};

// Replaces the tree's rows with those fill(store) adds to a store not yet
// shown, then shows them all at once; the old rows, their selection and the
// cursor go. The store's rows appear in the order fill added them.
template <typename Fill>
void replace_tree_rows(wxDataViewTreeCtrl* tree, Fill&& fill) {
    wxObjectDataPtr<AddedOrderTreeStore> store(new AddedOrderTreeStore);
    std::forward<Fill>(fill)(*store);
    tree->AssociateModel(store.get());
}

}  // namespace quill::gui
