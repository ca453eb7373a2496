#pragma once
// The starter-story form: on four notebook pages a title and author, a
// genre, a starting world (one of the story templates), starter items, three
// optional features and a player goal, answered as one StoryWizardOptions.
// It only collects answers: it binds no events, checks nothing and trims
// nothing; generate_story tests the answer. GUI thread only.
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "creator_ui/inform/story_templates.h"

namespace quill::creator_ui::dialogs {

// The fixed label lists, in the order the form offers them.
extern const std::vector<std::string> STORY_GENRES;
extern const std::vector<std::string> STARTER_ITEMS;
extern const std::vector<std::string> STORY_GOALS;

class StoryWizardDialog : public wxDialog {
public:
    // title and author are the starting texts of the first two fields; the
    // "Story title" field has the focus once the form is shown.
    StoryWizardDialog(wxWindow* parent, const std::string& title = "", const std::string& author = "");
    ~StoryWizardDialog() override;

    // The controls as they stand, texts untrimmed, ticked items in list
    // order; room_names left empty, so each template room keeps its name.
    StoryWizardOptions values() const;

    wxNotebook* book = nullptr;
    wxPanel* details = nullptr;
    wxPanel* world = nullptr;
    wxPanel* extras = nullptr;
    wxPanel* goal_page = nullptr;
    wxTextCtrl* title = nullptr;
    wxTextCtrl* author = nullptr;
    wxChoice* genre = nullptr;
    wxChoice* template_name = nullptr;
    wxCheckListBox* items = nullptr;
    wxCheckBox* score = nullptr;
    wxCheckBox* help = nullptr;
    wxCheckBox* about = nullptr;
    wxChoice* goal = nullptr;
    wxTextCtrl* goal_target = nullptr;
    wxTextCtrl* winning = nullptr;

private:
    static wxBoxSizer* _ensure(wxPanel* panel);
    wxTextCtrl* _text(wxPanel* panel, const std::string& label, const std::string& value = "");
    wxChoice* _choice(wxPanel* panel, const std::string& label, const std::vector<std::string>& choices);
    void _finish_page(wxPanel* panel);
};

}  // namespace quill::creator_ui::dialogs
