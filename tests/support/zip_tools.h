#pragma once
// Reading archives back with Debian's unzip and zipinfo, so that what we
// write is judged by another implementation than the one that wrote it.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "util/regex.h"
#include "util/text.h"

namespace quill::testing_support {

inline const std::filesystem::path UNZIP = "/usr/bin/unzip";
inline const std::filesystem::path ZIPINFO = "/usr/bin/zipinfo";

inline platform::RunResult run_tool(const std::vector<std::string>& argv) {
    // The tools' messages are compared as English text.
    platform::ProcessOptions options;
    options.environment_changes["LC_ALL"] = "C.UTF-8";
    options.stdin_from_null = true;
    return platform::run(argv, options, std::chrono::seconds(30));
}

// The member names as "unzip -l" lists them, in archive order.
inline std::vector<std::string> unzip_listing(const std::filesystem::path& archive) {
    const platform::RunResult run = run_tool({UNZIP.string(), "-l", archive.string()});
    EXPECT_EQ(run.exit_code, 0) << run.std_out << run.std_err;
    static const Regex row(R"(^\s*\d+\s+\d{4}-\d\d-\d\d \d\d:\d\d   (.+)$)");
    std::vector<std::string> names;
    for (const std::string& line : text::split_lines(run.std_out))
        if (auto m = row.match(line)) names.emplace_back(m->group(1));
    return names;
}

// True when "unzip -t" finds every member's data sound.
inline ::testing::AssertionResult unzip_tests_clean(const std::filesystem::path& archive) {
    const platform::RunResult run = run_tool({UNZIP.string(), "-t", archive.string()});
    if (run.exit_code == 0 && run.std_out.find("No errors detected in compressed data") != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "unzip -t exited " << run.exit_code << ":\n" << run.std_out << run.std_err;
}

// One member as "zipinfo -T" describes it.
struct ZipInfoRow {
    std::string mode;    // "-rw-r--r--"
    std::string method;  // "defX", "defN", "stor", ...
    std::string stamp;   // "yyyymmdd.hhmmss", local time as stored
    std::string name;

    bool operator==(const ZipInfoRow&) const = default;
};

inline void PrintTo(const ZipInfoRow& r, std::ostream* os) {
    *os << r.mode << ' ' << r.method << ' ' << r.stamp << ' ' << r.name;
}

inline std::vector<ZipInfoRow> zipinfo_rows(const std::filesystem::path& archive) {
    const platform::RunResult run = run_tool({ZIPINFO.string(), "-T", archive.string()});
    EXPECT_EQ(run.exit_code, 0) << run.std_out << run.std_err;
    static const Regex row(R"(^(\S{10})\s+\S+\s+unx\s+\d+\s+\S\S\s+(\S{4})\s+(\d{8}\.\d{6})\s(.+)$)");
    std::vector<ZipInfoRow> rows;
    for (const std::string& line : text::split_lines(run.std_out))
        if (auto m = row.match(line))
            rows.push_back({std::string(m->group(1)), std::string(m->group(2)), std::string(m->group(3)),
                            std::string(m->group(4))});
    return rows;
}

// A file time given as local time, as the tools show stored times.
inline std::filesystem::file_time_type local_file_time(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    return std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(t));
}

}  // namespace quill::testing_support
