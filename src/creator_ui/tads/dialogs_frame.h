#pragma once
// How every TADS item and rule dialog is put together: one panel in the
// dialog, the rows from top to bottom in a vertical sizer, an OK and a
// Cancel button, the dialog fitted to its contents and the focus queued for
// the first field. A DialogFrame lives only while its dialog's constructor
// runs; the controls it makes belong to the panel. GUI thread only.
//
// OK reads the dialog's entries before it closes: a refusal is shown over
// the dialog, which stays open with everything typed, so nothing is lost
// to a slip. There is no default button, so Enter in a field does not
// close the dialog.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace quill::creator_ui::tads {

// The caption of the box that shows a refused entry.
inline constexpr std::string_view ENTRY_REFUSAL_CAPTION = "Check your entries";

class DialogFrame {
public:
    // Names the dialog for screen readers and makes its panel and layout.
    // border is the space round every row.
    DialogFrame(wxDialog* dialog, const std::string& accessible_name, int border = 6);

    wxPanel* panel() const { return _panel; }

    // Labelled fields: the label, then the control named `name` (the label
    // text when empty). With name_label the label is named by its own text
    // as well; otherwise it keeps the toolkit's name.
    wxTextCtrl* text_field(std::string_view label, std::string_view value, std::string_view name = {},
                           bool name_label = false);
    // A multi-line field of the given first size that takes the spare height.
    wxTextCtrl* multiline_field(std::string_view label, std::string_view value, const wxSize& size,
                                std::string_view name = {}, bool name_label = false);
    // A choice over entries with the entry at selection chosen; none is
    // chosen when selection is out of range (an empty list included).
    wxChoice* choice_field(std::string_view label, const std::vector<std::string>& entries, int selection,
                           std::string_view name = {}, bool name_label = false);
    wxSpinCtrl* spin_field(std::string_view label, int value, int minimum, int maximum, std::string_view name = {},
                           bool name_label = false);
    // The choice of a variable effect's operation, right under the choice of
    // the variable and without a label of its own; preset to code, the
    // first entry for a code it does not know.
    wxChoice* effect_operation_choice(std::string_view name, std::string_view code);
    // A check box carrying its text, named `name` (the text when empty).
    wxCheckBox* check_box(std::string_view text, bool ticked, std::string_view name = {});
    // A list of entries under its label, taking the spare height.
    wxListBox* list_field(std::string_view label, const std::vector<std::string>& entries, const wxSize& size,
                          std::string_view name = {});

    // Adds the OK and Cancel row and fits the dialog to its contents. OK
    // first calls check, which reads the entries as the dialog's result
    // would and throws EntryError to refuse them; Cancel ends the dialog at
    // once. Then runs before_focus, if any, and queues the focus for first.
    void finish(wxWindow* first, std::function<void()> check, const std::function<void()>& before_focus = {});

    // The label made for the last labelled field, for a dialog that changes
    // its text later; null before the first.
    wxStaticText* last_label() const { return _last_label; }

private:
    void _label(std::string_view text, bool named);
    void _add_control(wxWindow* control, std::string_view label, std::string_view name, int proportion = 0);

    wxDialog* _dialog;
    wxPanel* _panel;
    wxBoxSizer* _layout;
    int _border;
    wxStaticText* _last_label = nullptr;
};

}  // namespace quill::creator_ui::tads
