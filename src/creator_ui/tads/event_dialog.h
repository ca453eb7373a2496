#pragma once
// The timed event editor: an event's name, the turns before it happens, its
// message and an optional effect on one boolean variable, for adding and
// editing.
#include <optional>
#include <vector>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "creator_ui/tads/model.h"

namespace quill::creator_ui::tads {

class TadsEventDialog : public wxDialog {
public:
    // variables is copied; the variable choice lists "No variable effect"
    // and then the variables by name. Without an event the dialog opens on
    // an empty name, 1 turn, an empty message, no variable and "Do nothing";
    // an event's turns below 1 open as 1, an unknown variable as none and an
    // unknown operation as "Do nothing".
    TadsEventDialog(wxWindow* parent, const std::vector<TadsVariable>& variables,
                    const std::optional<TadsEvent>& event = std::nullopt);

    // The event the fields describe, with the identifier proposed from its
    // name and the count as typed; always once only. EntryError for an
    // empty name. Reads the controls only.
    TadsEvent values() const;

    wxTextCtrl* name = nullptr;
    wxSpinCtrl* turns = nullptr;
    wxTextCtrl* message = nullptr;
    wxChoice* variable = nullptr;
    wxChoice* operation = nullptr;

private:
    std::vector<TadsVariable> _variables;
};

}  // namespace quill::creator_ui::tads
