// Brings up the crash reporter's consent dialog the way the player does: the
// reporter is installed with the endpoint given on the command line and an
// event handler throws. For the accessibility check, which answers the
// dialog and watches the endpoint. Exits with 2 for a wrong command line.
#include <cstdio>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include "crash_reporter/crash_dialog.h"
#include "crash_reporter/crash_reporter.h"
#include "platform/accessibility.h"
#include "util/errors.h"

namespace {

// Three calls deep, so that the report's trace has something to show.
[[noreturn]] void read_the_story() { throw quill::IoError("The story file could not be read."); }
[[noreturn]] void open_the_story() { read_the_story(); }

class Host : public wxApp {
public:
    bool OnInit() override {
        if (argc != 2) {
            std::fprintf(stderr, "Give the address that reports are posted to.\n");
            return false;
        }
        _reporter = std::make_unique<quill::CrashReporter>(argv[1].utf8_string(), "Quillmere", "2.1", 5);
        _reporter->use_toolkit(quill::wx_crash_toolkit());
        _reporter->install_exception_hooks(false);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Crash report host");
        quill::platform::set_accessible_name(frame, "Crash report host");
        new wxStaticText(frame, wxID_ANY, "An error is on its way.");
        frame->Show();
        _failure.Bind(wxEVT_TIMER, [](wxTimerEvent&) { open_the_story(); });
        _failure.StartOnce(300);
        return true;
    }
    bool OnExceptionInMainLoop() override {
        quill::report_exception_in_main_loop();
        return true;
    }
    int OnExit() override {
        _reporter.reset();
        return wxApp::OnExit();
    }

private:
    std::unique_ptr<quill::CrashReporter> _reporter;
    wxTimer _failure;
};

}  // namespace

int main(int argc, char** argv) {
    Host* host = new Host();
    wxApp::SetInstance(host);
    int code = 2;
    if (wxEntryStart(argc, argv)) {
        if (host->CallOnInit()) code = host->OnRun();
        host->OnExit();
        wxEntryCleanup();
    }
    return code;
}
