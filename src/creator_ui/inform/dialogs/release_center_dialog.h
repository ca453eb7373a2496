#pragma once
// The Release Centre: the release details the package carries, the
// readiness checklist the opener computed, and building a package into a
// folder the author chooses. The dialog neither computes the checks nor
// packages by itself; "Refresh checklist" only ends it with wxID_APPLY, so
// that the opener saves, recomputes and opens a fresh one.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "gui/report_list.h"
#include "creator_ui/inform/project_model.h"
#include "creator_ui/inform/release_center.h"

namespace quill::creator_ui::dialogs {

// Given the chosen output folder, saves the project and packages its
// release; a refusal or a file-system failure is an exception whose message
// is a sentence for the author.
using BuildReleaseCallback = std::function<ReleasePackageResult(const std::filesystem::path& output_folder)>;

class ReleaseCenterDialog : public wxDialog {
  public:
    // project is the creator's open record, shared and not owned; the checks
    // fill the checklist once and are not kept.
    ReleaseCenterDialog(wxWindow* parent, CreatorProject& project, const std::vector<ReleaseCheck>& checks,
                        BuildReleaseCallback build_release);

    // Copies the four fields into the project record, trimmed, checking
    // nothing. The opener calls it after every ending, before destroying.
    void apply_metadata();

    // "Build release package": applies the fields, asks for a folder and
    // packages into it, showing the outcome in a box over the dialog, which
    // stays open either way with its checklist as it was.
    void _package(wxCommandEvent& event);

    CreatorProject& project;
    BuildReleaseCallback build_release;
    wxTextCtrl* title_control = nullptr;
    wxTextCtrl* author_control = nullptr;
    wxTextCtrl* release_version_control = nullptr;
    wxTextCtrl* description = nullptr;
    gui::ReportList* readiness = nullptr;
    wxButton* refresh_button = nullptr;
    wxButton* package_button = nullptr;
};

}  // namespace quill::creator_ui::dialogs
