#pragma once
// A native message box that a screen reader announces by its caption: the
// toolkit's own names it only by its kind ("Information", "Error").
#include <functional>
#include <string>

class wxWindow;

namespace quill {

// Speaks every box, a question as well as one that tells something, as it
// opens, where nothing else would read it out. The player's main window sets
// it for every box shown while no screen reader runs, the creators' too and
// those shown while a game plays, all but the end of a game, which speaks its
// box itself; empty by default. GUI thread only.
using MessageBoxSpeaker = std::function<void(const std::string& caption, const std::string& text)>;
void set_message_box_speaker(MessageBoxSpeaker speaker);

// wxMessageBox's styles and answers (wxOK, wxYES_NO with an icon; wxYES, wxNO, wxOK).
// The box is named name, or its caption when name is empty.
int message_box(wxWindow* parent, const std::string& text, const std::string& caption, long style,
                const std::string& name = "");

}  // namespace quill
