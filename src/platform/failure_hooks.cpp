/*
 * Reports errors nobody caught as a traceback on standard error, through two replaceable hooks.
 * Once install_terminate_handler has run, std::terminate leads to a handler that packs the current
 * exception and its stack addresses into an ExcInfo, passes it to the process hook on the main
 * thread or to the thread hook elsewhere, and then aborts. Addresses are gathered at capture and
 * become names only when format_traceback writes the text.
 */
#include "platform/failure_hooks.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <typeinfo>

#include "util/errors.h"

namespace quill::platform {

namespace {

// Never destroyed: a failure during the end of the program still finds its hooks.
struct Hooks {
    // Guards both hooks, and is held only while one is copied or replaced, not while it runs.
    std::mutex mutex;
    ProcessFailureHook process = default_process_failure_hook;
    ThreadFailureHook thread = default_thread_failure_hook;
};

Hooks& hooks() {
    static Hooks* instance = new Hooks();
    return *instance;
}

std::string demangle(const char* name) {
    if (!name) return {};
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free. A name it cannot read is
    // kept as it stands.
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(name);
}

// "quill::http::NetworkError" → "NetworkError"; namespaces inside template
// arguments stay.
std::string without_namespaces(const std::string& name) {
    // Only a "::" outside brackets moves the start: in "quill::Box<std::string>" the one at 5 sets
    // it to 7, the inner one is met at depth 1, and "Box<std::string>" remains.
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<' || c == '(') ++depth;
        else if (c == '>' || c == ')') --depth;
        else if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') start = i + 2;
    }
    return name.substr(start);
}

bool ends_with_error(const std::string& name) {
    // The length is tested first because the subtraction would wrap round for a shorter name.
    return name.size() >= 5 && name.compare(name.size() - 5, 5, "Error") == 0;
}

// The frames in which an error object builds itself ("quill::IoError::IoError(…)",
// or "quill::IoError::Error(…)" for an inherited constructor): where it was
// made is the frame that called them.
bool is_error_constructor(const std::string& function) {
    const std::string name = function.substr(0, function.find('('));
    const auto last = name.rfind("::");
    if (last == std::string::npos || last == 0) return false;
    const std::string method = name.substr(last + 2);
    // Since last is not 0 here, last - 1 cannot wrap. For "quill::IoError::Error" last is 14 and
    // this finds 5, so the class is "IoError" and the method "Error".
    const auto before = name.rfind("::", last - 1);
    const std::size_t from = before == std::string::npos ? 0 : before + 2;
    const std::string klass = name.substr(from, last - from);
    return ends_with_error(klass) && ends_with_error(method);
}

struct Frame {
    std::string function;  // empty when the symbol is not exported
    std::string module;    // the file's name without its folder
    // Counted from where the module is loaded, so it does not change with the load address; the
    // bare address when no module is found.
    std::uintptr_t offset = 0;
};

Frame describe_frame(void* address) {
    Frame frame;
    Dl_info info{};
    // A return address points after the call; one byte back lies in it.
    void* inside = static_cast<char*>(address) - 1;
    if (dladdr(inside, &info) != 0) {
        frame.function = demangle(info.dli_sname);
        if (info.dli_fname) {
            const char* slash = std::strrchr(info.dli_fname, '/');
            // Only the file's name: a folder may carry the user's name.
            frame.module = slash ? slash + 1 : info.dli_fname;
        }
        frame.offset = reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    } else {
        frame.offset = reinterpret_cast<std::uintptr_t>(address);
    }
    return frame;
}

std::string hex(std::uintptr_t value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%jx", static_cast<std::uintmax_t>(value));
    return buffer;
}

std::string last_line(const std::exception_ptr& error) {
    std::string line = exception_type_name(error);
    // Empty for a thrown object that is no std::exception; the type then stands alone, without a
    // colon.
    const std::string message = exception_message(error);
    if (!message.empty()) line += ": " + message;
    return line;
}

[[noreturn]] void terminate_handler() {
    try {
        // When std::terminate was called with no exception active, this holds a null error and no
        // frames, and the report reads "Unknown".
        ExcInfo failure = current_failure();
        if (on_main_thread()) {
            call_process_failure_hook(failure);
        } else {
            ThreadFailure args;
            args.exc_info = std::move(failure);
            // Tells the hook that the program aborts as soon as it returns.
            args.process_ends = true;
            call_thread_failure_hook(args);
        }
    } catch (...) {
        write_to_standard_error("The program ended because of an error that could not be described.\n");
    }
    // A terminate handler must not return, whatever the hook did.
    std::abort();
}

}  // namespace

ProcessFailureHook process_failure_hook() {
    std::lock_guard lock(hooks().mutex);
    // Returns a copy, so the caller runs the hook without the lock and the hook may itself set
    // another.
    return hooks().process;
}

void set_process_failure_hook(ProcessFailureHook hook) {
    std::lock_guard lock(hooks().mutex);
    // An empty hook restores the default, so the stored one can be called without a check.
    hooks().process = hook ? std::move(hook) : ProcessFailureHook(default_process_failure_hook);
}

ThreadFailureHook thread_failure_hook() {
    std::lock_guard lock(hooks().mutex);
    return hooks().thread;
}

void set_thread_failure_hook(ThreadFailureHook hook) {
    std::lock_guard lock(hooks().mutex);
    hooks().thread = hook ? std::move(hook) : ThreadFailureHook(default_thread_failure_hook);
}

void default_process_failure_hook(const ExcInfo& failure) { write_to_standard_error(format_traceback(failure)); }

void default_thread_failure_hook(const ThreadFailure& failure) {
    write_to_standard_error("Exception in thread " + failure.thread_name.value_or("unknown") + ":\n" +
                            format_traceback(failure.exc_info));
}

void call_process_failure_hook(const ExcInfo& failure) noexcept {
    try {
        ProcessFailureHook hook = process_failure_hook();
        hook(failure);
    } catch (...) {
        write_to_standard_error("The handler of uncaught errors failed itself (" + last_line(std::current_exception()) +
                                "). The error it was given:\n");
        // The original error is still printed after the hook's own; a second failure here is
        // swallowed, as nothing may leave a noexcept function.
        try {
            write_to_standard_error(format_traceback(failure));
        } catch (...) {
        }
    }
}

void call_thread_failure_hook(const ThreadFailure& failure) noexcept {
    try {
        ThreadFailureHook hook = thread_failure_hook();
        hook(failure);
    } catch (...) {
        write_to_standard_error("The handler of uncaught errors in threads failed itself (" +
                                last_line(std::current_exception()) + "). The error it was given:\n");
        try {
            write_to_standard_error(format_traceback(failure.exc_info));
        } catch (...) {
        }
    }
}

void install_terminate_handler() {
    static std::once_flag once;
    std::call_once(once, [] { std::set_terminate(terminate_handler); });
}

[[gnu::noinline]] std::vector<void*> capture_frames() { return stack_frames_from(__builtin_return_address(0)); }

namespace {

// `own` frames of this unit lie between the caller and the capture.
[[gnu::noinline]] ExcInfo failure_with_trace(std::exception_ptr error, std::size_t own) {
    ExcInfo failure;
    failure.exception = error;
    // Rethrowing a null exception_ptr is undefined, so it stops here without frames.
    if (!error) return failure;
    try {
        std::rethrow_exception(error);
    } catch (const Error& e) {
        // The error brings its own frames, so the trace does not depend on where it was caught.
        failure.frames = e.frames();
    } catch (...) {
        // Other exceptions bring no frames; the trace shows where the failure was captured, which
        // may be far from the throw.
        failure.frames = capture_frames();
        failure.frames.erase(failure.frames.begin(),
                             failure.frames.begin() + static_cast<std::ptrdiff_t>(std::min(own, failure.frames.size())));
    }
    return failure;
}

}  // namespace

// The 2 counts failure_with_trace and this function. Inlining either would make the erase remove a
// caller's frame, hence noinline on both.
[[gnu::noinline]] ExcInfo current_failure() { return failure_with_trace(std::current_exception(), 2); }

[[gnu::noinline]] ExcInfo failure_of(std::exception_ptr error) { return failure_with_trace(error, 2); }

std::string exception_type_name(const std::exception_ptr& error) {
    if (!error) return "Unknown";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        // typeid on the reference gives the thrown object's own type, not std::exception.
        return without_namespaces(demangle(typeid(e).name()));
    } catch (...) {
        // Covers thrown values of other types: an int is reported as "int".
        const std::type_info* type = abi::__cxa_current_exception_type();
        return type ? without_namespaces(demangle(type->name())) : "Unknown";
    }
}

