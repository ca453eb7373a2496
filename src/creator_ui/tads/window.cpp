#include "creator_ui/tads/window.h"

#include <utility>

#include <wx/panel.h>
#include <wx/sizer.h>

#include "gui/focus_utils.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::tads {

TadsCreatorWindow::TadsCreatorWindow(wxWindow* parent, TadsProject project_, std::filesystem::path application_directory_,
                                     std::filesystem::path data_directory_, PlayGameCallback play_game_)
    : wxFrame(parent, wxID_ANY, wx_text(project_.title + " - TADS 3 creator"), wxDefaultPosition, wxSize(940, 780)),
      project(std::move(project_)),
      application_directory(std::move(application_directory_)),
      data_directory(std::move(data_directory_)),
      play_game(std::move(play_game_)) {
    platform::set_accessible_name(this, project.title + " - TADS 3 creator");
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "TADS 3 project");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    tree = new wxDataViewTreeCtrl(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxDV_SINGLE | wxDV_NO_HEADER);
    platform::set_accessible_name(tree, "TADS project explorer");
    const wxDataViewItem rooms = tree->AppendContainer(wxDataViewItem(), "Rooms");
    for (const TadsRoom& room : project.rooms) tree->AppendItem(rooms, wx_text(room.name));
    tree->Expand(rooms);
    sizer->Add(tree, 1, wxEXPAND | wxALL, 8);
    panel->SetSizer(sizer);
    CentreOnParent();
    Show();
    gui::focus_now(tree);
}

}  // namespace quill::creator_ui::tads
