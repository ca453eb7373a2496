#pragma once
// What the creator's dialogs share: their row of stock buttons and the field
// builders with which the wizards lay out their inputs (each wizard's own
// static _text, _combo, _ensure and _choice call these with its sizes). GUI
// thread only, while a dialog is being built; nothing here validates.
#include <functional>
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

class wxListBox;

namespace quill::creator_ui::dialogs {

// The stock buttons that flags asks for (wxOK, wxCANCEL, wxCLOSE, wxYES,
// wxNO, wxAPPLY, wxHELP, in that order), made on parent (the panel whose sizer
// takes the row), each named by its label, in a realized sizer; the first OK
// or Yes is the default. Yes, No and Close end the dialog with their id.
// dialog is the one that will show the row and is not used.
wxStdDialogButtonSizer* standard_dialog_buttons(wxDialog* dialog, wxWindow* parent, int flags);

// Puts the dialog's one panel, laid out by `layout`, into the dialog and fits
// the dialog to it, no narrower than `minimum_width` (a minimum size alone
// leaves a fitted dialog as narrow as it was).
void fit_panel(wxDialog* dialog, wxPanel* panel, wxSizer* layout, int minimum_width);

// As fit_panel, then held to a fixed minimum size: the dialog is fitted
// first, since a minimum set before would decide the fitted size.
void fit_to_minimum(wxDialog* dialog, wxPanel* panel, wxSizer* layout, const wxSize& minimum);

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

}  // namespace quill::creator_ui::dialogs
