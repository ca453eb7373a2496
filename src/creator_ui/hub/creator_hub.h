#pragma once
// The creator's hub: it makes the one creator window and answers the
// window's New project and Open project, routing each new or chosen folder
// to its kind of window: an Inform project into the creator window itself,
// a TADS 3 project or a gamebook into a window of its own, one per project
// folder (canonical), so that two windows never save over each other.
// GUI thread only.
#include <filesystem>
#include <map>

#include <wx/frame.h>
#include <wx/weakref.h>

#include "creator_ui/common/callbacks.h"
#include "creator_ui/hub/project_routing.h"
#include "creator_ui/inform/main_window.h"

namespace quill::creator_ui {

class CreatorHub final : public ProjectRouting {
public:
    // After the unsaved-changes question: the new-project dialog, whose OK
    // makes the project while the dialog is still open (a refusal keeps
    // everything typed); then an Inform project loaded into the window (the
    // Story Wizard queued after it), or a TADS 3 or gamebook project handed
    // to its own window.
    void new_project(CreatorWindow& window) override;
    // After the unsaved-changes question: a folder chooser; a gamebook, a
    // TADS 3 project or else an Inform project, tested in that order.
    void open_project(CreatorWindow& window) override;

private:
    // The project into its window; the status line of the creator window says so.
    void _show(CreatorWindow& window, AnyProject project, bool created);
    // The live window of the folder, raised and focused, or null.
    wxFrame* _raise_project_window(const std::filesystem::path& root);
    void _remember_project_window(const std::filesystem::path& root, wxFrame* frame);

    std::map<std::filesystem::path, wxWeakRef<wxFrame>> _project_windows;
};

// A new creator window with its hub, shown and focused. Build failures
// reach the caller, and no window is left behind.
CreatorWindow* make_creator_window(wxWindow* parent, const std::filesystem::path& application_directory,
                                   const std::filesystem::path& data_directory, PlayGameCallback play_game = {},
                                   RunTestCallback run_test = {});

}  // namespace quill::creator_ui
