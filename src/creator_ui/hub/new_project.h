#pragma once
// Asks for the name, author, story type and folder of a new project. The
// dialog checks nothing: the creation that follows refuses a bad name or
// folder with its own sentence.
#include <filesystem>
#include <string>

#include <wx/dialog.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace quill::creator_ui::dialogs {

// The answer, in the order the new-project command reads it.
struct NewProjectValues {
    std::string name;                 // as typed
    std::string author;               // as typed; empty when left blank
    std::filesystem::path directory;  // as typed; empty for a blank field
    std::string project_type;         // "parser", "tads3" or "gamebook"
    bool operator==(const NewProjectValues&) const = default;
};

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
