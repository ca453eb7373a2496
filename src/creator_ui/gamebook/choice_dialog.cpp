/*
 * Lays out the editor for one choice and keeps working copies of what its nested editors change.
 * choice_form supplies the starting texts and list positions; the conditions and effects live in
 * the LogicListHost base, the random outcomes in the dialog itself. The destination type decides
 * whether the single destination or the random editor's button is enabled. Pressing OK builds the
 * result through value() as a trial, and the opener calls value() again for the choice it keeps.
 */
#include "creator_ui/gamebook/choice_dialog.h"

#include <functional>
#include <initializer_list>
#include <utility>

#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include "creator_ui/gamebook/choice_dialog_parts.h"
#include "creator_ui/gamebook/random_destination_dialog.h"
#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/labelled_controls.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::gamebook {
// Uses one string for the visible label and the accessible name, and adds two entries to the
// sizer, the label and then the field.
wxTextCtrl* ChoiceDialog::_text(wxWindow* parent, wxSizer* layout, const std::string& name,
                                const std::string& value) {
    layout->Add(gui::named_label(parent, name, name), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    auto* field = new wxTextCtrl(parent, wxID_ANY, wx_text(value));
    platform::set_accessible_name(field, name);
    layout->Add(field, 0, wxEXPAND | wxALL, 8);
    return field;
}

// The wxDialog base is built first because LogicListHost is given this dialog as a window. The
// outcomes are copied, so cancelling discards edits to them, while targets refers to the project's
// own passages, which must outlive the dialog and not be reordered while it is open.
ChoiceDialog::ChoiceDialog(wxWindow* parent, const GamebookProject& project_,
                           const std::optional<GamebookChoice>& choice)
    : wxDialog(parent, wxID_ANY, "Choice details", wxDefaultPosition, wxSize(780, 790)),
      LogicListHost(this, project_, choice ? choice->conditions : std::vector<GamebookCondition>{},
                    choice ? choice->effects : std::vector<GamebookEffect>{}),
      random_outcomes(choice ? choice->random_outcomes : std::vector<RandomOutcome>{}),
      targets(project_.passages) {
    platform::set_accessible_name(this, "Choice details");
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Choice details");
    auto* layout = new wxBoxSizer(wxVERTICAL);
    const ChoiceForm form = choice_form(project, choice ? &*choice : nullptr);

    text = _text(panel, layout, "Choice text", form.text);

    layout->Add(gui::named_label(panel, "Choice destination type", "Choice destination type"), 0,
                wxLEFT | wxRIGHT | wxTOP, 8);
    // Entry order matters, as _route_changed reads the position: 0 is the single destination and 2
    // the random draw.
    wxArrayString modes;
    for (std::string_view mode : MODES) modes.Add(wx_text(mode));
    route_mode = parts::named_choice(panel, "Choice destination type", modes, form.mode);
    layout->Add(route_mode, 0, wxEXPAND | wxALL, 8);

    wxStaticText* target_label = gui::named_label(panel, "Single destination passage", "Single destination passage");
    layout->Add(target_label, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    wxArrayString titles;
    for (const GamebookPassage& p : targets) titles.Add(wx_text(p.title));
    target = parts::named_choice(panel, "Single destination passage", titles, form.target);
    layout->Add(target, 0, wxEXPAND | wxALL, 8);
    // Kept as its own field because the list cannot show a passage that does not exist; value()
    // hands it on with the selection, so the stored destination is not silently lost.
    missing_target = form.missing_target;
    if (!missing_target.empty()) {
        // Heard with the list itself, which shows no entry until one is picked.
        // A screen reader reads the list by its labels, not its name: the note
        // is one of them until a passage is picked.
        missing_note = gui::named_label(panel, MISSING_DESTINATION);
        platform::names_no_control(missing_note);
        // Places the note between the label and its list. The list was added last, so with six
        // entries in the sizer it sits at 5; inserting at 6 - 1 = 5 puts the note there and moves
        // the list to 6. Adding anything between the list and this line would misplace the note.
        layout->Insert(layout->GetItemCount() - 1, missing_note, 0, wxLEFT | wxRIGHT | wxTOP, 8);
        platform::set_accessible_name(target, "Single destination passage, " + std::string(MISSING_DESTINATION));
        platform::set_labelled_by(target, std::vector<wxWindow*>{target_label, missing_note});
        // Once a passage is picked the list goes back to its plain name and label. missing_target
        // is not cleared here, so value() passes both it and the new selection, and choice_result
        // has to weigh them.
        target->Bind(wxEVT_CHOICE, [this, target_label](wxCommandEvent& event) {
            platform::set_accessible_name(target, "Single destination passage");
            platform::set_labelled_by(target, target_label);
            event.Skip();
        });
    }

    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    // The callbacks capture this dialog and run the list host's methods; the list itself is filled
    // later by _refresh_logic.
    condition_list = parts::list_with_buttons(
        panel, lists, "Choice conditions", "condition", [this](wxCommandEvent& e) { add_condition(&e); },
        [this](wxCommandEvent& e) { edit_condition(&e); }, [this](wxCommandEvent& e) { delete_condition(&e); });
    effect_list = parts::list_with_buttons(
        panel, lists, "Choice effects", "effect", [this](wxCommandEvent& e) { add_effect(&e); },
        [this](wxCommandEvent& e) { edit_effect(&e); }, [this](wxCommandEvent& e) { delete_effect(&e); });
    layout->Add(lists, 1, wxEXPAND | wxLEFT | wxRIGHT, 4);

    random_button = new wxButton(panel, wxID_ANY, "Edit random destinations");
    platform::set_accessible_name(random_button, "Edit random destinations");
    random_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { edit_random(&e); });
    layout->Add(random_button, 0, wxALL, 8);
    route_mode->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) { _route_changed(&e); });

    once = new wxCheckBox(panel, wxID_ANY, "This choice can be used only once");
    platform::set_accessible_name(once, "Choice can be used only once");
    once->SetValue(form.once);
    layout->Add(once, 0, wxALL, 8);

    replacement_text = _text(panel, layout, "Replacement choice text after use, optional", form.replacement_text);

    layout->Add(gui::named_label(panel, "Replacement destination, optional", "Replacement destination"), 0,
                wxLEFT | wxRIGHT | wxTOP, 8);
    // The first row stands for no replacement, so positions are one higher than in the destination
    // list: passage 2 is row 3. value() passes the row unshifted, and removing or moving this
    // first row would change what each stored selection means.
    wxArrayString replacements;
    replacements.Add("No replacement destination");
    for (const wxString& title : titles) replacements.Add(title);
    replacement_target = parts::named_choice(panel, "Replacement destination", replacements, form.replacement);
    layout->Add(replacement_target, 0, wxEXPAND | wxALL, 8);

    wxStaticText* help = gui::named_label(
        panel,
        "Conditions may use variables, inventory, visited passages, or dice. Effects may change several variables "
        "or give/remove several items. Random destination percentages should total 100; for example 60 and 40. The "
        "Choice text remains the button the reader sees; random destinations only decide where that visible choice "
        "leads.",
        "Choice logic help");
    layout->Add(help, 0, wxEXPAND | wxALL, 8);
    // Heard as the dialog arrives; not again on every return from a refusal
    // or a nested editor, before the field the focus is on.
    parts::help_heard_once(this, {{help, text}});

    // The note exists only when the stored destination is missing, so it is left out otherwise
    // rather than passed as a null pointer.
    if (missing_note)
        parts::finish_fixed_width(this, panel, layout, {help, missing_note});
    else
        parts::finish_fixed_width(this, panel, layout, {help});

    // Called from this constructor's body, when virtual calls already reach this class's
    // _condition_text and _effect_text; from the base's constructor they would not.
    _refresh_logic();
    _route_changed();
    // The check discards its result, as only the exception matters. The caption is settled now, so
    // the handler needs nothing of the choice argument, which may be gone when OK is pressed.
    gui::check_on_ok(this, choice ? "Could not edit choice" : "Could not add choice", [this] { (void)value(); });
    _edit_rows_on_enter();
    gui::safe_focus(text);
}

