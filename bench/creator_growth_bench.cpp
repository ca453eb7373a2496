// The creator's work after each edit or pause in typing, at 1x, 4x and 16x a
// story's size: bench/goals.py reads how the time per item grows between the
// smallest and the largest size (linear work keeps it flat).
#include <filesystem>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "creator_stories.h"
#include "creator_ui/gamebook/export_html.h"
#include "creator_ui/gamebook/health.h"
#include "creator_ui/inform/creator_shell.h"
#include "creator_ui/inform/source_discovery.h"
#include "creator_ui/tads/health.h"
#include "creator_ui/tads/workspace.h"

namespace {

namespace fs = std::filesystem;
using namespace quill;

// The source is built and scanned for its items before the loop, so neither counts towards the
// time. The argument is a number of rooms, not of items: 125 rooms also bring 125 lamps and 13
// guards.
void BM_InformExplorerNodes(benchmark::State& state) {
    const auto items = creator_ui::extract_project_structure(bench::inform_rooms(static_cast<int>(state.range(0))));
    // The result is a temporary, so freeing it is timed along with building it.
    for (auto _ : state) benchmark::DoNotOptimize(creator_ui::explorer_nodes(items, true));
}
BENCHMARK(BM_InformExplorerNodes)->Arg(125)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_TadsExplorerNodes(benchmark::State& state) {
    const auto project = bench::tads_rooms(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(creator_ui::tads::explorer_nodes(project));
}
BENCHMARK(BM_TadsExplorerNodes)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// A story of 1000 rooms carries 1000 objects, 100 actors, 200 topics and 100 doors, and every
// exit, door end and topic names an identifier that exists.
void BM_TadsHealth(benchmark::State& state) {
    const auto project = bench::tads_rooms(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(creator_ui::tads::check_health(project));
}
BENCHMARK(BM_TadsHealth)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

void BM_GamebookHealth(benchmark::State& state) {
    const auto project = bench::gamebook_passages(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(creator_ui::gamebook::analyse_gamebook(project));
}
BENCHMARK(BM_GamebookHealth)->Arg(5000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

// Each passage leads to the next two, so the routes multiply: with four passages, p2 has 2 ways to
// the ending, p1 has 3 and p0 has 5. Work that followed each route by itself could not finish at
// these sizes.
void BM_GamebookPathwayReport(benchmark::State& state) {
    const auto project = bench::gamebook_passages(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(creator_ui::gamebook::pathway_report(project));
}
BENCHMARK(BM_GamebookPathwayReport)->Arg(5000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

// The whole web release: health, the page, the story data, the archive.
void BM_GamebookWebExport(benchmark::State& state) {
    const auto project = bench::gamebook_passages(static_cast<int>(state.range(0)));
    // The process id keeps runs side by side apart, but all rounds and sizes within one run share
    // this folder.
    const fs::path out = fs::temp_directory_path() / ("quill-bench-export-" + std::to_string(::getpid()));
    for (auto _ : state) benchmark::DoNotOptimize(creator_ui::gamebook::build_html(project, out));
    // With an error code, a failed removal does not throw and end the remaining benchmarks.
    std::error_code ignored;
    fs::remove_all(out, ignored);
}
BENCHMARK(BM_GamebookWebExport)->Arg(5000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

}  // namespace
