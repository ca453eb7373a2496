#include "util/errors.h"

#include <execinfo.h>

namespace quill {

namespace {

[[gnu::noinline]] std::shared_ptr<const std::vector<void*>> stack_here() {
    static const auto none = std::make_shared<const std::vector<void*>>();
    try {
        void* buffer[128];
        const int count = ::backtrace(buffer, 128);
        // The trace starts at our caller: this function and whatever stands
        // between it and the system (a sanitizer's wrapper) are left out.
        void* caller = __builtin_return_address(0);
        int start = 0;
        while (start < count && buffer[start] != caller) ++start;
        if (start == count) start = count > 0 ? 1 : 0;
        return std::make_shared<const std::vector<void*>>(buffer + start, buffer + count);
    } catch (...) {
        // Without memory for the trace the error still has its message.
        return none;
    }
}

}  // namespace

Error::Error(const std::string& message) : std::runtime_error(message), _frames(stack_here()) {}

}  // namespace quill
