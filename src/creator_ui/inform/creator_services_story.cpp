// The real dialogs behind the story commands of CreatorDialogs, and the
// project record's title and author for the core.
#include <wx/button.h>
#include <wx/dialog.h>

#include "creator_ui/inform/creator_services.h"
#include "creator_ui/inform/dialogs/character_wizard.h"
#include "creator_ui/inform/dialogs/conversation_wizard.h"
#include "creator_ui/inform/dialogs/event_browser_dialog.h"
#include "creator_ui/inform/dialogs/managed_logic_dialog.h"
#include "creator_ui/inform/dialogs/puzzle_wizard.h"
#include "creator_ui/inform/dialogs/quest_wizard.h"
#include "creator_ui/inform/dialogs/story_wizard.h"
#include "creator_ui/inform/dialogs/variable_wizard.h"
#include "creator_ui/inform/dialogs/verb_wizard.h"
#include "creator_ui/inform/main_window.h"

namespace quill::creator_ui {

std::optional<CharacterAnswers> WxCreatorDialogs::character(const std::vector<std::string>& room_names,
                                                            const AnswerCheck<CharacterAnswers>& check) {
    // Without initial answers this is the form for a new character; edit_character opens the same
    // dialog with answers and true.
    dialogs::CharacterWizardDialog dialog(_parent, room_names);
    return answer_of(dialog, check);
}

std::optional<ConversationAnswers> WxCreatorDialogs::conversation(const std::vector<std::string>& people_names,
                                                                  const AnswerCheck<ConversationAnswers>& check) {
    dialogs::ConversationWizardDialog dialog(_parent, people_names);
    return answer_of(dialog, check);
}

std::optional<VerbAnswers> WxCreatorDialogs::verb(const AnswerCheck<VerbAnswers>& check) {
    dialogs::VerbWizardDialog dialog(_parent);
    return answer_of(dialog, check);
}

std::optional<VariableAnswers> WxCreatorDialogs::variable(const AnswerCheck<VariableAnswers>& check) {
    dialogs::VariableWizardDialog dialog(_parent);
    return answer_of(dialog, check);
}

std::optional<ManagedLogicRule> WxCreatorDialogs::story_logic(const LogicContext& names,
                                                              const std::vector<std::string>& quests,
                                                              const std::optional<ManagedLogicRule>& rule,
                                                              const AnswerCheck<ManagedLogicRule>& check) {
    // The context is handed over as separate lists in the dialog's own order, and `quests` goes
    // last, after the rule, although this method takes it before. An empty `rule` is passed on as
    // it is.
    dialogs::ManagedLogicDialog dialog(_parent, names.variables, names.rooms, names.objects, names.people,
                                       names.scenes, rule, quests);
    return answer_of(dialog, check);
}

std::optional<ManagedQuest> WxCreatorDialogs::quest(const std::vector<std::string>& objects,
                                                    const AnswerCheck<ManagedQuest>& check) {
    dialogs::QuestWizardDialog dialog(_parent, objects);
    return answer_of(dialog, check);
}

std::optional<PuzzleAnswers> WxCreatorDialogs::puzzle(const std::vector<std::string>& subjects,
                                                      const std::vector<std::string>& targets,
                                                      const std::vector<std::string>& people,
                                                      const AnswerCheck<PuzzleAnswers>& check) {
    // All three lists have the same type, so the compiler would not notice if subjects, targets
    // and people changed places.
    dialogs::PuzzleWizardDialog dialog(_parent, subjects, targets, people);
    return answer_of(dialog, check);
}

std::optional<StoryWizardOptions> WxCreatorDialogs::story_wizard(const std::string& title,
                                                                 const std::string& author,
                                                                 const AnswerCheck<StoryWizardOptions>& check) {
    // Title and author are both plain strings: keep them in this order, as a swap would compile.
    dialogs::StoryWizardDialog dialog(_parent, title, author);
    return answer_of(dialog, check);
}

// Shows the browser once and returns what the user asked for: an action word and the selected row.
// Carrying it out is left to the caller. Any ending other than OK gives a default
// EventBrowserPass.
EventBrowserPass WxCreatorDialogs::event_browser(const std::vector<LogicBlockLocation>& blocks) {
    dialogs::EventBrowserDialog browser(_parent, blocks);
    // Made for this pass, like the browser: a later pass never sees it.
    dialogs::EventBrowserAction action = "close";
    // The handlers hold references to `browser` and `action`, which both live until this method
    // returns, while clicks arrive during ShowModal. `value` is captured by copy because it is a
    // parameter of this helper and is gone after each call; the literal it points to stays.
    const auto bind = [&browser, &action](wxButton* button, const char* value) {
        button->Bind(wxEVT_BUTTON, [&browser, &action, value](wxCommandEvent&) {
            action = value;
            // Ending with OK is what gets the action past the check after ShowModal.
            browser.EndModal(wxID_OK);
        });
    };
    // These words are the values the caller receives, so changing one here means changing it where
    // the pass is read.
    bind(browser.new_button, "new");
    bind(browser.edit_button, "edit");
    bind(browser.delete_button, "delete");
    // Enter (or a double click) on an event's row edits it.
    browser.list->Bind(wxEVT_LISTBOX_DCLICK, [&browser, &action](wxCommandEvent&) {
        // A double click that leaves no row selected is ignored, and the browser stays open.
        if (browser.selected_index() == wxNOT_FOUND) return;
        action = "edit";
        browser.EndModal(wxID_OK);
    });
    // The index returned below can be wxNOT_FOUND, for example after "new" in an empty list, so
    // the caller must test it before using it as a row.
    if (browser.ShowModal() != wxID_OK) return {};
    // Read while the browser still stands.
    return {action, browser.selected_index()};
}

std::string WindowCreatorShell::project_title() const {
    // No project and a project with an empty title both give an empty string; has_project tells
    // them apart.
    return _window.project ? _window.project->title : std::string();
}

std::string WindowCreatorShell::project_author() const {
    return _window.project ? _window.project->author : std::string();
}

void WindowCreatorShell::set_project_title_author(const std::string& title, const std::string& author) {
    // Without a project there is no record to write to, and the call does nothing.
    if (!_window.project) return;
    // Only the record in memory changes. Marking the project dirty and refreshing the window's
    // title are separate calls, set_dirty and _update_title.
    _window.project->title = title;
    _window.project->author = author;
}

}  // namespace quill::creator_ui
