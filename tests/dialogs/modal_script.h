#pragma once
// Message boxes answered at once and remembered, while every other modal
// dialog runs for real (wxTEST_DIALOG would take those over as well); with
// when_ready (expect_dialog.h) a test acts on them from inside their loop.
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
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

// The shown top-level window of that type, or null.
template <typename Window>
Window* shown_window() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* typed = dynamic_cast<Window*>(window); typed && typed->IsShown()) return typed;
    return nullptr;
}

}  // namespace quill::testing_support
