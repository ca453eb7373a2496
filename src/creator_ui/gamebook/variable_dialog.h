#pragma once
// The variable details dialog: the name, kind, starting value, visibility and
// limits of one story variable, read into a new record by value(). Its OK
// builds that record first and keeps the dialog open over a refusal; an
// opener with further tests (a taken name) binds them through check_on_ok
// after construction. The variable it is given is only read. GUI thread
// only; the opener shows it modally, reads value() after wxID_OK and destroys
// it.
#include <optional>
#include <string>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "creator_ui/gamebook/dialog_logic.h"
#include "creator_ui/gamebook/model.h"

namespace quill::creator_ui::gamebook {

class VariableDialog : public wxDialog {
public:
    static constexpr const auto& TYPES = VARIABLE_TYPES;

    // Shows variable, or a new one when none is given. OK refuses under
    // "Could not edit variable" or "Could not add variable".
    explicit VariableDialog(wxWindow* parent, const std::optional<GamebookVariable>& variable = std::nullopt);

    // A new variable read afresh from the controls; throws ValueError.
    GamebookVariable value() const;

    // A label and an empty single-line field under it on parent, both named
    // name.
    static wxTextCtrl* _text(wxWindow* parent, wxSizer* layout, const std::string& name);
    // The typed number of the field called field ("minimum value"), or null
    // when blank; throws ValueError naming the field.
    static GamebookValue _number_optional(const std::string& raw, const std::string& field);

    wxTextCtrl* name = nullptr;
    wxChoice* kind = nullptr;
    wxTextCtrl* initial = nullptr;
    wxCheckBox* visible = nullptr;
    wxTextCtrl* minimum = nullptr;
    wxTextCtrl* maximum = nullptr;
};

}  // namespace quill::creator_ui::gamebook
