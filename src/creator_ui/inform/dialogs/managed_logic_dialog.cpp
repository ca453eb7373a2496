/*
 * Edits one story rule with any number of conditions and ordered consequences. The vectors
 * conditions and actions hold the truth, and the two list boxes only show rows worded from them.
 * Each list button follows one path: read the selected row, check it, ask in a sub-dialog where
 * needed, change the vector through logic_editor, then refill the lists and select the resulting
 * row. The plain fields live in their controls alone, and values() joins both sources into a rule.
 * A template works on such a joined copy, which is written back only when it succeeds.
 */
#include "creator_ui/inform/dialogs/managed_logic_dialog.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "creator_ui/inform/dialogs/action_dialog.h"
#include "creator_ui/inform/dialogs/condition_dialog.h"
#include "creator_ui/inform/logic_editor.h"
#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/message_box.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"
#include "util/errors.h"

namespace quill::creator_ui::dialogs {

namespace {

using logic_editor::NO_ROW;

// Below this width or height (pixels) the dialog is not laid out.
constexpr int TOO_SMALL = 60;

// Set replaces every row and drops the selection, so callers that want a row selected must select
// it again afterwards.
void fill(wxListBox* list, const std::vector<std::string>& rows) {
    list->Set(wx_texts(rows));
}

// Pairs a button's label with the dialog method it runs, so that one helper can build both boxes
// from a short table.
struct ListButton {
    const char* label;
    void (ManagedLogicDialog::*handler)(wxCommandEvent&);
};

// A box of a list and its buttons in one row of equal widths, each named by
// its label and what it acts on; the list and the buttons are the box's own
// children. Returns the list.
wxListBox* list_box(ManagedLogicDialog* dialog, wxWindow* panel, wxSizer* layout, const std::string& label,
                    const std::string& box_name, const std::string& list_name, const std::string& acts_on,
                    std::initializer_list<ListButton> buttons) {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, panel, wx_text(label));
    wxStaticBox* frame = box->GetStaticBox();
    platform::set_accessible_name(frame, box_name);
    auto* list = new wxListBox(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
    platform::set_accessible_name(list, list_name);
    box->Add(list, 1, wxEXPAND | wxALL, 5);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (const ListButton& button : buttons) {
        auto* made = new wxButton(frame, wxID_ANY, button.label);
        // The visible labels repeat in both boxes, so the accessible name adds the object: "Add"
        // becomes "Add condition" in one and "Add consequence" in the other.
        platform::set_accessible_name(made, std::string(button.label) + " " + acts_on);
        // The dialog is the handler's object; it outlives the button, which is one of its
        // descendants.
        made->Bind(wxEVT_BUTTON, button.handler, dialog);
        row->Add(made, 1, wxALL, 3);
    }
    box->Add(row, 0, wxEXPAND);
    // Both boxes are added with proportion 1 and so share the spare height equally.
    layout->Add(box, 1, wxEXPAND | wxALL, 6);
    return list;
}

}  // namespace

// Keeps the name lists because they are needed after construction, by the templates and by the
// sub-dialogs. With a rule the form opens filled in; without one the fields and both lists start
// empty, and the choices stand on their first entry.
ManagedLogicDialog::ManagedLogicDialog(wxWindow* parent, const std::vector<std::string>& variables_,
                                       const std::vector<std::string>& rooms_,
                                       const std::vector<std::string>& objects_,
                                       const std::vector<std::string>& people_,
                                       const std::vector<std::string>& scenes_,
                                       const std::optional<ManagedLogicRule>& rule,
                                       const std::vector<std::string>& quests_)
    : wxDialog(parent, wxID_ANY, "Story logic editor", wxDefaultPosition, wxSize(850, 820)),
      variables(variables_),
      rooms(rooms_),
      objects(objects_),
      people(people_),
      scenes(scenes_),
      quests(quests_) {
    platform::set_accessible_name(this, "Story logic editor");
    // Copies, so edits in this dialog leave the caller's rule as it was; the caller gets the
    // result through values().
    if (rule) {
        conditions = rule->conditions;
        actions = rule->actions;
    }
    panel = new wxScrolledWindow(this);
    platform::set_accessible_name(panel, "Story logic details");
    // A horizontal rate of 0 turns sideways scrolling off; the vertical step is 12 pixels.
    panel->SetScrollRate(0, 12);
    auto* layout = new wxBoxSizer(wxVERTICAL);

    auto* template_row = new wxBoxSizer(wxHORIZONTAL);
    auto* template_label = new wxStaticText(panel, wxID_ANY, "Logic template");
    platform::set_accessible_name(template_label, "Logic template");
    template_row->Add(template_label, 0, wxALIGN_CENTER_VERTICAL | wxALL, 6);
    template_choice = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wx_texts(LOGIC_TEMPLATES));
    platform::set_accessible_name(template_choice, "Logic template");
    // Selecting a template changes nothing by itself, as only the Apply button has a handler. The
    // first entry can therefore be preselected without touching the form.
    template_choice->SetSelection(0);
    template_row->Add(template_choice, 1, wxEXPAND | wxALL, 6);
    auto* apply = new wxButton(panel, wxID_ANY, "Apply template");
    platform::set_accessible_name(apply, "Apply logic template");
    apply->Bind(wxEVT_BUTTON, &ManagedLogicDialog::_apply_template, this);
    template_row->Add(apply, 0, wxALL, 6);
    layout->Add(template_row, 0, wxEXPAND);

