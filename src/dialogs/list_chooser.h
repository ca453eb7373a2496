#pragma once
// The player's one way of asking the user to pick an entry from a list of
// texts. The list is a native tree view underneath, so a screen reader
// reads every row.
#include <optional>
#include <string>
#include <vector>

#include <wx/dataview.h>
#include <wx/dialog.h>

class wxButton;

namespace quill {

// The chooser's list: one text column over a virtual model that holds the
// rows, so that filling it costs one pass however long the list is (rows
// appended one at a time cost the tree view time that grows with the rows
// already there). Rows are read and selected by their 0-based number.
class ChooserList : public wxDataViewCtrl {
public:
    ChooserList(wxWindow* parent, const std::string& title, const std::vector<std::string>& rows);

    int GetItemCount() const;
    wxString GetTextValue(unsigned row, unsigned column = 0) const;
    // The row of an item, or wxNOT_FOUND; the item of a row.
    int ItemToRow(const wxDataViewItem& item) const;
    wxDataViewItem RowToItem(int row) const;
    // The selected row, or wxNOT_FOUND.
    int GetSelectedRow() const;
    void SelectRow(unsigned row);

private:
    class Rows;
    Rows* _rows = nullptr;  // owned through the control's reference to it
};

class ListDialog : public wxDialog {
public:
    // Lists `items` in order; the last item equal to `value`, else the first
    // item, starts focused and selected.
    ListDialog(wxWindow* parent, const std::string& title, const std::vector<std::string>& items,
               const std::optional<std::string>& value);

    // "Open selected" and row activation: ends the dialog with wxID_OK when
    // an entry is chosen, else says so and stays open.
    void _accept();

    // The first selected row; else the focused row; else nothing.
    std::optional<int> get_value() const;

    ChooserList* idlist = nullptr;
    wxButton* open_button = nullptr;

private:
    // The row the keyboard focus was last seen on: the tree view gives no
    // current row once its selection has been cleared, though its cursor
    // stays where it was.
    std::optional<int> _focused_row;
};

// Shows the chooser modally: the 0-based index of the chosen entry after
// "Open selected", nothing when cancelled. The dialog is destroyed in every case.
std::optional<int> menu(wxWindow* parent, const std::string& title, const std::vector<std::string>& items,
                        const std::optional<std::string>& value);

}  // namespace quill
