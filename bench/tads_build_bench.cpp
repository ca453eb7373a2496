// A TADS 3 build as F8 runs it short of the results window (TadsBuilder:
// the save, the generated files read back and checked, the compiler found,
// t3make run in the project folder, its messages parsed), against t3make
// alone run the same way on the same generated files. Both take the real
// t3make of the shared tools and are skipped, with the reason, without it.
//
// Each iteration's time is processor time, this program's and its children's
// (getrusage), so that other work on the machine moves the figures less than
// it would move wall time; wall time is kept as the counter "wall_ms".
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "creator_stories.h"
#include "creator_ui/common/toolchain_preferences.h"
#include "creator_ui/tads/build.h"
#include "creator_ui/tads/storage.h"
#include "platform/process.h"
#include "support/tads_dialogs.h"

namespace {

namespace fs = std::filesystem;
using namespace quill;
using namespace quill::creator_ui::tads;

// The real t3make: QUILL_SHARED_TOOLS, or the shared tools beside the tree.
std::optional<fs::path> find_shared_t3make() {
    fs::path tools = fs::path(QUILL_SOURCE_DIR).parent_path() / "shared" / "tools";
    if (const char* given = std::getenv("QUILL_SHARED_TOOLS"); given && *given) tools = given;
    const fs::path program = tools / "tads3" / "bin" / "t3make";
    std::error_code ec;
    if (!fs::is_regular_file(program, ec)) return std::nullopt;
    return program;
}

constexpr const char* T3MAKE_MISSING =
    "the real t3make (the shared tools' tads3/bin/t3make, or QUILL_SHARED_TOOLS) is absent, so the TADS build "
    "cannot be measured";

// The real t3make, or nothing once the benchmark is skipped with the reason.
std::optional<fs::path> shared_t3make(benchmark::State& state) {
    auto found = find_shared_t3make();
    if (!found) state.SkipWithError(T3MAKE_MISSING);
    return found;
}

// Processor time of this program and of the children it has waited for.
double processor_seconds() {
    double total = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        total += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

struct QuietPrompter : Prompter {
    int failures = 0;
    bool ask_yes_no(const std::string&, const std::string&) override { return false; }
    bool ask(const std::string&, const std::string&, MessageKind, bool) override { return false; }
    void message(const std::string&, const std::string&, MessageKind kind) override {
        if (kind == MessageKind::FAILURE) ++failures;
    }
    std::optional<fs::path> choose_file_to_open(const std::string&, const std::string&) override { return {}; }
    std::optional<int> choose(const std::string&, const std::vector<std::string>&,
                              const std::optional<std::string>&) override {
        return {};
    }
    std::optional<std::string> text_entry(const std::string&, const std::string&, const std::string&, bool) override {
        return {};
    }
    void show_text(const std::string&, const std::string&) override {}
    std::optional<fs::path> choose_file_to_save(const std::string&, const fs::path&, const std::string&,
                                                const std::string&) override {
        return {};
    }
    std::optional<SearchOptions> search_options() override { return {}; }
    std::optional<fs::path> choose_game_file(const std::string&, const fs::path&, const std::string&, bool) override {
        return {};
    }
};

// The results window's place: what it would be shown is dropped, as the
// dialogs' own answer by default.
using ClosedResults = quill::testing_support::UnansweredTadsDialogs;

struct QuietView : TadsWorkspaceView {
    void show_explorer(const std::vector<TadsNode>&) override {}
    void show_source(const std::string&, std::size_t) override {}
    void show_status(const std::string&) override {}
    void select_node(const TadsNodePath&) override {}
    std::optional<TadsNodePath> selected_node() override { return {}; }
    void focus_explorer() override {}
    void show_source_line(std::size_t, const std::string&) override {}
    void once_status_told(std::function<void()> then) override { then(); }
};

// A ten-room project (with its things, a guard and his topics, a door) in a
// folder of its own, saved once, with the real t3make remembered as the
// compiler, as after an author's first build.
struct BuildSetting {
    fs::path folder = fs::temp_directory_path() / ("quill-bench-tads-build-" + std::to_string(::getpid()));
    fs::path data = folder / "data";
    TadsProject project = bench::tads_rooms(10);
    QuietPrompter prompter;
    ClosedResults dialogs;
    QuietView view;
    creator_ui::PlayGameCallback play_game;

    explicit BuildSetting(const fs::path& t3make) {
        std::error_code ec;
        fs::remove_all(folder, ec);
        fs::create_directories(data);
        project.root = folder / "Bench.tads3";
        save_tads_project(project);
        creator_ui::ToolchainPreferences(data).set_path(creator_ui::T3MAKE_KEY, t3make);
    }
    ~BuildSetting() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    BuildSetting(const BuildSetting&) = delete;
    BuildSetting& operator=(const BuildSetting&) = delete;
};

template <typename Work>
void measure(benchmark::State& state, Work&& work) {
    double wall = 0;
    for (auto _ : state) {
        const double cpu_before = processor_seconds();
        const auto wall_before = std::chrono::steady_clock::now();
        if (!work()) {
            state.SkipWithError("the build did not succeed");
            return;
        }
        wall += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall_before).count();
        state.SetIterationTime(processor_seconds() - cpu_before);
    }
    state.counters["wall_ms"] = benchmark::Counter(wall / static_cast<double>(state.iterations()));
}

// F8's build through the creator's builder.
void BM_TadsBuild(benchmark::State& state) {
    const auto t3make = shared_t3make(state);
    if (!t3make) return;
    BuildSetting setting(*t3make);
    TadsBuilder builder(setting.project, setting.prompter, setting.dialogs, setting.view,
                        [&setting] {
                            save_tads_project(setting.project);
                            return true;
                        },
                        setting.data, setting.play_game);
    measure(state, [&] { return builder.build().has_value(); });
}
BENCHMARK(BM_TadsBuild)->UseManualTime()->Iterations(12)->Repetitions(5)->Unit(benchmark::kMillisecond);

// t3make alone on the same generated files, with the builder's command.
void BM_TadsBuildT3makeAlone(benchmark::State& state) {
    const auto t3make = shared_t3make(state);
    if (!t3make) return;
    BuildSetting setting(*t3make);
    platform::ProcessOptions options;
    options.working_folder = setting.project.root;
    options.stdin_from_null = true;
    const std::vector<std::string> command{t3make->string(), "-a", "-f", setting.project.makefile_path().string()};
    // The builder makes the folders it writes into before its first run.
    for (const fs::path& made :
         {setting.project.build_directory(), setting.project.object_directory(), setting.project.symbol_directory()})
        fs::create_directories(made);
    measure(state, [&] { return platform::run(command, options, creator_ui::BUILD_TIME_LIMIT).exit_code == 0; });
}
BENCHMARK(BM_TadsBuildT3makeAlone)->UseManualTime()->Iterations(12)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace
