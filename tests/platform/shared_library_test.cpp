#include "platform/shared_library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/refusal.h"
#include "util/errors.h"

namespace quill::platform {
namespace {

using ::testing::HasSubstr;
using testing_support::error_of;

// A library loaded on first use gives its functions; one that is not
// installed, or lacks a function, is a sentence naming it and what needs it.
TEST(SharedLibrary, GivesItsFunctionsOrSaysWhatIsMissing) {
    const SharedLibrary zlib("libz.so.1", "the test");
    auto* version = zlib.function<const char*()>("zlibVersion");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::string(version()).substr(0, 2), "1.");

    EXPECT_THAT(error_of<IoError>([] { SharedLibrary("libquill-not-installed.so.7", "playing sound"); }),
                HasSubstr("The library libquill-not-installed.so.7, which playing sound needs, could not be loaded ("));
    EXPECT_EQ(error_of<IoError>([&] { zlib.function<void()>("quill_no_such_function"); }),
              "The library libz.so.1, which the test needs, has no function quill_no_such_function; another "
              "version of it may be installed.");
}

}  // namespace
}  // namespace quill::platform
