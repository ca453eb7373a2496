#pragma once
// The message of the invalid-input error (or of another error type) that a
// call raises, so that tables of refusals can compare whole messages.
#include <string>
#include <utility>

#include "util/errors.h"

namespace quill::testing_support {

// The message of the error of type E that the call raises, or `none` when it
// returned normally. Any other exception leaves the test.
template <class E, class Call>
std::string error_of(Call&& call, const char* none = "(no error)") {
    try {
        std::forward<Call>(call)();
    } catch (const E& e) {
        return e.what();
    }
    return none;
}

// The ValueError's message, or "(accepted)" when the call returned normally.
template <class Call>
std::string refusal(Call&& call) {
    return error_of<ValueError>(std::forward<Call>(call), "(accepted)");
}

}  // namespace quill::testing_support
