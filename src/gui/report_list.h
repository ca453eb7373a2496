#pragma once
// The report lists (build problems, story health findings, release
// checks): a native multi-column list, so that a screen reader reads every
// row cell by cell, which a list drawn by the toolkit itself does not offer.
#include <wx/dataview.h>

#include <functional>
#include <string>
#include <vector>

namespace quill::gui {

struct ReportColumn {
    std::string heading;
    int width = 0;
};

class ReportList : public wxDataViewListCtrl {
  public:
    // Named `name` for screen readers; columns in order; rows of cells, one
    // cell per column. Nothing is selected.
    ReportList(wxWindow* parent, const std::string& name, const std::vector<ReportColumn>& columns,
               const std::vector<std::vector<std::string>>& rows);

    // Makes the row the selected one and the one the cursor is on.
    void select_row(int row);
    // The selected row, or wxNOT_FOUND.
    int selected_row() const;

    // Enter or a double click on a row, with its 0-based number.
    std::function<void(int row)> on_activate;
    // The selection moved to a row, with its number.
    std::function<void(int row)> on_select;
};

}  // namespace quill::gui
