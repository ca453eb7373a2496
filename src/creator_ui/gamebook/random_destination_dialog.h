#pragma once
// The editor of one choice's random destinations: rows of a passage and a
// percentage, accepted only as at least one row totalling 100. It edits
// copies: the opener's list and records are never touched, and the opener
// takes outcomes after wxID_OK. GUI thread only; the opener shows it
// modally and destroys it.
#include <optional>
#include <vector>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "creator_ui/gamebook/model.h"

namespace quill::creator_ui::gamebook {

class RandomOutcomeDialog : public wxDialog {
public:
    // The destination list's name; while the selected row's passage is gone
    // the list shows none and its name adds the choice dialog's note.
    static constexpr std::string_view TARGET_NAME = "Destination passage for random outcome";

    // Every passage of the project is offered as a destination, by title.
    RandomOutcomeDialog(wxWindow* parent, const GamebookProject& project, const std::vector<RandomOutcome>& outcomes);

    // OK: refused in a box over the dialog, which stays open, unless there
    // is a row and the total is 100. Not passed on.
    void _accept(wxCommandEvent* event = nullptr);
    // Loads the row the user selected into the controls (no passage for a
    // row whose passage is gone); a selection made by the program sends no
    // event and so loads nothing.
    void _selected(wxCommandEvent* event = nullptr);
    // Appends the controls' row and selects it.
    void _add(wxCommandEvent* event = nullptr);
    // Replaces the selected row with the controls' row (also a double click).
    void _update(wxCommandEvent* event = nullptr);
    // Removes the selected row, asking nothing, and selects the one in its place.
    void _remove(wxCommandEvent* event = nullptr);
    // Rewrites the rows and the total line; no row is selected after it.
    void _refresh();
    // The row the controls show, or none without a destination chosen.
    std::optional<RandomOutcome> _current_outcome() const;

    const GamebookProject& project;
    std::vector<RandomOutcome> outcomes;
    wxListBox* list = nullptr;
    wxChoice* target = nullptr;
    wxSpinCtrl* weight = nullptr;
    wxStaticText* total = nullptr;
};

}  // namespace quill::creator_ui::gamebook
