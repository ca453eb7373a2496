#pragma once
// The message of the invalid-input error that a call raises, so that tables
// of refusals can compare whole messages.
#include <string>
#include <utility>

#include "util/errors.h"

namespace quill::testing_support {

// The ValueError's message, or "(accepted)" when the call returned normally.
// Any other exception leaves the test.
template <class Call>
std::string refusal(Call&& call) {
    try {
        std::forward<Call>(call)();
    } catch (const ValueError& e) {
        return e.what();
    }
    return "(accepted)";
}

}  // namespace quill::testing_support
