#include "creator_ui/gamebook/window.h"

#include <string>
#include <utility>
#include <vector>

#include <wx/arrstr.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "gui/focus_utils.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui::gamebook {
namespace {

// A titled box whose own size is that of its title. The toolkit would give
// it the extent of the controls inside it, as last laid out, so that a column
// once wide could never be given a narrower share again.
class ColumnBox : public wxStaticBox {
public:
    ColumnBox(wxWindow* parent, const std::string& title) : wxStaticBox(parent, wxID_ANY, wx_text(title)) {}

protected:
    wxSize DoGetBestSize() const override { return GetTextExtent(GetLabel()) + wxSize(24, 8); }
};

// A label above its field, both read by the same name.
void field_label(wxWindow* parent, wxSizer* sizer, const std::string& name) {
    auto* label = new wxStaticText(parent, wxID_ANY, wx_text(name));
    platform::set_accessible_name(label, name);
    sizer->Add(label, 0, wxLEFT | wxRIGHT | wxTOP, 6);
}

// An instruction line that wraps to its column's width: at its full length
// it would widen its column past the share the layout gives it, and cut off
// the end of the other column's text.
wxStaticText* help_text(wxWindow* parent, wxSizer* sizer, const std::string& text, const std::string& name) {
    auto* help = new wxStaticText(parent, wxID_ANY, wx_text(text));
    platform::set_accessible_name(help, name);
    help->SetMinSize(wxSize(1, -1));
    sizer->Add(help, 0, wxEXPAND | wxALL, 6);
    return help;
}

// Wraps each help line to the width the layout gave it, and lays out again
// for the lines' new heights.
void wrap_on_resize(wxWindow* panel, std::vector<std::pair<wxStaticText*, wxString>> helps) {
    panel->Bind(wxEVT_SIZE, [panel, helps = std::move(helps)](wxSizeEvent&) {
        panel->Layout();
        bool wrapped = false;
        for (const auto& [help, text] : helps) {
            const int width = help->GetSize().GetWidth();
            if (width <= 1) continue;
            help->SetLabel(text);
            help->Wrap(width);
            wrapped = true;
        }
        if (wrapped) panel->Layout();
    });
}

}  // namespace

GamebookWindow::GamebookWindow(wxWindow* parent, GamebookProject project_)
    : GamebookWindow(parent, std::make_shared<GamebookProject>(std::move(project_))) {}

GamebookWindow::GamebookWindow(wxWindow* parent, std::shared_ptr<GamebookProject> project_)
    : wxFrame(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(900, 800)),
      GamebookEditor(std::move(project_)) {
    SetTitle(wx_text(window_title()));
    // Named by its title, as the creator's other project windows are.
    platform::set_accessible_name(this, window_title());
    _menu();
    _ui();
    _refresh();
    Bind(wxEVT_CLOSE_WINDOW, &GamebookWindow::_close, this);
    Bind(wxEVT_CHAR_HOOK, &GamebookWindow::_shortcut, this);
    Show();
    _return_focus(passages);
}

void GamebookWindow::_menu() {
    auto* file = new wxMenu();
    file->Append(wxID_CLOSE, "Close\tAlt+F4");
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_CLOSE);
    auto* bar = new wxMenuBar();
    bar->Append(file, "&File");
    SetMenuBar(bar);
}

