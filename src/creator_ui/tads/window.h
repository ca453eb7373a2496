#pragma once
// The separate window in which one TADS 3 project is edited. For now it
// shows the project's rooms in its explorer tree and nothing more; it needs
// nothing of the creator window once made. GUI thread only.
#include <filesystem>

#include <wx/dataview.h>
#include <wx/frame.h>

#include "creator_ui/creator_entry.h"
#include "creator_ui/tads/model.h"

namespace quill::creator_ui::tads {

class TadsCreatorWindow : public wxFrame {
public:
    // Titled "{title} - TADS 3 creator", 940 by 780, centred on parent,
    // shown, its explorer focused.
    TadsCreatorWindow(wxWindow* parent, TadsProject project, std::filesystem::path application_directory = {},
                      std::filesystem::path data_directory = {}, PlayGameCallback play_game = {});

    TadsProject project;
    std::filesystem::path application_directory;
    std::filesystem::path data_directory;
    PlayGameCallback play_game;
    wxDataViewTreeCtrl* tree = nullptr;
};

}  // namespace quill::creator_ui::tads
