#include "creator_ui/main_window.h"

#include <utility>

#include <wx/app.h>
#include <wx/weakref.h>

#include "gui/focus_utils.h"
#include "platform/accessibility.h"

namespace quill::creator_ui {
namespace {

constexpr const char* WINDOW_TITLE = "Create interactive fiction";

// A weak reference forgets the window by itself once it has been deleted.
wxWeakRef<CreatorWindow>& open_window() {
    static wxWeakRef<CreatorWindow> window;
    return window;
}

}  // namespace

CreatorWindow::CreatorWindow(wxWindow* parent, std::filesystem::path application_directory_,
                             std::filesystem::path data_directory_, PlayGameCallback play_game_,
                             RunTestCallback run_test)
    : wxFrame(parent, wxID_ANY, wxString::FromUTF8(WINDOW_TITLE), wxDefaultPosition, wxSize(900, 800)),
      application_directory(std::move(application_directory_)),
      data_directory(std::move(data_directory_)),
      play_game(std::move(play_game_)),
      run_test_game(std::move(run_test)) {
    platform::set_accessible_name(this, WINDOW_TITLE);
    CentreOnParent();
    Show();
    gui::focus_now(this);
}

CreatorWindow* CreatorWindow::open_creator(wxWindow* parent, const std::filesystem::path& application_directory,
                                           const std::filesystem::path& data_directory, PlayGameCallback play_game,
                                           RunTestCallback run_test) {
    // A closed window waiting for idle time to be deleted is as good as gone.
    CreatorWindow* remembered = open_window().get();
    if (remembered && !remembered->IsBeingDeleted() && !wxTheApp->IsScheduledForDestruction(remembered) &&
        remembered->IsShown()) {
        remembered->Raise();
        gui::focus_now(remembered);
        return remembered;
    }
    auto* window = new CreatorWindow(parent, application_directory, data_directory, std::move(play_game),
                                     std::move(run_test));
    open_window() = window;
    return window;
}

}  // namespace quill::creator_ui
