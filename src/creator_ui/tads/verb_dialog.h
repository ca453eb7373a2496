#pragma once
// The custom verb editor: a verb's name, the command the player types, what
// it acts on, its two texts and the rule outcome block. Opens on the
// defaults for a new verb, or on a stored verb's fields for editing it.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "creator_ui/tads/model.h"
#include "creator_ui/tads/rule_frame.h"

namespace quill::creator_ui::tads {

class TadsVerbDialog : public wxDialog {
public:
    // project is read, never changed, and must outlive the dialog.
    TadsVerbDialog(wxWindow* parent, const TadsProject& project, const std::optional<TadsVerb>& verb = std::nullopt);

    // The verb the fields describe, with the identifier proposed from its
    // name and the command trimmed and in lower case; EntryError for an
    // empty name or command, a quote in the command, or a target kind with
    // nothing to offer or nothing chosen.
    TadsVerb values() const;
    // What OK checks: values(), then, for a command that is already one of
    // the game's own (look, take ...) and not the one the verb had, the
    // question whether this verb should replace it; No keeps the dialog
    // open (gui::KeptOpen) with the focus on the command.
    void check();

    // Refills the specific targets for the chosen kind, selects the first
    // and disables the choice when it is empty. Nothing is laid out again.
    void _refresh_target();

    wxTextCtrl* name = nullptr;
    wxTextCtrl* command = nullptr;
    wxChoice* target_kind = nullptr;
    wxChoice* target = nullptr;
    wxTextCtrl* success = nullptr;
    wxTextCtrl* failure = nullptr;
    wxChoice* condition_variable = nullptr;
    wxCheckBox* condition_value = nullptr;
    wxChoice* effect_variable = nullptr;
    wxChoice* effect_operation = nullptr;
    wxChoice* ending = nullptr;

private:
    const TadsProject& _project;
    // The command the verb had when the dialog opened; empty for a new one.
    std::string _stored_command;
    RuleOutcomeControls _outcome;
    // (identifier, name) behind each entry of target.
    std::vector<std::pair<std::string, std::string>> _target_items;
};

}  // namespace quill::creator_ui::tads
