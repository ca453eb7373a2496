/*
 * Builds dialogs whose controls carry accessible names, and handles how they are left. The free
 * functions size a dialog around its panel, make its button row and add labelled fields;
 * DialogFrame puts the same steps in order, from the first label to finish. A check run on OK
 * reports a refusal by throwing: the message is shown, and its wording is matched against field
 * names and labels to find where the focus goes. That match relies on each label being created
 * just before its field.
 */
#include "gui/dialog_kit.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>

#include <wx/listbox.h>
#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/stockitem.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "gui/focus_utils.h"
#include "gui/labelled_controls.h"
#include "gui/message_box.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"
#include "util/text.h"

namespace quill::gui {
namespace {

struct ButtonRow {
    int flag;
    int id;
};

// The order here is the order of creation. Where two buttons share a place, the earlier row gets
// it: OK before Yes, Cancel before Close.
constexpr ButtonRow BUTTONS[] = {{wxOK, wxID_OK},   {wxCANCEL, wxID_CANCEL}, {wxCLOSE, wxID_CLOSE}, {wxYES, wxID_YES},
                                 {wxNO, wxID_NO},   {wxAPPLY, wxID_APPLY},   {wxHELP, wxID_HELP}};

// The sizer keeps one place for OK and Yes, one for Cancel and Close.
int slot_of(int id) {
    switch (id) {
        case wxID_OK:
        case wxID_YES:
            return 0;
        case wxID_CANCEL:
        case wxID_CLOSE:
            return 1;
        case wxID_NO:
            return 2;
        case wxID_APPLY:
            return 3;
        default:
            return 4;
    }
}

// A dialog ends by itself only on OK and Cancel.
void end_dialog_on_click(wxButton* button) {
    const int id = button->GetId();
    button->Bind(wxEVT_BUTTON, [button, id](wxCommandEvent& event) {
        // Looked up at the click, from the button's own top-level window; when that is no dialog,
        // the event goes on to other handlers.
        auto* dialog = dynamic_cast<wxDialog*>(wxGetTopLevelParent(button));
        if (!dialog) {
            event.Skip();
            return;
        }
        if (dialog->IsModal()) {
            dialog->EndModal(id);
        } else {
            // A modeless dialog is hidden, not destroyed: its owner can still read the return code
            // and the fields.
            dialog->SetReturnCode(id);
            dialog->Hide();
        }
    });
}

}  // namespace

// The panel takes over layout, and window takes over the outer sizer, so the caller deletes
// neither. With fit, the window is sized to its contents, which also become its minimum; without
// it, the window keeps its size and the contents are laid out within it.
void fill_with_panel(wxWindow* window, wxWindow* panel, wxSizer* layout, bool fit) {
    panel->SetSizer(layout);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(panel, 1, wxEXPAND);
    if (fit) {
        window->SetSizerAndFit(outer);
    } else {
        window->SetSizer(outer);
        window->Layout();
    }
}

// Widens the dialog to minimum_width but leaves its height alone: a dialog of 320 by 240 with a
// minimum width of 400 becomes 400 by 240, and cannot be made smaller than that.
void fit_panel(wxDialog* dialog, wxPanel* panel, wxSizer* layout, int minimum_width) {
    fill_with_panel(dialog, panel, layout);
    const int height = dialog->GetSize().GetHeight();
    dialog->SetMinSize(wxSize(minimum_width, height));
    if (dialog->GetSize().GetWidth() < minimum_width) dialog->SetSize(wxSize(minimum_width, height));
}

void fit_to_minimum(wxDialog* dialog, wxPanel* panel, wxSizer* layout, const wxSize& minimum) {
    fit_panel(dialog, panel, layout, minimum.GetWidth());
    // Replaces the minimum set by fit_panel, whose height was the dialog's own. With a minimum of
    // 500 by 400, a dialog of 620 by 300 opens at 620 by 400, since each side takes the larger
    // value.
    dialog->SetMinSize(minimum);
    const wxSize fitted = dialog->GetSize();
    dialog->SetSize(wxSize(std::max(fitted.GetWidth(), minimum.GetWidth()),
                           std::max(fitted.GetHeight(), minimum.GetHeight())));
}

wxStdDialogButtonSizer* standard_dialog_buttons(wxDialog* dialog, wxWindow* parent, int flags) {
    auto* sizer = new wxStdDialogButtonSizer();
    wxButton* default_button = nullptr;
    // One entry for each value slot_of can return, 0 to 4; a new slot needs a longer array.
    bool taken[5] = {};
    std::vector<wxButton*> extra;
    for (const ButtonRow& row : BUTTONS) {
        if (!(flags & row.flag)) continue;
        auto* button = new wxButton(parent, row.id);
        // The name is what is read, so without the mnemonic marker.
        wxString label = wxStripMenuCodes(button->GetLabel());
        // A button that reports no label is named by the stock text of its id.
        if (label.empty()) label = wxGetStockLabel(row.id, wxSTOCK_NOFLAGS);
        platform::set_accessible_name(button, utf8_text(label));
        const int slot = slot_of(row.id);
        // With wxOK | wxYES, OK goes to the sizer and Yes, finding place 0 taken, waits in extra.
        if (taken[slot])
            extra.push_back(button);
        else
            sizer->AddButton(button);
        taken[slot] = true;
        // OK and Cancel are left to the toolkit or to check_on_ok; Apply and Help get no closing
        // handler here.
        if (row.id == wxID_YES || row.id == wxID_NO || row.id == wxID_CLOSE) end_dialog_on_click(button);
        if ((row.id == wxID_OK || row.id == wxID_YES) && !default_button) default_button = button;
    }
    // Realize arranges the buttons the sizer knows in the platform's order, so those added after
    // it stand at the end of the row.
    sizer->Realize();
    // Added by hand: the sizer would drop the first of a shared place.
    for (wxButton* button : extra) sizer->Add(button, 0, wxALIGN_CENTRE_VERTICAL | wxLEFT | wxRIGHT, 6);
    if (default_button) default_button->SetDefault();
    // The toolkit's Escape looks for Cancel only: where Close stands in its
    // place, Escape would do nothing and the dialog could not be left by it.
    if (dialog && (flags & wxCLOSE) && !(flags & wxCANCEL)) dialog->SetEscapeId(wxID_CLOSE);
    return sizer;
}

wxTextCtrl* field_text(wxWindow* parent, wxBoxSizer* layout, const std::string& name, bool multiline, int height) {
    gui::FieldLayout placing;
    placing.border = 8;
    // A multiline field takes a share of the spare height; a single-line one keeps its natural
    // height, and the height argument is not used for it.
    placing.proportion = multiline ? 1 : 0;
    return gui::labelled_text(parent, layout, name, placing, multiline ? wxTE_MULTILINE : 0,
                              multiline ? wxSize(-1, height) : wxDefaultSize);
}

wxComboBox* field_combo(wxWindow* parent, wxBoxSizer* layout, const std::string& name,
                        const std::vector<std::string>& choices) {
    gui::FieldLayout placing;
    placing.border = 8;
    return gui::labelled_combo(parent, layout, name, choices, placing);
}

wxBoxSizer* page_sizer(wxPanel* panel) {
    // The first call gives the panel its sizer and later calls return the same one, so page fields
    // stack in the order they are added. A panel that comes with a sizer must have a wxBoxSizer,
    // as the cast does not check.
    if (!panel->GetSizer()) panel->SetSizer(new wxBoxSizer(wxVERTICAL));
    return static_cast<wxBoxSizer*>(panel->GetSizer());
}

namespace {
gui::FieldLayout page_layout() {
    gui::FieldLayout placing;
    placing.label_flags = wxALL;
    placing.control_flags = wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM;
    placing.border = 6;
    return placing;
}
}  // namespace

wxTextCtrl* page_text(wxPanel* panel, const std::string& label, const std::string& value) {
    return gui::labelled_text(panel, page_sizer(panel), label, page_layout(), 0, wxDefaultSize, value);
}

wxChoice* page_choice(wxPanel* panel, const std::string& label, const std::vector<std::string>& choices) {
    return gui::labelled_choice(panel, page_sizer(panel), label, choices, 0, page_layout());
}

// activate returns whether it acted on the row. When it did not, the default button's press that
// follows from the same Enter is swallowed, so that the dialog does not go on as if the button had
// been chosen.
void bind_row_activation(wxListBox* list, wxWindow* default_button, std::function<bool()> activate) {
    // The toolkit presses the default button a quarter of a second after the
    // row's Enter (a button shows itself pressed first), so the press is
    // told by its time, not by the event that caused it.
    using Clock = std::chrono::steady_clock;
    // Shared by both handlers, since either control may go first; it stays empty until a row's
    // activation has done nothing.
    auto unacted_at = std::make_shared<std::optional<Clock::time_point>>();
    list->Bind(wxEVT_LISTBOX_DCLICK, [unacted_at, activate = std::move(activate)](wxCommandEvent&) {
        if (activate()) return;
        *unacted_at = Clock::now();
    });
    if (!default_button) return;
    default_button->Bind(wxEVT_BUTTON, [unacted_at](wxCommandEvent& event) {
        // A press 250 ms after the unacted row is taken as its echo; one 900 ms after it counts as
        // the user's own.
        const bool follows_unacted_row = *unacted_at && Clock::now() - **unacted_at < std::chrono::milliseconds(750);
        // Cleared at each press, so one unacted row swallows at most one press.
        unacted_at->reset();
        // Without Skip the event ends here and does not reach the dialog, where OK would be
        // handled.
        if (!follows_unacted_row) event.Skip();
    });
}

// ---------------------------------------------------------------- the OK that checks

namespace {

// The controls a refusal may send the focus to.
bool is_field(wxWindow* window) {
    return dynamic_cast<wxTextCtrl*>(window) || dynamic_cast<wxChoice*>(window) ||
           dynamic_cast<wxComboBox*>(window) || dynamic_cast<wxSpinCtrl*>(window) ||
           dynamic_cast<wxCheckBox*>(window) || dynamic_cast<wxListBox*>(window);
}

// Walks the windows depth first, in child order, so that fields inside nested panels are found
// too.
void collect_fields(wxWindow* window, std::vector<wxWindow*>& fields) {
    for (wxWindow* child : window->GetChildren()) {
        if (is_field(child)) fields.push_back(child);
        // A combo box's own entry is one field with it.
        if (!dynamic_cast<wxComboBox*>(child)) collect_fields(child, fields);
    }
}

// The text of the label shown just before field, its own in every dialog
// built here; empty when none stands there.
std::string label_before(wxWindow* field) {
    // Children stand in the order they were created, so this is the sibling made just before
    // field. Any other control between the two leaves the field without a label here.
    wxWindow* parent = field->GetParent();
    if (!parent) return {};
    wxWindow* before = nullptr;
    for (wxWindow* child : parent->GetChildren()) {
        if (child == field) break;
        before = child;
    }
    auto* label = dynamic_cast<wxStaticText*>(before);
    return label ? utf8_text(label->GetLabelText()) : std::string();
}

// A field's name or label as a refusal would say it: up to its first comma
// or colon, folded.
std::string as_said(std::string text) {
    // "Title, required:" becomes "title", which a refusal such as "The title is empty" contains
    // once folded.
    if (const std::size_t end = text.find_first_of(",:"); end != std::string::npos) text.resize(end);
    return text::casefold(text::strip(text));
}

}  // namespace

// Looks for each field's name and label in the refusal and returns the field with the longest
// match, or null when nothing matches.
wxWindow* field_named_in(wxWindow* window, std::string_view refusal) {
    if (!window) return nullptr;
    std::vector<wxWindow*> fields;
    collect_fields(window, fields);
    const std::string folded = text::casefold(refusal);
    wxWindow* best = nullptr;
    std::size_t best_length = 0;
    for (wxWindow* field : fields) {
        for (const std::string& wanted : {as_said(utf8_text(field->GetName())), as_said(label_before(field))}) {
            // With fields "Name" and "File name", the refusal "The file name is empty" contains
            // both, and the longer one wins. On equal lengths the earlier field stays.
            if (wanted.empty() || wanted.size() <= best_length) continue;
            if (folded.find(wanted) == std::string::npos) continue;
            best = field;
            best_length = wanted.size();
        }
    }
    return best;
}

// check refuses by throwing an exception with a message, and lets the dialog close by returning.
// The handler keeps plain pointers to dialog and fallback_field, so the field must live as long as
// the dialog can be answered.
void check_on_ok(wxDialog* dialog, const std::string& caption, std::function<void()> check, wxWindow* fallback_field) {
    // Not passed on: the toolkit's own OK handling would close the dialog.
    dialog->Bind(
        wxEVT_BUTTON,
        [dialog, caption, fallback_field, check = std::move(check)](wxCommandEvent&) {
            std::string refusal;
            try {
                check();
            } catch (const KeptOpen&) {
                // The dialog stays open with no message box and no change of focus.
                return;
            } catch (const std::exception& refused) {
                refusal = refused.what();
            }
            if (!refusal.empty()) {
                message_box(dialog, refusal, caption, wxOK | wxICON_ERROR);
                wxWindow* field = field_named_in(dialog, refusal);
                if (!field) field = fallback_field;
                // After the box has gone, which gives the focus back where it was.
                if (field) safe_focus(field);
                return;
            }
            if (dialog->IsModal()) {
                dialog->EndModal(wxID_OK);
            } else {
                dialog->SetReturnCode(wxID_OK);
                dialog->Hide();
            }
        },
        wxID_OK);
}

// ---------------------------------------------------------------- the frame builder

namespace {

std::string name_or(std::string_view name, std::string_view fallback) {
    return std::string(name.empty() ? fallback : name);
}

}  // namespace

// Only the panel is attached to the dialog here; the layout collects the controls and is handed to
// the panel in finish.
DialogFrame::DialogFrame(wxDialog* dialog, const std::string& accessible_name, int border)
    : _dialog(dialog), _panel(new wxPanel(dialog)), _layout(new wxBoxSizer(wxVERTICAL)), _border(border) {
    platform::set_accessible_name(dialog, accessible_name);
    platform::set_accessible_name(_panel, accessible_name + " contents");
}

void DialogFrame::_label(std::string_view text, bool named) {
    auto* label = new wxStaticText(_panel, wxID_ANY, wx_text(text));
    if (named) platform::set_accessible_name(label, std::string(text));
    // Remembered so that the control added next can be tied to it.
    _last_label = label;
    _layout->Add(label, 0, wxALL, _border);
}

void DialogFrame::_add_control(wxWindow* control, std::string_view label, std::string_view name, int proportion) {
    // An empty name falls back to the label, so a caller gives a name only where it should differ
    // from what is shown.
    platform::set_accessible_name(control, name_or(name, label));
    // A labelled field is tied to the label made for it just before.
    if (!label.empty() && _last_label && _last_label->GetLabel() == wx_text(label))
        platform::set_labelled_by(control, _last_label);
    _layout->Add(control, proportion, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, _border);
}

// Makes no label itself: the control is tied to the last one made if that reads exactly as name
// does.
void DialogFrame::add_control(wxWindow* control, std::string_view name, int proportion) {
    _add_control(control, name, name, proportion);
}

wxTextCtrl* DialogFrame::text_field(std::string_view label, std::string_view value, std::string_view name,
                                    bool name_label) {
    // The label comes first: _add_control ties the field to it, and label_before finds it by the
    // order of creation.
    _label(label, name_label);
    auto* field = new wxTextCtrl(_panel, wxID_ANY, wx_text(value));
    _add_control(field, label, name);
    return field;
}

wxTextCtrl* DialogFrame::multiline_field(std::string_view label, std::string_view value, const wxSize& size,
                                         std::string_view name, bool name_label) {
    _label(label, name_label);
    auto* field = new wxTextCtrl(_panel, wxID_ANY, wx_text(value), wxDefaultPosition, size, wxTE_MULTILINE);
    _add_control(field, label, name, 1);
    return field;
}

wxChoice* DialogFrame::choice_field(std::string_view label, const std::vector<std::string>& entries, int selection,
                                    std::string_view name, bool name_label) {
    _label(label, name_label);
    auto* choice = new wxChoice(_panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wx_texts(entries));
    // With three entries, 0 to 2 are accepted; -1 or 3 leaves the choice as it was created.
    if (selection >= 0 && selection < static_cast<int>(entries.size())) choice->SetSelection(selection);
    _add_control(choice, label, name);
    return choice;
}

wxSpinCtrl* DialogFrame::spin_field(std::string_view label, int value, int minimum, int maximum,
                                    std::string_view name, bool name_label) {
    _label(label, name_label);
    // The toolkit takes minimum and maximum before the value, unlike this method's own parameters.
    auto* spin = new wxSpinCtrl(_panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxSP_ARROW_KEYS, minimum, maximum, value);
    _add_control(spin, label, name);
    return spin;
}

wxCheckBox* DialogFrame::check_box(std::string_view text, bool ticked, std::string_view name) {
    auto* box = new wxCheckBox(_panel, wxID_ANY, wx_text(text));
    // The box shows its own text, so no separate label is made and _last_label stays as it was.
    platform::set_accessible_name(box, name_or(name, text));
    box->SetValue(ticked);
    _layout->Add(box, 0, wxALL, _border);
    return box;
}

wxListBox* DialogFrame::list_field(std::string_view label, const std::vector<std::string>& entries,
                                   const wxSize& size, std::string_view name) {
    _label(label, false);
    auto* list = new wxListBox(_panel, wxID_ANY, wxDefaultPosition, size, wx_texts(entries));
    platform::set_accessible_name(list, name_or(name, label));
    // Tied directly, as _label has just set _last_label; _add_control is bypassed because the list
    // has a border on all four sides.
    platform::set_labelled_by(list, _last_label);
    _layout->Add(list, 1, wxEXPAND | wxALL, _border);
    return list;
}

// Called once, after the last field: the dialog is sized to what the layout holds by then. first
// receives the focus, and also serves as the fallback when a refusal names no field.
void DialogFrame::finish(wxWindow* first, const std::string& caption, std::function<void()> check,
                         const std::function<void()>& before_focus) {
    // GTK's row puts Cancel left of OK, and the tab order with it: the
    // keyboard goes from the fields to Cancel, then OK, as the eye does.
    wxStdDialogButtonSizer* buttons = standard_dialog_buttons(_dialog, _panel, wxOK | wxCANCEL);
    _layout->Add(buttons, 0, wxEXPAND | wxALL, _border);
    fill_with_panel(_dialog, _panel, _layout);
    if (check) check_on_ok(_dialog, caption, std::move(check), first);
    // Runs once the dialog is built and sized but before the focus moves, so what it changes is in
    // place when first is focused.
    if (before_focus) before_focus();
    safe_focus(first);
}

}  // namespace quill::gui
