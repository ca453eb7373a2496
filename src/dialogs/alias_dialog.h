#pragma once
// The command aliases window. It works on its own copy of the alias table,
// so that Cancel discards everything; the caller takes `aliases` after OK.
// Keys typed here are stored trimmed and case-folded; keys that came from the
// settings file are shown and removed exactly as stored.
#include <wx/dialog.h>

#include "services/settings.h"

class wxCommandEvent;
class wxDataViewListCtrl;

namespace quill {

class AliasDialog : public wxDialog {
public:
    // Copies `aliases`; the table passed in is never changed.
    AliasDialog(wxWindow* parent, const AliasMap& aliases);

    // Rebuilds the list from `aliases`, in the keys' character-code order.
    void refresh();

    // "Add or edit": asks for a key, then for its commands (pre-filled when
    // the key exists); a cancelled or blank answer changes nothing.
    void on_add(wxCommandEvent& event);
    // "Remove": removes the selected row's alias; nothing when none is selected.
    void on_remove(wxCommandEvent& event);

    AliasMap aliases;
    wxDataViewListCtrl* list = nullptr;
};

}  // namespace quill
