// The round trip of one command through the Z-machine adapter: a typed line
// goes to the interpreter, its answer and the next prompt come back as
// passages on the reader thread. Measured with each interpreter the adapter
// runs, each labelled in the output: the fake interpreter of the tests (the
// adapter's own cost), the engine the build lays out as engines/dfrotz (our
// front over emglken's Z-machine engine, which replaces Debian's dfrotz), and
// Debian's dfrotz itself, both on the two-room game compiled by Debian's
// inform6.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "adapters/frotz.h"
#include "adapters/registry.h"
#include "platform/process.h"
#include "request_counter.h"

namespace {

namespace fs = std::filesystem;

fs::path fresh_folder() {
    fs::path folder = fs::temp_directory_path() /
                      ("quill-bench-frotz-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(folder);
    return folder;
}

// Plays "look" at every iteration and waits for the prompt after its answer.
void round_trips(benchmark::State& state, const fs::path& interpreter, const fs::path& story, const fs::path& folder) {
    quill::bench::RequestCounter counter;
    quill::FrotzAdapter adapter(
        interpreter,
        [&](const std::string& text) {
            if (text == quill::PROMPT_PASSAGE) counter.arrived();
        },
        [](int, const std::string&) {});
    adapter.start(story, folder);
    long prompts = 1;
    if (!counter.wait_for(prompts)) {
        state.SkipWithError("The interpreter never asked for a command.");
        return;
    }
    for (auto _ : state) {
        adapter.send("look");
        if (!counter.wait_for(++prompts)) {
            state.SkipWithError("The interpreter stopped answering.");
            break;
        }
    }
    adapter.send("quit");
}

void BM_FrotzCommandRoundTrip(benchmark::State& state) {
    state.SetLabel("fake interpreter (the adapter alone)");
    fs::path folder = fresh_folder();
    fs::path story = folder / "story.z5";
    if (std::FILE* file = std::fopen(story.c_str(), "wb")) {
        std::fputs("raw Welcome.\\n\\n>\nserve\n", file);
        std::fclose(file);
    }
    round_trips(state, fs::path(QUILL_TOOLS_DIR) / "fake_frotz", story, folder);
    fs::remove_all(folder);
}
BENCHMARK(BM_FrotzCommandRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// The two-room game, compiled into `folder`; empty when inform6 fails.
fs::path two_rooms(const fs::path& folder) {
    fs::path story = folder / "two_rooms.z5";
    quill::platform::RunResult result =
        quill::platform::run({"/usr/bin/inform6", "+/usr/share/inform6/library",
                              (fs::path(QUILL_FIXTURES_DIR) / "games" / "two_rooms.inf").string(), story.string()},
                             {}, std::chrono::seconds(60));
    std::error_code error;
    return result.exit_code == 0 && fs::exists(story, error) ? story : fs::path();
}

bool is_our_launcher(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    return line == "# Quillmere engine launcher";
}

void real_interpreter(benchmark::State& state, const fs::path& interpreter) {
    fs::path folder = fresh_folder();
    fs::path story = two_rooms(folder);
    std::error_code error;
    if (story.empty()) {
        state.SkipWithError("inform6 could not compile the two-room game.");
    } else if (!fs::exists(interpreter, error)) {
        state.SkipWithError(("There is no interpreter at " + interpreter.string() + ".").c_str());
    } else {
        round_trips(state, interpreter, story, folder);
    }
    fs::remove_all(folder, error);
}

void BM_FrotzRoundTripOurFront(benchmark::State& state) {
    const fs::path engine = fs::path(QUILL_BINARY_DIR) / quill::ENGINES_FOLDER / quill::FROTZ_ENGINE;
    if (!is_our_launcher(engine)) {
        state.SkipWithError("engines/dfrotz is not our front here (Node.js 20 is missing): see the dfrotz figures.");
        return;
    }
    state.SetLabel("engines/dfrotz: our front over emglken's Z-machine engine");
    real_interpreter(state, engine);
}
BENCHMARK(BM_FrotzRoundTripOurFront)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FrotzRoundTripDebianDfrotz(benchmark::State& state) {
    state.SetLabel("Debian's dfrotz, which engines/dfrotz replaces");
    real_interpreter(state, "/usr/games/dfrotz");
}
BENCHMARK(BM_FrotzRoundTripDebianDfrotz)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
