// One project search as the search dialog runs it on the GUI thread, over a
// story of about 1 MiB, for a word that nearly every paragraph holds.
#include <string>

#include <benchmark/benchmark.h>

#include "creator_ui/inform/report_rows.h"

namespace {

std::string generated_story(std::size_t bytes) {
    std::string story = "\"Generated\" by Bench.\n\n";
    for (int i = 0; story.size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        story += "The Room " + n + " is a room. \"A plain room with a door to the north.\"\n";
        story += "The lamp " + n + " is a thing in the Room " + n + ". The description is \"An old door lamp.\"\n";
        if (i > 0) story += "The Room " + n + " is north of the Room " + std::to_string(i - 1) + ".\n";
        story += "\n";
    }
    return story;
}

void BM_SearchRowsCommonWord(benchmark::State& state) {
    const std::string story = generated_story(1 << 20);
    std::size_t rows = 0;
    for (auto _ : state) {
        const quill::creator_ui::SearchStep step = quill::creator_ui::search_rows(story, "door");
        rows = step.rows.size();
        benchmark::DoNotOptimize(step.rows.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["story_bytes"] = static_cast<double>(story.size());
}
BENCHMARK(BM_SearchRowsCommonWord)->Unit(benchmark::kMillisecond);

}  // namespace
