#include "creator_ui/gamebook/window.h"

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <wx/arrstr.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "creator_ui/gamebook/choice_dialog.h"
#include "creator_ui/gamebook/choice_dialog_parts.h"
#include "creator_ui/gamebook/inventory_dialogs.h"
#include "creator_ui/gamebook/random_choice_dialog.h"
#include "creator_ui/gamebook/variable_dialog.h"
#include "creator_ui/gamebook/variable_manager.h"
#include "gui/command_menus.h"
#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/message_box.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"
#include "platform/process.h"
#include "util/errors.h"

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
// It is also the description of the list it helps with, which a screen
// reader reads after the list's name.
wxStaticText* help_text(wxWindow* parent, wxSizer* sizer, const std::string& text, wxWindow* helped) {
    auto* help = new wxStaticText(parent, wxID_ANY, wx_text(text));
    platform::set_accessible_description(helped, text);
    platform::names_no_control(help);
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

// The desktop's opener ends at once, and fails, when it finds no browser to
// start; one that started a browser has ended well or is still waiting on it.
void open_in_browser(const std::string& address) {
    platform::ProcessOptions options;
    options.stdin_from_null = true;
    options.discard_output = true;
    std::optional<int> ended;
    try {
        platform::Process opener({"xdg-open", address}, options);
        ended = opener.wait_for(std::chrono::milliseconds(1500));
        if (!ended) opener.detach();
    } catch (const NotFoundError&) {
        throw Error("No program is available to open " + address + ".");
    }
    if (ended && *ended != 0) throw Error("No web browser could be started for " + address + ".");
}

long box_style(const EditorBox& box) {
    long style = box.yes_no ? wxYES_NO : wxOK;
    if (box.yes_no && box.no_default) style |= wxNO_DEFAULT;
    switch (box.icon) {
        case BoxIcon::INFORMATION:
            return style | wxICON_INFORMATION;
        case BoxIcon::WARNING:
            return style | wxICON_WARNING;
        case BoxIcon::FAILURE:
            return style | wxICON_ERROR;
        case BoxIcon::QUESTION:
            return style | wxICON_QUESTION;
    }
    return style;
}

// The real dialogs and boxes, each over the editor window and destroyed on
// every path, its values read (and thrown) only after it has closed.
class WindowPrompts : public EditorPrompts {
public:
    explicit WindowPrompts(GamebookWindow& window) : window(window) {}

    std::optional<PassageValues> passage_details(const std::optional<GamebookPassage>& passage,
                                                 const std::function<void(const PassageValues&)>& check) override {
        PassageDialog dialog(&window, *window.project, passage);
        if (check)
            dialog.check_title(passage ? "Could not edit passage" : "Could not add passage",
                               [&dialog, &check] { check(dialog.values()); });
        if (dialog.ShowModal() != wxID_OK) return std::nullopt;
        return dialog.values();
    }

    std::optional<GamebookChoice> choice_details(const std::optional<GamebookChoice>& choice) override {
        ChoiceDialog dialog(&window, *window.project, choice);
        if (dialog.ShowModal() != wxID_OK) return std::nullopt;
        return dialog.value();
    }

    std::optional<GamebookChoice> random_choice() override {
        RandomChoiceDialog dialog(&window, *window.project);
        if (dialog.ShowModal() != wxID_OK) return std::nullopt;
        return dialog.value();
    }

    std::optional<GamebookVariable> variable_details(
        const std::function<void(const GamebookVariable&)>& check) override {
        VariableDialog dialog(&window);
        if (check) gui::check_on_ok(&dialog, "Could not add variable", [&dialog, &check] { check(dialog.value()); });
        if (dialog.ShowModal() != wxID_OK) return std::nullopt;
        return dialog.value();
    }

    bool story_settings() override {
        StorySettingsDialog dialog(&window, *window.project);
        if (dialog.ShowModal() != wxID_OK) return false;
        dialog.apply();
        return true;
    }

    bool box(const EditorBox& box) override {
        if (_told && !box.yes_no) {
            // A box that only informs waits until what was told just before
            // it has been heard: as it opens, the screen reader would cut
            // that off. Its answer is not used.
            const wxWeakRef<GamebookWindow> shown_over(&window);
            window.status->once_told([shown_over, box] {
                if (!shown_over) return;
                message_box(shown_over.get(), box.text, box.caption, box_style(box), box.name);
                shown_over->_return_focus(shown_over->passages);
            });
            return false;
        }
        return message_box(&window, box.text, box.caption, box_style(box), box.name) == wxYES;
    }

    void show_so_far(const CommandOutcome& outcome) override {
        window._show(outcome);
        _told = true;
    }

    std::optional<bool> ask_or_cancel(const EditorBox& box) override {
        EditorBox three = box;
        three.yes_no = true;
        three.no_default = false;
        switch (message_box(&window, box.text, box.caption, box_style(three) | wxCANCEL, box.name)) {
            case wxYES:
                return true;
            case wxNO:
                return false;
            default:
                return std::nullopt;
        }
    }

private:
    GamebookWindow& window;
    // Whether a command has told something so far (show_so_far).
    bool _told = false;
};

// Runs a command's core; an exception the core let through still never
// reaches the event loop.
template <class Run>
void guarded(GamebookWindow& window, const char* caption, Run run) {
    try {
        window._show(run());
    } catch (const std::exception& error) {
        message_box(&window, error.what(), caption, wxOK | wxICON_ERROR);
    }
}

}  // namespace

