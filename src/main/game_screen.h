#pragma once
// The game screen: the window's content while a story runs. Four regions,
// top to bottom, each after a visible label and each control named for
// screen readers: the input line, the status line, the hyperlink choices
// (hidden while there are none) and the output. The panel is the session's
// GameScreenView; its controls live and die with it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/panel.h>

#include "main/game_keys.h"
#include "main/game_session.h"

class wxKeyEvent;
class wxListBox;
class wxMouseEvent;
class wxStaticText;
class wxTextCtrl;

namespace quill {

// What the screen's keys and Enter lead to, given by the window. Each runs
// inside an event handler of this screen, so one that may replace the
// window's content must post its work. An empty one does nothing (and a
// question answers no).
struct GameScreenHandlers {
    std::function<void()> enter;            // Enter in the input line
    std::function<void(int)> history;       // Up (-1) and Down (1) in the input line
    std::function<void()> keystroke_help;   // Shift+F1 in the input line
    std::function<void()> command_palette;  // Alt+Enter in the input line
    // A Ctrl shortcut of the input line: "q", "z", "s", "r", "h", "t", "f" or a digit.
    std::function<void(const std::string&)> shortcut;
    // Whether the running game waits for a single key, asked at each key press.
    std::function<bool()> char_mode;
    // Sends one key to a game that waits for it.
    std::function<void(const std::string&)> send_key;
    std::function<void()> stop_speech;  // Escape
    // Speaks a short notice without interrupting ("Copied to clipboard.").
    std::function<void(const std::string&)> speak;
    // Whether hyperlink choices are on offer, as the session holds them.
    std::function<bool()> choices_on_offer;
    // Activates the selected choice.
    std::function<void()> activate_choice;
    // Whether this screen is still the game's: once it has been replaced, the
    // focus cycles do nothing.
    std::function<bool()> active;
};

class GameScreen final : public wxPanel, public GameScreenView {
public:
    // Builds the screen on `parent` with the status line showing `status_text`.
    GameScreen(wxWindow* parent, const std::string& status_text, GameScreenHandlers handlers);

    // GameScreenView
    void append_output(const std::string& text) override;
    void set_status(const std::string& text) override;
    std::string input_text() override;
    void set_input_text(const std::string& text) override;
    bool input_shown() override;
    void present_input(const InputPresentation& presentation) override;
    void focus_input() override;
    void show_choices(const std::vector<std::string>& rows) override;
    std::optional<int> selected_choice() override;

    // One step through a focus cycle: `direction` 1 forward, -1 backward;
    // the review cycle (input, status, choices, output) with
    // `include_status`, else the interactive cycle (input, choices, output).
    // Only shown controls take part, the choices only while some are on
    // offer; the step wraps at both ends.
    void move_game_focus(int direction, bool include_status = false);

    wxTextCtrl* input = nullptr;
    wxTextCtrl* status = nullptr;
    wxStaticText* choices_label = nullptr;
    wxListBox* choices = nullptr;
    wxTextCtrl* output = nullptr;

private:
    // A control may already be on its way out with the screen.
    static bool live(wxWindow* control);

    // The key handlers. Each either handles its key or passes it on (Skip),
    // never both, and never lets an exception reach the toolkit.
    void game_char_hook(wxKeyEvent& event);
    void keypress_input(wxKeyEvent& event);
    void keypress_focusable_readonly(wxKeyEvent& event);
    void keypress_output(wxKeyEvent& event);
    void keypress_hyperlinks(wxKeyEvent& event);
    // What every key handler does with the keyboard model's decision.
    void carry_out(const KeyDecision& decision, wxKeyEvent& event);
    // Moves the focus to the input line and types `character` at its caret.
    void type_into_input(const std::string& character);
    void click_hyperlink_choice(wxMouseEvent& event);

    GameScreenHandlers _handlers;
};

}  // namespace quill
