/*
 * Records what a sound manager reports through its two callbacks and lets a test thread wait for
 * it. The options it builds carry lambdas that append under one mutex and wake the waiters, while
 * the readers return copies taken under that mutex, so a test can look while reports still arrive.
 * The free functions at the end build the dumps a test expects to find among the recorded notices.
 */
#pragma once
// Collects the notices and error texts a sound manager sends back.
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "adapters/sound_manager.h"

namespace quill::testing_support {

// Collects what the manager sends back, from whichever thread sends it.
class Sink {
public:
    // Both lambdas hold this, so the sink must stay in place and outlive whatever can still call
    // them.
    SoundManagerOptions options(const std::filesystem::path& game, const std::filesystem::path& cache) {
        SoundManagerOptions o;
        o.game_path = game;
        o.cache_directory = cache;
        o.send_event = [this](const SoundOperation& notice) {
            // Runs before the lock is taken, so a hook that blocks does not hold up the readers.
            // If it throws, nothing is recorded and no waiter wakes.
            if (before_send) before_send(notice);
            std::lock_guard lock(_mutex);
            _notices.push_back(notice.dump());
            _times.push_back(std::chrono::steady_clock::now());
            _changed.notify_all();
        };
        o.on_error = [this](const std::string& message) {
            std::lock_guard lock(_mutex);
            _errors.push_back(message);
            _changed.notify_all();
        };
        return o;
    }
    std::vector<std::string> notices() const {
        std::lock_guard lock(_mutex);
        return _notices;
    }
    std::vector<std::string> errors() const {
        std::lock_guard lock(_mutex);
        return _errors;
    }
    // Throws std::out_of_range for a notice not yet recorded, so wait for i + 1 notices first.
    std::chrono::steady_clock::time_point notice_time(std::size_t i) const {
        std::lock_guard lock(_mutex);
        return _times.at(i);
    }
    bool wait_notices(std::size_t n, std::chrono::milliseconds limit = std::chrono::seconds(3)) {
        std::unique_lock lock(_mutex);
        // The count is the total since the sink was made, so earlier notices satisfy it at once;
        // false means the limit passed first.
        return _changed.wait_for(lock, limit, [&] { return _notices.size() >= n; });
    }
    bool wait_errors(std::size_t n, std::chrono::milliseconds limit = std::chrono::seconds(3)) {
        std::unique_lock lock(_mutex);
        return _changed.wait_for(lock, limit, [&] { return _errors.size() >= n; });
    }

    // Runs on the sending thread before a notice is recorded; may throw.
    std::function<void(const SoundOperation&)> before_send;

private:
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<std::string> _notices;
    std::vector<std::string> _errors;
    // Grows in step with _notices under the same lock, so one index names the same notice in both.
    std::vector<std::chrono::steady_clock::time_point> _times;
};

inline std::string sound_notice(long long gen, long long resource, long long notify) {
    return SoundOperation{{"type", "sound"}, {"gen", gen}, {"resource", resource}, {"notify", notify}}.dump();
}
inline std::string volume_notice(long long gen, long long notify) {
    return SoundOperation{{"type", "volume"}, {"gen", gen}, {"notify", notify}}.dump();
}

}  // namespace quill::testing_support
