#pragma once
// Worker threads whose escaped errors reach the crash reporter instead of
// ending the program through std::terminate.
#include <exception>
#include <string>
#include <thread>
#include <utility>

#include "crash_reporter/crash_reporter.h"

namespace quill::platform {

// Starts `body` on a new thread; whatever escapes it is reported under
// `name` and the thread ends. The caller joins or detaches the result; a
// thread that cannot be started throws std::system_error here, as
// std::thread does.
template <typename Body>
std::thread start_thread(std::string name, Body body) {
    return std::thread([name = std::move(name), body = std::move(body)]() mutable {
        try {
            body();
        } catch (...) {
            report_thread_exception(name, std::current_exception());
        }
    });
}

}  // namespace quill::platform
