#pragma once
// The creator's window: its home screen without a project and the editor of
// one Inform project with one. One window per run, remembered so that opening
// the creator again brings it forward. Everything here runs on the GUI thread.
#include <filesystem>
#include <optional>
#include <string>

#include <wx/button.h>
#include <wx/clntdata.h>
#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "creator_ui/creator_entry.h"
#include "creator_ui/project_model.h"

namespace quill::creator_ui {

// The record on every explorer node. A category node has container set; an
// item node has a non-empty name; the root and the placeholder have neither.
struct ExplorerItemData : wxClientData {
    int line = 1;
    std::string category = "Project";
    bool container = false;
    std::string name;
    std::string detail;
};

class CreatorWindow : public wxFrame {
public:
    // Makes the projects folder (before any window exists, so a failure leaves
    // none behind), then builds, shows and focuses the window.
    CreatorWindow(wxWindow* parent, std::filesystem::path application_directory,
                  std::filesystem::path data_directory, PlayGameCallback play_game = {},
                  RunTestCallback run_test = {});
    ~CreatorWindow() override;

    // The remembered window when it is alive and shown: raised, focused and
    // returned, the arguments unused. Otherwise a new window, which is then
    // remembered; a hidden one is left alone. Build failures reach the caller
    // and leave the remembered window as it was.
    static CreatorWindow* open_creator(wxWindow* parent, const std::filesystem::path& application_directory,
                                       const std::filesystem::path& data_directory, PlayGameCallback play_game = {},
                                       RunTestCallback run_test = {});

    // True when the caller may go on and drop the unsaved state: nothing
    // changed, or the user chose No, or Yes and the save went through.
    bool _confirm_abandon_changes();
    void _on_close(wxCloseEvent& event);

    void _build_menu();
    void _build_interface();
    // The home mode (false) or the project mode (true).
    void _set_project_controls(bool enabled);
    // Focus back to the explorer 120 ms later, for a screen reader to hear a
    // real focus change after a dialog or menu has gone. Nothing without a project.
    void _restore_explorer_focus();
    // Shows or hides the source box; none turns it over.
    void toggle_source_view(wxEvent* event = nullptr, std::optional<bool> show = std::nullopt);

    // Commands that later work fills; each takes the event that started it
    // and never reads it.
    bool save(wxEvent* event = nullptr);
    void new_project(wxEvent* event = nullptr);
    void open_project_dialog(wxEvent* event = nullptr);
    void _source_changed(wxEvent* event = nullptr);
    void _on_structure_timer(wxEvent* event = nullptr);
    void jump_to_structure_item(wxEvent* event = nullptr);
    void _structure_selection_changed(wxEvent* event = nullptr);
    void _on_shortcut(wxKeyEvent& event);
    ExplorerItemData* _selected_structure_data();
    void _show_structure_context_menu(wxEvent* event = nullptr);
    void view_selected_source(wxEvent* event = nullptr);
    void edit_selected_structure_item(wxEvent* event = nullptr);
    void delete_selected_structure_item(wxEvent* event = nullptr);
    void rename_project_item(wxEvent* event = nullptr);
    void add_room(wxEvent* event = nullptr);
    void add_direction(wxEvent* event = nullptr);
    void connect_rooms(wxEvent* event = nullptr);
    void add_door(wxEvent* event = nullptr);
    void add_region(wxEvent* event = nullptr);
    void add_object(wxEvent* event = nullptr);
    void add_character(wxEvent* event = nullptr);
    void add_conversation(wxEvent* event = nullptr);
    void add_verb(wxEvent* event = nullptr);
    void run_story_wizard(wxEvent* event = nullptr);
    void add_puzzle(wxEvent* event = nullptr);
    void add_story_logic(wxEvent* event = nullptr);
    void manage_story_events(wxEvent* event = nullptr);
    void search_everywhere(wxEvent* event = nullptr);
    void show_world_map(wxEvent* event = nullptr);
    void choose_mode(wxEvent* event = nullptr);
    void teach_me(wxEvent* event = nullptr);
    void build_game(wxEvent* event = nullptr);
    void preview_play(wxEvent* event = nullptr);
    void check_story_health(wxEvent* event = nullptr);
    void show_development_studio(wxEvent* event = nullptr);
    void show_release_center(wxEvent* event = nullptr);
    void choose_output_format(wxEvent* event = nullptr);

    std::filesystem::path application_directory;
    std::filesystem::path data_directory;
    PlayGameCallback play_game;
    RunTestCallback run_test_game;
    std::filesystem::path projects_directory;
    std::optional<CreatorProject> project;
    bool dirty = false;
    wxTimer _structure_timer;

    wxMenuItem* source_menu_item = nullptr;
    wxPanel* panel = nullptr;
    wxStaticText* project_status = nullptr;
    wxBoxSizer* home_buttons = nullptr;
    wxButton* new_button = nullptr;
    wxButton* open_button = nullptr;
    wxButton* save_button = nullptr;
    wxBoxSizer* body_sizer = nullptr;
    wxStaticBoxSizer* structure_box = nullptr;
    // A native tree: the toolkit's own drawn tree is invisible to screen readers.
    wxDataViewTreeCtrl* structure = nullptr;
    wxStaticBoxSizer* editor_box = nullptr;
    wxTextCtrl* editor = nullptr;
    wxStaticText* creator_status = nullptr;
    bool source_visible = false;

private:
    void _on_structure_activated(wxDataViewEvent& event);
    void _on_structure_selection(wxDataViewEvent& event);
    void _restore_step();
};

}  // namespace quill::creator_ui
