/*
 * Takes the user from a menu choice to an open project in the right kind of window. Both commands
 * first ask about unsaved changes, then fill an optional project while their dialog exists, and
 * pass it to _show once that dialog is gone. There the type held by the variant decides the
 * destination: the creator window itself, or a separate frame found or registered in
 * _project_windows. That map is shared by both commands, holds weak references and owns no frame.
 * Exceptions end here as a message box, so neither command lets a standard exception out.
 */
#include "creator_ui/hub/creator_hub.h"

#include <exception>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

#include <wx/app.h>
#include <wx/dirdlg.h>

#include "creator_ui/gamebook/window.h"
#include "creator_ui/hub/new_project.h"
#include "creator_ui/inform/creator_shell.h"
#include "creator_ui/tads/window.h"
#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/message_box.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui {
namespace fs = std::filesystem;
namespace {

constexpr const char* OPEN_FOLDER_PROMPT = "Choose an Inform, TADS 3, or gamebook project folder";
constexpr const char* CREATE_FAILED = "Could not create project";
constexpr const char* OPEN_FAILED = "Could not open project";

void show_failure(CreatorWindow& window, const std::exception& error, const char* caption) {
    message_box(&window, error.what(), caption, wxOK | wxICON_ERROR);
}

}  // namespace

void CreatorHub::new_project(CreatorWindow& window) {
    try {
        if (!window._confirm_abandon_changes()) return;
        // Declared outside the block so that the project outlives the dialog. A declined question
        // or a cancelled dialog returns before _show, leaving the window's current project in
        // place.
        std::optional<AnyProject> created;
        {
            // Destroyed when this block ends, whatever the outcome.
            dialogs::NewProjectDialog dialog(&window, window.projects_directory);
            // Made on OK while the dialog is open, so that a refusal keeps
            // what was typed and the story type chosen.
            gui::check_on_ok(
                &dialog, CREATE_FAILED, [&] { created = create_new_project(dialog.values()); }, dialog.name);
            try {
                if (dialog.ShowModal() != wxID_OK) return;
                // An OK that ended the dialog without the check makes it now.
                if (!created) created = create_new_project(dialog.values());
            } catch (const std::exception& error) {
                show_failure(window, error, CREATE_FAILED);
                return;
            }
        }
        // Dereferencing is sound here: the check on OK or the fallback after it has filled the
        // optional, and every other path has returned.
        _show(window, std::move(*created), true);
    } catch (const std::exception& error) {
        show_failure(window, error, CREATE_FAILED);
    }
}

void CreatorHub::open_project(CreatorWindow& window) {
    try {
        if (!window._confirm_abandon_changes()) return;
        std::optional<AnyProject> opened;
        {
            wxDirDialog chooser(&window, OPEN_FOLDER_PROMPT, wx_path(window.projects_directory));
            platform::set_accessible_name(&chooser, OPEN_FOLDER_PROMPT);
            try {
                if (chooser.ShowModal() != wxID_OK) return;
                // The chosen folder may lie inside a project: picking cave/Build opens the project
                // in cave when Build holds none itself.
                opened = open_any_project(path_from_wx(chooser.GetPath()));
            } catch (const std::exception& error) {
                show_failure(window, error, OPEN_FAILED);
                return;
            }
        }
        _show(window, std::move(*opened), false);
    } catch (const std::exception& error) {
        show_failure(window, error, OPEN_FAILED);
    }
}

// Takes the project by value and moves it into its window. Only a newly made Inform project queues
// the wizard; the created flag changes nothing for the other two kinds.
void CreatorHub::_show(CreatorWindow& window, AnyProject project, bool created) {
    if (auto* inform = std::get_if<CreatorProject>(&project)) {
        window._load_project(std::move(*inform));
        if (created) window._queue_story_wizard();
        return;
    }
    if (auto* book = std::get_if<gamebook::GamebookProject>(&project)) {
        // Title and root are copied before the move below, which may empty the project they come
        // from. When the folder already has a window, the project just read is dropped and that
        // window keeps its own contents.
        const std::string title = book->title;
        const fs::path root = book->root;
        if (!_raise_project_window(root))
            _remember_project_window(root, new gamebook::GamebookWindow(&window, std::move(*book)));
        window.creator_status->SetLabel(wx_text(gamebook_opened_status(title)));
        return;
    }
    // Two of the variant's three types have been handled above, so this get finds the third.
    auto& tads_project = std::get<tads::TadsProject>(project);
    const std::string title = tads_project.title;
    const fs::path root = tads_project.root;
    if (!_raise_project_window(root))
        _remember_project_window(root, new tads::TadsCreatorWindow(&window, std::move(tads_project),
                                                                   window.application_directory,
                                                                   window.data_directory, window.play_game));
    window.creator_status->SetLabel(wx_text(tads_opened_status(title)));
}

wxFrame* CreatorHub::_raise_project_window(const fs::path& root) {
    const auto found = _project_windows.find(folder_key(root));
    if (found == _project_windows.end()) return nullptr;
    wxFrame* frame = found->second.get();
    // A closed window waiting for idle time to be deleted is gone already.
    if (!frame || frame->IsBeingDeleted() || wxTheApp->IsScheduledForDestruction(frame)) {
        // The stale entry goes at once, and null tells _show to build a new window for the folder.
        _project_windows.erase(found);
        return nullptr;
    }
    if (frame->IsIconized()) frame->Iconize(false);
    frame->Show();
    frame->Raise();
    gui::focus_now(frame);
    return frame;
}

void CreatorHub::_remember_project_window(const fs::path& root, wxFrame* frame) {
    // Windows that have gone are forgotten, so the map does not grow with every project.
    for (auto it = _project_windows.begin(); it != _project_windows.end();)
        it = it->second ? std::next(it) : _project_windows.erase(it);
    // Assignment replaces whatever the key held. The same folder_key is used for the lookup, so
    // different spellings of one folder meet in one entry.
    _project_windows[folder_key(root)] = frame;
}

CreatorWindow* make_creator_window(wxWindow* parent, const fs::path& application_directory,
                                   const fs::path& data_directory, PlayGameCallback play_game,
                                   RunTestCallback run_test) {
    auto* window = new CreatorWindow(parent, application_directory, data_directory, std::move(play_game),
                                     std::move(run_test));
    // The hub is attached after construction, so the window's constructor cannot rely on routing.
    // Each creator window gets a hub, and so a window map, of its own.
    window->routing = std::make_unique<CreatorHub>();
    return window;
}

}  // namespace quill::creator_ui
