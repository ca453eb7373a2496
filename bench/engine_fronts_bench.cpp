// The engine fronts of the program folder (our Node.js fronts over emglken's
// engines), each playing a game of its format through the player's adapter:
// one iteration is one command's round trip, from the typed line to the next
// request. Beside the time, each run reports what load changes little: the
// front's peak resident memory ("peak_rss_mb", the kernel's high-water mark
// of the Node.js process) and the processor time it took per command
// ("cpu_ms"), and the time to the game's first request ("start_ms") and the
// processor time the front took until then ("start_cpu_ms").
//
// The "shipped" rows run the launchers as the build writes them; the other
// rows run the same front under other Node.js options, in launchers of the
// same kind written for the run, to show what the launchers' options buy:
// "default" with none, the others with the options they name.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "adapters/frotz.h"
#include "adapters/glulx.h"
#include "adapters/registry.h"
#include "adapters/tads.h"
#include "platform/process.h"
#include "request_counter.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* LAUNCHER_MARK = "# Quillmere engine launcher";

using Requests = quill::bench::RequestCounter;

enum class Kind { ZCODE, GLULX, TADS };

struct Format {
    Kind kind;
    const char* engine;  // the launcher's name in engines/
    const char* front;   // the front in tools/
    bool story_after_dashes;
    fs::path story;
    std::vector<std::string> commands;
};

const std::vector<std::string> ADVENTURE = {"look", "east", "get all", "west", "inventory", "south", "north", "examine lamp"};
const std::vector<std::string> TWO_ROOMS = {"look", "inventory", "take coin", "drop coin", "examine me", "wait"};

const Format ZCODE{Kind::ZCODE, quill::FROTZ_ENGINE, "zcode_console.mjs", false,
                   fs::path(QUILL_FIXTURES_DIR) / "peer_suite" / "advent.z5", ADVENTURE};
const Format GLULX{Kind::GLULX, quill::GLULX_ENGINE, "glulx_remglk.mjs", true,
                   fs::path(QUILL_FIXTURES_DIR) / "peer_suite" / "advent.ulx", ADVENTURE};
const Format TADS3{Kind::TADS, quill::TADS3_ENGINE, "tads_console.mjs", false,
                   fs::path(QUILL_FIXTURES_DIR) / "tads3" / "two_rooms.t3", TWO_ROOMS};
const Format TADS2{Kind::TADS, quill::TADS2_ENGINE, "tads_console.mjs", false,
                   fs::path(QUILL_FIXTURES_DIR) / "tads2" / "two_rooms.gam", TWO_ROOMS};

