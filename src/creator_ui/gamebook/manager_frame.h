#pragma once
// What the variable and inventory managers share: a modeless frame over the
// project with one list, its instruction line and a Close button; Escape
// closes it (through its close event); the list's context menu (Applications
// key, Shift+F10, right click) offers the manager's commands and a double
// click edits a row. Keys and commands stay the frame's own: none reaches
// the editor window it belongs to. GUI thread only.
#include <memory>
#include <string>

#include <wx/event.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/menu.h>

#include "creator_ui/gamebook/model.h"
#include "gui/announcer.h"

namespace quill::creator_ui::gamebook {

struct ManagerLayout {
    std::string title{};         // the frame's title and name, and its panel's
    std::string heading{};       // a label above the list; none when empty
    std::string list_name{};
    std::string help{};          // the instruction line under the list
    std::string help_name{};
    std::string close_name{};    // the Close button's accessible name
    bool wide_help = false;      // the instruction line takes the frame's width
};

class ManagerFrame : public wxFrame {
public:
    // Builds the frame and its controls, not yet filled; the caller shows it.
    ManagerFrame(wxWindow* parent, std::shared_ptr<GamebookProject> project, const ManagerLayout& layout);

    // Escape closes the frame; every other key goes on.
    void _key_hook(wxKeyEvent& event);
    // Pops the context menu up on the list and runs what was chosen; the
    // focus returns to the list 80 ms after the menu has gone. The event is
    // not used.
    void _context(wxContextMenuEvent* event = nullptr);

    std::shared_ptr<GamebookProject> project;

protected:
    // The context menu's entries, made afresh each time.
    virtual std::unique_ptr<wxMenu> _make_context_menu() const = 0;
    // Runs the command of a context menu entry; any other id does nothing.
    virtual void _run_command(int id) = 0;
    // A double click on a row.
    virtual void _edit_row() = 0;
    // Tells the user what a command did (gui/announcer): the list the focus
    // returns to reads only its row.
    void _announce(const std::string& text) { _announcer.announce(text); }

    wxListBox* _list = nullptr;

private:
    gui::Announcer _announcer{this};
};

// The delay after which a manager's list gets the focus back.
inline constexpr int MANAGER_REFOCUS_DELAY_MS = 80;

}  // namespace quill::creator_ui::gamebook
