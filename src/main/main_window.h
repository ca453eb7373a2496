#pragma once
// The player's one top-level window.
#include <filesystem>
#include <string>

#include <wx/frame.h>

namespace quill {

class MainWindow : public wxFrame {
public:
    MainWindow(wxWindow* parent, const std::string& title, const std::filesystem::path& save_directory);

    std::filesystem::path save_directory;
};

}  // namespace quill
