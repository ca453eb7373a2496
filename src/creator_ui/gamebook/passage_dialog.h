#pragma once
// The passage details dialog: title, text, type, ending, the automatic
// destination and the passage's entry conditions and effects, which it edits
// in lists of its own. It changes neither the project nor the passage; the
// opener shows it modally, reads values() after wxID_OK and destroys it. OK
// reads the result first and, refused, shows why over the dialog and keeps
// it open as it was. An opener that refuses more (a title another passage
// has) gives its check to check_title; that check then runs in place of the
// dialog's own and should call values() too.
// GUI thread only.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "creator_ui/gamebook/dialog_logic.h"
#include "creator_ui/gamebook/logic_lists.h"
#include "creator_ui/gamebook/model.h"

namespace quill::creator_ui::gamebook {

class PassageDialog : public wxDialog, public LogicListHost {
public:
    static constexpr const auto& TYPES = PASSAGE_TYPES;
    static constexpr const auto& ENDING_TYPES = ENDINGS;

    // Adds a passage when none is given, else edits a copy of passage; every
    // passage of the project is offered as the automatic destination.
    PassageDialog(wxWindow* parent, const GamebookProject& project,
                  const std::optional<GamebookPassage>& passage = std::nullopt);

    // The passage as the controls hold it; throws ValueError "Enter a passage
    // title." or "Choose a destination for the automatic passage.".
    PassageValues values() const;

    // Binds the opener's further check to OK, under caption: a refusal that
    // names no field of its own (a title another passage has) sends the
    // focus to the title, the field it is about.
    void check_title(const std::string& caption, std::function<void()> check);

    // A label and a single-line field under it on parent, both named name.
    static wxTextCtrl* _text(wxWindow* parent, wxSizer* layout, const std::string& name,
                             const std::string& value = "");

    std::string _condition_text(const GamebookCondition& condition) const override;
    std::string _effect_text(const GamebookEffect& effect) const override;

    wxTextCtrl* title_field = nullptr;
    wxTextCtrl* text_field = nullptr;
    wxChoice* passage_type = nullptr;
    wxChoice* ending = nullptr;
    wxChoice* auto_target = nullptr;
    // A stored automatic destination no passage has; empty when there is none.
    std::string missing_target;
    static constexpr std::string_view MISSING_DESTINATION =
        "The automatic destination is missing. Choose a passage; until then it stays missing.";
};

}  // namespace quill::creator_ui::gamebook