    name = _text(panel, layout, "Event name");
    event = _choice(panel, layout, "When this happens", EVENT_TYPES);
    subject = _combo(panel, layout, "Room, object, or character involved",
                     logic_editor::subject_names(rooms, objects, people));
    custom = _text(panel, layout, "Custom Inform event heading");

    // The button tables are built here, inside a member function, and list_box only passes the
    // method pointers on to Bind.
    condition_list = list_box(this, panel, layout, "Conditions", "Conditions", "Event conditions", "condition",
                              {{"Add", &ManagedLogicDialog::_add_condition},
                               {"Edit", &ManagedLogicDialog::_edit_condition},
                               {"Remove", &ManagedLogicDialog::_remove_condition}});
    action_list = list_box(this, panel, layout, "Consequences, in order", "Consequences", "Event consequences",
                           "consequence",
                           {{"Add", &ManagedLogicDialog::_add_action},
                            {"Edit", &ManagedLogicDialog::_edit_action},
                            {"Remove", &ManagedLogicDialog::_remove_action},
                            {"Move up", &ManagedLogicDialog::_up},
                            {"Move down", &ManagedLogicDialog::_down}});

    layout->Add(gui::standard_dialog_buttons(this, panel, wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    gui::fill_with_panel(this, panel, layout, false);

    // This has to follow the creation of the controls, unlike the copying of conditions and
    // actions above, which needs none.
    if (rule) {
        // ChangeValue sets the text without sending a text event, unlike SetValue.
        name->ChangeValue(wx_text(rule->name));
        // wxChoice selects by position, so the stored event name is turned into a row; that row
        // must count in the order of EVENT_TYPES, which filled the choice.
        event->SetSelection(logic_editor::event_index(rule->event_type));
        subject->ChangeValue(wx_text(rule->subject));
        custom->ChangeValue(wx_text(rule->custom_event));
    }
    // The list boxes were created empty; this shows the conditions and actions copied from the
    // rule.
    _refresh();
    // While the window manager puts its frame round the dialog, the toolkit
    // reports the frame's few pixels as the dialog's size for a moment. Laid
    // out in them, the scrolled panel's scroll bar gets less room than none,
    // which GTK reports as a fault; the real size follows at once.
    Bind(wxEVT_SIZE, [](wxSizeEvent& event) {
        // Skip passes the event on to the normal layout; without it the event ends here. Both
        // sides must reach 60: 850 by 820 is laid out, 850 by 40 is not.
        if (event.GetSize().GetWidth() >= TOO_SMALL && event.GetSize().GetHeight() >= TOO_SMALL) event.Skip();
    });
    gui::safe_focus(name);
}

// Conditions and actions come from the vectors, since the list rows hold only their wording. They
// are copied, so the dialog can go on being used and the result outlives it. The texts are
// returned untrimmed.
ManagedLogicRule ManagedLogicDialog::values() const {
    return {.name = utf8_text(name->GetValue()),
            .event_type = utf8_text(event->GetStringSelection()),
            .subject = utf8_text(subject->GetValue()),
            .custom_event = utf8_text(custom->GetValue()),
            .conditions = conditions,
            .actions = actions};
}

void ManagedLogicDialog::_label(wxWindow* parent, wxSizer* layout, const std::string& text) {
    auto* label = new wxStaticText(parent, wxID_ANY, wx_text(text));
    platform::set_accessible_name(label, text);
    layout->Add(label, 0, wxALL, 5);
}

wxTextCtrl* ManagedLogicDialog::_text(wxWindow* parent, wxSizer* layout, const std::string& label) {
    _label(parent, layout, label);
    auto* field = new wxTextCtrl(parent, wxID_ANY);
    platform::set_accessible_name(field, label);
    layout->Add(field, 0, wxEXPAND | wxALL, 5);
    return field;
}

wxChoice* ManagedLogicDialog::_choice(wxWindow* parent, wxSizer* layout, const std::string& label,
                                      const std::vector<std::string>& choices) {
    _label(parent, layout, label);
    auto* field = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wx_texts(choices));
    // An empty choice has no row 0 to select.
    if (!choices.empty()) field->SetSelection(0);
    platform::set_accessible_name(field, label);
    layout->Add(field, 0, wxEXPAND | wxALL, 5);
    return field;
}

// An editable field that starts blank; the names are suggestions, and a name outside them is
// accepted.
wxComboBox* ManagedLogicDialog::_combo(wxWindow* parent, wxSizer* layout, const std::string& label,
                                       const std::vector<std::string>& names) {
    _label(parent, layout, label);
    auto* field = new wxComboBox(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wx_texts(names),
                                 wxCB_DROPDOWN);
    platform::set_accessible_name(field, label);
    layout->Add(field, 0, wxEXPAND | wxALL, 5);
    return field;
}

// Refills both lists whichever vector changed, and so clears the selection in both. It must run
// after every change to conditions or actions, or the row numbers shown would no longer match the
// vectors.
void ManagedLogicDialog::_refresh() {
    fill(condition_list, logic_editor::condition_rows(conditions));
    fill(action_list, logic_editor::action_rows(actions));
}

// The row is a position after the change, not before it, as it is applied to the refilled list.
// NO_ROW leaves nothing selected. The other list is refilled too and ends without a selection.
void ManagedLogicDialog::_refresh_selecting(wxListBox* list, int row) {
    _refresh();
    if (row != NO_ROW) list->SetSelection(row);
}

// Applies the chosen template to a copy of the form. If the template is refused with a ValueError,
// the reason is shown and the controls and both vectors stay as they were, because only the copy
// was handed over.
void ManagedLogicDialog::_apply_template(wxCommandEvent&) {
    ManagedLogicRule form = values();
    try {
        // The namespace is needed: the plain name would find this member function instead of the
        // one that does the work.
        logic_editor::_apply_template(form, utf8_text(template_choice->GetStringSelection()),
                                      {.variables = variables,
                                       .rooms = rooms,
                                       .objects = objects,
                                       .people = people,
                                       .quests = quests});
    } catch (const ValueError& refusal) {
        message_box(this, refusal.what(), "Could not apply template", wxOK | wxICON_ERROR);
        return;
    }
    name->ChangeValue(wx_text(form.name));
    event->SetSelection(logic_editor::event_index(form.event_type));
    subject->ChangeValue(wx_text(form.subject));
    custom->ChangeValue(wx_text(form.custom_event));
    // The local form is not used again after this, so its vectors can be moved out.
    conditions = std::move(form.conditions);
    actions = std::move(form.actions);
    _refresh();
}

// Asks for one condition and returns it, or nothing when the user cancels. NO_ROW asks for a new
// one; any other row must already be checked by the caller, since it indexes the vector directly.
// The conditions themselves are not changed here, so a cancel needs no undoing.
std::optional<RuleCondition> ManagedLogicDialog::_ask_condition(int row) {
    std::optional<RuleCondition> given;
    if (row != NO_ROW) given = conditions[static_cast<std::size_t>(row)];
    // On the stack, so that it is destroyed on every way out.
    ConditionDialog dialog(this, logic_editor::condition_values(variables, rooms, objects, people), given,
                           logic_editor::_first(conditions, row));
    // ShowModal keeps this dialog's buttons disabled meanwhile, so the row still points at the
    // same condition when the answer comes back.
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.values();
}

// Works as _ask_condition does, for the actions: the row must be NO_ROW or a checked index, and a
// cancel returns nothing. This sub-dialog is offered the scenes, but not the people.
std::optional<RuleAction> ManagedLogicDialog::_ask_action(int row) {
    std::optional<RuleAction> given;
    if (row != NO_ROW) given = actions[static_cast<std::size_t>(row)];
    ActionDialog dialog(this, variables, rooms, objects, scenes, given);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.values();
}

void ManagedLogicDialog::_add_condition(wxCommandEvent&) {
    if (auto answer = _ask_condition(NO_ROW)) {
        // The append runs first, as an argument, so the refill already sees the new condition and
        // its row can be selected.
        _refresh_selecting(condition_list, logic_editor::_append(conditions, std::move(*answer)));
        // Worded from the whole vector after the append, so the text announced is that of the row
        // now shown last; back() also needs a list that is not empty.
        _announcer.announce(logic_editor::added_line("condition", logic_editor::condition_rows(conditions).back()));
    }
}

void ManagedLogicDialog::_edit_condition(wxCommandEvent&) {
    const int row = condition_list->GetSelection();
    // With nothing selected the row is wxNOT_FOUND, -1, which would become a huge index once cast
    // to size_t in _ask_condition.
    if (!logic_editor::valid_row(conditions, row)) return;
    if (auto answer = _ask_condition(row))
        _refresh_selecting(condition_list, logic_editor::_replace(conditions, row, std::move(*answer)));
}

void ManagedLogicDialog::_remove_condition(wxCommandEvent&) {
    const int row = condition_list->GetSelection();
    if (!logic_editor::valid_row(conditions, row)) return;
    // The removal shifts the later rows, so the row to select is taken from _remove and not from
    // the old selection.
    _refresh_selecting(condition_list, logic_editor::_remove(conditions, row));
}

void ManagedLogicDialog::_add_action(wxCommandEvent&) {
    if (auto answer = _ask_action(NO_ROW)) {
        // New consequences go through _append, and Move up and Move down change their place
        // afterwards.
        _refresh_selecting(action_list, logic_editor::_append(actions, std::move(*answer)));
        _announcer.announce(logic_editor::added_line("consequence", logic_editor::action_rows(actions).back()));
    }
}

void ManagedLogicDialog::_edit_action(wxCommandEvent&) {
    const int row = action_list->GetSelection();
    // Checked before the sub-dialog opens, so pressing Edit without a selection does nothing at
    // all.
    if (!logic_editor::valid_row(actions, row)) return;
    if (auto answer = _ask_action(row))
        _refresh_selecting(action_list, logic_editor::_replace(actions, row, std::move(*answer)));
}

void ManagedLogicDialog::_remove_action(wxCommandEvent&) {
    const int row = action_list->GetSelection();
    if (!logic_editor::valid_row(actions, row)) return;
    _refresh_selecting(action_list, logic_editor::_remove(actions, row));
}

void ManagedLogicDialog::_up(wxCommandEvent&) {
    const int row = action_list->GetSelection();
    if (!logic_editor::valid_row(actions, row)) return;
    // Selects the row that _up returns. The refill alone would leave no selection, and a second
    // press would then find nothing to move.
    _refresh_selecting(action_list, logic_editor::_up(actions, row));
}

// Mirrors _up. The handler makes no special case of the last row and leaves that to
// logic_editor::_down.
void ManagedLogicDialog::_down(wxCommandEvent&) {
    const int row = action_list->GetSelection();
    if (!logic_editor::valid_row(actions, row)) return;
    _refresh_selecting(action_list, logic_editor::_down(actions, row));
}

}  // namespace quill::creator_ui::dialogs
