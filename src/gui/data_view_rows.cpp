#include "gui/data_view_rows.h"

#include <wx/dataview.h>
#include <wx/toplevel.h>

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

namespace {

// How often, and how many times, the first row waits for its window to be
// active: about two seconds, after which it is taken all the same.
constexpr int ACTIVE_WAIT_MS = 50;
constexpr int ACTIVE_WAITS = 40;

void select_first_row_once_active(wxDataViewCtrl* view, int waits_left) {
    wxDataViewModel* model = view->GetModel();
    if (!model || view->GetSelectedItemsCount() > 0) return;
    // A window's list takes the focus as it is shown, before the window is
    // active: a screen reader told of the row then reads the row alone and
    // never the new window's title.
    auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(view));
    if (top && !top->IsActive() && waits_left > 0) {
        call_later(view, ACTIVE_WAIT_MS, [view, waits_left] { select_first_row_once_active(view, waits_left - 1); });
        return;
    }
    wxDataViewItemArray rows;
    if (model->GetChildren(wxDataViewItem(), rows) == 0) return;
    select_as_current(view, rows[0]);
}

}  // namespace

void select_first_row_on_focus(wxDataViewCtrl* view) {
    if (!view) return;
    view->Bind(wxEVT_SET_FOCUS, [view](wxFocusEvent& event) {
        event.Skip();
        // After the toolkit's own handling of the focus, which may move the
        // cursor row itself.
        call_later(view, 0, [view] { select_first_row_once_active(view, ACTIVE_WAITS); });
    });
}

}  // namespace quill::gui