HealthDialog::HealthDialog(wxWindow* parent, const GamebookProject& project)
    : wxDialog(parent, wxID_ANY, "Gamebook Story Health", wxDefaultPosition, wxSize(720, 460)) {
    platform::set_accessible_name(this, "Gamebook Story Health");
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Gamebook Story Health");
    auto* layout = new wxBoxSizer(wxVERTICAL);
    results = new wxListBox(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wx_texts(health_rows(project)));
    platform::set_accessible_name(results, "Gamebook Story Health results");
    layout->Add(results, 1, wxEXPAND | wxALL, 8);
    layout->Add(gui::standard_dialog_buttons(this, panel, wxOK), 0, wxEXPAND | wxALL, 8);
    gui::fill_with_panel(this, panel, layout, false);
    // Focused once the window is active, so that its title and role are
    // heard before the first finding.
    gui::focus_list_once_active(results, FindWindow(wxID_OK));
}

GamebookWindow::GamebookWindow(wxWindow* parent, GamebookProject project_)
    : GamebookWindow(parent, std::make_shared<GamebookProject>(std::move(project_))) {}

GamebookWindow::GamebookWindow(wxWindow* parent, std::shared_ptr<GamebookProject> project_)
    : wxFrame(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(900, 800)),
      GamebookEditor(std::move(project_)),
      open_page(open_in_browser) {
    // Named by its title, as the creator's other project windows are.
    _set_title(false);
    _menu();
    _ui();
    _refresh();
    Bind(wxEVT_CLOSE_WINDOW, &GamebookWindow::_close, this);
    Bind(wxEVT_CHAR_HOOK, &GamebookWindow::_shortcut, this);
    // The passage list takes the focus once the window is active, the title
    // field holding it meanwhile: a list focused as the window shows tells
    // the screen reader of its row before the window, whose title and role
    // are then never said.
    gui::focus_list_once_active(passages, title);
    Show();
    // Told once the window is up, over it; the list gets the focus back after.
    if (const std::optional<EditorBox> notice = stored_kind_notice(*project))
        CallAfter([this, box = *notice] {
            WindowPrompts(*this).box(box);
            _return_focus(passages);
        });
}