// The back-to-previous type, position 1, enables neither control, and so does no selection at all.
// What was picked or edited for another type stays and returns when the author switches back.
void ChoiceDialog::_route_changed(wxCommandEvent* event) {
    const int mode = route_mode->GetSelection();
    target->Enable(mode == 0);
    random_button->Enable(mode == 2);
    if (event) event->Skip();
}

void ChoiceDialog::edit_random(wxCommandEvent*) {
    // Back to the button that opened the editor in every case, also when
    // the editor fails, as every dialog gives the focus back to its opener.
    struct ReturnFocus {
        wxWindow* opener;
        ~ReturnFocus() { gui::safe_focus(opener, 80); }
    } return_focus{random_button};
    // Declared after return_focus and so destroyed before it: the editor window is gone by the
    // time the focus is sent back to the button.
    RandomOutcomeDialog editor(this, project, random_outcomes);
    // The editor works on what it was given and its outcomes are taken over only on OK; any other
    // way out leaves the earlier ones untouched.
    if (editor.ShowModal() == wxID_OK) random_outcomes = editor.outcomes;
}

// Leaves the dialog unchanged, so it can be called repeatedly: once by the OK check and again by
// the opener. Fields of the types not chosen are passed along too, and choice_result selects by
// mode.
GamebookChoice ChoiceDialog::value() const {
    return choice_result(project,
                         {.text = utf8_text(text->GetValue()),
                          .mode = route_mode->GetSelection(),
                          .target = target->GetSelection(),
                          .once = once->GetValue(),
                          .replacement_text = utf8_text(replacement_text->GetValue()),
                          .replacement = replacement_target->GetSelection(),
                          .missing_target = missing_target},
                         conditions, effects, random_outcomes);
}

// Supplies the row text for the condition list, with the host kind telling the shared formatter
// that the condition belongs to a choice.
std::string ChoiceDialog::_condition_text(const GamebookCondition& condition) const {
    return condition_row(project, condition, LogicHost::choice);
}

std::string ChoiceDialog::_effect_text(const GamebookEffect& effect) const {
    return effect_row(effect, LogicHost::choice);
}

}  // namespace quill::creator_ui::gamebook
