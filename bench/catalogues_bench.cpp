// Loading and searching a large generated catalogue, as the catalogue screens
// do at every list and search.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/files.h"
#include "services/catalogues.h"
#include "util/json_file.h"

namespace {

namespace fs = std::filesystem;
using quill::CatalogStore;

constexpr int ENTRIES = 20'000;

const char* const WORDS[] = {"lantern", "cave", "Straße", "mirror", "harbour", "clockwork", "garden", "ÉCLIPSE",
                             "winter", "tower", "ferry", "orchard", "cellar", "beacon", "quarry", "lighthouse"};
constexpr int WORD_COUNT = sizeof WORDS / sizeof *WORDS;

// A program folder holding one shipped Z-machine catalogue of ENTRIES games,
// removed when the program ends.
class Fixture {
public:
    Fixture() {
        std::string pattern = (fs::temp_directory_path() / "quill-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root = pattern;
        quill::ordered_json games = quill::ordered_json::array();
        for (int i = 0; i < ENTRIES; ++i) {
            std::string a = WORDS[i % WORD_COUNT], b = WORDS[(i / WORD_COUNT) % WORD_COUNT],
                        c = WORDS[(i * 7 + 3) % WORD_COUNT];
            quill::ordered_json g = {
                {"id", "game-" + std::to_string(i)},
                {"title", "The " + a + " of the " + b + " " + std::to_string(i)},
                {"author", "Author " + std::to_string(i % 1500)},
                {"description", "A story about a " + c + ", a " + a + " and a long way home through the " + b +
                                    ", told in many short scenes."},
                {"download_url", "https://games.example/if/" + std::to_string(i) + "/story.z8"},
                {"format", "zcode"},
            };
            if (i % 10 == 0) {
                g["package_type"] = "zip";
                g["playable_files"] = {"story" + std::to_string(i) + ".z8"};
                g["package_files"] = {{{"name", "cover.png"}, {"kind", "image"}}};
            }
            games.push_back(std::move(g));
        }
        quill::write_json(root / "app" / "catalogues" / "zcode_games.json", {{"games", games}});
        fs::create_directories(root / "data");
        // As a user's catalogue, not one written a moment ago: until its
        // stamp has settled, every look at it compares its bytes.
        std::this_thread::sleep_for(quill::platform::FileStamp::SETTLE_TIME + std::chrono::milliseconds(100));
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
};

const Fixture& fixture() {
    static Fixture f;
    return f;
}

// A store made for each round parses the file afresh.
void BM_LoadFirstRead(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        CatalogStore store(f.root / "app", f.root / "data");
        auto games = store.load("zcode");
        benchmark::DoNotOptimize(games.data());
    }
}
BENCHMARK(BM_LoadFirstRead)->Unit(benchmark::kMillisecond);

// The same store again: the file's stamp is looked at, the file not read.
void BM_LoadAgain(benchmark::State& state) {
    const Fixture& f = fixture();
    CatalogStore store(f.root / "app", f.root / "data");
    store.load("zcode");
    for (auto _ : state) {
        auto games = store.load("zcode");
        benchmark::DoNotOptimize(games.data());
    }
}
BENCHMARK(BM_LoadAgain)->Unit(benchmark::kMillisecond);

// Two words across the three default formats (only one of them exists).
void BM_Search(benchmark::State& state) {
    const Fixture& f = fixture();
    CatalogStore store(f.root / "app", f.root / "data");
    store.search("warm up");
    std::size_t found = 0;
    for (auto _ : state) {
        auto games = store.search("STRASSE lighth");
        found = games.size();
        benchmark::DoNotOptimize(games.data());
    }
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_Search)->Unit(benchmark::kMillisecond);

void BM_SearchFirstRead(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        CatalogStore store(f.root / "app", f.root / "data");
        auto games = store.search("STRASSE lighth");
        benchmark::DoNotOptimize(games.data());
    }
}
BENCHMARK(BM_SearchFirstRead)->Unit(benchmark::kMillisecond);

// The older single Z-machine catalogue, an object of titles, at three sizes:
// its load should grow with the number of titles and no faster.
class OlderCatalogue {
public:
    explicit OlderCatalogue(int titles) {
        std::string pattern = (fs::temp_directory_path() / "quill-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root = pattern;
        // Written as text: the words need no escapes, and an ordered JSON
        // object would look up every new title among all the earlier ones.
        std::string text = "{\n";
        for (int i = 0; i < titles; ++i) {
            std::string a = WORDS[i % WORD_COUNT], b = WORDS[(i / WORD_COUNT) % WORD_COUNT], n = std::to_string(i);
            text += std::string(i ? ",\n" : "") + "  \"The " + a + " of the " + b + " " + n + "\": [\"A story about a " +
                    a + " and a long way home through the " + b + ".\", \"Author " + std::to_string(i % 1500) +
                    "\", \"https://games.example/if/" + n + "/story.z5\"]";
        }
        text += "\n}\n";
        quill::write_file_atomic(root / "app" / "games.json", text);
        fs::create_directories(root / "data");
    }
    ~OlderCatalogue() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
};

// "faults" counts the pages per round that the system had to hand out
// afresh: when the allocator gives the memory of one round back and takes it
// again in the next, those pages, not the reading, set the time.
void BM_LoadOlderCatalogue(benchmark::State& state) {
    const OlderCatalogue f(static_cast<int>(state.range(0)));
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    for (auto _ : state) {
        CatalogStore store(f.root / "app", f.root / "data");
        auto games = store.load("zcode");
        benchmark::DoNotOptimize(games.data());
    }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    state.counters["faults"] = static_cast<double>(after.ru_minflt - before.ru_minflt) /
                               static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["titles"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LoadOlderCatalogue)->Arg(2'000)->Arg(8'000)->Arg(32'000)->Unit(benchmark::kMillisecond);

}  // namespace
