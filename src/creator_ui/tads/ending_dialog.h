#pragma once
// The win or loss condition editor: an ending's name, type, trigger, the
// trigger's target and the message that ends the game. Opens empty for a
// new ending, or on a stored ending's fields for editing it.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "creator_ui/tads/model.h"

namespace quill::creator_ui::tads {

class TadsEndingDialog : public wxDialog {
public:
    // project is read, never changed, and must outlive the dialog.
    TadsEndingDialog(wxWindow* parent, const TadsProject& project,
                     const std::optional<TadsEnding>& ending = std::nullopt);

    // The ending the fields describe, with the identifier proposed from its
    // name; EntryError for an empty name or message, a trigger with nothing
    // to offer, or no target chosen. The check box's state is returned for
    // every trigger.
    TadsEnding values() const;

    // Refills the targets for the chosen trigger and selects the first;
    // shows the check box only for the variable trigger. The dialog keeps
    // its size, which was fitted with the check box shown.
    void _refresh_targets();

    wxTextCtrl* name = nullptr;
    wxChoice* ending_type = nullptr;
    wxChoice* trigger = nullptr;
    wxChoice* target = nullptr;
    wxCheckBox* variable_value = nullptr;
    wxTextCtrl* message = nullptr;

private:
    const TadsProject& _project;
    // (identifier, name) behind each entry of target.
    std::vector<std::pair<std::string, std::string>> _targets;
};

}  // namespace quill::creator_ui::tads
