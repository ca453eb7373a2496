#pragma once
// Helpers for the fault tests of the interpreter link: what this process
// holds (threads, descriptors, children), counted from /proc; the killing of
// the one interpreter that runs; and a watchdog that turns a hang into a
// failure.
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace quill::testing_support {

// Our children, reaped or not: an ended child that nobody has waited for is
// still listed, as a zombie.
inline std::vector<pid_t> child_pids() {
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream list(task.path() / "children");
        for (long pid; list >> pid;) children.push_back(static_cast<pid_t>(pid));
    }
    return children;
}

inline std::size_t entries_in(const std::filesystem::path& folder) {
    std::size_t n = 0;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(folder, error); !error && it != std::filesystem::directory_iterator();
         it.increment(error)) {
        ++n;
    }
    return n;
}

struct ProcessCensus {
    std::size_t threads = 0;
    std::size_t descriptors = 0;
    std::size_t children = 0;

    static ProcessCensus now() {
        return {entries_in("/proc/self/task"), entries_in("/proc/self/fd"), child_pids().size()};
    }
    bool operator==(const ProcessCensus&) const = default;
};

inline std::string describe(const ProcessCensus& census) {
    return std::to_string(census.threads) + " threads, " + std::to_string(census.descriptors) + " descriptors, " +
           std::to_string(census.children) + " children";
}

// Waits until the census is back at `expected` (threads that were let go end
// a little later than the adapter that started them); returns the last count.
inline ProcessCensus census_settled_at(const ProcessCensus& expected,
                                       std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    auto end = std::chrono::steady_clock::now() + limit;
    ProcessCensus census = ProcessCensus::now();
    while (!(census == expected) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        census = ProcessCensus::now();
    }
    return census;
}

// Kills the one child this process has with SIGKILL, as a crash or the
// system's out-of-memory killer would; false when there is not exactly one.
inline bool kill_the_interpreter() {
    std::vector<pid_t> children = child_pids();
    if (children.size() != 1) return false;
    return ::kill(children[0], SIGKILL) == 0;
}

// Runs one case on a thread of its own. A case still running after `limit`
// has hung: the run is ended there with the case's name, since its thread
// cannot be taken back and would hang the whole suite.
inline void finish_within(std::chrono::seconds limit, const std::string& name, const std::function<void()>& body) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread runner([body, done] {
        try {
            body();
            done->set_value();
        } catch (...) {
            done->set_exception(std::current_exception());
        }
    });
    if (finished.wait_for(limit) != std::future_status::ready) {
        std::fprintf(stderr, "HUNG: %s did not end within %lld seconds.\n", name.c_str(),
                     static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::abort();
    }
    runner.join();
    finished.get();
}

}  // namespace quill::testing_support
