#include "main/game_screen.h"

#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include <wx/arrstr.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "gui/focus_utils.h"
#include "gui/labelled_controls.h"
#include "gui/wx_text.h"
#include "main/game_keys.h"
#include "main/startup.h"
#include "platform/accessibility.h"
#include "util/text.h"

namespace quill {
namespace {

using gui::named_label;

// A handler must never let an exception reach the toolkit.
void run(const std::function<void()>& work) {
    if (!work) return;
    try {
        work();
    } catch (const std::exception& e) {
        wxLogError("%s", wx_text(e.what()));
    }
}

bool ask(const std::function<bool()>& question) {
    if (!question) return false;
    try {
        return question();
    } catch (const std::exception&) {
        return false;
    }
}

KeyCode key_code_of(int code) {
    if (code >= WXK_F1 && code <= WXK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + code - WXK_F1);
    switch (code) {
        case WXK_TAB:
            return KeyCode::TAB;
        case WXK_SPACE:
            return KeyCode::SPACE;
        case WXK_RETURN:
            return KeyCode::RETURN;
        case WXK_NUMPAD_ENTER:
            return KeyCode::NUMPAD_ENTER;
        case WXK_ESCAPE:
            return KeyCode::ESCAPE;
        case WXK_BACK:
            return KeyCode::BACK;
        case WXK_DELETE:
            return KeyCode::DELETE;
        case WXK_LEFT:
            return KeyCode::LEFT;
        case WXK_RIGHT:
            return KeyCode::RIGHT;
        case WXK_UP:
            return KeyCode::UP;
        case WXK_DOWN:
            return KeyCode::DOWN;
        case WXK_PAGEUP:
            return KeyCode::PAGEUP;
        case WXK_PAGEDOWN:
            return KeyCode::PAGEDOWN;
        case WXK_HOME:
            return KeyCode::HOME;
        case WXK_END:
            return KeyCode::END;
        default:
            return KeyCode::OTHER;
    }
}

KeyPress key_press_of(const wxKeyEvent& event) {
    KeyPress key;
    key.code = key_code_of(event.GetKeyCode());
    const wxChar unicode = event.GetUnicodeKey();
    key.character = unicode == WXK_NONE ? 0 : static_cast<char32_t>(unicode);
    key.shift = event.ShiftDown();
    key.ctrl = event.ControlDown();
    key.alt = event.AltDown();
    return key;
}

// The character a key-down event types. The toolkit names a letter key by
// its capital whatever the case typed; on GTK the raw key value is the
// typed character itself (Latin-1 values as they are, others marked by a
// high bit), so it is taken from there when it is printable.
std::string typed_character(const wxKeyEvent& event, const std::string& reported) {
#ifdef __WXGTK__
    const std::uint32_t raw = event.GetRawKeyCode();
    char32_t character = 0;
    if (raw >= 0x20 && raw <= 0xFF)
        character = raw;
    else if ((raw & 0xFF000000u) == 0x01000000u)
        character = raw & 0x00FFFFFFu;
    if (character != 0 && text::is_printable(character)) return text::encode(character);
#else
    (void)event;
#endif
    return reported;
}

}  // namespace

GameScreen::GameScreen(wxWindow* parent, const std::string& status_text, GameScreenHandlers handlers)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS), _handlers(std::move(handlers)) {
    platform::set_accessible_name(this, "Game screen");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const int label_flags = wxLEFT | wxRIGHT | wxTOP;

    input = gui::labelled_text(this, sizer, "Input.", {}, wxTE_PROCESS_ENTER);
    input->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { run(_handlers.enter); });
    input->Bind(wxEVT_KEY_DOWN, &GameScreen::keypress_input, this);

    sizer->Add(named_label(this, "Status."), 0, label_flags, 5);
    status = new wxTextCtrl(this, wxID_ANY, wx_text(status_text), wxDefaultPosition, wxDefaultSize,
                            wxTE_READONLY | wxTE_DONTWRAP);
    platform::set_accessible_name(status, "Status. Read only.");
    status->Bind(wxEVT_KEY_DOWN, &GameScreen::keypress_focusable_readonly, this);
    sizer->Add(status, 0, wxEXPAND | wxALL, 5);

    choices_label = named_label(this, "Available choices.");
    choices = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
    platform::set_accessible_name(choices, "Available hyperlink choices. Press Enter to activate the selected choice.");
    choices->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { run(_handlers.activate_choice); });
    choices->Bind(wxEVT_LEFT_UP, &GameScreen::click_hyperlink_choice, this);
    choices->Bind(wxEVT_KEY_DOWN, &GameScreen::keypress_hyperlinks, this);
    Bind(wxEVT_CHAR_HOOK, &GameScreen::game_char_hook, this);
    sizer->Add(choices_label, 0, label_flags, 5);
    sizer->Add(choices, 0, wxEXPAND | wxALL, 5);
    choices_label->Hide();
    choices->Hide();

    gui::FieldLayout output_layout;
    output_layout.proportion = 1;
    output = gui::labelled_text(this, sizer, "Output.", output_layout,
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxTE_DONTWRAP);
    output->Bind(wxEVT_KEY_DOWN, &GameScreen::keypress_output, this);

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
    // The game busy between a command and its reply (a Glulx game on every
    // turn) is not told: a name changed on the focused field is read out,
    // and the busy line came before every reply.
    if (presentation.focus || wxWindow::FindFocus() != input)
        platform::set_accessible_name(input, presentation.name);
    else
        platform::set_name_unannounced(input, presentation.name);
    input->SetHint(wx_text(presentation.hint));
    // The hint is the field's description as well, in every game format:
    // left to the toolkit, a screen reader read the placeholder for one
    // format and the field's old name for the others.
    platform::set_accessible_description(input, presentation.hint);
    if (presentation.focus) focus_input();
}