void GamebookWindow::_ui() {
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Choice story editor");
    auto* root = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    root->Add(top, 1, wxEXPAND);

    wxStaticBox* passage_parent = new ColumnBox(panel, "Passages");
    auto* passage_box = new wxStaticBoxSizer(passage_parent, wxVERTICAL);
    platform::set_accessible_name(passage_parent, "Passages");
    top->Add(passage_box, 1, wxEXPAND | wxALL, 6);
    passages = new wxListBox(passage_parent, wxID_ANY);
    platform::set_accessible_name(passages, "Passage list");
    passage_box->Add(passages, 1, wxEXPAND | wxALL, 6);
    passages->Bind(wxEVT_LISTBOX, &GamebookWindow::_select, this);
    passages->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent& event) { edit_passage(&event); });
    passages->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) { _passage_context(&event); });
    const std::string passage_help_text =
        "Applications or Shift+F10: edit, delete, or make the selected passage the beginning.";
    wxStaticText* passage_help =
        help_text(passage_parent, passage_box, passage_help_text, "Passage list instructions");

    wxStaticBox* editor_parent = new ColumnBox(panel, "Selected passage");
    auto* editor_box = new wxStaticBoxSizer(editor_parent, wxVERTICAL);
    platform::set_accessible_name(editor_parent, "Selected passage");
    top->Add(editor_box, 3, wxEXPAND | wxALL, 6);
    field_label(editor_parent, editor_box, "Passage title");
    title = new wxTextCtrl(editor_parent, wxID_ANY);
    platform::set_accessible_name(title, "Passage title");
    editor_box->Add(title, 0, wxEXPAND | wxALL, 6);
    title->Bind(wxEVT_TEXT, &GamebookWindow::_changed, this);
    field_label(editor_parent, editor_box, "Passage text");
    text = new wxTextCtrl(editor_parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    platform::set_accessible_name(text, "Passage text");
    editor_box->Add(text, 1, wxEXPAND | wxALL, 6);
    text->Bind(wxEVT_TEXT, &GamebookWindow::_changed, this);
    field_label(editor_parent, editor_box, "Choices");
    choices = new wxListBox(editor_parent, wxID_ANY);
    platform::set_accessible_name(choices, "Choice list");
    editor_box->Add(choices, 0, wxEXPAND | wxALL, 6);
    choices->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent& event) { edit_choice(&event); });
    choices->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) { _choice_context(&event); });
    const std::string choice_help_text =
        "Applications or Shift+F10: add a normal or random choice, or edit/delete the selected choice.";
    wxStaticText* choice_help = help_text(editor_parent, editor_box, choice_help_text, "Choice list instructions");

    status = new wxStaticText(panel, wxID_ANY, wx_text(READY_STATUS));
    platform::set_accessible_name(status, "Gamebook creator status");
    platform::mark_as_status_line(status);
    root->Add(status, 0, wxEXPAND | wxALL, 8);
    panel->SetSizer(root);
    wrap_on_resize(panel, {{passage_help, wx_text(passage_help_text)}, {choice_help, wx_text(choice_help_text)}});
}

void GamebookWindow::_return_focus(wxWindow* control) { gui::safe_focus(control, 120); }

// The window's commands come with the menus; until then every key goes on.
void GamebookWindow::_shortcut(wxKeyEvent& event) { event.Skip(); }

void GamebookWindow::_passage_context(wxContextMenuEvent* event) {
    if (event) event->Skip();
}

void GamebookWindow::_choice_context(wxContextMenuEvent* event) {
    if (event) event->Skip();
}

void GamebookWindow::_commit() { commit(utf8_text(title->GetValue()), utf8_text(text->GetValue())); }

void GamebookWindow::_refresh() {
    passages->Set(wx_texts(passage_labels()));
    if (const std::optional<int> row = current_row()) passages->SetSelection(*row);
    _load_current();
}

void GamebookWindow::_load_current() {
    const GamebookPassage* passage = current();
    if (!passage) {
        title->ChangeValue(wxString());
        text->ChangeValue(wxString());
        choices->Clear();
        return;
    }
    title->ChangeValue(wx_text(passage->title));
    text->ChangeValue(wx_text(passage->text));
    choices->Set(wx_texts(choice_labels()));
    if (!passage->choices.empty()) choices->SetSelection(0);
    status->SetLabel(wx_text(passage_summary(*passage)));
}

void GamebookWindow::_select(wxCommandEvent& event) {
    _commit();
    const int row = passages->GetSelection();
    if (row == wxNOT_FOUND || static_cast<std::size_t>(row) >= project->passages.size()) return;
    current_id = project->passages[static_cast<std::size_t>(row)].id;
    _load_current();
    event.Skip();
}

void GamebookWindow::_changed(wxCommandEvent& event) {
    dirty = true;
    if (!GetTitle().EndsWith(" *")) SetTitle(wx_text(window_title(true)));
    event.Skip();
}

void GamebookWindow::edit_passage(wxCommandEvent* event) {
    if (event) event->Skip();
}

void GamebookWindow::edit_choice(wxCommandEvent* event) {
    if (event) event->Skip();
}

void GamebookWindow::_close(wxCloseEvent& event) { event.Skip(); }

}  // namespace quill::creator_ui::gamebook
