#pragma once
// A sound manager for the adapter tests that plays nothing and logs every
// call, with the options the adapter gave it, so that a test can act as the
// manager's own threads do (finished sounds, problems).
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "adapters/sound_manager.h"

namespace quill::testing_support {

// Everything the adapter asked of its sound manager, in order.
struct SoundLog {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> calls;
    SoundManagerOptions options;

    void add(std::string call) {
        {
            std::lock_guard lock(mutex);
            calls.push_back(std::move(call));
        }
        changed.notify_all();
    }
    bool wait_for_calls(std::size_t n) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return calls.size() >= n; });
    }
    std::vector<std::string> snapshot() {
        std::lock_guard lock(mutex);
        return calls;
    }
};

class RecordingSoundManager : public SoundManager {
public:
    explicit RecordingSoundManager(std::shared_ptr<SoundLog> log) : _log(std::move(log)) {}
    bool offers_sound() const override { return true; }
    void handle_operations(const SoundOperation& operations, long long generation) override {
        _log->add("ops " + operations.dump() + " gen " + std::to_string(generation));
        // Resource 99 stands for a sound whose play fails at once: its
        // notification comes straight back on the calling thread.
        for (const auto& op : operations) {
            if (op.value("op", "") == "play" && op.value("resource", 0) == 99) {
                // As the real manager, a notice that cannot be written is
                // not the game's problem.
                try {
                    _log->options.send_event(nlohmann::ordered_json{
                        {"type", "sound"}, {"gen", generation}, {"resource", 99}, {"notify", op.value("notify", 0)}});
                } catch (const std::exception&) {
                }
            }
        }
    }
    void set_volume(const SoundOperation& operation, long long generation) override {
        _log->add("volume " + operation.dump() + " gen " + std::to_string(generation));
    }
    void close() override { _log->add("close"); }

private:
    std::shared_ptr<SoundLog> _log;
};

inline SoundManagerFactory recording_sound(std::shared_ptr<SoundLog> log) {
    return [log](SoundManagerOptions options) -> std::unique_ptr<SoundManager> {
        log->options = std::move(options);
        return std::make_unique<RecordingSoundManager>(log);
    };
}

}  // namespace quill::testing_support
