#pragma once
// The interaction editor: a rule answering one of the standard player
// actions on a chosen object, character or door and, for the actions that
// take one, a second participant, with its texts and the rule outcome
// block. The participant rows follow the chosen action: their labels and
// entries change, and the second row shows only for actions that take one,
// the dialog fitting itself to what is shown.
#include <optional>
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "creator_ui/tads/dialog_tables.h"
#include "creator_ui/tads/model.h"
#include "creator_ui/tads/rule_frame.h"

namespace quill::creator_ui::tads {

class TadsInteractionDialog : public wxDialog {
public:
    // project is read, never changed, and must outlive the dialog. A
    // stored action not in the table opens as the first action.
    TadsInteractionDialog(wxWindow* parent, const TadsProject& project,
                          const std::optional<TadsInteraction>& interaction = std::nullopt);

    // The interaction the fields describe, with the identifier proposed
    // from its name; EntryError for an empty name, a missing participant,
    // or one record chosen as both participants.
    TadsInteraction values() const;

    // The code of the chosen action.
    std::string _action_type() const;
    std::vector<TadsParticipant> _primary_candidates(std::string_view action_type) const;
    std::vector<TadsParticipant> _target_candidates(std::string_view action_type) const;
    TadsParticipantLabels _labels_for(std::string_view action_type) const;
    // Rebuilds both participant rows for the chosen action, choosing the
    // candidates with these identifiers, else the first ones.
    void _refresh_participants(const std::string& primary_id = "", const std::string& target_id = "");
    // A new action starts both participant rows on their first candidates.
    void _action_changed(wxCommandEvent& event);

    wxTextCtrl* name = nullptr;
    wxChoice* action = nullptr;
    wxStaticText* primary_label = nullptr;
    wxChoice* primary = nullptr;
    wxStaticText* target_label = nullptr;
    wxChoice* target = nullptr;
    wxTextCtrl* success = nullptr;
    wxTextCtrl* failure = nullptr;
    wxChoice* cond = nullptr;
    wxCheckBox* cond_value = nullptr;
    wxChoice* effect = nullptr;
    wxChoice* operation = nullptr;
    wxChoice* ending = nullptr;

    std::vector<TadsParticipant> primary_items;
    std::vector<TadsParticipant> target_items;

private:
    const TadsProject& _project;
    RuleOutcomeControls _outcome;
};

}  // namespace quill::creator_ui::tads
