/*
 * Lays out the fields of one timed event and passes their raw contents to event_values, which
 * makes the TadsEvent. The constructor presets each field from the given event or from a default
 * one, and values() reads the same controls back. The copied _variables must keep their order
 * between the two, as the effect variable is known only by its position in the choice.
 */
#include "creator_ui/tads/event_dialog.h"

#include <wx/spinctrl.h>

#include "creator_ui/tads/dialog_tables.h"
#include "creator_ui/tads/dialogs_frame.h"
#include "creator_ui/tads/item_entries.h"
#include "gui/wx_text.h"

namespace quill::creator_ui::tads {

TadsEventDialog::TadsEventDialog(wxWindow* parent, const std::vector<TadsVariable>& variables,
                                 const std::optional<TadsEvent>& event)
    : wxDialog(parent, wxID_ANY, "Timed event"), _variables(variables) {
    DialogFrame frame(this, "TADS timed event");
    const TadsEvent shown = event.value_or(TadsEvent{});
    name = frame.text_field("Event name", shown.name);
    turns = frame.spin_field("Turns before event", event_turns_preset(shown.turns), EVENT_TURNS_MINIMUM,
                             EVENT_TURNS_MAXIMUM);
    message = frame.multiline_field("Message", shown.message, wxSize(540, 100), "Event message");
    // This entry takes position 0, so variable n stands at n + 1: with two variables, the second
    // is entry 2. The selection goes to event_values with that shift still in it.
    std::vector<std::string> effects{"No variable effect"};
    for (const TadsVariable& flag : _variables) effects.push_back(flag.name);
    variable = frame.choice_field("Boolean variable effect", effects,
                                  preset_position_after_none(_variables, shown.effect_variable));
    operation = frame.effect_operation_choice(EVENT_OPERATION_FIELD, shown.effect_operation);
    frame.finish(name, [this] { values(); });
}

TadsEvent TadsEventDialog::values() const {
    // GTK's spin control is an entry; its value is read from what the entry
    // holds, digits not yet taken by the control included.
    return event_values(_variables, utf8_text(name->GetValue()), turns->GetValue(), utf8_text(message->GetValue()),
                        variable->GetSelection(), operation->GetSelection());
}

}  // namespace quill::creator_ui::tads
