#pragma once
// The choice details dialog: the text of one choice, where it leads (one
// passage, back to the previous passage, or a weighted random draw edited in
// the random destination editor), its conditions and effects, whether it can
// be used once only and what replaces it then. It changes neither the
// project nor the choice it is given; the opener shows it modally, reads
// value() after wxID_OK and destroys it. OK reads the result first and,
// refused, shows why over the dialog and keeps it open as it was.
// GUI thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "creator_ui/gamebook/dialog_logic.h"
#include "creator_ui/gamebook/logic_lists.h"
#include "creator_ui/gamebook/model.h"

namespace quill::creator_ui::gamebook {

class ChoiceDialog : public wxDialog, public LogicListHost {
public:
    static constexpr const auto& MODES = CHOICE_MODES;
    // Shown, and heard with the destination list, while a stored destination
    // names no passage of the project.
    static constexpr std::string_view MISSING_DESTINATION =
        "The destination passage is missing. Choose a passage; until then it stays missing.";

    // Adds a choice when none is given, else shows the given one; every
    // passage of the project is offered as a destination.
    ChoiceDialog(wxWindow* parent, const GamebookProject& project,
                 const std::optional<GamebookChoice>& choice = std::nullopt);

    // A new choice, with a fresh id, as the controls and lists hold it;
    // throws ValueError "Enter choice text.", "Choose a single destination
    // passage." or the random destinations' rule.
    GamebookChoice value() const;

    // Opens the random destination editor over the dialog; its OK replaces
    // the dialog's outcomes. The focus returns to the choice text after.
    void edit_random(wxCommandEvent* event = nullptr);
    // Enables the controls of the chosen destination mode; switching clears
    // nothing.
    void _route_changed(wxCommandEvent* event = nullptr);

    // A label and a single-line field under it on parent, both named name.
    static wxTextCtrl* _text(wxWindow* parent, wxSizer* layout, const std::string& name,
                             const std::string& value = "");

    std::string _condition_text(const GamebookCondition& condition) const override;
    std::string _effect_text(const GamebookEffect& effect) const override;

    std::vector<RandomOutcome> random_outcomes;
    wxTextCtrl* text = nullptr;
    wxChoice* route_mode = nullptr;
    // The project's own passages: entry N of target is passage N.
    const std::vector<GamebookPassage>& targets;
    wxChoice* target = nullptr;
    // The stored destination no passage has; empty when there is none.
    std::string missing_target;
    wxStaticText* missing_note = nullptr;
    wxButton* random_button = nullptr;
    wxCheckBox* once = nullptr;
    wxTextCtrl* replacement_text = nullptr;
    wxChoice* replacement_target = nullptr;
};

}  // namespace quill::creator_ui::gamebook
