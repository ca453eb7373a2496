// A game's start up to its first prompt, through the Glulx and the Z-machine
// adapters against the fake interpreters, with the program's own sound
// manager and the audio device working or failing in several ways. A start
// must not wait on the audio device: every row of one adapter should take
// about as long as the others.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "adapters/frotz.h"
#include "adapters/glulx.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How SDL_AUDIODRIVER and the disk driver's file are set for one row.
struct AudioSetting {
    const char* driver;
    const char* disk_file;  // nullptr: left unset
};

// A working device; ALSA, which fails to open where there is no sound card
// (as in a container) and watches for devices with a polling thread; the
// disk driver writing into a folder that does not exist, which fails to
// open everywhere; and a driver that does not exist, which fails at once.
const AudioSetting WORKING{"dummy", nullptr};
const AudioSetting ALSA{"alsa", nullptr};
const AudioSetting UNWRITABLE_DISK{"disk", "/nonexistent-quill-folder/audio.raw"};
const AudioSetting UNKNOWN_DRIVER{"no-such-driver", nullptr};

void use_audio(const AudioSetting& setting) {
    setenv("SDL_AUDIODRIVER", setting.driver, 1);
    if (setting.disk_file) setenv("SDL_DISKAUDIOFILE", setting.disk_file, 1);
    else unsetenv("SDL_DISKAUDIOFILE");
}

class Folder {
public:
    explicit Folder(const std::string& story_name, const std::string& script) {
        path = fs::temp_directory_path() /
               ("quill-bench-launch-" + std::to_string(Clock::now().time_since_epoch().count()));
        fs::create_directories(path);
        story = path / story_name;
        if (std::FILE* file = std::fopen(story.c_str(), "wb")) {
            std::fputs(script.c_str(), file);
            std::fclose(file);
        }
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
    fs::path story;
};

// Set from the adapter's threads when the first prompt arrives.
class FirstPrompt {
public:
    void arrived() {
        {
            std::lock_guard lock(_mutex);
            _arrived = true;
        }
        _changed.notify_one();
    }
    void wait() {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [&] { return _arrived; });
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    bool _arrived = false;
};

// Times each start up to its first prompt; the adapter is stopped and freed
// outside the timing. One start before the rounds lets a driver change settle.
template <typename MakeAdapter>
void time_launches(benchmark::State& state, const AudioSetting& setting, const Folder& folder, MakeAdapter make) {
    use_audio(setting);
    auto launch = [&] {
        FirstPrompt prompt;
        auto adapter = make(prompt);
        const Clock::time_point start = Clock::now();
        adapter->start(folder.story, folder.path);
        prompt.wait();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        adapter->stop();
        return seconds;
    };
    launch();
    for (auto _ : state) state.SetIterationTime(launch());
}

const std::string GLULX_SCRIPT =
    "expect-type init\n"
    "send\n"
    R"({"type": "update", "gen": 1, "windows": [{"id": 1, "type": "buffer"}], )"
    R"("content": [{"id": 1, "text": [{"content": [{"text": "Welcome."}]}]}], "input": [{"id": 1, "type": "line"}]})"
    "\n\n.\n"
    "drain\n";

void BM_GlulxLaunchToFirstPrompt(benchmark::State& state, AudioSetting setting) {
    const Folder folder("story.ulx", GLULX_SCRIPT);
    time_launches(state, setting, folder, [](FirstPrompt& prompt) {
        return std::make_unique<quill::RemGlkAdapter>(
            fs::path(QUILL_TOOLS_DIR) / "fake_remglk", [](const std::string&) {}, [](int, const std::string&) {},
            [](const std::string&) {},
            [&prompt](const quill::InputMode& mode) {
                if (mode == quill::INPUT_MODE_LINE) prompt.arrived();
            });
    });
}

void BM_FrotzLaunchToFirstPrompt(benchmark::State& state, AudioSetting setting) {
    const Folder folder("story.z5", "raw Welcome.\\n\\n>\nserve\n");
    time_launches(state, setting, folder, [](FirstPrompt& prompt) {
        return std::make_unique<quill::FrotzAdapter>(
            fs::path(QUILL_TOOLS_DIR) / "fake_frotz",
            [&prompt](const std::string& text) {
                if (text == quill::PROMPT_PASSAGE) prompt.arrived();
            },
            [](int, const std::string&) {});
    });
}

#define QUILL_LAUNCH_ROWS(function)                                                                               \
    BENCHMARK_CAPTURE(function, working_device, WORKING)->UseManualTime()->Unit(benchmark::kMillisecond);         \
    BENCHMARK_CAPTURE(function, alsa_without_card, ALSA)->UseManualTime()->Unit(benchmark::kMillisecond);         \
    BENCHMARK_CAPTURE(function, disk_unwritable, UNWRITABLE_DISK)->UseManualTime()->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(function, unknown_driver, UNKNOWN_DRIVER)->UseManualTime()->Unit(benchmark::kMillisecond)

QUILL_LAUNCH_ROWS(BM_GlulxLaunchToFirstPrompt);
QUILL_LAUNCH_ROWS(BM_FrotzLaunchToFirstPrompt);

}  // namespace
