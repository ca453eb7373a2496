#pragma once
// The chooser of one hit of a project search. It hands back the chosen
// hit's data untouched and changes nothing itself.
#include <optional>
#include <vector>

#include <wx/dialog.h>
#include <wx/listbox.h>

#include "creator_ui/tads/item_data.h"

namespace quill::creator_ui::tads {

class TadsSearchDialog : public wxDialog {
public:
    // results are copied and listed by label in the given order, the first
    // one selected.
    TadsSearchDialog(wxWindow* parent, const std::vector<TadsSearchResult>& results);

    // The data of the selected hit, nothing when none is selected (or there
    // are no hits). Enter or a double click on a hit ends the dialog as OK.
    std::optional<TadsItemData> selected_data() const;

    wxListBox* results = nullptr;

private:
    std::vector<TadsSearchResult> _results;
};

}  // namespace quill::creator_ui::tads
