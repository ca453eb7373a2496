#pragma once
// The one kit the creators' dialogs are built with: the row of stock buttons
// (OK or Yes the default, so that Enter in a single-line field presses it
// while a multi-line field keeps Enter for its line breaks), the panel that
// fills a dialog and the ways a dialog is fitted to it, the labelled fields
// of the wizards, the frame builder that lays out a dialog's rows from top to
// bottom, and the OK that checks the answer before the dialog closes: a
// refusal is shown over the dialog, which stays open with everything typed,
// and the focus goes to the field to mend. GUI thread only, while a dialog is
// being built or shown.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace quill::gui {

// ---------------------------------------------------------------- the button row

// The stock buttons that flags asks for (wxOK, wxCANCEL, wxCLOSE, wxYES,
// wxNO, wxAPPLY, wxHELP, in that order), made on parent (the panel whose sizer
// takes the row), each named by its label, in a realized sizer; the first OK
// or Yes is the default. Yes, No and Close end the dialog with their id, and
// Escape presses Close in a row without Cancel. dialog is the one that will
// show the row.
wxStdDialogButtonSizer* standard_dialog_buttons(wxDialog* dialog, wxWindow* parent, int flags);

// ---------------------------------------------------------------- the panel

// Puts the window's one panel, laid out by `layout`, into the window (a
// dialog or frame), filling it; with fit the window is then fitted to it,
// else it keeps the size it was made with and is only laid out.
void fill_with_panel(wxWindow* window, wxWindow* panel, wxSizer* layout, bool fit = true);

// fill_with_panel, fitted, no narrower than `minimum_width` (a minimum size
// alone leaves a fitted dialog as narrow as it was).
void fit_panel(wxDialog* dialog, wxPanel* panel, wxSizer* layout, int minimum_width);

// As fit_panel, then held to a fixed minimum size: the dialog is fitted
// first, since a minimum set before would decide the fitted size.
void fit_to_minimum(wxDialog* dialog, wxPanel* panel, wxSizer* layout, const wxSize& minimum);

// ---------------------------------------------------------------- the wizards' fields

// A wizard's labelled text field: the label (border 8 left, right and top),
// then the control (border 8 all round); a multi-line field is height pixels
// high and takes the spare height, a single-line one keeps its default size.
wxTextCtrl* field_text(wxWindow* parent, wxBoxSizer* layout, const std::string& name, bool multiline = false,
                       int height = 100);

// A wizard's labelled editable drop-down over choices, empty and unselected,
// laid out as a single-line field_text.
wxComboBox* field_combo(wxWindow* parent, wxBoxSizer* layout, const std::string& name,
                        const std::vector<std::string>& choices);

// The story wizard's notebook pages: the page's vertical sizer, made on first use.
wxBoxSizer* page_sizer(wxPanel* panel);

// A labelled single-line field on a page holding value (label border 6 all
// round, control border 6 left, right and bottom).
wxTextCtrl* page_text(wxPanel* panel, const std::string& label, const std::string& value = "");

// A labelled choice on a page, laid out as page_text, its first entry chosen.
wxChoice* page_choice(wxPanel* panel, const std::string& label, const std::vector<std::string>& choices);

// Enter or a double click on a row of list calls activate, which says
// whether it acted. On GTK an activated row that is not acted on goes on to
// press the dialog's default button; that press, which follows at once, is
// dropped, so a placeholder row does nothing.
void bind_row_activation(wxListBox* list, wxWindow* default_button, std::function<bool()> activate);

// ---------------------------------------------------------------- the OK that checks

// The field of window (a dialog) that a refusal names: the focusable control
// whose accessible name or label (the text shown just before it), each up to
// its first comma or colon and compared by full case folding, the refusal's
// text holds ("Enter a response." names the field labelled "Response"); the
// longest such name wins, the first in creation order among equals. Null
// when the refusal names none.
wxWindow* field_named_in(wxWindow* window, std::string_view refusal);

// Thrown by a check that has itself told the user why the dialog stays open
// (a question answered No): nothing more is shown.
struct KeptOpen : std::exception {
    const char* what() const noexcept override { return "The dialog stays open."; }
};

// Binds the dialog's OK to run check first. When check throws, its message
// is shown in an error box over the dialog, titled caption, and the dialog
// stays open with everything typed; the focus then goes to the field the
// refusal names (field_named_in), else to fallback_field when given, else
// stays where it was. Otherwise the dialog ends with wxID_OK. Cancel, Escape
// and the close box still end it without a check.
void check_on_ok(wxDialog* dialog, const std::string& caption, std::function<void()> check,
                 wxWindow* fallback_field = nullptr);

// ---------------------------------------------------------------- the frame builder

// Builds a dialog of rows from top to bottom: one panel in the dialog, the
// rows in a vertical sizer, an OK and a Cancel button, the dialog fitted to
// its contents and the focus queued for the first field. A DialogFrame lives
// only while its dialog's constructor runs; the controls it makes belong to
// the panel.
class DialogFrame {
public:
    // Names the dialog for screen readers and makes its panel and layout.
    // border is the space round every row.
    DialogFrame(wxDialog* dialog, const std::string& accessible_name, int border = 6);
    virtual ~DialogFrame() = default;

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
    // A check box carrying its text, named `name` (the text when empty).
    wxCheckBox* check_box(std::string_view text, bool ticked, std::string_view name = {});
    // A list of entries under its label, taking the spare height.
    wxListBox* list_field(std::string_view label, const std::vector<std::string>& entries, const wxSize& size,
                          std::string_view name = {});
    // A control made on panel() without a label of its own, named `name`,
    // added as a field's control is.
    void add_control(wxWindow* control, std::string_view name, int proportion = 0);

    // Adds the OK and Cancel row (OK the default; Cancel left of it, and
    // before it in the tab order) and fits the dialog to its contents. OK first calls check,
    // which reads the entries as the dialog's result would and throws to
    // refuse them: the refusal is shown under caption as check_on_ok shows
    // it, the focus going to the field it names, else to first. Cancel ends
    // the dialog at once. Then runs before_focus, if any, and queues the
    // focus for first.
    void finish(wxWindow* first, const std::string& caption, std::function<void()> check,
                const std::function<void()>& before_focus = {});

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

}  // namespace quill::gui
