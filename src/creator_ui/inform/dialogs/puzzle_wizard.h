#pragma once
// The form that describes one puzzle: its kind, the thing it is about, the
// key, recipient or character it needs, a location, topic or container, an
// optional reward, the message said when it is solved and whether solving it
// continues, wins or loses the story. Every field stays editable whatever the
// kind, as the labels name all the roles a field plays; only the ending
// message waits for a win or a loss. It checks nothing and writes nothing;
// the add command hands its answer to the puzzle generator. GUI thread only.
#include <array>
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "creator_ui/inform/puzzles.h"

namespace quill::creator_ui::dialogs {

using PuzzleWizardValues = creator_ui::PuzzleAnswers;

class PuzzleWizardDialog : public wxDialog {
public:
    // The kinds in the order offered; each label, trimmed and case-folded,
    // is a kind the puzzle generator knows.
    static constexpr std::array<const char*, 7> TYPES = {"Locked door",    "Locked container", "Find object",
                                                         "Deliver object", "Switch device",    "Reveal object",
                                                         "Conversation reward"};

    // subjects feed the subject, location and reward lists, targets and then
    // people the target list, and the targets not already offered the
    // location list.
    PuzzleWizardDialog(wxWindow* parent, const std::vector<std::string>& subjects,
                       const std::vector<std::string>& targets, const std::vector<std::string>& people);

    // The chosen kind's label, the texts untrimmed, the outcome as
    // "continue", "win" or "lose"; the ending message also while disabled.
    PuzzleWizardValues values() const;

    // Asks for the ending message only for a win or a loss, keeping its text
    // either way; passes the event on.
    void _update_enabled(wxCommandEvent* event = nullptr);

    wxChoice* kind = nullptr;
    wxComboBox* subject = nullptr;
    wxComboBox* target = nullptr;
    wxComboBox* location = nullptr;
    wxComboBox* reward = nullptr;
    wxTextCtrl* message = nullptr;
    wxChoice* outcome = nullptr;  // Continue playing, Win the story, Lose the story
    wxTextCtrl* ending_message = nullptr;

private:
    static wxStaticText* _label(wxWindow* parent, wxBoxSizer* layout, const std::string& text);
    static wxChoice* _choice(wxWindow* parent, wxBoxSizer* layout, const std::string& name,
                             const std::vector<std::string>& values);
    static wxComboBox* _combo(wxWindow* parent, wxBoxSizer* layout, const std::string& name,
                              const std::vector<std::string>& values);
    static wxTextCtrl* _text(wxWindow* parent, wxBoxSizer* layout, const std::string& name, bool multiline = false);
};

}  // namespace quill::creator_ui::dialogs
