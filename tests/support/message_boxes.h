#pragma once
// Message boxes caught as they open: what each showed, over which window,
// and whether the dialog under it was still open. GUI thread only.
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

namespace quill::testing_support {

struct ShownBox {
    std::string title, message;
    long style = 0;
    wxWindow* parent = nullptr;
    bool parent_open = false;  // the dialog under the box still open
};

// Keeps what every message box shows and answers it with answer (wxID_NONE
// lets it run for real); other dialogs run for real.
class BoxCatcher : public wxModalDialogHook {
public:
    explicit BoxCatcher(int answer_ = wxID_OK) : answer(answer_) { Register(); }
    ~BoxCatcher() override { Unregister(); }
    int answer;
    std::vector<ShownBox> shown;

protected:
    int Enter(wxDialog* dialog) override {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (!box) return wxID_NONE;
        auto* under = dynamic_cast<wxDialog*>(box->GetParent());
        shown.push_back({box->GetTitle().utf8_string(), box->GetMessage().utf8_string(), box->GetMessageDialogStyle(),
                         box->GetParent(), under && under->IsModal() && under->IsShown()});
        return answer;
    }
    void Exit(wxDialog*) override {}
};

}  // namespace quill::testing_support
