/*
 * Turns the project's reader settings into a form and, on request, the form back into settings.
 * The constructor fills the controls through _multi and _check and keeps pointers to them; apply()
 * reads the same pointers in one pass. _browse writes only to the stylesheet field, so a chosen
 * file reaches the project through apply(), just as a typed one does. The project is held by
 * reference and must outlive the dialog.
 */
#include "creator_ui/gamebook/story_settings_dialog.h"

#include <filesystem>
#include <optional>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include "creator_ui/gamebook/dialog_logic.h"
#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"
#include "platform/file_dialogs.h"
#include "util/text.h"

namespace quill::creator_ui::gamebook {
namespace {

constexpr int REFOCUS_DELAY_MS = 80;
constexpr const char* CHOOSER_MESSAGE = "Choose CSS file";

// The file the chooser ended with. A chooser answered without being shown
// (by assistive automation) may know its folder and name but no path yet.
std::optional<std::filesystem::path> chosen_path(wxFileDialog& chooser) {
    // The platform's answer comes first; the chooser's own fields are read only when it has none.
    if (std::optional<std::filesystem::path> chosen = platform::chosen_file(&chooser)) return chosen;
    wxString path = chooser.GetPath();
    // Folder and name are joined only when a name is known, otherwise the bare folder would pass
    // for the chosen file. Folder "/books/css" and name "cave.css" give "/books/css/cave.css".
    if (path.empty() && !chooser.GetFilename().empty())
        path = wxFileName(chooser.GetDirectory(), chooser.GetFilename()).GetFullPath();
    std::filesystem::path chosen = path_from_wx(path);
    // An empty result means that no file is known even though the chooser ended with OK; _browse
    // then leaves the field as it is.
    if (chosen.empty()) return std::nullopt;
    return chosen;
}

}  // namespace

wxTextCtrl* StorySettingsDialog::_multi(wxWindow* parent, wxSizer* layout, const std::string& name,
                                        const std::string& value) {
    auto* label = new wxStaticText(parent, wxID_ANY, wx_text(name));
    platform::set_accessible_name(label, name);
    layout->Add(label, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    // The width of -1 is left to the toolkit and wxEXPAND stretches the field across the panel;
    // only the height of 80 is fixed here.
    auto* field = new wxTextCtrl(parent, wxID_ANY, wx_text(value), wxDefaultPosition, wxSize(-1, 80), wxTE_MULTILINE);
    platform::set_accessible_name(field, name);
    layout->Add(field, 0, wxEXPAND | wxALL, 8);
    return field;
}

wxCheckBox* StorySettingsDialog::_check(wxWindow* parent, wxSizer* layout, const std::string& name, bool value) {
    auto* box = new wxCheckBox(parent, wxID_ANY, wx_text(name));
    platform::set_accessible_name(box, name);
    box->SetValue(value);
    layout->Add(box, 0, wxALL, 6);
    return box;
}

StorySettingsDialog::StorySettingsDialog(wxWindow* parent, GamebookProject& project_)
    : wxDialog(parent, wxID_ANY, "Gamebook story and reader settings", wxDefaultPosition, wxSize(720, 720)),
      project(project_) {
    platform::set_accessible_name(this, "Gamebook story and reader settings");
    // A reference into the project, only read here. Cancelling needs no undo, because the edits
    // live in the controls alone.
    const ReaderSettings& settings = project.reader_settings;
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Gamebook story and reader settings");
    auto* layout = new wxBoxSizer(wxVERTICAL);

    header = _multi(panel, layout, "Header shown on every passage", settings.header);
    footer = _multi(panel, layout, "Footer shown on every passage", settings.footer);

    auto* prompt = new wxStaticText(panel, wxID_ANY,
                                    "External stylesheet, optional. Enter a URL or a CSS file path relative to the "
                                    "project.");
    // The visible sentence is an instruction, so the label gets the short name that the field
    // below it also carries.
    platform::set_accessible_name(prompt, "External stylesheet");
    layout->Add(prompt, 0, wxALL, 8);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    css = new wxTextCtrl(panel, wxID_ANY, wx_text(settings.external_stylesheet));
    platform::set_accessible_name(css, "External stylesheet");
    // Proportion 1 gives the field all the spare width of the row, while Browse keeps its own
    // size.
    row->Add(css, 1, wxALL, 4);
    auto* browse = new wxButton(panel, wxID_ANY, "Browse");
    platform::set_accessible_name(browse, "Browse for stylesheet");
    // The button is a descendant of this dialog and goes with it, so the captured pointer stays
    // valid for as long as a click can arrive.
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { _browse(&e); });
    row->Add(browse, 0, wxALL, 4);
    layout->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);

    allow_save = _check(panel, layout, "Allow Save", settings.allow_save);
    allow_load = _check(panel, layout, "Allow Load", settings.allow_load);
    allow_restart = _check(panel, layout, "Allow Restart", settings.allow_restart);
    allow_undo = _check(panel, layout, "Allow Undo", settings.allow_undo);
    show_inventory = _check(panel, layout, "Show inventory panel", settings.show_inventory);
    show_stats = _check(panel, layout, "Show visible statistics panel", settings.show_stats);
    accessibility = _check(panel, layout, "Show reader accessibility controls", settings.accessibility_controls);

    layout->Add(gui::standard_dialog_buttons(this, panel, wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    gui::fill_with_panel(this, panel, layout, false);
    gui::safe_focus(header);
}

void StorySettingsDialog::apply() {
    // Written into the project's own record, so other holders of the project see the new values at
    // once. Saving to disk is not done here.
    ReaderSettings& settings = project.reader_settings;
    settings.header = utf8_text(header->GetValue());
    settings.footer = utf8_text(footer->GetValue());
    // Blanks around a typed or pasted address would become part of it: "  css/cave.css " is stored
    // as "css/cave.css", and a field of blanks alone as empty text.
    settings.external_stylesheet = text::strip(utf8_text(css->GetValue()));
    settings.allow_save = allow_save->GetValue();
    settings.allow_load = allow_load->GetValue();
    settings.allow_restart = allow_restart->GetValue();
    settings.allow_undo = allow_undo->GetValue();
    settings.show_inventory = show_inventory->GetValue();
    settings.show_stats = show_stats->GetValue();
    settings.accessibility_controls = accessibility->GetValue();
}

void StorySettingsDialog::_browse(wxCommandEvent*) {
    // The chooser lives inside this block, so it is destroyed before the focus is asked for on
    // either way out. After a failure the focus is still sent back to the field, and the exception
    // then goes on to the caller.
    try {
        wxFileDialog chooser(this, CHOOSER_MESSAGE, wxEmptyString, wxEmptyString, STYLESHEET_WILDCARD,
                             wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        platform::set_accessible_name(&chooser, CHOOSER_MESSAGE);
        if (chooser.ShowModal() == wxID_OK) {
            // With the project in "/books/cave", choosing "/books/cave/css/a.css" enters
            // "css/a.css". The text replaces whatever was typed before.
            if (std::optional<std::filesystem::path> chosen = chosen_path(chooser))
                css->SetValue(wx_path(stylesheet_path(project.root, chosen->native())));
        }
    } catch (...) {
        gui::safe_focus(css, REFOCUS_DELAY_MS);
        throw;
    }
    gui::safe_focus(css, REFOCUS_DELAY_MS);
}

}  // namespace quill::creator_ui::gamebook
