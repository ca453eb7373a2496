#include <gtest/gtest.h>

#include "util/json_file.h"

namespace quill {
namespace {

TEST(DumpJson, AsciiOnlyEscapesInLowerCaseHexWithSurrogatePairs) {
    ordered_json value = {{"k\xC3\xA9y", "\x7f\xC3\xA9\xF0\x9F\x98\x80\x01\n/\"\\"}};
    EXPECT_EQ(dump_json(value, 2, true), "{\n  \"k\\u00e9y\": \"\\u007f\\u00e9\\ud83d\\ude00\\u0001\\n/\\\"\\\\\"\n}");
    EXPECT_EQ(dump_json(value), "{\n  \"k\xC3\xA9y\": \"\x7f\xC3\xA9\xF0\x9F\x98\x80\\u0001\\n/\\\"\\\\\"\n}");
}

}  // namespace
}  // namespace quill