const std::vector<GamebookCommandRow>& GamebookWindow::command_table() {
    using W = GamebookWindow;
    using gui::ctrl_key;
    using gui::ctrl_shift_key;
    using gui::Modifier;
    using gui::StockItem;
    // Shift+F10 (Ctrl and Alt not looked at) in one of the two lists.
    constexpr auto popup_key = [](int focus) {
        return gui::KeyBinding{gui::KEY_F10, Modifier::ANY, Modifier::DOWN, Modifier::ANY, focus};
    };
    static const std::vector<GamebookCommandRow> table = {
        {.id = "save", .menu = "&File", .label = "Save", .accelerator = "Ctrl+S", .key = ctrl_key('S'),
         .stock = StockItem::SAVE, .run = [](W& w) { w.save(); }},
        {.id = "close", .menu = "&File", .label = "Close", .accelerator = "Alt+F4", .stock = StockItem::CLOSE,
         .run = [](W& w) { w.Close(); }},

        {.id = "add_passage", .menu = "&Add", .label = "Passage...", .accelerator = "Ctrl+Shift+P",
         .key = ctrl_shift_key('P'), .popup = PASSAGE_LIST, .popup_place = 1, .popup_label = "Add passage...",
         .run = [](W& w) { w.add_passage(); }},
        {.id = "add_choice", .menu = "&Add", .label = "Choice...", .accelerator = "Ctrl+Shift+C",
         .key = ctrl_shift_key('C'), .popup = CHOICE_LIST, .popup_place = 4, .popup_label = "Add choice...",
         .run = [](W& w) { w.add_choice(); }},
        {.id = "add_random_choice", .menu = "&Add", .label = "Random choice...", .popup = CHOICE_LIST,
         .popup_place = 5, .popup_label = "Add random choice...", .run = [](W& w) { w.add_random_choice(); }},
        {.id = "add_variable", .menu = "&Add", .label = "Variable / statistic...", .accelerator = "Ctrl+Shift+V",
         .key = ctrl_shift_key('V'), .run = [](W& w) { w.add_variable(); }},
        {.id = "add_item", .menu = "&Add", .label = "Inventory item...", .run = [](W& w) { w.manage_items(); }},

        {.id = "edit_passage", .menu = "&Edit", .label = "Edit selected passage...", .accelerator = "Ctrl+E",
         .key = ctrl_key('E'), .popup = PASSAGE_LIST, .popup_place = 2, .popup_label = "Edit passage...",
         .stock = StockItem::EDIT, .run = [](W& w) { w.edit_passage(); }},
        // Delete in the passage list, as in the creators' other lists.
        {.id = "delete_passage", .menu = "&Edit", .label = "Delete selected passage",
         .key = {gui::KEY_DELETE, Modifier::UP, Modifier::UP, Modifier::UP, PASSAGE_LIST}, .popup = PASSAGE_LIST,
         .popup_place = 5, .popup_label = "Delete passage...", .stock = StockItem::DELETE,
         .run = [](W& w) { w.delete_passage(); }},
        {.id = "make_start", .menu = "&Edit", .label = "Make selected passage the beginning", .popup = PASSAGE_LIST,
         .popup_place = 6, .popup_label = "Make this the beginning", .run = [](W& w) { w.make_start(); }},
        {.menu = "&Edit"},
        {.id = "manage_variables", .menu = "&Edit", .label = "Manage variables and stats...",
         .run = [](W& w) { w.manage_variables(); }},
        {.id = "manage_items", .menu = "&Edit", .label = "Manage inventory items...",
         .run = [](W& w) { w.manage_items(); }},
        {.id = "story_settings", .menu = "&Edit", .label = "Story and reader settings...",
         .run = [](W& w) { w.story_settings(); }},

        {.id = "health", .menu = "&Build", .label = "Check Story Health", .accelerator = "Ctrl+F8",
         .key = {gui::KEY_F8, Modifier::DOWN}, .run = [](W& w) { w.health(); }},
        {.id = "preview", .menu = "&Build", .label = "Preview in browser", .accelerator = "F9",
         .key = {gui::KEY_F9}, .run = [](W& w) { w.preview(); }},
        {.id = "release", .menu = "&Build", .label = "Build HTML release", .accelerator = "Ctrl+F11",
         .key = {gui::KEY_F11, Modifier::DOWN}, .run = [](W& w) { w.release(); }},

        {.id = "duplicate_passage", .label = "Duplicate passage", .popup = PASSAGE_LIST, .popup_place = 3,
         .run = [](W& w) { w.duplicate_passage(); }},
        {.id = "show_incoming_links", .label = "Show passages linking here...", .popup = PASSAGE_LIST,
         .popup_place = 4, .run = [](W& w) { w.show_incoming_links(); }},
        // The edit entry's label is the choice's own (choice_edit_label).
        {.id = "edit_choice", .label = "Edit choice...", .popup = CHOICE_LIST, .popup_place = 1,
         .when = CHOICE_SELECTED, .run = [](W& w) { w.edit_choice(); }},
        {.id = "delete_choice", .label = "Delete choice...", .popup = CHOICE_LIST, .popup_place = 2,
         .when = CHOICE_SELECTED, .run = [](W& w) { w.delete_choice(); }},
        {.popup = CHOICE_LIST, .popup_place = 3, .when = CHOICE_SELECTED},
        {.id = "passage_popup", .label = "Passage menu", .key = popup_key(PASSAGE_LIST),
         .run = [](W& w) { w._passage_context(); }},
        {.id = "choice_popup", .label = "Choice menu", .key = popup_key(CHOICE_LIST),
         .run = [](W& w) { w._choice_context(); }},
    };
    return table;
}

