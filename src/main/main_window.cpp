#include "main/main_window.h"

#include <wx/panel.h>
#include <wx/sizer.h>

#include "platform/accessibility.h"

namespace quill {

MainWindow::MainWindow(wxWindow* parent, const std::string& title, const std::filesystem::path& save_directory)
    : wxFrame(parent, wxID_ANY, wxString::FromUTF8(title)), save_directory(save_directory) {
    platform::set_accessible_name(this, title);
}

}  // namespace quill
