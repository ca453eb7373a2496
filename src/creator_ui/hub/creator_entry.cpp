#include "creator_ui/hub/creator_entry.h"

#include <utility>

#include <wx/window.h>

#include "creator_ui/inform/main_window.h"

namespace quill::creator_ui {

// The window's code is linked in, but nothing of it is constructed before
// this first call.
CreatorWindow* open_creator(wxWindow* parent, const std::filesystem::path& application_directory,
                            const std::filesystem::path& data_directory, PlayGameCallback play_game,
                            RunTestCallback run_test) {
    return CreatorWindow::open_creator(parent, application_directory, data_directory, std::move(play_game),
                                       std::move(run_test));
}

}  // namespace quill::creator_ui