bool GamebookWindow::_run_command(std::string_view name) {
    const GamebookCommandRow* row = gui::row_of(command_table(), name);
    if (!row) return false;
    row->run(*this);
    return true;
}

void GamebookWindow::_menu() {
    gui::set_menu_bar(this, command_table(), [this](std::string_view name) { _run_command(name); });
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
    // Shown in the passages' box but a child of the panel: a screen reader
    // reads each box's loose texts as the focus enters it, the panel's
    // included, so inside the box the line was heard twice on arrival.
    wxStaticText* passage_help = help_text(panel, passage_box, passage_help_text, passages);

    wxStaticBox* editor_parent = new ColumnBox(panel, "Selected passage");
    auto* editor_box = new wxStaticBoxSizer(editor_parent, wxVERTICAL);
    platform::set_accessible_name(editor_parent, "Selected passage");
    top->Add(editor_box, 3, wxEXPAND | wxALL, 6);
    field_label(editor_parent, editor_box, "Passage title");
    title = new wxTextCtrl(editor_parent, wxID_ANY);
    platform::set_accessible_name(title, "Passage title");
    editor_box->Add(title, 0, wxEXPAND | wxALL, 6);
    title->Bind(wxEVT_TEXT, &GamebookWindow::_changed, this);
    title->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        _title_left();
        event.Skip();
    });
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
    wxStaticText* choice_help = help_text(editor_parent, editor_box, choice_help_text, choices);

    status = new gui::StatusLine(panel, wx_text(READY_STATUS));
    platform::set_accessible_name(status, "Gamebook creator status");
    root->Add(status, 0, wxEXPAND | wxALL, 8);
    panel->SetSizer(root);
    wrap_on_resize(panel, {{passage_help, wx_text(passage_help_text)}, {choice_help, wx_text(choice_help_text)}});
    // On every return from a dialog they came again before the row and the result.
    parts::help_heard_once(this, {{passage_help, passages}, {choice_help, choices}});
}

void GamebookWindow::_return_focus(wxWindow* control) { gui::safe_focus(control, 120); }

void GamebookWindow::_shortcut(wxKeyEvent& event) {
    // A key a manager's own hook let go comes here too: it is the manager's.
    auto* origin = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!origin || wxGetTopLevelParent(origin) != this) {
        event.Skip();
        return;
    }
    const int focus = passages->HasFocus() ? PASSAGE_LIST : choices->HasFocus() ? CHOICE_LIST : 0;
    if (const std::optional<std::string_view> name =
            gui::command_for_key(command_table(), gui::key_press_of(event), focus)) {
        _run_command(*name);
        return;
    }
    event.Skip();
}

void GamebookWindow::_passage_context(wxContextMenuEvent*) {
    const auto chosen = gui::popup_commands(passages, command_table(), PASSAGE_LIST, [](int) { return false; });
    if (chosen) _run_command(*chosen);
    _return_focus(passages);
}

void GamebookWindow::_choice_context(wxContextMenuEvent*) {
    const std::optional<std::string> edit = choice_edit_label(_choice_row());
    const auto chosen = gui::popup_commands(
        choices, command_table(), CHOICE_LIST, [&edit](int when) { return when == CHOICE_SELECTED && edit; },
        wxDefaultPosition,
        std::function<std::string(const GamebookCommandRow&)>(
            [&edit](const GamebookCommandRow& row) { return row.id == "edit_choice" && edit ? *edit : std::string(); }));
    if (chosen) _run_command(*chosen);
    _return_focus(choices);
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
    status->show_quietly(wx_text(passage_summary(*passage)));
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
    if (!GetTitle().EndsWith(" *")) _set_title(true);
    event.Skip();
}

