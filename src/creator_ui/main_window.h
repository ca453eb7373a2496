#pragma once
// The creator's window. For now it is the frame alone: the one window of the
// run, remembered so that opening the creator again brings it forward.
#include <filesystem>

#include <wx/frame.h>

#include "creator_ui/creator_entry.h"

namespace quill::creator_ui {

class CreatorWindow : public wxFrame {
public:
    // Builds and shows the window.
    CreatorWindow(wxWindow* parent, std::filesystem::path application_directory,
                  std::filesystem::path data_directory, PlayGameCallback play_game = {},
                  RunTestCallback run_test = {});

    // The remembered window when it is alive and shown: raised, focused and
    // returned, the arguments unused. Otherwise a new window, which is then
    // remembered; a hidden one is left alone. Build failures reach the caller
    // and leave the remembered window as it was.
    static CreatorWindow* open_creator(wxWindow* parent, const std::filesystem::path& application_directory,
                                       const std::filesystem::path& data_directory, PlayGameCallback play_game = {},
                                       RunTestCallback run_test = {});

    std::filesystem::path application_directory;
    std::filesystem::path data_directory;
    PlayGameCallback play_game;
    RunTestCallback run_test_game;
};

}  // namespace quill::creator_ui
