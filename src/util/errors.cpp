#include "util/errors.h"

#include <execinfo.h>

namespace quill {

[[gnu::noinline]] std::vector<void*> stack_frames_from(void* return_address) {
    void* buffer[128];
    const int count = ::backtrace(buffer, 128);
    // What stands between the system and that frame (this function, the
    // caller that asks, a sanitizer's wrapper of backtrace) is left out.
    int start = 0;
    while (start < count && buffer[start] != return_address) ++start;
    if (start == count) start = count > 0 ? 1 : 0;
    return std::vector<void*>(buffer + start, buffer + count);
}

namespace {

// The trace starts at our caller.
[[gnu::noinline]] std::shared_ptr<const std::vector<void*>> stack_here() {
    static const auto none = std::make_shared<const std::vector<void*>>();
    try {
        return std::make_shared<const std::vector<void*>>(stack_frames_from(__builtin_return_address(0)));
    } catch (...) {
        // Without memory for the trace the error still has its message.
        return none;
    }
}

}  // namespace

Error::Error(const std::string& message) : std::runtime_error(message), _frames(stack_here()) {}

}  // namespace quill
