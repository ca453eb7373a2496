/*
 * Builds the native list from plain tables of text and turns the toolkit's item events into row
 * numbers for the owner's callbacks. The constructor fills and names the list before it binds the
 * events. The callbacks are looked up when an event comes, so an owner can set them after
 * construction, and an event without one is dropped.
 */
#include "gui/report_list.h"

#include <wx/dataview.h>

#include "gui/data_view_rows.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::gui {

ReportList::ReportList(wxWindow* parent, const std::string& name, const std::vector<ReportColumn>& columns,
                       const std::vector<std::vector<std::string>>& rows)
    : wxDataViewListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxDV_SINGLE | wxDV_ROW_LINES) {
    for (const ReportColumn& column : columns)
        AppendTextColumn(wx_text(column.heading), wxDATAVIEW_CELL_INERT, column.width);
    // Filled in one batch: row by row the tree view's cost grows with its rows.
    Freeze();
    wxVector<wxVariant> cells;
    for (const std::vector<std::string>& row : rows) {
        cells.clear();
        // A short row is padded: 2 cells under 3 columns leave the third blank, and cells past the
        // last column are dropped.
        for (std::size_t c = 0; c < columns.size(); ++c)
            cells.push_back(wxVariant(wx_text(c < row.size() ? row[c] : "")));
        AppendItem(cells);
    }
    Thaw();
    platform::set_accessible_name(this, name);
    select_first_row_on_focus(this);
    Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent& event) {
        const int row = ItemToRow(event.GetItem());
        if (row != wxNOT_FOUND && on_activate) on_activate(row);
    });
    Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent& event) {
        event.Skip();
        // An event may carry no item; the current selection is used then.
        const wxDataViewItem item = event.GetItem().IsOk() ? event.GetItem() : GetSelection();
        const int row = item.IsOk() ? ItemToRow(item) : wxNOT_FOUND;
        if (row != wxNOT_FOUND && on_select) on_select(row);
    });
}

void ReportList::select_row(int row) {
    if (row < 0 || row >= GetItemCount()) return;
    gui::select_as_current(this, RowToItem(row));
}

int ReportList::selected_row() const { return GetSelectedRow(); }

}  // namespace quill::gui
