// The round trip of one command through the Z-machine adapter: a typed line
// goes to the fake interpreter, its answer and the next prompt come back as
// passages on the reader thread.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

#include "adapters/frotz.h"

namespace {

namespace fs = std::filesystem;

class PromptCounter {
public:
    void passage(const std::string& text) {
        if (text != quill::PROMPT_PASSAGE) return;
        {
            std::lock_guard lock(_mutex);
            ++_prompts;
        }
        _changed.notify_one();
    }
    void wait_for(long prompts) {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [&] { return _prompts >= prompts; });
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    long _prompts = 0;
};

void BM_FrotzCommandRoundTrip(benchmark::State& state) {
    fs::path folder = fs::temp_directory_path() / ("quill-bench-frotz-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(folder);
    fs::path story = folder / "story.z5";
    if (std::FILE* file = std::fopen(story.c_str(), "wb")) {
        std::fputs("raw Welcome.\\n\\n>\nserve\n", file);
        std::fclose(file);
    }
    PromptCounter counter;
    {
        quill::FrotzAdapter adapter(
            fs::path(QUILL_TOOLS_DIR) / "fake_frotz", [&](const std::string& text) { counter.passage(text); },
            [](int, const std::string&) {});
        adapter.start(story, folder);
        long prompts = 1;
        counter.wait_for(prompts);
        for (auto _ : state) {
            adapter.send("look");
            counter.wait_for(++prompts);
        }
        adapter.send("quit");
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_FrotzCommandRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
