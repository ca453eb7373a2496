#pragma once
// What an adapter reported through its callbacks, gathered from its threads,
// with waits for what a test expects next.
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "adapters/base.h"
#include "support/temp_dir.h"

namespace quill::testing_support {

struct ExitReport {
    int code;
    std::string error;
};

// Everything reported so far, in arrival order per callback.
struct GameRecord {
    std::vector<std::string> passages;
    std::vector<std::string> statuses;
    std::vector<InputMode> modes;
    std::vector<ExitReport> exits;
    // Callbacks other than on_exit that arrived after stop had returned.
    std::vector<std::string> late_calls;

    std::size_t prompt_count() const {
        std::size_t n = 0;
        for (const std::string& passage : passages) n += passage == PROMPT_PASSAGE;
        return n;
    }

    // The passages after the n-th prompt, up to and including the next one.
    std::vector<std::string> turn(std::size_t n) const {
        std::vector<std::string> out;
        std::size_t prompts = 0;
        for (const std::string& passage : passages) {
            if (prompts == n) out.push_back(passage);
            if (passage == PROMPT_PASSAGE && ++prompts > n) break;
        }
        return out;
    }
};

class GameRecorder {
public:
    OutputCallback output() {
        return [this](const std::string& text) { record([&](GameRecord& r) { r.passages.push_back(text); }, "output"); };
    }
    ExitCallback exit() {
        return [this](int code, const std::string& error) {
            record([&](GameRecord& r) { r.exits.push_back({code, error}); }, "");
        };
    }
    StatusCallback status() {
        return [this](const std::string& text) { record([&](GameRecord& r) { r.statuses.push_back(text); }, "status"); };
    }
    InputModeCallback input_mode() {
        return [this](const InputMode& mode) { record([&](GameRecord& r) { r.modes.push_back(mode); }, "input mode"); };
    }

    // From now on a callback other than on_exit counts as late.
    void stop_returned() {
        std::lock_guard lock(_mutex);
        _stop_returned = true;
    }

    // Waits (at most `limit`) until `done(record)` holds; says whether it did.
    template <typename Done>
    bool wait_for(Done done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        std::unique_lock lock(_mutex);
        return _changed.wait_for(lock, limit, [&] { return done(static_cast<const GameRecord&>(_record)); });
    }
    bool wait_for_exit(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        return wait_for([](const GameRecord& r) { return !r.exits.empty(); }, limit);
    }
    bool wait_for_prompts(std::size_t n) {
        return wait_for([n](const GameRecord& r) { return r.prompt_count() >= n; });
    }

    // A copy of everything so far.
    GameRecord record() const {
        std::lock_guard lock(_mutex);
        return _record;
    }

private:
    template <typename Change>
    void record(Change change, const char* late_name) {
        {
            std::lock_guard lock(_mutex);
            if (_stop_returned && *late_name) _record.late_calls.push_back(late_name);
            change(_record);
        }
        _changed.notify_all();
    }

    mutable std::mutex _mutex;
    std::condition_variable _changed;
    GameRecord _record;
    bool _stop_returned = false;
};

// The passages from index `from` on, each followed by a line feed.
inline std::string joined(const std::vector<std::string>& passages, std::size_t from = 0) {
    std::string text;
    for (std::size_t i = from; i < passages.size(); ++i) text += passages[i] + "\n";
    return text;
}

// A script file for the fake interpreters, one command a line.
inline void write_script(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    write_file(path, text);
}

inline nlohmann::json read_json_file(const std::filesystem::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

}  // namespace quill::testing_support
