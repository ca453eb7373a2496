#pragma once
// Counts a game's requests for input as an adapter's callbacks tell them, for
// the benchmarks that wait for each answer before the next command.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace quill::bench {

class RequestCounter {
public:
    // Called on the adapter's threads at each request.
    void arrived() {
        {
            std::lock_guard lock(_mutex);
            ++_count;
        }
        _changed.notify_one();
    }
    // Waits until `count` requests have come; false when they have not within the limit.
    bool wait_for(long count, std::chrono::seconds limit = std::chrono::seconds(30)) {
        std::unique_lock lock(_mutex);
        return _changed.wait_for(lock, limit, [&] { return _count >= count; });
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    long _count = 0;
};

}  // namespace quill::bench
