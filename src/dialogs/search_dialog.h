#pragma once
// Asking what to look for in the running game's transcript, and how. The
// dialog refuses nothing: the caller decides what an empty query means.
#include <wx/dialog.h>

#include "services/history.h"

class wxCheckBox;
class wxTextCtrl;

namespace quill {

class SearchDialog : public wxDialog {
public:
    // 620 by 420, every control named by its label, the focus in the query
    // field, where Enter accepts. Nothing is remembered from an earlier one.
    explicit SearchDialog(wxWindow* parent);

    // The controls' values now, the query trimmed at both ends.
    SearchOptions get_options() const;

    wxTextCtrl* query = nullptr;
    wxCheckBox* match_all = nullptr;
    wxCheckBox* case_sensitive = nullptr;
    wxCheckBox* commands = nullptr;
    wxCheckBox* output = nullptr;
};

}  // namespace quill