void GamebookWindow::_title_left() {
    if (IsBeingDeleted()) return;
    // A cleared title is not taken: the field shows again the one kept, and says so.
    if (const std::optional<std::string> kept = kept_title_note(utf8_text(title->GetValue()))) {
        title->ChangeValue(wx_text(current()->title));
        status->SetLabel(wx_text(*kept));
        return;
    }
    const std::optional<int> row = current_row();
    const std::optional<std::string> typed = typed_label(utf8_text(title->GetValue()));
    if (!typed || !row || *row >= static_cast<int>(passages->GetCount())) return;
    const wxString label = wx_text(*typed);
    // Set only when it differs: setting a row's text makes the list announce it again.
    if (passages->GetString(*row) == label) return;
    passages->SetString(*row, label);
    // The status line names the passage as its row now does.
    if (const std::optional<std::string> summary = typed_summary(utf8_text(title->GetValue())))
        status->show_quietly(wx_text(*summary));
}

void GamebookWindow::_set_title(bool marked) {
    const std::string text = window_title(marked);
    SetTitle(wx_text(text));
    platform::set_accessible_name(this, text);
}

TypedPassage GamebookWindow::_typed() const {
    return {.title = utf8_text(title->GetValue()), .text = utf8_text(text->GetValue())};
}

std::optional<int> GamebookWindow::_choice_row() const {
    const int row = choices->GetSelection();
    if (row == wxNOT_FOUND) return std::nullopt;
    return row;
}

void GamebookWindow::_show(const CommandOutcome& outcome) {
    if (outcome.show == CommandOutcome::Show::ALL) _refresh();
    if (outcome.show == CommandOutcome::Show::CURRENT) _load_current();
    if (outcome.show != CommandOutcome::Show::NOTHING && outcome.choice_row &&
        *outcome.choice_row < static_cast<int>(choices->GetCount()))
        choices->SetSelection(*outcome.choice_row);
    if (outcome.saved) _set_title(false);
    // Closing asks whenever dirty is set, so the title tells it too.
    if (dirty && !GetTitle().EndsWith(" *")) _set_title(true);
    if (outcome.status) status->SetLabel(wx_text(*outcome.status));
    if (outcome.focus == CommandOutcome::Focus::PASSAGES) _focus_back(passages);
    if (outcome.focus == CommandOutcome::Focus::CHOICES) _focus_back(choices);
}

void GamebookWindow::_focus_back(wxWindow* control) {
    // At once, while the window is still waiting to be active again: as it
    // comes back the screen reader finds the focus where it ends, instead
    // of on the control the dialog was opened from and then again here.
    gui::focus_now(control);
    _return_focus(control);
}

void GamebookWindow::add_passage(wxCommandEvent*) {
    WindowPrompts prompts(*this);
    guarded(*this, "Could not add passage", [&] { return GamebookEditor::add_passage(prompts, _typed()); });
}

void GamebookWindow::edit_passage(wxCommandEvent*) {
    WindowPrompts prompts(*this);
    guarded(*this, "Could not edit passage", [&] { return GamebookEditor::edit_passage(prompts, _typed()); });
}

void GamebookWindow::make_start(wxCommandEvent*) {
    guarded(*this, "Could not change the beginning", [&] { return GamebookEditor::make_start(_typed()); });
}

void GamebookWindow::delete_passage(wxCommandEvent*) {
    WindowPrompts prompts(*this);
    guarded(*this, "Could not delete passage", [&] { return GamebookEditor::delete_passage(prompts); });
}

void GamebookWindow::duplicate_passage(wxCommandEvent*) {
    WindowPrompts prompts(*this);
    guarded(*this, "Could not duplicate passage",
            [&] { return GamebookEditor::duplicate_passage(prompts, _typed()); });
}

void GamebookWindow::show_incoming_links(wxCommandEvent*) {
    WindowPrompts prompts(*this);
    guarded(*this, "Could not list incoming links", [&] { return GamebookEditor::show_incoming_links(prompts); });
}

void GamebookWindow::add_choice(wxCommandEvent*) {
    WindowPrompts prompts(*this);
    guarded(*this, "Could not add choice", [&] { return GamebookEditor::add_choice(prompts, _typed()); });
}

