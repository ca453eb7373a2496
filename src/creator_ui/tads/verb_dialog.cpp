/*
 * Edits one custom verb. _refresh_target keeps the target choice and _target_items in step, row
 * for row, whenever the target kind changes, and values() turns the chosen row back into an
 * identifier. check(), handed to the frame's finish, first runs values() for its entry errors and
 * then asks before a verb replaces one of the game's own commands.
 */
#include "creator_ui/tads/verb_dialog.h"

#include <wx/choice.h>

#include "creator_ui/tads/dialog_tables.h"
#include "creator_ui/tads/dialogs_frame.h"
#include "creator_ui/tads/health.h"
#include "creator_ui/tads/source.h"
#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/message_box.h"
#include "gui/wx_text.h"
#include "util/text.h"

namespace quill::creator_ui::tads {
// _stored_command keeps the command as it was before editing, so that check() can tell a kept
// command from a new one.
TadsVerbDialog::TadsVerbDialog(wxWindow* parent, const TadsProject& project, const std::optional<TadsVerb>& verb)
    : wxDialog(parent, wxID_ANY, "Custom verb"), _project(project), _stored_command(verb ? verb->command : "") {
    const TadsVerb shown = verb.value_or(TadsVerb{});
    DialogFrame frame(this, "TADS custom verb", 5);
    name = frame.text_field("Verb name", shown.name);
    command = frame.text_field("Command word or phrase", shown.command);
    target_kind = frame.choice_field("Target", labels_of(TADS_TARGET_KINDS),
                                     code_position(TADS_TARGET_KINDS, shown.target_kind));
    target = frame.choice_field("Specific target", {}, wxNOT_FOUND);
    success = frame.text_field("Success text", shown.success_text);
    failure = frame.text_field("Failure text", shown.failure_text);
    _outcome = add_rule_outcome(frame, project, outcome_of(shown), {.effect_label = "Effect on boolean variable"});
    condition_variable = _outcome.condition_variable;
    condition_value = _outcome.condition_value;
    effect_variable = _outcome.effect_variable;
    effect_operation = _outcome.effect_operation;
    ending = _outcome.ending;
    // Fires only for the user's own choices; the preset kind sends no event, so the callback given
    // to finish fills the targets the first time.
    target_kind->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { _refresh_target(); });
    const std::string stored_target = verb ? verb->target_id : std::string();
    // stored_target is a local captured by reference, so finish must run this callback before the
    // constructor returns.
    frame.finish(name, [this] { check(); }, [this, &stored_target] {
        // Has to come before the stored target is selected, since it fills _target_items and
        // resets the selection to the first row.
        _refresh_target();
        // A stored target that is gone leaves the first one chosen.
        select_identifier(target, _target_items, stored_target);
    });
}

void TadsVerbDialog::_refresh_target() {
    // Positions follow the rows of TADS_TARGET_KINDS: 1 lists objects, 2 actors, and anything else
    // has no target. Reordering that table means changing these numbers.
    const int kind = target_kind->GetSelection();
    if (kind == 1)
        _target_items = identifier_name_pairs(_project.objects);
    else if (kind == 2)
        _target_items = identifier_name_pairs(_project.actors);
    else
        _target_items.clear();
    wxArrayString entries;
    for (const auto& [identifier, shown] : _target_items) entries.Add(wx_text(shown));
    target->Set(entries);
    target->Enable(!_target_items.empty());
    // Set leaves nothing selected.
    if (!_target_items.empty()) target->SetSelection(0);
}

void TadsVerbDialog::check() {
    const TadsVerb verb = values();
    const std::optional<std::string> replaced = library_command(verb.command);
    // No question for a command the library lacks, nor when the stored command already replaced
    // the same one, so editing only the texts of such a verb does not ask again.
    if (!replaced || (library_command(_stored_command) == replaced)) return;
    const int answer = message_box(this,
                                   "\"" + *replaced +
                                       "\" is already one of the game's own commands; this verb replaces it, and "
                                       "the player can no longer use the game's own. Replace it?",
                                   "Replace a game command", wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
    if (answer == wxYES) return;
    // The focus goes back to the command, the field to change after a no.
    gui::safe_focus(command);
    throw gui::KeptOpen();
}

TadsVerb TadsVerbDialog::values() const {
    const std::string stripped_name = stripped_text(name);
    const std::string typed = text::lower(stripped_text(command));
    if (stripped_name.empty()) throw EntryError("Enter a verb name.");
    if (typed.empty()) throw EntryError("Enter the command the player types.");
    // Only the straight quotes would end the command's string in the source.
    if (typed.find_first_of("\"'") != std::string::npos)
        throw EntryError("The command cannot contain quote characters.");
    // With no kind selected the verb counts as having no target, and target_id stays empty.
    const std::string kind(code_at(TADS_TARGET_KINDS, target_kind->GetSelection()).value_or("none"));
    std::string target_id;
    if (kind != "none") {
        if (_target_items.empty()) throw EntryError("There are no suitable targets for this verb.");
        const int chosen = target->GetSelection();
        // GetSelection gives wxNOT_FOUND, which is -1, when nothing is chosen; the sign is tested
        // before the cast to an unsigned index.
        if (chosen < 0 || static_cast<std::size_t>(chosen) >= _target_items.size())
            throw EntryError("Choose the target.");
        target_id = _target_items[static_cast<std::size_t>(chosen)].first;
    }
    // The identifier is only a proposal, not checked against other verbs: "hug tightly" gives
    // "hugTightly", and a name without ASCII letters or digits gives "verb".
    TadsVerb verb{
        .identifier = tads_identifier(stripped_name, "verb"),
        .name = stripped_name,
        .command = typed,
        .target_kind = kind,
        .target_id = target_id,
        .success_text = stripped_or(success, "Done."),
        .failure_text = stripped_or(failure, "You can't do that."),
    };
    set_outcome(verb, read_rule_outcome(_outcome, _project));
    return verb;
}

}  // namespace quill::creator_ui::tads
