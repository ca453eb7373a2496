#pragma once
// Turns a failure that nothing else handled into an offer to the user: a
// dialog asks whether to send a report, with an optional e-mail address and
// description, and only then is the report posted as JSON. Nothing is sent
// without that consent, and no report is stored or printed.
//
// The reporter is wx-free: the GUI side hands it the dialog and the toolkit's
// other pieces (CrashToolkit, made by crash_reporter/crash_dialog). The
// failures arrive through the platform's failure hooks, which
// install_exception_hooks takes over.
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/failure_hooks.h"
#include "util/time.h"

class wxWindow;

namespace quill {

// A failure: the exception (nothing for none) and the frames of its trace.
using ExcInfo = platform::ExcInfo;

// The report: thirteen texts in a fixed order (see build_report).
using CrashReport = nlohmann::ordered_json;

// The consent dialog as the reporter uses it; destroying it destroys the window.
class CrashDialog {
public:
    virtual ~CrashDialog() = default;
    // Shows it modally; true when it ended with the send button.
    virtual bool show_modal() = 0;
    virtual std::string email() const = 0;
    virtual std::string description() const = 0;
};

// A GUI application object made for one report, ended when it is destroyed.
class TemporaryApplication {
public:
    virtual ~TemporaryApplication() = default;
};

// What the reporter needs of the GUI toolkit.
class CrashToolkit {
public:
    virtual ~CrashToolkit() = default;
    // The toolkit's version text; throws when it cannot tell.
    virtual std::string version() = 0;
    // Whether a GUI application object exists (any thread may ask).
    virtual bool application_exists() = 0;
    // Queues a call for the GUI thread and returns at once (any thread).
    virtual void call_after(std::function<void()> call) = 0;
    // Makes a GUI application object; throws when none can be made.
    virtual std::unique_ptr<TemporaryApplication> make_temporary_application() = 0;
    // The consent dialog, built but not shown.
    virtual std::unique_ptr<CrashDialog> create_dialog(wxWindow* parent, const std::string& app_name) = 0;
    // "Report not sent": the post failed.
    virtual void show_not_sent(wxWindow* parent) = 0;
};

inline constexpr const char* MAIN_THREAD_CONTEXT = "Uncaught main-thread exception";
inline constexpr const char* WORKER_THREAD_CONTEXT = "Uncaught worker-thread exception: ";

class CrashReporter {
public:
    CrashReporter(std::string url, std::string app_name, std::string app_version, int request_timeout = 10);
    // Takes its hooks out. Destroy it only once no worker thread can fail any more.
    ~CrashReporter();
    CrashReporter(const CrashReporter&) = delete;
    CrashReporter& operator=(const CrashReporter&) = delete;

    const std::string& url() const { return _url; }
    const std::string& app_name() const { return _app_name; }
    const std::string& app_version() const { return _app_version; }
    int request_timeout() const { return _request_timeout; }
    bool report_dialog_open() const { return _report_dialog_open.load(); }

    // The GUI pieces; without them no report can be offered.
    void use_toolkit(std::shared_ptr<CrashToolkit> toolkit) { _toolkit = std::move(toolkit); }

    // Keys 1 to 11 of the report, worked out now. Without `exc_info` the
    // failure being handled at the moment of the call.
    CrashReport build_report(const std::optional<ExcInfo>& exc_info = std::nullopt, std::string_view context = "");
    CrashReport build_report(const std::optional<ExcInfo>& exc_info, std::string_view context,
                             time::Clock::time_point when);

    // Offers the report and posts it after consent; true only when the user
    // consented and the post succeeded. One attempt at a time: another one
    // while the dialog or its failure message is up is dropped. Only the
    // main thread shows anything: on another thread the failure goes to
    // standard error.
    bool ask_and_post(const std::optional<ExcInfo>& exc_info = std::nullopt, std::string_view context = "",
                      wxWindow* parent = nullptr);

    // One POST of the report; true when the endpoint took it. Only https
    // (certificates checked, redirects https too); plain http only to the
    // loopback addresses 127.0.0.1 and [::1].
    bool post(const CrashReport& report);

    // Puts sys_hook and thread_hook in place of the platform's hooks; with
    // `show_original_traceback` the hooks that were there before still run
    // afterwards. Installing again keeps the hooks saved the first time.
    void install_exception_hooks(bool show_original_traceback = true);
    void uninstall_exception_hooks();

    // The hooks that install_exception_hooks puts in place. Nothing escapes them.
    void sys_hook(const ExcInfo& failure, bool show_original_traceback);
    void thread_hook(const platform::ThreadFailure& args, bool show_original_traceback);

private:
    std::string _url;
    std::string _app_name;
    std::string _app_version;
    int _request_timeout;
    // The hooks in force when the reporter's were first installed; empty
    // before that and after removal.
    platform::ProcessFailureHook _old_sys_excepthook;
    platform::ThreadFailureHook _old_threading_excepthook;
    // From just before the dialog is built until the attempt has ended.
    std::atomic<bool> _report_dialog_open{false};
    std::shared_ptr<CrashToolkit> _toolkit;
    // Calls queued for the GUI thread run only while this lives.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

// Called by a worker thread's entry with the error that would otherwise end
// the program: hands it to the worker-thread hook with the thread's name
// ("" for none). The thread ends afterwards.
void report_thread_exception(std::string_view thread_name, std::exception_ptr error) noexcept;

// Called by main() with an error that escaped start-up: hands it to the
// process-wide hook.
void report_main_thread_exception(std::exception_ptr error) noexcept;

// The text of an error for a report line.
std::string describe_exception(std::exception_ptr error);

}  // namespace quill