void GamebookWindow::add_random_choice(wxCommandEvent*) {
    WindowPrompts prompts(*this);
    guarded(*this, "Could not add random choice",
            [&] { return GamebookEditor::add_random_choice(prompts, _typed()); });
}

void GamebookWindow::edit_choice(wxCommandEvent*) {
    WindowPrompts prompts(*this);
    guarded(*this, "Could not edit choice",
            [&] { return GamebookEditor::edit_choice(prompts, _typed(), _choice_row()); });
}

void GamebookWindow::delete_choice(wxCommandEvent*) {
    WindowPrompts prompts(*this);
    guarded(*this, "Could not delete choice",
            [&] { return GamebookEditor::delete_choice(prompts, _typed(), _choice_row()); });
}

void GamebookWindow::add_variable(wxCommandEvent*) {
    WindowPrompts prompts(*this);
    guarded(*this, "Could not add variable", [&] { return GamebookEditor::add_variable(prompts); });
}

void GamebookWindow::story_settings(wxCommandEvent*) {
    WindowPrompts prompts(*this);
    guarded(*this, "Could not update settings", [&] { return GamebookEditor::story_settings(prompts); });
}

template <class Manager>
void GamebookWindow::_manage(wxWeakRef<wxFrame>& slot) {
    if (slot) {
        slot->Raise();
        return;
    }
    auto* manager = new Manager(this, project);
    slot = manager;
    manager->Bind(wxEVT_CLOSE_WINDOW, [this, &slot](wxCloseEvent& event) {
        // The manager's own close goes on and destroys it.
        event.Skip();
        slot = nullptr;
        guarded(*this, "Could not show the passage", [&] { return manager_closed(_typed()); });
    });
    manager->Show();
}

void GamebookWindow::manage_variables(wxCommandEvent*) { _manage<VariablesDialog>(_variables_window); }

void GamebookWindow::manage_items(wxCommandEvent*) { _manage<ItemsDialog>(_items_window); }

bool GamebookWindow::save(wxCommandEvent*) {
    WindowPrompts prompts(*this);
    bool saved = false;
    guarded(*this, "Could not save gamebook", [&] {
        CommandOutcome outcome = GamebookEditor::save(prompts, _typed());
        saved = outcome.saved;
        return outcome;
    });
    return saved;
}

void GamebookWindow::health(wxCommandEvent*) {
    try {
        HealthDialog dialog(this, *project);
        dialog.ShowModal();
    } catch (const std::exception& error) {
        message_box(this, error.what(), "Could not check story health", wxOK | wxICON_ERROR);
    }
    _return_focus(passages);
}

std::optional<std::filesystem::path> GamebookWindow::_build() {
    WindowPrompts prompts(*this);
    bool saved = false;
    std::optional<std::filesystem::path> page;
    guarded(*this, "Could not build HTML gamebook", [&] {
        page = build(prompts, _typed(), saved);
        // A failed export has shown the save already, before its refusal.
        return saved && page ? CommandOutcome{.status = std::string(SAVED_STATUS), .saved = true} : CommandOutcome{};
    });
    return page;
}

void GamebookWindow::preview(wxCommandEvent*) {
    WindowPrompts prompts(*this);
    guarded(*this, "Could not preview gamebook",
            [&] { return GamebookEditor::preview(prompts, _typed(), open_page); });
}

void GamebookWindow::release(wxCommandEvent*) {
    WindowPrompts prompts(*this);
    guarded(*this, "Could not build HTML gamebook", [&] { return GamebookEditor::release(prompts, _typed()); });
}

void GamebookWindow::_close(wxCloseEvent& event) {
    // A manager's changes count only through its close event, which a child
    // destroyed with this window never gets.
    for (wxWeakRef<wxFrame>* manager : {&_variables_window, &_items_window})
        if (*manager) (*manager)->Close(true);
    bool go_on = true;
    try {
        WindowPrompts prompts(*this);
        go_on = may_close(prompts, _typed(), event.CanVeto());
    } catch (const std::exception& error) {
        message_box(this, error.what(), "Could not close gamebook", wxOK | wxICON_ERROR);
        go_on = !event.CanVeto();
    }
    if (!go_on && event.CanVeto()) {
        event.Veto();
        return;
    }
    event.Skip();
}

}  // namespace quill::creator_ui::gamebook
