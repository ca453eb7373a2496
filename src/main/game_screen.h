#pragma once
// The game screen: the window's content while a story runs. Four regions,
// top to bottom, each after a visible label and each control named for
// screen readers: the input line, the status line, the hyperlink choices
// (hidden while there are none) and the output. The panel is the session's
// GameScreenView; its controls live and die with it.
#include <functional>
#include <string>
#include <vector>

#include <wx/panel.h>

#include "main/game_session.h"

class wxListBox;
class wxStaticText;
class wxTextCtrl;

namespace quill {

// What the screen's keys and Enter lead to, given by the window. Each runs
// inside an event handler of this screen, so one that may replace the
// window's content must post its work.
struct GameScreenHandlers {
    std::function<void()> enter;           // Enter in the input line
    std::function<void(int)> history;      // Up (-1) and Down (1) in the input line
    std::function<void()> keystroke_help;  // Shift+F1 in the input line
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

    wxTextCtrl* input = nullptr;
    wxTextCtrl* status = nullptr;
    wxStaticText* choices_label = nullptr;
    wxListBox* choices = nullptr;
    wxTextCtrl* output = nullptr;

private:
    // A control may already be on its way out with the screen.
    static bool live(wxWindow* control);

    GameScreenHandlers _handlers;
};

}  // namespace quill
