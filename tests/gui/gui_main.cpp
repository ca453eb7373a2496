// The GUI tests' entry: one wx application for the whole run, under Xvfb.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/cshelp.h>
#include <wx/init.h>

#include "crash_reporter/crash_dialog.h"
#include "support/display_slot.h"

namespace {

class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
    // As the player's application: the error is reported, the loop goes on.
    bool OnExceptionInMainLoop() override {
        quill::report_exception_in_main_loop();
        return true;
    }
};

}  // namespace

// The toolkit keeps its font cache until the process ends, so a leak check
// would report only that; ctest turns it off the same way. Read by
// AddressSanitizer when the tests are built with it, unused otherwise.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest's discovery) needs no display.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    if (!quill::testing_support::adopt_display_slot()) return 1;
    wxApp::SetInstance(new TestApp());
    int wx_argc = 1;
    char* wx_argv[] = {argv[0], nullptr};
    if (!wxEntryStart(wx_argc, wx_argv)) {
        fprintf(stderr, "The GUI tests need a display (scripts/gui-session runs them).\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    // As the program does: controls keep their help texts.
    wxHelpProvider::Set(new wxSimpleHelpProvider);
    int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
