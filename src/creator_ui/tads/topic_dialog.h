#pragma once
// The conversation topic editor: the character who answers, whether the
// player asks or tells about the topic, the topic words and the response,
// for adding and editing.
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "creator_ui/tads/model.h"

namespace quill::creator_ui::tads {

class TadsTopicDialog : public wxDialog {
public:
    // actors is copied; the character choice lists it by name and indexes
    // into the copy. actor_id presets the character by identifier
    // (unmatched: the first); a topic_kind other than "ask" opens as "tell".
    TadsTopicDialog(wxWindow* parent, const std::vector<TadsActor>& actors, const std::string& actor_id = "",
                    const std::string& keywords = "", const std::string& response = "",
                    const std::string& topic_kind = "ask");

    // The topic the fields describe, its identifier proposed from the
    // character's name, the kind and the first topic word. EntryError for
    // no characters, then empty topic words, then an empty response.
    TadsTopic values() const;

    wxChoice* actor = nullptr;
    wxChoice* kind = nullptr;
    wxTextCtrl* keywords = nullptr;
    wxTextCtrl* response = nullptr;

private:
    std::vector<TadsActor> _actors;
};

}  // namespace quill::creator_ui::tads