std::string exception_message(const std::exception_ptr& error) {
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return {};
    }
}

std::string format_traceback(const ExcInfo& failure) {
    std::vector<Frame> frames;
    frames.reserve(failure.frames.size());
    for (void* address : failure.frames) frames.push_back(describe_frame(address));
    std::size_t innermost = 0;
    while (innermost < frames.size() && is_error_constructor(frames[innermost].function)) ++innermost;
    std::string text = "Traceback (outermost call first):\n";
    // Frames are stored innermost first and printed backwards. With five frames and two error
    // constructors, innermost is 2 and i runs 5, 4, 3, printing frames 4, 3 and 2.
    for (std::size_t i = frames.size(); i > innermost; --i) {
        const Frame& frame = frames[i - 1];
        text += "  " + (frame.function.empty() ? std::string("??") : frame.function) + " (" +
                (frame.module.empty() ? std::string("?") : frame.module) + "+" + hex(frame.offset) + ")\n";
    }
    return text + last_line(failure.exception) + "\n";
}

void write_to_standard_error(std::string_view text) noexcept {
    std::fwrite(text.data(), 1, text.size(), stderr);
    // Flushed at once because std::abort need not write out buffered text.
    std::fflush(stderr);
}

// On Linux the main thread's id equals the process id.
bool on_main_thread() { return ::gettid() == ::getpid(); }

}  // namespace quill::platform
