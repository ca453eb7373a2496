#pragma once
// Catches errors that nothing else handled: on the main thread through the
// terminate handler, on worker threads through report_thread_exception, which
// every thread entry calls with what it caught.
#include <exception>
#include <string>
#include <string_view>

namespace quill {

class CrashReporter {
public:
    CrashReporter(std::string url, std::string app_name, std::string app_version, int request_timeout = 10);
    ~CrashReporter();
    CrashReporter(const CrashReporter&) = delete;
    CrashReporter& operator=(const CrashReporter&) = delete;

    // Puts the reporter's handlers in place of the process's; with
    // `show_original_traceback` the earlier handlers still run afterwards.
    void install_exception_hooks(bool show_original_traceback = true);

    const std::string& url() const { return _url; }
    const std::string& app_name() const { return _app_name; }
    const std::string& app_version() const { return _app_version; }
    int request_timeout() const { return _request_timeout; }
    bool installed() const { return _installed; }

    // What the hooks do with an uncaught error and its context.
    void handle(std::string_view context, std::exception_ptr error);

private:
    std::string _url;
    std::string _app_name;
    std::string _app_version;
    int _request_timeout;
    bool _installed = false;
    bool _show_original = true;
    std::terminate_handler _previous_terminate = nullptr;
};

// Called by a worker thread's entry with the error that would otherwise end
// the program. The thread ends afterwards; the error is reported, never lost.
void report_thread_exception(std::string_view thread_name, std::exception_ptr error) noexcept;

// Called by main() with an error that escaped start-up.
void report_main_thread_exception(std::exception_ptr error) noexcept;

// The text of an error for a report line.
std::string describe_exception(std::exception_ptr error);

}  // namespace quill
