/*
 * Shows the release details of an open project beside its readiness checklist, and starts
 * packaging through a callback. The constructor fills the fields from the project record, and from
 * then on edits live only in the controls until apply_metadata() copies them back. _package()
 * makes that copy first, then asks for a folder and hands it to the callback, reporting either the
 * result or the exception's message. The refresh button ends the modal loop with its own code,
 * leaving the recomputing to the caller.
 */
#include "creator_ui/inform/dialogs/release_center_dialog.h"

#include <wx/dirdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <exception>
#include <memory>
#include <string>

#include "creator_ui/inform/report_rows.h"
#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/labelled_controls.h"
#include "gui/message_box.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::dialogs {

namespace {

// The label is what is drawn, while name is what assistive technology is given, so a short label
// such as "Close" can carry the fuller "Close Release Centre".
wxButton* named_button(wxWindow* parent, wxWindowID id, const std::string& label, const std::string& name) {
    auto* button = new wxButton(parent, id, wx_text(label));
    platform::set_accessible_name(button, name);
    return button;
}

// One row of the details grid: the label, then its field holding value.
wxTextCtrl* detail_row(wxWindow* parent, wxFlexGridSizer* grid, const std::string& label, const std::string& name,
                       const std::string& value) {
    grid->Add(gui::named_label(parent, label, label + " label"), 0, wxALIGN_CENTER_VERTICAL);
    auto* field = new wxTextCtrl(parent, wxID_ANY, wx_text(value));
    platform::set_accessible_name(field, name);
    field->SetHint(wx_text(name));
    field->SetHelpText(wx_text(label + " used in the release package metadata."));
    // In a flexible grid the extra width comes from the growable column, and wxEXPAND makes the
    // field fill its cell; the caller must therefore mark column 1 as growable.
    grid->Add(field, 1, wxEXPAND);
    return field;
}

}  // namespace

// The project is kept by reference and written to later, so it must outlive the dialog. The
// callback is moved into the dialog.
ReleaseCenterDialog::ReleaseCenterDialog(wxWindow* parent, CreatorProject& project_,
                                         const std::vector<ReleaseCheck>& checks, BuildReleaseCallback build_release_)
    : wxDialog(parent, wxID_ANY, "Release Centre", wxDefaultPosition, wxSize(760, 650),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      project(project_),
      build_release(std::move(build_release_)) {
    platform::set_accessible_name(this, "Release Centre");
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Release Centre contents");
    auto* layout = new wxBoxSizer(wxVERTICAL);

    layout->Add(gui::named_label(panel,
                             "Review release details and readiness before packaging the latest successful build.",
                             "Release Centre introduction"),
                0, wxEXPAND | wxALL, 8);

    // Three rows of two columns, filled in the order of adding: each detail_row call adds a label
    // and then a field, which completes one row.
    auto* grid = new wxFlexGridSizer(3, 2, 8, 8);
    grid->AddGrowableCol(1, 1);
    // The pointers are kept because apply_metadata() reads these fields back later.
    title_control = detail_row(panel, grid, "Title", "Release title", project.title);
    author_control = detail_row(panel, grid, "Author", "Release author", project.author);
    release_version_control = detail_row(panel, grid, "Version", "Release version", project.release_version);
    layout->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    layout->Add(gui::named_label(panel, "Description", "Description label"), 0, wxLEFT | wxRIGHT, 8);
    description = new wxTextCtrl(panel, wxID_ANY, wx_text(project.release_description), wxDefaultPosition,
                                 wxDefaultSize, wxTE_MULTILINE);
    platform::set_accessible_name(description, "Release description");
    // GTK's multi-line view may refuse a cue text; the accessible name and
    // the help text say the same, so the answer does not matter.
    description->SetHint("Release description");
    description->SetHelpText("Description or release notes stored with the release metadata.");
    layout->Add(description, 0, wxEXPAND | wxALL, 8);

    layout->Add(gui::named_label(panel, "Release readiness", "Release readiness label"), 0, wxLEFT | wxRIGHT, 8);
    std::vector<std::vector<std::string>> rows;
    rows.reserve(checks.size());
    // The cells of each row must come in the order of the columns declared below: State, Check,
    // Details.
    for (const ReleaseCheck& check : checks) rows.push_back(release_check_cells(check));
    // For reading only: no activation and no editing.
    readiness = new gui::ReportList(panel, "Release readiness checklist",
                               {{"State", 100}, {"Check", 180}, {"Details", 400}}, rows);
    readiness->SetHelpText("Read-only checklist of release checks. Columns are State, Check, and Details.");
    layout->Add(readiness, 1, wxEXPAND | wxALL, 8);

    // None of them is the default button: Enter in a field must not package.
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    refresh_button = named_button(panel, wxID_ANY, "Refresh checklist", "Refresh release checklist");
    package_button = named_button(panel, wxID_ANY, "Build release package", "Build release package");
    // With wxID_CANCEL the dialog's standard handling closes it for this button and for Escape, so
    // no handler is bound here.
    wxButton* close = named_button(panel, wxID_CANCEL, "Close", "Close Release Centre");
    for (wxButton* button : {refresh_button, package_button, close}) buttons->Add(button, 1, wxALL, 4);
    layout->Add(buttons, 0, wxEXPAND | wxALL, 4);
    gui::fill_with_panel(this, panel, layout, false);

    // A code different from wxID_CANCEL lets the caller tell a wish to refresh from a plain close.
    // EndModal needs the dialog to have been opened with ShowModal.
    refresh_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_APPLY); });
    package_button->Bind(wxEVT_BUTTON, &ReleaseCenterDialog::_package, this);

    CentreOnParent();
    gui::safe_focus(title_control);
}

void ReleaseCenterDialog::apply_metadata() {
    // The braces follow the order title, author, version, description. All four are texts, so
    // swapping two would still compile and store them in the wrong places.
    apply_release_details(project, {utf8_text(title_control->GetValue()), utf8_text(author_control->GetValue()),
                                    utf8_text(release_version_control->GetValue()),
                                    utf8_text(description->GetValue())});
}

void ReleaseCenterDialog::_package(wxCommandEvent&) {
    // Copied before anything else, so the callback packages what the fields show now. The copy is
    // not undone when the chooser is cancelled or the build fails.
    apply_metadata();
    // Owned here, so that it is destroyed however this ends.
    // Started in the projects folder, the project's own parent: with no
    // folder given, the chooser opens on its recent files, where nothing can
    // be chosen.
    auto chooser = std::make_unique<wxDirDialog>(this, "Choose release output folder",
                                                 wx_path(project.root.parent_path()),
                                                 wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    platform::set_accessible_name(chooser.get(), "Choose release output folder");
    // Declared outside the try block because the success message below still needs it.
    ReleasePackageResult result;
    try {
        // Cancelling the chooser ends quietly: no build, no message, and the dialog stays open for
        // another attempt.
        if (chooser->ShowModal() != wxID_OK) return;
        result = build_release(path_from_wx(chooser->GetPath()));
    } catch (const std::exception& error) {
        // The message is shown as it stands, so whatever the callback throws has to be readable by
        // the author. Only exceptions derived from std::exception are caught here.
        message_box(this, error.what(), "Could not build release", wxOK | wxICON_ERROR);
        return;
    }
    // Destroys the chooser before the success box opens; on the early returns above, the
    // unique_ptr does this on leaving the method.
    chooser.reset();
    message_box(this,
                "Release created successfully.\n\nFolder: " + result.folder.string() + "\nZIP: " + result.archive.string(),
                "Release created", wxOK | wxICON_INFORMATION);
}

}  // namespace quill::creator_ui::dialogs
