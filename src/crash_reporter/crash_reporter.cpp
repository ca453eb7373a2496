#include "crash_reporter/crash_reporter.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace quill {
namespace {

std::mutex g_mutex;
CrashReporter* g_active = nullptr;
std::terminate_handler g_previous_terminate = nullptr;
bool g_run_previous = true;

void write_report_line(std::string_view context, std::exception_ptr error) {
    std::string line = std::string(context) + ": " + describe_exception(error) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

void terminate_hook() {
    CrashReporter* reporter;
    std::terminate_handler previous;
    bool run_previous;
    {
        std::lock_guard lock(g_mutex);
        reporter = g_active;
        previous = g_previous_terminate;
        run_previous = g_run_previous;
    }
    if (reporter) reporter->handle("Uncaught main-thread exception", std::current_exception());
    else write_report_line("Uncaught main-thread exception", std::current_exception());
    if (run_previous && previous) previous();
    std::abort();
}

}  // namespace

std::string describe_exception(std::exception_ptr error) {
    if (!error) return "unknown error";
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

CrashReporter::~CrashReporter() {
    std::lock_guard lock(g_mutex);
    if (g_active == this) {
        g_active = nullptr;
        g_previous_terminate = nullptr;
        std::set_terminate(_previous_terminate);
    }
}

void CrashReporter::install_exception_hooks(bool show_original_traceback) {
    std::lock_guard lock(g_mutex);
    _show_original = show_original_traceback;
    _previous_terminate = std::set_terminate(terminate_hook);
    g_previous_terminate = _previous_terminate;
    g_run_previous = show_original_traceback;
    g_active = this;
    _installed = true;
}

void CrashReporter::handle(std::string_view context, std::exception_ptr error) {
    // Offering the report to the user needs the report dialog, which is not
    // part of the program yet; the error is written out so it is not lost.
    write_report_line(context, error);
}

void report_main_thread_exception(std::exception_ptr error) noexcept {
    try {
        CrashReporter* reporter;
        {
            std::lock_guard lock(g_mutex);
            reporter = g_active;
        }
        if (reporter) reporter->handle("Uncaught main-thread exception", error);
        else write_report_line("Uncaught main-thread exception", error);
    } catch (...) {
    }
}

void report_thread_exception(std::string_view thread_name, std::exception_ptr error) noexcept {
    try {
        std::string context = "Uncaught worker-thread exception: " +
                              (thread_name.empty() ? std::string("unknown") : std::string(thread_name));
        CrashReporter* reporter;
        {
            std::lock_guard lock(g_mutex);
            reporter = g_active;
        }
        if (reporter) reporter->handle(context, error);
        else write_report_line(context, error);
    } catch (...) {
    }
}

}  // namespace quill
