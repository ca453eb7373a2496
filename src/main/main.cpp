// The player's entry point: reads the command line, then hands the start-up
// sequence the real GUI pieces.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/cshelp.h>
#include <wx/init.h>

#include "crash_reporter/crash_dialog.h"
#include "crash_reporter/crash_reporter.h"
#include "gui/focus_utils.h"
#include "gui/message_box.h"
#include "main/main_window.h"
#include "main/startup.h"
#include "platform/failure_hooks.h"
#include "platform/shell.h"
#include "platform/windows.h"
#include "updator/updator.h"

namespace {

class PlayerApp : public wxApp {
public:
    bool OnInit() override { return true; }
    // The program sets no UI locale, so the toolkit's own answer comes from
    // the C locale: left to right, for every user. It finds that answer in a
    // table of every language it knows, built at the first window (a few
    // milliseconds of every start); the answer is given here without it.
    wxLayoutDirection GetLayoutDirection() const override { return wxLayout_LeftToRight; }
    // The loop goes on after the report, so that the user can still save.
    bool OnExceptionInMainLoop() override {
        quill::report_exception_in_main_loop();
        return true;
    }
    void OnUnhandledException() override { quill::report_exception_in_main_loop(); }
};

int run(int argc, char** argv) {
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    quill::CommandLine command_line = quill::parse_command_line(arguments);
    if (command_line.exit_code) {
        std::fputs(command_line.standard_output.c_str(), stdout);
        std::fputs(command_line.standard_error.c_str(), stderr);
        return *command_line.exit_code;
    }
    quill::DEBUG_MODE = command_line.debug;
    if (quill::DEBUG_MODE) {
        // Before any thread exists: setenv is not safe alongside readers.
        setenv("QUILLMERE_DEBUG", "1", 1);
        quill::debug_print("Debug mode enabled.");
    }
    // The fonts the first window needs are read on a thread of their own
    // while the toolkit starts and the window is built.
    quill::platform::start_reading_fonts();

    wxApp::SetInstance(new PlayerApp());
    int wx_argc = 1;
    char* wx_argv[] = {argv[0], nullptr};
    if (!wxEntryStart(wx_argc, wx_argv)) {
        std::fputs("The program could not start its windows: no display is available.\n", stderr);
        return 1;
    }
    wxTheApp->CallOnInit();
    // Without a help provider the toolkit drops every control's help text.
    wxHelpProvider::Set(new wxSimpleHelpProvider);
    // A build holds the GUI thread; the windows still answer the screen reader.
    quill::gui::keep_answering_while_programs_run();

    quill::StartupHooks hooks;
    hooks.show_error = [](const std::string& message, const std::string& caption) {
        quill::message_box(nullptr, message, caption, wxOK | wxICON_ERROR);
    };
    hooks.build_main_window = [](const std::filesystem::path& save_directory) {
        // The window shows itself with its home screen.
        new quill::MainWindow(nullptr, std::string(quill::APP_NAME) + ", by Tolvane.", save_directory);
    };
    hooks.call_after = [](std::function<void()> fn) { wxTheApp->CallAfter(std::move(fn)); };
    hooks.run_event_loop = [] { return wxTheApp->OnRun(); };
    hooks.start_update_check = [](const std::string& title, const std::string& version, int portable) {
        quill::updator::run(title, version, portable);
    };
    // The speech client may start a server of its own by forking this
    // process: done while the window is built, that copy competes with it, so
    // it waits for the first turn of the loop. Nothing is spoken before then;
    // a text that comes first would connect at once.
    hooks.connect_speech = [] { quill::SPEECH.connect_in_background(); };
    hooks.crash_toolkit = quill::wx_crash_toolkit();

    int code = quill::run_player(hooks, quill::APP_DIRECTORY, quill::platform::home_folder());
    wxTheApp->OnExit();
    wxEntryCleanup();
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    // Whatever ends the program through std::terminate leaves its trace.
    quill::platform::install_terminate_handler();
    try {
        return run(argc, argv);
    } catch (...) {
        // Handed to the process-wide handler first, as an uncaught error would be.
        quill::report_main_thread_exception(std::current_exception());
        return 1;
    }
}
