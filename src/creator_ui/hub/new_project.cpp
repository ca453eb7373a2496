#include "creator_ui/hub/new_project.h"

#include <memory>

#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/display.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::dialogs {

namespace {

constexpr const char* TITLE = "Create a new interactive fiction project";

wxTextCtrl* named_text(wxWindow* parent, const wxString& value, const std::string& name) {
    auto* field = new wxTextCtrl(parent, wxID_ANY, value);
    platform::set_accessible_name(field, name);
    return field;
}

}  // namespace

wxStaticText* NewProjectDialog::_label(wxWindow* parent, const std::string& text) {
    auto* label = new wxStaticText(parent, wxID_ANY, wx_text(text));
    platform::set_accessible_name(label, text);
    return label;
}

NewProjectDialog::NewProjectDialog(wxWindow* parent, const std::filesystem::path& default_directory)
    : wxDialog(parent, wxID_ANY, TITLE) {
    platform::set_accessible_name(this, TITLE);
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "New project details");
    auto* layout = new wxBoxSizer(wxVERTICAL);

    // Each label is made before its field: a screen reader that finds no
    // label tied to a field takes the one made just before it.
    auto labelled = [&](const std::string& text) {
        wxStaticText* label = _label(panel, text);
        layout->Add(label, 0, wxLEFT | wxRIGHT | wxTOP, 8);
        return label;
    };
    auto field = [&](wxStaticText* label, wxWindow* control) {
        platform::set_labelled_by(control, label);
        layout->Add(control, 0, wxEXPAND | wxALL, 8);
    };
    wxStaticText* name_label = labelled("Project name");
    name = named_text(panel, "", "Project name");
    field(name_label, name);
    wxStaticText* author_label = labelled("Author name, optional");
    author = named_text(panel, "", "Author name, optional");
    field(author_label, author);

    const wxString types[] = {"Parser interactive fiction with Inform - players type commands",
                              "Parser interactive fiction with TADS 3 - players type commands",
                              "Choice-based gamebook - players choose presented options"};
    // The three types stand in one row; where that row is wider than the
    // screen (long labels, a large font), the last type would be cut off and
    // could not be read, so they stand in one column instead.
    project_type = new wxRadioBox(panel, wxID_ANY, "Story type", wxDefaultPosition, wxDefaultSize, 3, types, 1,
                                  wxRA_SPECIFY_ROWS);
    const int screen = parent ? wxDisplay::GetFromWindow(parent) : wxNOT_FOUND;
    const int display =
        wxDisplay(screen == wxNOT_FOUND ? 0u : static_cast<unsigned>(screen)).GetClientArea().GetWidth();
    // The borders of the field and of the window frame.
    constexpr int margins = 2 * 8 + 2 * 8;
    if (project_type->GetBestSize().GetWidth() + margins > display) {
        project_type->Destroy();
        project_type = new wxRadioBox(panel, wxID_ANY, "Story type", wxDefaultPosition, wxDefaultSize, 3, types, 1,
                                      wxRA_SPECIFY_COLS);
    }
    platform::set_accessible_name(project_type, "Story type");
    project_type->SetSelection(0);
    layout->Add(project_type, 0, wxEXPAND | wxALL, 8);

    wxStaticText* folder_label = labelled("Projects folder");
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    directory = named_text(panel, wx_path(default_directory), "Projects folder");
    platform::set_labelled_by(directory, folder_label);
    row->Add(directory, 1, wxEXPAND | wxRIGHT, 5);
    auto* browse = new wxButton(panel, wxID_ANY, "Browse");
    platform::set_accessible_name(browse, "Browse for projects folder");
    browse->Bind(wxEVT_BUTTON, &NewProjectDialog::_browse, this);
    row->Add(browse, 0);
    layout->Add(row, 0, wxEXPAND | wxALL, 8);

    layout->Add(gui::standard_dialog_buttons(this, panel, wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    gui::fit_panel(this, panel, layout, 560);
    gui::safe_focus(name);
}

NewProjectValues NewProjectDialog::values() const {
    return {utf8_text(name->GetValue()), utf8_text(author->GetValue()),
            project_folder_from(utf8_text(directory->GetValue())),
            project_type_for(project_type->GetSelection())};
}

void NewProjectDialog::_browse(wxCommandEvent&) {
    // Owned here so that it is destroyed however showing it ends.
    auto chooser = std::make_unique<wxDirDialog>(this, "Choose the projects folder", directory->GetValue());
    platform::set_accessible_name(chooser.get(), "Choose the projects folder");
    if (chooser->ShowModal() == wxID_OK) directory->SetValue(chooser->GetPath());
}

}  // namespace quill::creator_ui::dialogs
