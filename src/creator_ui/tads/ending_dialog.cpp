/*
 * Builds the form for one ending and turns its fields back into a TadsEnding. The trigger chosen
 * decides which of the project's lists fills the target choice, and _targets keeps the identifier
 * behind each entry, so the choice and _targets must be refilled together. values() reads the
 * controls and _targets and throws EntryError for what it refuses; the constructor hands it to the
 * frame with a second closure that fills the targets.
 */
#include "creator_ui/tads/ending_dialog.h"

#include <wx/choice.h>

#include "creator_ui/tads/dialog_tables.h"
#include "creator_ui/tads/dialogs_frame.h"
#include "creator_ui/tads/rule_frame.h"
#include "creator_ui/tads/source.h"
#include "gui/wx_text.h"

namespace quill::creator_ui::tads {

TadsEndingDialog::TadsEndingDialog(wxWindow* parent, const TadsProject& project,
                                   const std::optional<TadsEnding>& ending)
    : wxDialog(parent, wxID_ANY, "Win or loss condition"), _project(project) {
    DialogFrame frame(this, "TADS ending condition", 6);
    name = frame.text_field("Ending name", ending ? ending->name : "");
    ending_type = frame.choice_field("Ending type", labels_of(TADS_ENDING_TYPES),
                                     ending ? code_position(TADS_ENDING_TYPES, ending->ending_type) : 0);
    trigger = frame.choice_field("Trigger", labels_of(TADS_TRIGGER_KINDS),
                                 ending ? code_position(TADS_TRIGGER_KINDS, ending->trigger_kind) : 0);
    // Made without entries, since they depend on the trigger; _refresh_targets fills it from the
    // last closure given to finish and again at each change of trigger.
    target = frame.choice_field("Target", {}, wxNOT_FOUND);
    variable_value = frame.check_box("Variable must be true", ending ? ending->trigger_value : true);
    message = frame.multiline_field("Ending message", ending ? ending->message : "", wxSize(540, 110));
    trigger->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { _refresh_targets(); });
    // The closure below holds this local by reference, so finish must run it before the
    // constructor returns; kept for later, it would read a destroyed string.
    const std::string stored_target = ending ? ending->trigger_target : std::string();
    frame.finish(name, [this] { values(); }, [this, &stored_target] {
        _refresh_targets();
        // A stored target that is gone leaves the first one chosen.
        select_identifier(target, _targets, stored_target);
    });
}

void TadsEndingDialog::_refresh_targets() {
    // The positions follow the order of TADS_TRIGGER_KINDS: 0 rooms, 1 objects, 2 actors, and
    // anything else, no selection (-1) included, variables. Reordering that table means changing
    // these branches too.
    const int kind = trigger->GetSelection();
    if (kind == 0)
        _targets = identifier_name_pairs(_project.rooms);
    else if (kind == 1)
        _targets = identifier_name_pairs(_project.objects);
    else if (kind == 2)
        _targets = identifier_name_pairs(_project.actors);
    else
        _targets = identifier_name_pairs(_project.variables);
    wxArrayString entries;
    // Entry n must stay _targets[n]: only names are shown, two of which may be alike, and values()
    // finds the identifier by position alone.
    for (const auto& [identifier, shown] : _targets) entries.Add(wx_text(shown));
    target->Set(entries);
    // Set leaves nothing selected.
    if (!_targets.empty()) target->SetSelection(0);
    variable_value->Show(kind == 3);
    Layout();
}

TadsEnding TadsEndingDialog::values() const {
    const std::string stripped_name = stripped_text(name);
    const std::string stripped_message = stripped_text(message);
    if (stripped_name.empty()) throw EntryError("Enter an ending name.");
    if (stripped_message.empty()) throw EntryError("Enter an ending message.");
    // Asked before the selection, because an empty list has none: the user is told that nothing
    // exists to choose rather than to choose it.
    if (_targets.empty()) throw EntryError("There is nothing available for that trigger type.");
    const int chosen = target->GetSelection();
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= _targets.size()) throw EntryError("Choose a trigger target.");
    // An ending type other than entry 0 gives "loss". Without a readable trigger the kind falls
    // back to "variable", the same list the last branch of _refresh_targets offers, so kind and
    // target still agree.
    return TadsEnding{
        .identifier = tads_identifier(stripped_name, "ending"),
        .name = stripped_name,
        .ending_type = ending_type->GetSelection() == 0 ? "win" : "loss",
        .message = stripped_message,
        .trigger_kind = std::string(code_at(TADS_TRIGGER_KINDS, trigger->GetSelection()).value_or("variable")),
        .trigger_target = _targets[static_cast<std::size_t>(chosen)].first,
        .trigger_value = variable_value->GetValue(),
    };
}

}  // namespace quill::creator_ui::tads
