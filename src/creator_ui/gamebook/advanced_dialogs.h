#pragma once
// The gamebook's condition and effect editors: modal dialogs that show every
// field of every kind at once and, asked for their result, build a new record
// from the chosen kind's fields alone. They change neither the project nor the
// record they are given. GUI thread only; the opener shows each modally,
// reads value_result() after wxID_OK and destroys it.
#include <optional>
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// OPERATORS and typed_value come with the editors.
#include "creator_ui/gamebook/dialog_logic.h"
#include "creator_ui/gamebook/model.h"

namespace quill::creator_ui::gamebook {

class ConditionDialog : public wxDialog {
public:
    static constexpr const auto& TYPES = CONDITION_TYPES;

    // Shows condition, or a new one when none is given; the project's
    // variables, items and passages are offered in their stored order.
    ConditionDialog(wxWindow* parent, const GamebookProject& project,
                    const std::optional<GamebookCondition>& condition = std::nullopt);

    // A new condition from the controls; throws ValueError naming what the
    // chosen kind lacks.
    GamebookCondition value_result() const;
    // Enables the fields the chosen kind reads and disables the rest, so
    // that Tab passes over what would not be used; clears nothing. Given the
    // event of a new kind chosen for a new condition whose comparison the
    // author has not chosen, it also sets the comparison that kind starts
    // with: "greater than or equal" for a dice roll (a roll of at least the
    // target), "equals" for the others.
    void _kind_changed(wxCommandEvent* event = nullptr);

    // A label on parent whose accessible name is its text.
    static wxStaticText* _label(wxWindow* parent, const std::string& text);

    const GamebookProject& project;
    wxChoice* kind = nullptr;
    wxChoice* variable = nullptr;
    wxChoice* operator_ = nullptr;
    wxTextCtrl* value = nullptr;
    wxChoice* item = nullptr;
    wxChoice* passage = nullptr;
    wxTextCtrl* dice = nullptr;
    wxTextCtrl* dice_target = nullptr;

private:
    bool _new = true;
    bool _comparison_chosen = false;
};

class EffectDialog : public wxDialog {
public:
    static constexpr const auto& TYPES = EFFECT_TYPES;
    static constexpr const auto& OPS = EFFECT_OPS;

    // Shows effect, or a new one when none is given. The project is read
    // only here: the names offered are kept with the dialog.
    EffectDialog(wxWindow* parent, const GamebookProject& project,
                 const std::optional<GamebookEffect>& effect = std::nullopt);

    // A new effect from the controls; throws ValueError naming what the
    // chosen kind lacks.
    GamebookEffect value_result() const;
    // As the condition dialog's.
    void _kind_changed(wxCommandEvent* event = nullptr);

    static wxStaticText* _label(wxWindow* parent, const std::string& text);

    wxChoice* kind = nullptr;
    wxChoice* variable = nullptr;
    wxChoice* operation = nullptr;
    wxTextCtrl* value = nullptr;
    wxChoice* item = nullptr;

private:
    std::vector<std::string> _variables;
    std::vector<std::string> _items;
};

}  // namespace quill::creator_ui::gamebook
