/*
 * Keeps a window's lists of conditions and effects and the list boxes that show them in step. The
 * commands for both kinds run through three shared templates: add_entry and edit_entry open an
 * editor dialog, take its record and store it, and delete_entry removes the selected one. Each
 * change is made to the vector first and then shown by _refresh_logic(), so a row's index is also
 * its index in the vector.
 */
#include "creator_ui/gamebook/logic_lists.h"

#include <optional>

#include <wx/msgdlg.h>
#include <wx/weakref.h>

#include "creator_ui/gamebook/advanced_dialogs.h"
#include "creator_ui/gamebook/choice_dialog_parts.h"
#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/message_box.h"
#include "gui/wx_text.h"
#include "util/errors.h"

namespace quill::creator_ui::gamebook {
namespace {

constexpr int REFOCUS_DELAY_MS = 80;

using parts::selected_row;

}  // namespace

// The lists arrive by value and are moved in, so edits here do not touch the caller's own vectors.
LogicListHost::LogicListHost(wxWindow* window, const GamebookProject& project_,
                             std::vector<GamebookCondition> conditions_, std::vector<GamebookEffect> effects_)
    : project(project_), conditions(std::move(conditions_)), effects(std::move(effects_)), _window(window) {}

// A list box that is still null is skipped. Set() replaces the rows and drops the selection, so
// add and edit select their row again afterwards.
void LogicListHost::_refresh_logic() {
    if (condition_list) {
        wxArrayString rows;
        for (const GamebookCondition& c : conditions) rows.Add(wx_text(_condition_text(c)));
        condition_list->Set(rows);
    }
    if (effect_list) {
        wxArrayString rows;
        for (const GamebookEffect& e : effects) rows.Add(wx_text(_effect_text(e)));
        effect_list->Set(rows);
    }
}

void LogicListHost::_edit_rows_on_enter() {
    // Looked up by id, so the OK button must exist by the time this is called, as must both list
    // boxes.
    wxWindow* ok = _window->FindWindow(wxID_OK);
    // Told as rows not acted on, so that the press of OK that follows the
    // row's Enter is dropped, also after an edit.
    gui::bind_row_activation(condition_list, ok, [this] {
        edit_condition();
        return false;
    });
    gui::bind_row_activation(effect_list, ok, [this] {
        edit_effect();
        return false;
    });
}

// Record is deduced from the list; Editor has to be named by the caller. The Editor's
// value_result() must give a Record or throw ValueError.
template <class Editor, class Record>
void LogicListHost::add_entry(std::vector<Record>& list, wxListBox* box, const char* caption) {
    // A dialog left without a change gives the focus back to what opened it.
    const wxWeakRef<wxWindow> opener(wxWindow::FindFocus());
    bool changed = false;
    {
        Editor editor(_window, project);
        gui::check_on_ok(&editor, caption, [&editor] { (void)editor.value_result(); });
        if (editor.ShowModal() == wxID_OK) {
            // Filled only if value_result() returns, so a refusal leaves the list, the rows and
            // the selection untouched.
            std::optional<Record> record;
            try {
                record = editor.value_result();
            } catch (const ValueError& refused) {
                message_box(_window, refused.what(), caption, wxOK | wxICON_ERROR);
            }
            if (record) {
                list.push_back(std::move(*record));
                _refresh_logic();
                // The focus comes back to the row just added, not the first.
                box->SetSelection(static_cast<int>(list.size()) - 1);
                changed = true;
            }
        }
    }
    // The weak reference turns null if the opener was destroyed meanwhile; the list box takes the
    // focus then, as it does after a change.
    gui::safe_focus(changed || !opener ? box : opener.get(), REFOCUS_DELAY_MS);
}

// Works like add_entry, but the editor starts from the selected record and the result replaces it
// in place, so the order of the list is kept. Without a selected row nothing opens.
template <class Editor, class Record>
void LogicListHost::edit_entry(std::vector<Record>& list, wxListBox* box, const char* caption) {
    const std::optional<std::size_t> row = selected_row(box, list.size());
    if (!row) return;
    const wxWeakRef<wxWindow> opener(wxWindow::FindFocus());
    bool changed = false;
    {
        Editor editor(_window, project, list[*row]);
        gui::check_on_ok(&editor, caption, [&editor] { (void)editor.value_result(); });
        if (editor.ShowModal() == wxID_OK) {
            std::optional<Record> record;
            try {
                record = editor.value_result();
            } catch (const ValueError& refused) {
                message_box(_window, refused.what(), caption, wxOK | wxICON_ERROR);
            }
            if (record) {
                list[*row] = std::move(*record);
                _refresh_logic();
                box->SetSelection(static_cast<int>(*row));
                changed = true;
            }
        }
    }
    gui::safe_focus(changed || !opener ? box : opener.get(), REFOCUS_DELAY_MS);
}

// Removes the row without asking. No row is selected afterwards, so a second call does nothing
// until the user picks one.
template <class Record>
void LogicListHost::delete_entry(std::vector<Record>& list, wxListBox* box) {
    const std::optional<std::size_t> row = selected_row(box, list.size());
    if (!row) return;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(*row));
    _refresh_logic();
}

void LogicListHost::add_condition(wxCommandEvent*) {
    add_entry<ConditionDialog>(conditions, condition_list, "Could not add condition");
}

void LogicListHost::edit_condition(wxCommandEvent*) {
    edit_entry<ConditionDialog>(conditions, condition_list, "Could not edit condition");
}

void LogicListHost::delete_condition(wxCommandEvent*) { delete_entry(conditions, condition_list); }

void LogicListHost::add_effect(wxCommandEvent*) {
    add_entry<EffectDialog>(effects, effect_list, "Could not add effect");
}

void LogicListHost::edit_effect(wxCommandEvent*) {
    edit_entry<EffectDialog>(effects, effect_list, "Could not edit effect");
}

void LogicListHost::delete_effect(wxCommandEvent*) { delete_entry(effects, effect_list); }

}  // namespace quill::creator_ui::gamebook
