#pragma once
// The story logic editor: one managed story event, its name, what triggers
// it, the room, object or character involved or a custom Inform heading, and
// its ordered conditions and consequences, each entered in a dialog of its
// own over this one. Collects answers only: the caller writes the event.
#include <optional>
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "creator_ui/inform/logic_blocks.h"
#include "gui/announcer.h"

namespace quill::creator_ui::dialogs {

class ManagedLogicDialog : public wxDialog {
public:
    // The name lists are kept as given; objects include the doors. rule is
    // the event being edited, nothing for a new one. quests are the story's
    // quests, which only the "Quest completion" template uses.
    ManagedLogicDialog(wxWindow* parent, const std::vector<std::string>& variables,
                       const std::vector<std::string>& rooms, const std::vector<std::string>& objects,
                       const std::vector<std::string>& people, const std::vector<std::string>& scenes,
                       const std::optional<ManagedLogicRule>& rule = std::nullopt,
                       const std::vector<std::string>& quests = {});

    // The event as the form holds it now, texts exactly as typed.
    ManagedLogicRule values() const;

    const std::vector<std::string> variables;
    const std::vector<std::string> rooms;
    const std::vector<std::string> objects;
    const std::vector<std::string> people;
    const std::vector<std::string> scenes;
    const std::vector<std::string> quests;
    std::vector<RuleCondition> conditions;
    std::vector<RuleAction> actions;

    wxChoice* template_choice = nullptr;  // the template chooser
    wxTextCtrl* name = nullptr;
    wxChoice* event = nullptr;
    wxComboBox* subject = nullptr;
    wxTextCtrl* custom = nullptr;
    wxListBox* condition_list = nullptr;
    wxListBox* action_list = nullptr;
    wxScrolledWindow* panel = nullptr;

    void _apply_template(wxCommandEvent& event);
    void _add_condition(wxCommandEvent& event);
    void _edit_condition(wxCommandEvent& event);
    void _remove_condition(wxCommandEvent& event);
    void _add_action(wxCommandEvent& event);
    void _edit_action(wxCommandEvent& event);
    void _remove_action(wxCommandEvent& event);
    void _up(wxCommandEvent& event);
    void _down(wxCommandEvent& event);

private:
    static void _label(wxWindow* parent, wxSizer* layout, const std::string& text);
    static wxTextCtrl* _text(wxWindow* parent, wxSizer* layout, const std::string& label);
    static wxChoice* _choice(wxWindow* parent, wxSizer* layout, const std::string& label,
                             const std::vector<std::string>& choices);
    static wxComboBox* _combo(wxWindow* parent, wxSizer* layout, const std::string& label,
                              const std::vector<std::string>& names);
    void _refresh();
    // _refresh, then row selected again without an event (NO_ROW: none).
    void _refresh_selecting(wxListBox* list, int row);
    // The condition dialog over this one for an add (row NO_ROW) or the edit
    // of row; its answer, or nothing when it ends otherwise than with OK.
    std::optional<RuleCondition> _ask_condition(int row);
    std::optional<RuleAction> _ask_action(int row);
    // Tells what an add put in the lists, as the nested dialog closes.
    gui::Announcer _announcer{this};
};

}  // namespace quill::creator_ui::dialogs
