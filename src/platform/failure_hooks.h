#pragma once
// The process's hooks for failures that nothing handled: one for the main
// thread (an error that escapes main, an event handler or start-up, and
// std::terminate) and one for an error that ends a worker thread. Each can
// be read, replaced and put back; the defaults write the failure and its
// stack trace to standard error.
//
// The stack trace of a quill::Error is the one taken where it was made; any
// other exception carries the trace of the place that caught it.
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill::platform {

// A failure: the exception (nothing for none) and the return addresses of
// its stack, innermost first as the system hands them out.
struct ExcInfo {
    std::exception_ptr exception;
    std::vector<void*> frames;
};

// What the worker-thread hook is told: the failure and the thread it ended.
struct ThreadFailure {
    ExcInfo exc_info;
    // The thread's name; nothing when there is no thread to name.
    std::optional<std::string> thread_name;
    // The process is about to abort (the error reached std::terminate):
    // nothing queued for later would run.
    bool process_ends = false;
};

using ProcessFailureHook = std::function<void(const ExcInfo&)>;
using ThreadFailureHook = std::function<void(const ThreadFailure&)>;

// The hooks in force; an empty one is never in force (setting one puts the
// default back).
ProcessFailureHook process_failure_hook();
void set_process_failure_hook(ProcessFailureHook hook);
ThreadFailureHook thread_failure_hook();
void set_thread_failure_hook(ThreadFailureHook hook);

// The defaults: the trace, or "Exception in thread NAME:" and the trace, on
// standard error.
void default_process_failure_hook(const ExcInfo& failure);
void default_thread_failure_hook(const ThreadFailure& failure);

// Hand a failure to the hook in force. Nothing escapes: what the hook
// throws is written to standard error.
void call_process_failure_hook(const ExcInfo& failure) noexcept;
void call_thread_failure_hook(const ThreadFailure& failure) noexcept;

// Puts the terminate handler in place (once; later calls change nothing).
// It hands the error in flight to the process-wide hook on the main thread,
// to the worker-thread hook elsewhere, and then aborts.
void install_terminate_handler();

// ---------------------------------------------------------------- traces

// The return addresses of the caller's stack, innermost first.
std::vector<void*> capture_frames();

// The failure being handled now (call it inside a catch block; outside one
// it is "no failure"): a quill::Error brings the trace of where it was
// made, anything else the trace of this call.
ExcInfo current_failure();
// The same for an exception held elsewhere; nothing gives no failure.
ExcInfo failure_of(std::exception_ptr error);

// The exception's type name without namespaces ("IoError", "runtime_error",
// "int"); "Unknown" for no failure.
std::string exception_type_name(const std::exception_ptr& error);
// What the exception says; "" for no failure or one that is no std::exception.
std::string exception_message(const std::exception_ptr& error);

// The trace as text: a heading, one line per frame, outermost call first
// ("  quill::load(…) (quillmere+0x1a2b)"), and last "Type: message".
std::string format_traceback(const ExcInfo& failure);

// Writes text to standard error at once; never fails.
void write_to_standard_error(std::string_view text) noexcept;

// Whether the caller runs on the process's main thread (the GUI thread).
bool on_main_thread();

}  // namespace quill::platform
