#include "creator_ui/gamebook/window.h"

#include <utility>

#include <wx/panel.h>
#include <wx/sizer.h>

#include "gui/focus_utils.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::gamebook {

GamebookWindow::GamebookWindow(wxWindow* parent, GamebookProject project_)
    : wxFrame(parent, wxID_ANY, wx_text(project_.title + " - Choice story creator"), wxDefaultPosition,
              wxSize(900, 700)),
      project(std::move(project_)) {
    platform::set_accessible_name(this, project.title + " - Choice story creator");
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Gamebook editor");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    passages = new wxListBox(panel, wxID_ANY);
    platform::set_accessible_name(passages, "Passages");
    for (const GamebookPassage& passage : project.passages) passages->Append(wx_text(passage.title));
    if (!project.passages.empty()) passages->SetSelection(0);
    sizer->Add(passages, 1, wxEXPAND | wxALL, 8);
    panel->SetSizer(sizer);
    CentreOnParent();
    Show();
    gui::focus_now(passages);
}

}  // namespace quill::creator_ui::gamebook
