// Runs the update check against a loopback service that offers version 2.2
// to the running 2.1, so that the accessibility check can walk the offer
// dialog. Pages the offer would open are written to standard output, one
// line each ("opened: ADDRESS"), instead of being opened.
// Exits with 0 once the offer has closed leaving the check idle (Skip, the
// close box), 3 once it ended with the software page handed over, 1 when the
// check failed before any offer, 2 when it could not start.
#include <cstdio>
#include <string>

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "updator/updator.h"
#include "updator/version_service.h"

namespace {

using namespace quill;

class Host : public wxApp {
public:
    bool OnInit() override {
        try {
            _service.start_with("2.2/Fixed a crash when a saved game is restored.\n"
                                "The transcript keeps the game's own line ends.\n"
                                "Catalogues open faster.");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "update_offer_host: %s\n", e.what());
            return false;
        }
        updator::UpdatorSeam seam;
        seam.check = _service.settings();
        seam.open_page = [this](const std::string& address) {
            std::printf("opened: %s\n", address.c_str());
            std::fflush(stdout);
            if (address.size() >= 19 && address.ends_with("tolvanesoftware.php")) _code = 3;
        };
        _frame = updator::run_with(seam, "Quillmere", "2.1", 0);
        _watch.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { watch(); });
        _watch.Start(50);
        return true;
    }

    int OnExit() override {
        _watch.Stop();
        return wxApp::OnExit();
    }

    int code() const { return _code; }

private:
    // The frame ends by itself after "Update now" or a failed check; after
    // "Skip" or the close box it stays idle, and the host ends it.
    void watch() {
        if (!_frame) {
            if (_code != 3 && !_offered) _code = 1;
            return;
        }
        bool open = false;
        for (wxWindow* window : wxTopLevelWindows)
            if (dynamic_cast<updator::update_dlg*>(window)) open = true;
        if (open) _offered = true;
        if (_offered && !open && !_frame->dtimer.IsRunning()) {
            _code = 0;
            updator::shutdown();
        }
    }

    testing_support::VersionService _service;
    wxWeakRef<updator::Updator> _frame;
    wxTimer _watch;
    bool _offered = false;
    int _code = 1;
};

}  // namespace

int main(int argc, char** argv) {
    Host* host = new Host();
    wxApp::SetInstance(host);
    int code = 2;
    if (wxEntryStart(argc, argv)) {
        if (host->CallOnInit()) {
            host->OnRun();
            code = host->code();
        }
        host->OnExit();
        wxEntryCleanup();
    }
    return code;
}
