/*
 * Builds a scrolling page of labelled fields for one story rule, with OK and Cancel fixed below
 * it, and copies the fields into a LogicRule on request. The small static helpers each add a label
 * and a control to the page's sizer, so the order of the calls in the constructor is the order on
 * screen. Choices return one of their offered labels, while combo boxes also accept typed text. No
 * field reacts to another, so values() may return a combination that makes no sense as a rule.
 */
#include "creator_ui/inform/dialogs/logic_wizard.h"

#include <wx/arrstr.h>

#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/labelled_controls.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::dialogs {
namespace {

// Takes pointers because an initializer_list cannot hold references, and a list of vectors would
// copy each one first. The order given is kept: {Hall}, {Lamp} and {Ann} become Hall, Lamp, Ann.
std::vector<std::string> joined(std::initializer_list<const std::vector<std::string>*> lists) {
    std::vector<std::string> all;
    for (const auto* list : lists) all.insert(all.end(), list->begin(), list->end());
    return all;
}

// No wxTOP: the label above each control already brings a border of its own.
const int CONTROL_FLAGS = wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM;

}  // namespace

wxStaticText* LogicWizardDialog::_label(wxWindow* parent, wxBoxSizer* layout, const std::string& text) {
    wxStaticText* label = gui::named_label(parent, text);
    layout->Add(label, 0, wxALL, 6);
    return label;
}

// The label's text is also set as the control's accessible name, so the two cannot drift apart.
wxChoice* LogicWizardDialog::_choice(wxWindow* parent, wxBoxSizer* layout, const std::string& name,
                                     const std::vector<std::string>& values) {
    _label(parent, layout, name);
    auto* choice = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wx_texts(values));
    platform::set_accessible_name(choice, name);
    // Row 0 does not exist in an empty choice; without a selection its string reads back as empty.
    if (!values.empty()) choice->SetSelection(0);
    layout->Add(choice, 0, CONTROL_FLAGS, 8);
    return choice;
}

// Starts blank rather than on the first value, so a field left alone comes back empty. The list
// only suggests: without wxCB_READONLY any text can be typed.
wxComboBox* LogicWizardDialog::_combo(wxWindow* parent, wxBoxSizer* layout, const std::string& name,
                                      const std::vector<std::string>& values) {
    _label(parent, layout, name);
    auto* combo = new wxComboBox(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wx_texts(values), wxCB_DROPDOWN);
    platform::set_accessible_name(combo, name);
    layout->Add(combo, 0, CONTROL_FLAGS, 8);
    return combo;
}

wxTextCtrl* LogicWizardDialog::_text(wxWindow* parent, wxBoxSizer* layout, const std::string& name,
                                     bool multiline) {
    _label(parent, layout, name);
    // A width of -1 leaves the width to the sizer; only the height of 90 is asked for.
    auto* text = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                multiline ? wxSize(-1, 90) : wxDefaultSize, multiline ? wxTE_MULTILINE : 0);
    platform::set_accessible_name(text, name);
    // Proportion 1 lets a multi-line field take up spare height, while single-line fields keep
    // their own.
    layout->Add(text, multiline ? 1 : 0, CONTROL_FLAGS, 8);
    return text;
}

LogicWizardDialog::LogicWizardDialog(wxWindow* parent, const std::vector<std::string>& variables,
                                     const std::vector<std::string>& rooms,
                                     const std::vector<std::string>& objects,
                                     const std::vector<std::string>& people)
    : wxDialog(parent, wxID_ANY, "Add story logic", wxDefaultPosition, wxSize(760, 780)) {
    platform::set_accessible_name(this, "Add story logic");
    // The fields must be children of the page, not of the dialog, or they would not scroll with
    // it.
    page = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
    platform::set_accessible_name(page, "Story logic details");
    // Up and down only: the fields take the width of the page.
    page->SetScrollRate(0, 12);
    auto* layout = new wxBoxSizer(wxVERTICAL);

    event_type = _choice(page, layout, "When this happens", story_logic::EVENT_TYPES);
    subject = _combo(page, layout, "Room, object, or character involved", joined({&rooms, &objects, &people}));
    custom_event = _text(page, layout, "Custom Inform event heading");
    message = _text(page, layout, "Message shown to the player", true);
    variable = _combo(page, layout, "Variable to change", variables);
    change_type = _choice(page, layout, "Variable change", story_logic::CHANGE_TYPES);
    change_value = _text(page, layout, "Change value");
    // Wrapped below to the client width less this text's two 8-pixel borders and 24 pixels more: a
    // client width of 760 gives lines of at most 720.
    auto* explanation = new wxStaticText(
        page, wxID_ANY,
        "Optional condition. When a follow-up action is selected, this condition is checked after the variable "
        "change. This supports patterns such as: decrease Player health by 5; if Player health is less than 1, "
        "end the story.");
    platform::set_accessible_name(explanation, "Condition explanation");
    // Room left for the scroll bar.
    explanation->Wrap(GetClientSize().GetWidth() - 2 * 8 - 24);
    layout->Add(explanation, 0, wxEXPAND | wxALL, 8);
    condition_variable = _combo(page, layout, "Condition variable", variables);
    comparison = _choice(page, layout, "Condition", story_logic::COMPARISON_TYPES);
    comparison_value = _text(page, layout, "Condition value");
    follow_up = _choice(page, layout, "If the condition is met", story_logic::FOLLOW_UP_TYPES);
    // One field serves both kinds of follow-up: a room can be picked from the list, a message has
    // to be typed.
    follow_up_value = _combo(page, layout, "Follow-up message or destination room", rooms);

    page->SetSizer(layout);
    // The page is as tall as its fields, which the scroll bar then reaches.
    page->FitInside();
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(page, 1, wxEXPAND);
    // Below the page rather than at its end: always in sight, and GTK
    // complains of the hidden image in each stock button whenever a page
    // holding them scrolls.
    outer->Add(gui::standard_dialog_buttons(this, this, wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizer(outer);
    // The dialog keeps the size given to its constructor instead of fitting its contents, so the
    // page and buttons are placed for that size here.
    Layout();
    gui::safe_focus(event_type);
}

// Fields are assigned by name, so their order here need not follow the form's. Blank optional
// fields are passed on as empty strings.
story_logic::LogicRule LogicWizardDialog::values() const {
    story_logic::LogicRule rule;
    rule.event_type = utf8_text(event_type->GetStringSelection());
    rule.subject = utf8_text(subject->GetValue());
    rule.message = utf8_text(message->GetValue());
    rule.variable = utf8_text(variable->GetValue());
    rule.change_type = utf8_text(change_type->GetStringSelection());
    rule.change_value = utf8_text(change_value->GetValue());
    rule.condition_variable = utf8_text(condition_variable->GetValue());
    rule.comparison = utf8_text(comparison->GetStringSelection());
    rule.comparison_value = utf8_text(comparison_value->GetValue());
    rule.follow_up = utf8_text(follow_up->GetStringSelection());
    rule.follow_up_value = utf8_text(follow_up_value->GetValue());
    rule.custom_event = utf8_text(custom_event->GetValue());
    return rule;
}

}  // namespace quill::creator_ui::dialogs
