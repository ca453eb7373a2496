/*
 * Shows a list of texts in a modal dialog and gives back the index of the chosen one. menu runs a
 * ListDialog, whose ChooserList draws its text from a virtual model filled once at construction.
 * Selection changes keep _focused_row up to date as a fallback answer. The button and row
 * activation both lead to _accept, which closes the dialog only if get_value finds a row, and menu
 * then asks get_value again for the result.
 */
#include "dialogs/list_chooser.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "gui/data_view_rows.h"
#include "gui/focus_utils.h"
#include "gui/message_box.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill {

// A read-only model over a vector of texts. The row count given to the base is the size of the
// vector, and neither changes afterwards, so the control needs no change notifications.
class ChooserList::Rows final : public wxDataViewVirtualListModel {
public:
    // The base is initialised before _rows, so the size is read before the vector is moved away.
    explicit Rows(std::vector<wxString> rows)
        : wxDataViewVirtualListModel(static_cast<unsigned>(rows.size())), _rows(std::move(rows)) {}

    unsigned GetColumnCount() const override { return 1; }
    // This is the variant type that the renderer of a wxDataViewCtrl text column works with.
    wxString GetColumnType(unsigned) const override { return "string"; }
    void GetValueByRow(wxVariant& value, unsigned row, unsigned) const override {
        // A row past the end gives an empty text here, while text() below throws std::out_of_range
        // for it.
        value = row < _rows.size() ? _rows[row] : wxString();
    }
    bool SetValueByRow(const wxVariant&, unsigned, unsigned) override { return false; }

    const wxString& text(unsigned row) const { return _rows.at(row); }

private:
    std::vector<wxString> _rows;
};

ChooserList::ChooserList(wxWindow* parent, const std::string& title, const std::vector<std::string>& rows)
    : wxDataViewCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxDV_SINGLE) {
    std::vector<wxString> texts;
    texts.reserve(rows.size());
    for (const std::string& row : rows) texts.push_back(wx_text(row));
    // A new model starts with one reference, held by its creator. AssociateModel adds the
    // control's own, and DecRef then gives up the first, leaving the control as owner. Calling
    // DecRef before the association would destroy the model.
    _rows = new Rows(std::move(texts));
    AssociateModel(_rows);
    _rows->DecRef();
    AppendTextColumn(wx_text(title), 0);
}

int ChooserList::GetItemCount() const { return static_cast<int>(_rows->GetCount()); }

// The column is ignored, as there is only one. The row must exist, or the model's checked access
// throws.
wxString ChooserList::GetTextValue(unsigned row, unsigned) const { return _rows->text(row); }

int ChooserList::ItemToRow(const wxDataViewItem& item) const {
    return item.IsOk() ? static_cast<int>(_rows->GetRow(item)) : wxNOT_FOUND;
}

wxDataViewItem ChooserList::RowToItem(int row) const {
    // With three rows, 0 to 2 give an item, while 3 and wxNOT_FOUND give an invalid one. A result
    // of ItemToRow can therefore be passed back in unchecked.
    return row >= 0 && row < GetItemCount() ? _rows->GetItem(static_cast<unsigned>(row)) : wxDataViewItem();
}

int ChooserList::GetSelectedRow() const {
    const wxDataViewItem selected = GetSelection();
    return selected.IsOk() ? ItemToRow(selected) : wxNOT_FOUND;
}

void ChooserList::SelectRow(unsigned row) { Select(RowToItem(static_cast<int>(row))); }

ListDialog::ListDialog(wxWindow* parent, const std::string& title, const std::vector<std::string>& items,
                       const std::optional<std::string>& value)
    : wxDialog(parent, wxID_ANY, wx_text(title)) {
    platform::set_accessible_name(this, title);
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, title + " contents");
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    auto* instructions = new wxStaticText(panel, wxID_ANY, "Select an item, then choose Open selected.");
    platform::set_accessible_name(instructions, "Selection instructions");
    sizer->Add(instructions, 0, wxEXPAND | wxALL, 8);

    idlist = new ChooserList(panel, title, items);
    platform::set_accessible_name(idlist, title);
    std::optional<int> preselected;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Not stopping at the first match: the last equal item wins.
        if (value && items[i] == *value) preselected = static_cast<int>(i);
    }
    if (!items.empty()) {
        // For the items "a", "b", "a" a value of "a" picks row 2, and a value that matches nothing
        // falls back to row 0. Row 0 exists only in a list with entries, hence the test around
        // this. The row is remembered by hand because the handler that tracks it is bound further
        // down.
        _focused_row = preselected.value_or(0);
        gui::select_as_current(idlist, idlist->RowToItem(*_focused_row));
    }
    idlist->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent& event) {
        event.Skip();
        const int row = idlist->ItemToRow(gui::current_or_selected(idlist));
        // When the selection is cleared and no current row is reported, the last known row is
        // kept; get_value depends on that.
        if (row != wxNOT_FOUND) _focused_row = row;
    });
    idlist->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) { _accept(); });
    sizer->Add(idlist, 1, wxEXPAND | wxALL, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    open_button = new wxButton(panel, wxID_OK, "Open selected");
    platform::set_accessible_name(open_button, "Open selected item");
    // Handled here alone, so the stock OK handling never ends the dialog
    // without a choice.
    open_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { _accept(); });
    buttons->Add(open_button, 0, wxALL, 5);
    auto* cancel = new wxButton(panel, wxID_CANCEL, "Cancel");
    platform::set_accessible_name(cancel, "Cancel selection");
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); });
    buttons->Add(cancel, 0, wxALL, 5);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 3);

    panel->SetSizer(sizer);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(panel, 1, wxEXPAND);
    SetSizerAndFit(outer);
    const wxSize minimum(600, 340);
    SetMinSize(minimum);
    wxSize size = GetSize();
    // Raises each dimension separately: a fitted size of 520 by 400 becomes 600 by 400, and a
    // larger window keeps its size.
    size.IncTo(minimum);
    SetSize(size);
    open_button->SetDefault();

    idlist->SetFocus();
    // Once more when the modal loop runs: showing the dialog moves the focus.
    gui::safe_focus(idlist);
}

// Tries the selection, then the control's current row, then the last row remembered. The
// constructor sets _focused_row whenever there are items and nothing resets it, so the answer is
// empty only for an empty list.
std::optional<int> ListDialog::get_value() const {
    int row = idlist->GetSelectedRow();
    if (row != wxNOT_FOUND) return row;
    row = idlist->ItemToRow(gui::current_or_selected(idlist));
    if (row != wxNOT_FOUND) return row;
    return _focused_row;
}

void ListDialog::_accept() {
    // The same question menu asks after the dialog closes, so wxID_OK goes with a row to return.
    if (!get_value()) {
        message_box(this, "Select an item first.", "Nothing selected", wxOK | wxICON_INFORMATION);
        return;
    }
    EndModal(wxID_OK);
}

std::optional<int> menu(wxWindow* parent, const std::string& title, const std::vector<std::string>& items,
                        const std::optional<std::string>& value) {
    ListDialog dialog(parent, title, items, value);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    // Read while the dialog still exists, because the answer comes from its list control; both are
    // destroyed on return.
    return dialog.get_value();
}

}  // namespace quill
