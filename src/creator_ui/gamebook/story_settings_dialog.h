#pragma once
// The story and reader settings dialog: the header and footer of every
// passage, the external stylesheet and the reader page's seven switches. The
// controls hold the edits until apply() copies them into the project's reader
// settings; the opener shows the dialog modally, calls apply() after wxID_OK
// and destroys it. Nothing is checked: what a stylesheet may be is the
// export's to decide. GUI thread only.
#include <string>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "creator_ui/gamebook/model.h"

namespace quill::creator_ui::gamebook {

// The stylesheet chooser's filter: CSS files in any letter case, then every
// file, names without a dot included.
inline constexpr const char* STYLESHEET_WILDCARD = "CSS files (*.css)|*.[cC][sS][sS]|All files|*";

class StorySettingsDialog : public wxDialog {
public:
    // Shows what project.reader_settings holds now; the project is changed
    // only by apply().
    StorySettingsDialog(wxWindow* parent, GamebookProject& project);

    // Copies the controls into project.reader_settings, in place: header and
    // footer exactly as typed, the stylesheet trimmed, the switches.
    void apply();

    // A label and a multi-line field under it on parent, both named name.
    static wxTextCtrl* _multi(wxWindow* parent, wxSizer* layout, const std::string& name, const std::string& value);
    // A check box labelled and named name, ticked when value is.
    static wxCheckBox* _check(wxWindow* parent, wxSizer* layout, const std::string& name, bool value);

    // Asks for a stylesheet file and enters it in the stylesheet field:
    // relative to the project folder when it lies inside it, else in full.
    // A cancelled chooser leaves the field; either way the focus returns to
    // the field 80 ms after the chooser has gone. The event is not used.
    void _browse(wxCommandEvent* event = nullptr);

    GamebookProject& project;
    wxTextCtrl* header = nullptr;
    wxTextCtrl* footer = nullptr;
    wxTextCtrl* css = nullptr;
    wxCheckBox* allow_save = nullptr;
    wxCheckBox* allow_load = nullptr;
    wxCheckBox* allow_restart = nullptr;
    wxCheckBox* allow_undo = nullptr;
    wxCheckBox* show_inventory = nullptr;
    wxCheckBox* show_stats = nullptr;
    wxCheckBox* accessibility = nullptr;
};

}  // namespace quill::creator_ui::gamebook
