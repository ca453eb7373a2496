/*
 * Shows a conversation topic as a form and turns the form back into a TadsTopic through
 * topic_values. The constructor also passes values() to the frame's finish, where its result is
 * dropped and only its exceptions matter.
 */
#include "creator_ui/tads/topic_dialog.h"

#include <wx/choice.h>

#include "creator_ui/tads/dialogs_frame.h"
#include "creator_ui/tads/item_entries.h"
#include "gui/wx_text.h"

namespace quill::creator_ui::tads {

TadsTopicDialog::TadsTopicDialog(wxWindow* parent, const std::vector<TadsActor>& actors, const std::string& actor_id,
                                 const std::string& keywords_value, const std::string& response_value,
                                 const std::string& topic_kind)
    : wxDialog(parent, wxID_ANY, "Conversation topic"), _actors(actors) {
    DialogFrame frame(this, "TADS conversation topic");
    // Filled from the copy, not the parameter, so that a position in the choice is an index into
    // _actors.
    actor = frame.choice_field("Character", names_of(_actors),
                               selection_over(_actors, preset_position(_actors, actor_id)));
    // Depends on the order of TOPIC_KINDS: its first code selects position 0 and every other code
    // position 1.
    kind = frame.choice_field("Topic type", labels_of(TOPIC_KINDS), topic_kind == TOPIC_KINDS[0].first ? 0 : 1);
    keywords = frame.text_field("Topic words, for example treasure gold necklace", keywords_value, "Topic words");
    response = frame.multiline_field("Response", response_value, wxSize(540, 120), "Topic response");
    frame.finish(actor, [this] { values(); });
}

TadsTopic TadsTopicDialog::values() const {
    return topic_values(_actors, actor->GetSelection(), kind->GetSelection(), utf8_text(keywords->GetValue()),
                        utf8_text(response->GetValue()));
}

}  // namespace quill::creator_ui::tads
