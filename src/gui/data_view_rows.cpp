#include "gui/data_view_rows.h"

#include <wx/dataview.h>

namespace quill::gui {

void select_as_current(wxDataViewCtrl* view, const wxDataViewItem& item) {
    if (!view || !item.IsOk()) return;
    view->SetCurrentItem(item);
    view->Select(item);
}

wxDataViewItem current_or_selected(const wxDataViewCtrl* view) {
    if (!view) return {};
    const wxDataViewItem current = view->GetCurrentItem();
    return current.IsOk() ? current : view->GetSelection();
}

}  // namespace quill::gui
