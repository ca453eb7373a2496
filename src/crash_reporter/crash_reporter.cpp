/*
 * Failures arrive through the hooks that install_exception_hooks sets, or through the two report_
 * functions, which call whichever hook is in force. sys_hook and thread_hook lead to ask_and_post,
 * which builds the report, shows the dialog, adds the user's two texts after consent and hands the
 * result to post. A worker's failure is first queued to the GUI thread when an application object
 * exists. The flag _report_dialog_open ties the attempts together and drops a second one while the
 * first is up. use_toolkit has to come first: without a toolkit a failure only reaches standard
 * error.
 */
#include "crash_reporter/crash_reporter.h"

#include "platform/shell.h"
#include "platform/http.h"
#include "util/regex.h"
#include "util/text.h"

namespace quill {

namespace {

// Plain http is allowed only where nothing leaves the machine.
bool is_loopback_http(const std::string& url) {
    static const Regex loopback(R"(^http://(?:127\.0\.0\.1|\[::1\])(?::[0-9]{1,5})?(?:[/?#][^\s]*)?$)",
                                Regex::IGNORECASE);
    return loopback.matches(url);
}

// A failure that cannot be offered to the user is not lost: it goes where
// the developer's console shows it.
void write_unoffered(const ExcInfo& failure, std::string_view context) noexcept {
    try {
        platform::write_to_standard_error(std::string(context) + " (no error report could be offered):\n" +
                                          platform::format_traceback(failure));
    } catch (...) {
    }
}

void write_hook_failure(const ExcInfo& failure, std::string_view context) noexcept {
    try {
        // This is the reporter's own failure, not the one in `failure`, so the function has to be
        // called from inside a catch block.
        const std::exception_ptr own = std::current_exception();
        platform::write_to_standard_error(std::string(context) + ": the error report failed (" +
                                          platform::exception_type_name(own) + ": " +
                                          platform::exception_message(own) + "). The error was:\n" +
                                          platform::format_traceback(failure));
    } catch (...) {
    }
}

}  // namespace

std::string describe_exception(std::exception_ptr error) {
    if (!error) return "unknown error";
    // An exception_ptr gives no access to its object, so it is thrown again to reach what(). A
    // thrown int, for example, ends as "unknown error".
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

CrashReporter::CrashReporter(std::string url, std::string app_name, std::string app_version, int request_timeout)
    : _url(std::move(url)),
      _app_name(std::move(app_name)),
      _app_version(std::move(app_version)),
      _request_timeout(request_timeout) {}

CrashReporter::~CrashReporter() { uninstall_exception_hooks(); }

CrashReport CrashReporter::build_report(const std::optional<ExcInfo>& exc_info, std::string_view context) {
    return build_report(exc_info, context, time::Clock::now());
}

CrashReport CrashReporter::build_report(const std::optional<ExcInfo>& exc_info, std::string_view context,
                                        time::Clock::time_point when) {
    // Settled once, so that the type, message and traceback below all describe the same failure.
    const ExcInfo failure = exc_info ? *exc_info : platform::current_failure();
    std::string toolkit_version = "Unavailable";
    // A version that cannot be told costs only this one field; the rest of the report is still
    // built.
    try {
        if (_toolkit) toolkit_version = _toolkit->version();
    } catch (const std::exception&) {
    }
    // The ordered object keeps its keys as they are first assigned, so the order of these lines is
    // the order in the posted JSON. ask_and_post appends the last two keys.
    CrashReport report = CrashReport::object();
    report["application"] = _app_name;
    report["version"] = _app_version;
    report["timestamp_utc"] = time::utc_iso(when);
    report["context"] = std::string(context);
    report["exception_type"] = platform::exception_type_name(failure.exception);
    report["exception_message"] = platform::exception_message(failure.exception);
    report["traceback"] = platform::format_traceback(failure);
    // The compiler the program was built with: C++ has no runtime of its own to name.
    report["compiler_version"] = __VERSION__;
    report["platform"] = platform::system_identification();
    report["machine"] = platform::machine_name();
    report["wx_version"] = toolkit_version;
    return report;
}

bool CrashReporter::ask_and_post(const std::optional<ExcInfo>& exc_info, std::string_view context, wxWindow* parent) {
    // A window made off the GUI thread crashes or hangs the toolkit.
    if (!platform::on_main_thread() || !_toolkit) {
        write_unoffered(exc_info ? *exc_info : platform::current_failure(), context);
        return false;
    }
    // Only the main thread gets this far, so reading the flag here and setting it further down
    // cannot race. A second attempt comes from the dialog's own event loop, for instance a queued
    // worker failure.
    if (_report_dialog_open.load()) return false;
    // Built before the dialog, so the timestamp is that of the failure and not of the user's
    // answer.
    CrashReport report = build_report(exc_info, context);
    std::unique_ptr<TemporaryApplication> temporary;
    // Made before the flag is set: if this throws, the flag is still false and later failures can
    // be offered.
    if (!_toolkit->application_exists()) temporary = _toolkit->make_temporary_application();

    _report_dialog_open = true;
    std::unique_ptr<CrashDialog> dialog;
    // In this order on every way out: the dialog, the flag, the temporary application.
    auto end_attempt = [&] {
        // The window has to go while the application object it belongs to still exists.
        dialog.reset();
        _report_dialog_open = false;
        temporary.reset();
    };
    try {
        dialog = _toolkit->create_dialog(parent, _app_name);
        bool sent = false;
        // A declined dialog and a failed post both return false; only the failed post shows a
        // message. The post runs on the GUI thread while the dialog object still exists.
        if (dialog->show_modal()) {
            report["email"] = text::strip(dialog->email());
            report["user_description"] = text::strip(dialog->description());
            sent = post(report);
            if (!sent) _toolkit->show_not_sent(parent);
        }
        end_attempt();
        return sent;
    } catch (...) {
        end_attempt();
        throw;
    }
}

bool CrashReporter::post(const CrashReport& report) {
    http::Options options;
    options.connect_timeout = std::chrono::seconds(_request_timeout);
    options.idle_timeout = std::chrono::seconds(_request_timeout);
    // The report holds the user's e-mail address and words: encrypted or not
    // sent, also after a redirect; in the clear only to this machine.
    options.protocols = is_loopback_http(_url) ? "http" : "https";
    options.redirect_protocols = "https";
    try {
        http::post_json(_url, report, options);
        // Only a NetworkError becomes false. Any other exception passes through ask_and_post,
        // which tidies up and rethrows, to the catch block of the hook.
        return true;
    } catch (const http::NetworkError&) {
        return false;
    }
}

void CrashReporter::install_exception_hooks(bool show_original_traceback) {
    // Saved only into an empty slot: a second installation would otherwise save the reporter's own
    // hook, and sys_hook would call itself without end. The new hook is still set, so a changed
    // show_original_traceback takes effect.
    if (!_old_sys_excepthook) _old_sys_excepthook = platform::process_failure_hook();
    platform::set_process_failure_hook(
        [this, show_original_traceback](const ExcInfo& failure) { sys_hook(failure, show_original_traceback); });
    if (!_old_threading_excepthook) _old_threading_excepthook = platform::thread_failure_hook();
    platform::set_thread_failure_hook([this, show_original_traceback](const platform::ThreadFailure& args) {
        thread_hook(args, show_original_traceback);
    });
    platform::install_terminate_handler();
}

void CrashReporter::uninstall_exception_hooks() {
    // A filled slot means there is a hook to put back. It is emptied explicitly because a
    // moved-from function need not be empty, so the destructor's call after an explicit removal
    // changes nothing.
    if (_old_sys_excepthook) {
        platform::set_process_failure_hook(std::move(_old_sys_excepthook));
        _old_sys_excepthook = nullptr;
    }
    if (_old_threading_excepthook) {
        platform::set_thread_failure_hook(std::move(_old_threading_excepthook));
        _old_threading_excepthook = nullptr;
    }
}

void CrashReporter::sys_hook(const ExcInfo& failure, bool show_original_traceback) {
    try {
        ask_and_post(failure, MAIN_THREAD_CONTEXT, nullptr);
    } catch (...) {
        // The attempt's own failure ends the hook, without the earlier hook.
        write_hook_failure(failure, MAIN_THREAD_CONTEXT);
        return;
    }
    if (show_original_traceback && _old_sys_excepthook) _old_sys_excepthook(failure);
}

void CrashReporter::thread_hook(const platform::ThreadFailure& args, bool show_original_traceback) {
    const std::string context = WORKER_THREAD_CONTEXT + args.thread_name.value_or("unknown");
    try {
        // A process about to abort runs no queued call.
        if (!args.process_ends && _toolkit && _toolkit->application_exists()) {
            // The queued call may run after the reporter is gone. The weak pointer does not
            // prolong its life but tells the call not to touch `this`; the failure and context are
            // copied because `args` may be gone by then.
            std::weak_ptr<int> alive = _alive;
            _toolkit->call_after([this, alive, failure = args.exc_info, context] {
                if (!alive.lock()) return;
                // The outer catch has been left by the time this runs, so the queued call needs
                // its own.
                try {
                    ask_and_post(failure, context, nullptr);
                } catch (...) {
                    write_hook_failure(failure, context);
                }
            });
        } else {
            // On a worker thread this ends in write_unoffered, since ask_and_post shows nothing
            // there.
            ask_and_post(args.exc_info, context, nullptr);
        }
    } catch (...) {
        write_hook_failure(args.exc_info, context);
    }
    // Runs at once, possibly before the queued dialog appears, and also after a failed attempt,
    // unlike in sys_hook.
    if (show_original_traceback && _old_threading_excepthook) _old_threading_excepthook(args);
}

void report_thread_exception(std::string_view thread_name, std::exception_ptr error) noexcept {
    try {
        platform::ThreadFailure failure;
        failure.exc_info = platform::failure_of(error);
        // An empty name stays unset, which thread_hook turns into "unknown".
        if (!thread_name.empty()) failure.thread_name = std::string(thread_name);
        platform::call_thread_failure_hook(failure);
    } catch (...) {
    }
}

void report_main_thread_exception(std::exception_ptr error) noexcept {
    try {
        platform::call_process_failure_hook(platform::failure_of(error));
    } catch (...) {
    }
}

}  // namespace quill
