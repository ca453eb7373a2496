#pragma once
// The command aliases window. It works on its own copy of the alias table,
// so that Cancel discards everything; the caller takes `aliases` after OK.
// For now it lists the aliases; adding, editing and removing them come later.
#include <wx/dialog.h>

#include "services/settings.h"

class wxDataViewListCtrl;

namespace quill {

class AliasDialog : public wxDialog {
public:
    // Copies `aliases`; the table passed in is never changed.
    AliasDialog(wxWindow* parent, const AliasMap& aliases);

    // Rebuilds the list from `aliases`, in the keys' character-code order.
    void refresh();

    AliasMap aliases;
    wxDataViewListCtrl* list = nullptr;
};

}  // namespace quill