void GameScreen::focus_input() {
    if (!live(input)) return;
    wxTextCtrl* line = input;
    auto place = [line] {
        // Where the focus is already, the player may be typing: the line
        // and its caret are left alone.
        if (wxWindow::FindFocus() == line) return;
        if (!gui::focus_now(line)) line->SetFocus();
        // The toolkit selects a text field's whole text as it takes the
        // focus, and the next key typed would replace what was typed before.
        line->SetInsertionPointEnd();
    };
    place();
    // Once more after the pending events: a closing box or the window's
    // activation may move the focus.
    gui::call_later(line, 0, place);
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

std::optional<int> GameScreen::selected_choice() {
    if (!live(choices)) return std::nullopt;
    const int row = choices->GetSelection();
    if (row == wxNOT_FOUND) return std::nullopt;
    return row;
}

void GameScreen::move_game_focus(int direction, bool include_status) {
    if (!ask(_handlers.active)) return;
    std::vector<wxWindow*> cycle;
    auto add = [&](wxWindow* control, bool wanted) {
        if (wanted && live(control) && control->IsShown()) cycle.push_back(control);
    };
    add(input, true);
    add(status, include_status);
    add(choices, ask(_handlers.choices_on_offer));
    add(output, true);
    if (cycle.empty()) return;
    std::optional<std::size_t> position;
    wxWindow* focused = wxWindow::FindFocus();
    for (std::size_t i = 0; i < cycle.size(); ++i)
        if (cycle[i] == focused) position = i;
    cycle[focus_step(cycle.size(), position, direction)]->SetFocus();
}

// ---------------------------------------------------------------- keys

void GameScreen::game_char_hook(wxKeyEvent& event) {
    const KeyPress key = key_press_of(event);
    const bool choices_focused = live(choices) && wxWindow::FindFocus() == choices;
    const KeyDecision decision = screen_hook_key(key, choices_focused, ask(_handlers.choices_on_offer));
    if (decision.action == KeyAction::INTERACTIVE_CYCLE)
        debug_print("CHAR_HOOK moving game focus:", decision.direction < 0 ? "backward" : "forward");
    else if (decision.action == KeyAction::ACTIVATE_CHOICE)
        debug_print("CHAR_HOOK activating selected hyperlink; key:", std::to_string(event.GetKeyCode()));
    // Passed on, the focused control's key-down handler decides.
    carry_out(decision, event);
}

void GameScreen::keypress_input(wxKeyEvent& event) {
    // Passed on: typing, the caret and Enter (which makes the text-enter event).
    carry_out(input_line_key(key_press_of(event), ask(_handlers.char_mode)), event);
}

void GameScreen::keypress_focusable_readonly(wxKeyEvent& event) { carry_out(status_line_key(key_press_of(event)), event); }

void GameScreen::keypress_output(wxKeyEvent& event) {
    // Passed on: reading, selecting and the caret.
    carry_out(output_key(key_press_of(event), event.GetKeyCode()), event);
}

void GameScreen::keypress_hyperlinks(wxKeyEvent& event) {
    // Passed on: the arrows move the selection and activate nothing.
    carry_out(choices_key(key_press_of(event)), event);
}

void GameScreen::carry_out(const KeyDecision& decision, wxKeyEvent& event) {
    switch (decision.action) {
        case KeyAction::PASS:
            event.Skip();
            return;
        case KeyAction::REVIEW_CYCLE:
            run([&] { move_game_focus(decision.direction, true); });
            return;
        case KeyAction::INTERACTIVE_CYCLE:
            run([&] { move_game_focus(decision.direction, false); });
            return;
        case KeyAction::PASS_THEN_INTERACTIVE_CYCLE:
            event.Skip();
            run([&] { move_game_focus(decision.direction, false); });
            return;
        case KeyAction::COMMAND_PALETTE:
            run(_handlers.command_palette);
            return;
        case KeyAction::KEYSTROKE_HELP:
            run(_handlers.keystroke_help);
            return;
        case KeyAction::SHORTCUT:
            if (_handlers.shortcut) run([&] { _handlers.shortcut(decision.argument); });
            return;
        case KeyAction::SEND_KEY:
            // A letter goes to the game in the case it was typed in, as in the input line.
            if (_handlers.send_key) {
                const std::string key = named_key(key_press_of(event).code) ? decision.argument
                                                                              : typed_character(event, decision.argument);
                run([&] { _handlers.send_key(key); });
            }
            return;
        case KeyAction::STOP_SPEECH:
            run(_handlers.stop_speech);
            return;
        case KeyAction::HISTORY:
            if (_handlers.history) run([&] { _handlers.history(decision.direction); });
            return;
        case KeyAction::ACTIVATE_CHOICE:
            run(_handlers.activate_choice);
            return;
        case KeyAction::FOCUS_INPUT:
            // The choices stay on offer.
            focus_input();
            return;
        case KeyAction::TYPE_INTO_INPUT:
            type_into_input(typed_character(event, decision.argument));
            return;
        case KeyAction::COPY:
            // The output copies its selection itself; the notice comes after.
            event.Skip();
            CallAfter([this] {
                if (_handlers.speak) run([this] { _handlers.speak("Copied to clipboard."); });
            });
            return;
    }
    event.Skip();
}

void GameScreen::type_into_input(const std::string& character) {
    if (!live(input)) return;
    // Focusing a text field may select all of it: the character goes where
    // the caret was, replacing nothing.
    const long at = input->GetInsertionPoint();
    input->SetFocus();
    input->SetInsertionPoint(at);
    input->WriteText(wx_text(character));
}

void GameScreen::click_hyperlink_choice(wxMouseEvent& event) {
    if (!live(choices)) {
        event.Skip();
        return;
    }
    const int row = choices->HitTest(event.GetPosition());
    if (row == wxNOT_FOUND) {
        event.Skip();
        return;
    }
    choices->SetSelection(row);
    // After the click has been handled: activating hides the list under it.
    CallAfter([this] { run(_handlers.activate_choice); });
}

}  // namespace quill
