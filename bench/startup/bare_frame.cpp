// The start-up benchmark's anchor: a bare wxGTK frame, linked with the
// toolkit alone, shown as soon as the application starts.
#include <wx/app.h>
#include <wx/frame.h>

namespace {

class BareFrameApp : public wxApp {
public:
    bool OnInit() override {
        (new wxFrame(nullptr, wxID_ANY, "Bare frame"))->Show();
        return true;
    }
};

}  // namespace

wxIMPLEMENT_APP(BareFrameApp);
