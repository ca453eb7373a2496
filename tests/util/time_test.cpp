/*
 * Checks the exact text of the time helpers for fixed instants, spelling out the full string only
 * for UTC and testing local forms by shape or against each other, so no expected value depends on
 * the machine's time zone.
 */
#include "util/time.h"

#include <cstdio>

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(Time, UtcIsoLeavesOutAZeroFraction) {
    using namespace std::chrono;
    // 2026-03-05T14:07:09Z
    time::Clock::time_point t{seconds{1772719629}};
    EXPECT_EQ(time::utc_iso(t), "2026-03-05T14:07:09+00:00");
    EXPECT_EQ(time::utc_iso(t + microseconds{120}), "2026-03-05T14:07:09.000120+00:00");
    // The fraction is cut off, not rounded: 999999 microseconds past :09 still gives :09.
    EXPECT_EQ(time::utc_iso_seconds(t + microseconds{999999}), "2026-03-05T14:07:09+00:00");
    EXPECT_EQ(time::utc_iso(time::Clock::time_point{}), "1970-01-01T00:00:00+00:00");
}

TEST(Time, LocalIsoHasNoOffset) {
    std::string s = time::local_now_iso_seconds();
    // Ten date characters, the T and eight time characters; stopping here on a mismatch keeps
    // s[10] in range.
    ASSERT_EQ(s.size(), 19u);
    EXPECT_EQ(s[10], 'T');
}

TEST(Time, FileStampIsTheLocalSecondWithZeroPaddedMicroseconds) {
    using namespace std::chrono;
    time::Clock::time_point t{seconds{1772719629}};
    for (auto extra : {microseconds{0}, microseconds{120}, microseconds{999999}}) {
        std::string stamp = time::local_file_stamp(t + extra);
        // 8 date digits, 6 time digits and 6 microsecond digits, plus two dashes.
        ASSERT_EQ(stamp.size(), 22u) << stamp;
        // The same local second as the ISO form, without its punctuation.
        std::string iso = time::local_iso_seconds(t);
        std::string expected = iso.substr(0, 4) + iso.substr(5, 2) + iso.substr(8, 2) + "-" + iso.substr(11, 2) +
                               iso.substr(14, 2) + iso.substr(17, 2) + "-";
        char micros[8];
        // Zero padding keeps the width fixed, so text order follows time order: 120 becomes
        // 000120, which sorts before 999999.
        std::snprintf(micros, sizeof micros, "%06lld", static_cast<long long>(extra.count()));
        EXPECT_EQ(stamp, expected + micros);
    }
    // Stamps a microsecond apart sort in time order, across a second boundary too.
    EXPECT_LT(time::local_file_stamp(t - microseconds{1}), time::local_file_stamp(t));
}

}  // namespace
}  // namespace quill
