#pragma once
// The give-item editor: a rule for the player giving one object to one
// character, the two texts shown and the rule outcome block. Opens on the
// defaults for a new rule, or on a stored rule's fields for editing it.
#include <optional>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "creator_ui/tads/model.h"
#include "creator_ui/tads/rule_frame.h"

namespace quill::creator_ui::tads {

class TadsGiveRuleDialog : public wxDialog {
public:
    // project is read, never changed, and must outlive the dialog. Entry n
    // of item and actor is record n of the project's objects and actors.
    TadsGiveRuleDialog(wxWindow* parent, const TadsProject& project,
                       const std::optional<TadsGiveRule>& rule = std::nullopt);

    // The rule the fields describe, with the identifier proposed from its
    // name; EntryError when the project has no object or no character (told
    // before an empty name), or for an empty name.
    TadsGiveRule values() const;

    wxTextCtrl* name = nullptr;
    wxChoice* item = nullptr;
    wxChoice* actor = nullptr;
    wxTextCtrl* success = nullptr;
    wxTextCtrl* failure = nullptr;
    wxChoice* condition_variable = nullptr;
    wxCheckBox* condition_value = nullptr;
    wxChoice* effect_variable = nullptr;
    wxChoice* effect_operation = nullptr;
    wxChoice* ending = nullptr;

private:
    const TadsProject& _project;
    RuleOutcomeControls _outcome;
};

}  // namespace quill::creator_ui::tads
