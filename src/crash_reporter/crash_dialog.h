#pragma once
// The crash reporter's GUI side: the consent dialog, the toolkit pieces that
// main.cpp hands the wx-free reporter, and the one way the application's
// exception handlers pass an error on to the process-wide failure hook.
#include <memory>
#include <string>

#include <wx/dialog.h>

class wxTextCtrl;

namespace quill {

class CrashToolkit;

// The consent dialog; ask_and_post reads its two fields after it has ended.
class CrashReportDialog : public wxDialog {
public:
    CrashReportDialog(wxWindow* parent, const wxString& title);

    wxTextCtrl* email = nullptr;
    wxTextCtrl* description = nullptr;
};

// The dialog built but not shown, centred on `parent` or else on the screen.
CrashReportDialog* _create_crash_dialog(wxWindow* parent, const std::string& app_name);

// The dialog, the "Report not sent" message, the version text, the queue to
// the GUI thread and the temporary application, for CrashReporter::use_toolkit.
std::shared_ptr<CrashToolkit> wx_crash_toolkit();

// For wxApp::OnExceptionInMainLoop and OnUnhandledException, inside the
// toolkit's catch block: the error goes to the process-wide failure hook.
void report_exception_in_main_loop() noexcept;

}  // namespace quill
