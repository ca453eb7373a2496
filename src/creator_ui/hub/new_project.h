#pragma once
// Asks for the name, author, story type and folder of a new project. The
// dialog itself checks nothing: the hub binds the creation to its OK, which
// refuses a bad name or folder with its own sentence while the dialog stays
// open.
#include <filesystem>
#include <string>

#include <wx/dialog.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "creator_ui/hub/project_routing.h"

namespace quill::creator_ui::dialogs {

using creator_ui::NewProjectValues;

class NewProjectDialog : public wxDialog {
public:
    NewProjectDialog(wxWindow* parent, const std::filesystem::path& default_directory);

    // Read from the controls now; any number of times.
    NewProjectValues values() const;

    // A label showing text that carries text as its accessible name.
    static wxStaticText* _label(wxWindow* parent, const std::string& text);

    wxTextCtrl* name = nullptr;
    wxTextCtrl* author = nullptr;
    wxRadioBox* project_type = nullptr;
    wxTextCtrl* directory = nullptr;

private:
    void _browse(wxCommandEvent& event);
};

}  // namespace quill::creator_ui::dialogs
