#include "util/time.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(Time, UtcIsoLeavesOutAZeroFraction) {
    using namespace std::chrono;
    // 2026-03-05T14:07:09Z
    time::Clock::time_point t{seconds{1772719629}};
    EXPECT_EQ(time::utc_iso(t), "2026-03-05T14:07:09+00:00");
    EXPECT_EQ(time::utc_iso(t + microseconds{120}), "2026-03-05T14:07:09.000120+00:00");
    EXPECT_EQ(time::utc_iso_seconds(t + microseconds{999999}), "2026-03-05T14:07:09+00:00");
    EXPECT_EQ(time::utc_iso(time::Clock::time_point{}), "1970-01-01T00:00:00+00:00");
}

TEST(Time, LocalIsoHasNoOffset) {
    std::string s = time::local_now_iso_seconds();
    ASSERT_EQ(s.size(), 19u);
    EXPECT_EQ(s[10], 'T');
}

}  // namespace
}  // namespace quill
