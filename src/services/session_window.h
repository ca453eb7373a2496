#pragma once
// The main window's content as far as the game session changes it: the game
// screen's controls and the swap between the game and the home screen.
#include <optional>
#include <string>
#include <vector>

namespace quill {

// How the input line presents one input mode to a screen-reader user.
struct InputPresentation {
    bool clear = false;     // empty it first (a half-typed command is dropped)
    bool editable = false;
    std::string name;       // its accessible name
    std::string hint;       // the placeholder text
    bool focus = false;     // take the keyboard focus
};

// The controls of the game screen on show. The session never keeps this
// object: it asks SessionWindow::game_screen() again for every change, and
// each call does nothing once a control has gone with its panel.
class GameScreenView {
public:
    virtual ~GameScreenView() = default;
    // Adds text at the end of the output.
    virtual void append_output(const std::string& text) = 0;
    // Shows `text` in the status line as it stands, the caret at its start.
    virtual void set_status(const std::string& text) = 0;
    // The input line's text.
    virtual std::string input_text() = 0;
    // Replaces the input line's text without a change event, the caret at its end.
    virtual void set_input_text(const std::string& text) = 0;
    // Whether the input line is shown on screen (it and every parent).
    virtual bool input_shown() = 0;
    virtual void present_input(const InputPresentation& presentation) = 0;
    // Puts the keyboard focus on the input line.
    virtual void focus_input() = 0;
    // Fills the choices list, one row per text, the first selected, and
    // shows it with its label; an empty list hides both. The focus stays.
    virtual void show_choices(const std::vector<std::string>& rows) = 0;
    // The selected row of the choices list, or nothing.
    virtual std::optional<int> selected_choice() = 0;
};

// The main window's content, as far as the session changes it.
class SessionWindow {
public:
    virtual ~SessionWindow() = default;
    // Builds a fresh game screen whose status line shows `status_text` as
    // it stands, makes it the window's only content, maximises the window
    // and focuses the input line.
    virtual void show_game_screen(const std::string& status_text) = 0;
    // Shows the home screen; the window calls home_screen_shown() on the
    // session while doing so.
    virtual void show_home_screen() = 0;
    // The game screen on show, or null when the window shows another panel.
    virtual GameScreenView* game_screen() = 0;
};

}  // namespace quill