class Folder {
public:
    Folder() {
        path = fs::temp_directory_path() /
               ("quill-bench-fronts-" + std::to_string(Clock::now().time_since_epoch().count()));
        fs::create_directories(path);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

bool is_our_launcher(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    return line == LAUNCHER_MARK;
}

// A launcher like the build's, running the front under `options`.
fs::path write_launcher(const fs::path& folder, const Format& format, const std::string& options) {
    const fs::path launcher = folder / format.engine;
    const fs::path front = fs::path(QUILL_SOURCE_DIR) / "tools" / format.front;
    std::ofstream out(launcher);
    out << "#!/bin/sh\n" << LAUNCHER_MARK << "\nexec node " << options << (options.empty() ? "" : " ") << "'"
        << front.string() << "'" << (format.story_after_dashes ? " --" : "") << " \"$@\"\n";
    out.close();
    fs::permissions(launcher, fs::perms::owner_all);
    return launcher;
}

std::unique_ptr<quill::GameAdapter> make_adapter(const Format& format, const fs::path& launcher, Requests& requests) {
    auto none = [](int, const std::string&) {};
    switch (format.kind) {
        case Kind::ZCODE:
            return std::make_unique<quill::FrotzAdapter>(
                launcher,
                [&requests](const std::string& text) {
                    if (text == quill::PROMPT_PASSAGE) requests.arrived();
                },
                none);
        case Kind::GLULX:
            return std::make_unique<quill::RemGlkAdapter>(
                launcher, [](const std::string&) {}, none, [](const std::string&) {},
                [&requests](const quill::InputMode& mode) {
                    if (mode == quill::INPUT_MODE_LINE) requests.arrived();
                });
        case Kind::TADS:
            return std::make_unique<quill::TadsAdapter>(
                launcher, [](const std::string&) {}, none, [&requests](const quill::InputMode& mode) {
                    if (mode == quill::INPUT_MODE_LINE) requests.arrived();
                });
    }
    return nullptr;
}

// The child of this process that runs `front` (the launcher's shell has made
// itself the Node.js process); -1 when there is none.
int front_process(const std::string& front) {
    const std::string parent = std::to_string(::getpid());
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(line.substr(close + 2));
        std::string state, ppid;
        fields >> state >> ppid;
        if (ppid != parent) continue;
        std::ifstream cmdline(entry.path() / "cmdline");
        std::string arguments((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
        if (arguments.find(front) != std::string::npos) return std::stoi(name);
    }
    return -1;
}

// The process's peak resident memory in megabytes.
double peak_rss_mb(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// The processor time (user and system) the process has taken, in milliseconds.
double cpu_ms(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    double user = 0, system = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14) user = std::stod(field);
        if (index == 15) system = std::stod(field);
    }
    return (user + system) * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Options empty: the program folder's launcher as the build wrote it.
void BM_EngineFront(benchmark::State& state, const Format& format, const char* options) {
    std::error_code error;
    const fs::path shipped = fs::path(QUILL_BINARY_DIR) / quill::ENGINES_FOLDER / format.engine;
    if (!is_our_launcher(shipped)) {
        state.SkipWithError(("engines/" + std::string(format.engine) + " is not our launcher here.").c_str());
        return;
    }
    if (!fs::exists(format.story, error)) {
        state.SkipWithError(("The story " + format.story.string() + " is missing.").c_str());
        return;
    }
    Folder folder;
    const fs::path launcher = options ? write_launcher(folder.path, format, options) : shipped;
    // One start of each front before its first row, so that every row starts
    // with Node.js, the front and the engine in the page cache.
    static std::set<std::string> warmed;
    if (warmed.insert(format.story.string()).second) {
        Requests first;
        auto adapter = make_adapter(format, shipped, first);
        adapter->start(format.story, folder.path);
        first.wait_for(1);
        adapter->stop();
    }
    Requests requests;
    auto adapter = make_adapter(format, launcher, requests);
    const Clock::time_point started = Clock::now();
    adapter->start(format.story, folder.path);
    long expected = 1;
    if (!requests.wait_for(expected)) {
        state.SkipWithError("The game never asked for a command.");
        return;
    }
    const double start_ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    const int pid = front_process(format.front);
    const double cpu_at_start = pid > 0 ? cpu_ms(pid) : 0;
    std::size_t turn = 0;
    for (auto _ : state) {
        const Clock::time_point sent = Clock::now();
        adapter->send(format.commands[turn++ % format.commands.size()]);
        if (!requests.wait_for(++expected)) {
            state.SkipWithError("The game stopped answering.");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - sent).count());
    }
    if (pid > 0) {
        state.counters["peak_rss_mb"] = peak_rss_mb(pid);
        state.counters["cpu_ms"] = benchmark::Counter(cpu_ms(pid) - cpu_at_start, benchmark::Counter::kAvgIterations);
    }
    state.counters["start_ms"] = start_ms;
    // What the start cost in processor time, which other work on the
    // machine changes less than the start's time.
    if (pid > 0) state.counters["start_cpu_ms"] = cpu_at_start;
    state.SetLabel(options ? (*options ? options : "no options") : "as shipped");
    adapter->stop();
}

// 200 commands a run: long enough for the optimizing compiler, where it
// runs, to have done its work, and for a game's memory to have settled.
#define QUILL_FRONT_ROW(name, format, options)                              \
    BENCHMARK_CAPTURE(BM_EngineFront, name, format, options)                \
        ->UseManualTime()                                                   \
        ->Unit(benchmark::kMillisecond)                                     \
        ->Iterations(200)

#define QUILL_FRONT_ROWS(name, format)                                                       \
    QUILL_FRONT_ROW(name##_shipped, format, nullptr);                                        \
    QUILL_FRONT_ROW(name##_default, format, "");                                             \
    QUILL_FRONT_ROW(name##_liftoff_only, format, "--liftoff-only");                          \
    QUILL_FRONT_ROW(name##_liftoff_single_threaded, format, "--liftoff-only --single-threaded")

QUILL_FRONT_ROWS(zcode, ZCODE);
QUILL_FRONT_ROWS(glulx, GLULX);
QUILL_FRONT_ROWS(tads3, TADS3);
QUILL_FRONT_ROWS(tads2, TADS2);

}  // namespace
