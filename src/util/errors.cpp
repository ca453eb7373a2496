#include "util/errors.h"

#include <execinfo.h>

namespace quill {

namespace {

std::shared_ptr<const std::vector<void*>> stack_here() {
    static const auto none = std::make_shared<const std::vector<void*>>();
    try {
        void* buffer[128];
        const int count = ::backtrace(buffer, 128);
        // The first is this function, of no interest to anyone.
        if (count <= 1) return none;
        return std::make_shared<const std::vector<void*>>(buffer + 1, buffer + count);
    } catch (...) {
        // Without memory for the trace the error still has its message.
        return none;
    }
}

}  // namespace

Error::Error(const std::string& message) : std::runtime_error(message), _frames(stack_here()) {}

}  // namespace quill
