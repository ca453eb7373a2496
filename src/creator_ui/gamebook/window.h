#pragma once
// The window in which one choice-based gamebook is edited. For now it lists
// the passages and nothing more; it needs nothing of the creator window once
// made. GUI thread only.
#include <wx/frame.h>
#include <wx/listbox.h>

#include "creator_ui/gamebook/model.h"

namespace quill::creator_ui::gamebook {

class GamebookWindow : public wxFrame {
public:
    // Titled "{title} - Choice story creator", shown, its passage list focused.
    GamebookWindow(wxWindow* parent, GamebookProject project);

    GamebookProject project;
    wxListBox* passages = nullptr;
};

}  // namespace quill::creator_ui::gamebook
