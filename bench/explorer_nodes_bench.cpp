#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "creator_ui/inform/creator_shell.h"

namespace {

using namespace quill::creator_ui;

// 5,000 discovered items spread over the sixteen categories as discovery
// sorts them, every third with a detail, one in a hundred of a category the
// explorer does not show.
std::vector<ProjectStructureItem> story_items(std::size_t count) {
    std::vector<ProjectStructureItem> items;
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string category =
            i % 100 == 99 ? std::string("Footnotes") : std::string(EXPLORER_CATEGORIES[i % std::size(EXPLORER_CATEGORIES)]);
        items.push_back({category, "Item number " + std::to_string(i), i + 1, i % 3 == 0 ? "thing in the Hall" : ""});
    }
    return items;
}

void BM_ExplorerNodes(benchmark::State& state) {
    const auto items = story_items(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        ExplorerContents contents = explorer_nodes(items, true);
        benchmark::DoNotOptimize(contents);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ExplorerNodes)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
