/*
 * Turns system clock times into text, in UTC or local time. A time is first cut into whole seconds
 * and microseconds, then gmtime_r or localtime_r breaks the seconds into calendar fields, which
 * snprintf lays out with leading zeros. The versions that take no argument read the clock and pass
 * the result on.
 */
#include "util/time.h"

#include <cstdio>
#include <ctime>

namespace quill::time {
namespace {

std::string format_tm(const std::tm& tm) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

struct Split {
    std::time_t seconds;
    long micros;
};

Split split(Clock::time_point when) {
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(when.time_since_epoch()).count();
    long long secs = us / 1000000;
    long long rem = us % 1000000;
    // Division rounds toward zero, so a time before 1970 leaves a negative remainder. Borrowing
    // one second keeps micros within 0 to 999999: for us = -1, secs 0 and rem -1 become -1 and
    // 999999.
    if (rem < 0) {
        rem += 1000000;
        --secs;
    }
    return {static_cast<std::time_t>(secs), static_cast<long>(rem)};
}

}  // namespace

std::string utc_iso(Clock::time_point when) {
    Split s = split(when);
    std::tm tm{};
    gmtime_r(&s.seconds, &tm);
    std::string out = format_tm(tm);
    if (s.micros != 0) {
        char frac[16];
        // The zero padding keeps the value right: 5 microseconds must read .000005, not .5.
        std::snprintf(frac, sizeof frac, ".%06ld", s.micros);
        out += frac;
    }
    return out + "+00:00";
}

std::string utc_now_iso() { return utc_iso(Clock::now()); }

std::string utc_iso_seconds(Clock::time_point when) {
    Split s = split(when);
    std::tm tm{};
    gmtime_r(&s.seconds, &tm);
    return format_tm(tm) + "+00:00";
}

std::string utc_now_iso_seconds() { return utc_iso_seconds(Clock::now()); }

std::string local_iso_seconds(Clock::time_point when) {
    Split s = split(when);
    std::tm tm{};
    localtime_r(&s.seconds, &tm);
    return format_tm(tm);
}

std::string local_now_iso_seconds() { return local_iso_seconds(Clock::now()); }

std::string local_file_stamp(Clock::time_point when) {
    Split s = split(when);
    std::tm tm{};
    localtime_r(&s.seconds, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d-%06ld", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, s.micros);
    return buf;
}

std::string local_now_file_stamp() { return local_file_stamp(Clock::now()); }

}  // namespace quill::time
