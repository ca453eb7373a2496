#pragma once
// Worker threads whose escaped errors reach the worker-thread failure hook
// (the crash reporter's, once it is installed) instead of ending the program
// through std::terminate.
#include <exception>
#include <string>
#include <thread>
#include <utility>

#include "platform/failure_hooks.h"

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
            ThreadFailure failure;
            failure.exc_info = current_failure();
            failure.thread_name = name;
            call_thread_failure_hook(failure);
        }
    });
}

}  // namespace quill::platform
