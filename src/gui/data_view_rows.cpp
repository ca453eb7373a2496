/*
 * Keeps the cursor row and the selection of a data view together, so that reading and acting meet
 * the same row. select_first_row_on_focus does its work through select_as_current, in a deferred
 * call.
 */
#include "gui/data_view_rows.h"

#include <wx/dataview.h>

#include "gui/focus_utils.h"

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

void select_first_row_on_focus(wxDataViewCtrl* view) {
    if (!view) return;
    view->Bind(wxEVT_SET_FOCUS, [view](wxFocusEvent& event) {
        event.Skip();
        // After the toolkit's own handling of the focus, which may move the
        // cursor row itself.
        call_later(view, 0, [view] {
            wxDataViewModel* model = view->GetModel();
            // Counted in the deferred call, so a selection made since the focus arrived is kept.
            if (!model || view->GetSelectedItemsCount() > 0) return;
            wxDataViewItemArray rows;
            if (model->GetChildren(wxDataViewItem(), rows) == 0) return;
            select_as_current(view, rows[0]);
        });
    });
}

}  // namespace quill::gui
