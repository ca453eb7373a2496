#pragma once
// Driving modal windows in GUI tests without a person: message boxes are
// answered at once and remembered, other modal dialogs run for real while a
// timer acts on them from inside their own event loop.
#include <functional>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

namespace quill::testing_support {

struct ShownMessage {
    std::string title;
    std::string message;
    long style = 0;
};

// While it lives, every message box is answered with `answer` instead of
// being shown, and kept in `shown`. Other dialogs are shown as usual.
class MessageBoxCatcher : public wxModalDialogHook {
public:
    explicit MessageBoxCatcher(int answer = wxID_OK) : _answer(answer) { Register(); }
    ~MessageBoxCatcher() override { Unregister(); }

    std::vector<ShownMessage> shown;

protected:
    int Enter(wxDialog* dialog) override {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (!box) return wxID_NONE;
        shown.push_back({box->GetTitle().utf8_string(), box->GetMessage().utf8_string(), box->GetMessageDialogStyle()});
        return _answer;
    }
    void Exit(wxDialog*) override {}

private:
    int _answer;
};

// Calls `step` every few milliseconds from the event loop (a modal
// dialog's included) until it returns true.
class Repeater : public wxTimer {
public:
    explicit Repeater(std::function<bool()> step, int interval = 10) : _step(std::move(step)) { Start(interval); }
    void Notify() override {
        if (_step()) Stop();
    }

private:
    std::function<bool()> _step;
};

// The shown top-level window of that type, or null.
template <typename Window>
Window* shown_window() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* typed = dynamic_cast<Window*>(window); typed && typed->IsShown()) return typed;
    return nullptr;
}

}  // namespace quill::testing_support
