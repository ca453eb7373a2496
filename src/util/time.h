#pragma once
// Time stamps in the forms the stored files use.
#include <chrono>
#include <string>

namespace quill::time {

using Clock = std::chrono::system_clock;

// "YYYY-MM-DDTHH:MM:SS.ffffff+00:00", the fraction left out when it is zero.
std::string utc_iso(Clock::time_point when);
std::string utc_now_iso();

// "YYYY-MM-DDTHH:MM:SS+00:00": UTC to the second.
std::string utc_iso_seconds(Clock::time_point when);
std::string utc_now_iso_seconds();

// "YYYY-MM-DDTHH:MM:SS" in local time, no offset: the runtime problems list.
std::string local_iso_seconds(Clock::time_point when);
std::string local_now_iso_seconds();

// "YYYYMMDD-HHMMSS-ffffff" in local time, always 22 characters: names of
// files and folders that sort in the order they were made.
std::string local_file_stamp(Clock::time_point when);
std::string local_now_file_stamp();

}  // namespace quill::time
