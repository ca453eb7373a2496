#include "creator_ui/hub/creator_entry.h"

#include <utility>

#include <wx/app.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "creator_ui/hub/creator_hub.h"
#include "gui/focus_utils.h"

namespace quill::creator_ui {
namespace {

// A weak reference forgets the window by itself once it has been deleted.
wxWeakRef<CreatorWindow>& remembered_window() {
    static wxWeakRef<CreatorWindow> window;
    return window;
}

}  // namespace

// The window's code is linked in, but nothing of it is constructed before
// this first call. The remembered window when it is alive and shown is
// raised, focused and returned, the arguments unused; otherwise a new one is
// made and remembered (a hidden one is left alone). Build failures reach the
// caller and leave the remembered window as it was.
CreatorWindow* open_creator(wxWindow* parent, const std::filesystem::path& application_directory,
                            const std::filesystem::path& data_directory, PlayGameCallback play_game,
                            RunTestCallback run_test) {
    // A closed window waiting for idle time to be deleted is as good as gone.
    CreatorWindow* remembered = remembered_window().get();
    if (remembered && !remembered->IsBeingDeleted() && !wxTheApp->IsScheduledForDestruction(remembered) &&
        remembered->IsShown()) {
        remembered->Raise();
        gui::focus_now(remembered);
        return remembered;
    }
    CreatorWindow* window =
        make_creator_window(parent, application_directory, data_directory, std::move(play_game), std::move(run_test));
    remembered_window() = window;
    return window;
}

}  // namespace quill::creator_ui
