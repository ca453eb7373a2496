#pragma once
// The user-facing error types. Every message is a complete sentence that a
// window can show as it stands; the window's title names the failed action.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace quill {

// The return addresses of the running thread's stack, innermost first, from
// the frame that `return_address` returns into (a caller passes its own
// __builtin_return_address(0) to start at its caller); at most 128.
std::vector<void*> stack_frames_from(void* return_address);

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message);

    // The return addresses of the stack where the error was made, innermost
    // first: a crash report shows where it came from, not where it was caught.
    const std::vector<void*>& frames() const { return *_frames; }

private:
    // Shared, so that copying an exception cannot fail.
    std::shared_ptr<const std::vector<void*>> _frames;
};

// Something the operation needs does not exist (a story file, an engine).
class NotFoundError : public Error {
public:
    using Error::Error;
};

// A value the caller gave cannot be used (a key that cannot be sent, a name).
class ValueError : public Error {
public:
    using Error::Error;
};

// The operation does not fit the current state (input while nothing waits).
class StateError : public Error {
public:
    using Error::Error;
};

// What the operation would create is already there (a non-empty project folder).
class AlreadyExistsError : public Error {
public:
    using Error::Error;
};

// Reading or writing a file, folder, pipe or network resource failed.
class IoError : public Error {
public:
    using Error::Error;
};

}  // namespace quill
