#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "creator_ui/inform/development_studio.h"

namespace {

// A transcript of `lines` lines as a long test run leaves it: prompts and
// blank lines recur throughout, room descriptions and replies mostly differ.
std::string transcript(int lines) {
    std::string out;
    for (int i = 0; i < lines; ++i) {
        switch (i % 4) {
            case 0: out += "> go " + std::to_string(i % 12) + "\n"; break;
            case 1: out += "Room " + std::to_string(i / 4) + "\n"; break;
            case 2: out += "You see the item number " + std::to_string(i) + " here, and an exit to the east.\n"; break;
            default: out += "\n";
        }
    }
    return out;
}

// The same transcript with `percent` of its lines changed in place.
std::string changed(const std::string& base, int percent, unsigned seed) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl; (nl = base.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(base.substr(start, nl - start));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::size_t> at(0, lines.size() - 1);
    for (std::size_t k = 0; k < lines.size() * static_cast<std::size_t>(percent) / 100; ++k)
        lines[at(rng)] = "Something different happened at turn " + std::to_string(k) + ".";
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

void BM_CompareTranscripts10000LinesOnePercentChanged(benchmark::State& state) {
    std::string previous = transcript(10000);
    std::string current = changed(previous, 1, 42);
    for (auto _ : state) {
        quill::creator_ui::TranscriptDiff diff = quill::creator_ui::compare_transcripts(previous, current);
        benchmark::DoNotOptimize(diff);
    }
    state.SetLabel("10,000 lines, 1% changed");
}
BENCHMARK(BM_CompareTranscripts10000LinesOnePercentChanged)->Unit(benchmark::kMillisecond);

}  // namespace
