#include "creator_ui/tads/search_dialog.h"

#include <wx/listbox.h>

#include "creator_ui/tads/dialogs_frame.h"

namespace quill::creator_ui::tads {

TadsSearchDialog::TadsSearchDialog(wxWindow* parent, const std::vector<TadsSearchResult>& hits)
    : wxDialog(parent, wxID_ANY, "Search TADS project") {
    DialogFrame frame(this, "Search TADS project");
    std::vector<std::string> labels;
    labels.reserve(hits.size());
    for (const TadsSearchResult& hit : hits) labels.push_back(hit.label);
    results = frame.list_field("Search results", labels, wxSize(620, 320));
    // Any position may be taken, so there is nothing for OK to refuse.
    // Enter on a hit (and a double click) opens it, as OK would.
    results->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
        if (selected_data()) EndModal(wxID_OK);
    });
    frame.finish(results, {}, [this, &hits] {
        _results = hits;
        if (!_results.empty()) results->SetSelection(0);
    });
}

std::optional<TadsItemData> TadsSearchDialog::selected_data() const {
    const int selection = results->GetSelection();
    if (selection == wxNOT_FOUND || selection < 0 || static_cast<std::size_t>(selection) >= _results.size())
        return std::nullopt;
    return _results[static_cast<std::size_t>(selection)].data;
}

}  // namespace quill::creator_ui::tads
