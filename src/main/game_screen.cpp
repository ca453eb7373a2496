#include "main/game_screen.h"

#include <exception>
#include <utility>

#include <wx/arrstr.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "creator_ui/focus_utils.h"
#include "dialogs/wx_text.h"
#include "platform/accessibility.h"

namespace quill {
namespace {

wxStaticText* named_label(wxWindow* parent, const std::string& label) {
    auto* text = new wxStaticText(parent, wxID_ANY, wx_text(label));
    platform::set_accessible_name(text, label);
    return text;
}

// A handler must never let an exception reach the toolkit.
void run(const std::function<void()>& work) {
    if (!work) return;
    try {
        work();
    } catch (const std::exception& e) {
        wxLogError("%s", wx_text(e.what()));
    }
}

}  // namespace

GameScreen::GameScreen(wxWindow* parent, const std::string& status_text, GameScreenHandlers handlers)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS), _handlers(std::move(handlers)) {
    platform::set_accessible_name(this, "Game screen");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const int label_flags = wxLEFT | wxRIGHT | wxTOP;

    sizer->Add(named_label(this, "Input."), 0, label_flags, 5);
    input = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    platform::set_accessible_name(input, "Input.");
    input->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { run(_handlers.enter); });
    input->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        if (key == WXK_F1 && event.ShiftDown()) {
            run(_handlers.keystroke_help);
        } else if ((key == WXK_UP || key == WXK_DOWN) && _handlers.history) {
            run([&] { _handlers.history(key == WXK_UP ? -1 : 1); });
        } else {
            event.Skip();
        }
    });
    sizer->Add(input, 0, wxEXPAND | wxALL, 5);

    sizer->Add(named_label(this, "Status."), 0, label_flags, 5);
    status = new wxTextCtrl(this, wxID_ANY, wx_text(status_text), wxDefaultPosition, wxDefaultSize,
                            wxTE_READONLY | wxTE_DONTWRAP);
    platform::set_accessible_name(status, "Status. Read only.");
    sizer->Add(status, 0, wxEXPAND | wxALL, 5);

    choices_label = named_label(this, "Available choices.");
    choices = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
    platform::set_accessible_name(choices, "Available hyperlink choices. Press Enter to activate the selected choice.");
    sizer->Add(choices_label, 0, label_flags, 5);
    sizer->Add(choices, 0, wxEXPAND | wxALL, 5);
    choices_label->Hide();
    choices->Hide();

    sizer->Add(named_label(this, "Output."), 0, label_flags, 5);
    output = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxTE_DONTWRAP);
    platform::set_accessible_name(output, "Output.");
    sizer->Add(output, 1, wxEXPAND | wxALL, 5);

    SetSizer(sizer);
}

bool GameScreen::live(wxWindow* control) { return control && !control->IsBeingDeleted(); }

void GameScreen::append_output(const std::string& text) {
    if (live(output)) output->AppendText(wx_text(text));
}

void GameScreen::set_status(const std::string& text) {
    if (!live(status)) return;
    status->ChangeValue(wx_text(text));
    status->SetInsertionPoint(0);
}

std::string GameScreen::input_text() { return live(input) ? utf8_text(input->GetValue()) : std::string(); }

void GameScreen::set_input_text(const std::string& text) {
    if (!live(input)) return;
    input->ChangeValue(wx_text(text));
    input->SetInsertionPointEnd();
}

bool GameScreen::input_shown() { return live(input) && input->IsShownOnScreen(); }

void GameScreen::present_input(const InputPresentation& presentation) {
    if (!live(input)) return;
    if (presentation.clear) input->ChangeValue(wxEmptyString);
    input->SetEditable(presentation.editable);
    platform::set_accessible_name(input, presentation.name);
    input->SetHint(wx_text(presentation.hint));
    if (presentation.focus) focus_input();
}

void GameScreen::focus_input() {
    if (!live(input)) return;
    if (!creator_ui::focus_now(input)) input->SetFocus();
    // Once more after the pending events: a closing box or the window's
    // activation may move the focus.
    creator_ui::safe_focus(input);
}

void GameScreen::show_choices(const std::vector<std::string>& rows) {
    if (!live(choices) || !live(choices_label)) return;
    wxArrayString items;
    for (const std::string& row : rows) items.Add(wx_text(row));
    choices->Set(items);
    const bool visible = !rows.empty();
    choices_label->Show(visible);
    choices->Show(visible);
    if (visible) choices->SetSelection(0);
    Layout();
}

}  // namespace quill
