// The player's start-up to its window, against a bare wxGTK frame (its
// anchor): each round starts the program, waits for its first window to be
// mapped on the display, then ends it. The rounds of the two programs are
// interleaved, so that a machine busy with other work slows both alike; the
// figure is the median of the rounds, and "cpu_ms" the processor time the
// program took until its window came.
//
// Needs a display (scripts/bench gives it one). The programs run with a HOME
// of their own, made afresh for the run: the player's first start there
// makes its save directory, the rounds after it start as a user's would.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds WINDOW_TIMEOUT{60};

class Screen {
public:
    Screen() : _display(XOpenDisplay(nullptr)) {
        if (!_display) return;
        _root = DefaultRootWindow(_display);
        XSelectInput(_display, _root, SubstructureNotifyMask);
        XSync(_display, True);
    }
    ~Screen() {
        if (_display) XCloseDisplay(_display);
    }
    bool open() const { return _display != nullptr; }

    void forget_events() {
        XSync(_display, False);
        while (XPending(_display)) {
            XEvent event;
            XNextEvent(_display, &event);
        }
    }

    // Waits for a window to be mapped on the root window (a top-level one,
    // or the frame a window manager puts around it).
    bool wait_for_map(Clock::time_point until) {
        for (;;) {
            while (XPending(_display)) {
                XEvent event;
                XNextEvent(_display, &event);
                if (event.type == MapNotify && event.xmap.event == _root) return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0) return false;
            pollfd ready{ConnectionNumber(_display), POLLIN, 0};
            ::poll(&ready, 1, static_cast<int>(std::min<long long>(left, 1000)));
        }
    }

private:
    Display* _display = nullptr;
    Window _root = 0;
};

Screen& screen() {
    static Screen s;
    return s;
}

// The environment of every start: this one with HOME in a folder of the run.
class Environment {
public:
    Environment() {
        std::string pattern = (fs::temp_directory_path() / "quill-bench-start-XXXXXX").string();
        if (mkdtemp(pattern.data())) _home = pattern;
        for (char** entry = environ; *entry; ++entry)
            if (std::strncmp(*entry, "HOME=", 5) != 0) _entries.emplace_back(*entry);
        _entries.push_back("HOME=" + _home.string());
        for (std::string& entry : _entries) _pointers.push_back(entry.data());
        _pointers.push_back(nullptr);
    }
    ~Environment() {
        std::error_code ec;
        if (!_home.empty()) fs::remove_all(_home, ec);
    }
    char** get() { return _pointers.data(); }

private:
    fs::path _home;
    std::vector<std::string> _entries;
    std::vector<char*> _pointers;
};

Environment& environment() {
    static Environment e;
    return e;
}

struct Start {
    bool shown = false;
    double seconds = 0;
    double cpu_seconds = 0;
};

Start start_once(const std::string& program) {
    Start result;
    Screen& s = screen();
    s.forget_events();
    char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    const Clock::time_point started = Clock::now();
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, arguments, environment().get()) != 0) return result;
    result.shown = s.wait_for_map(started + WINDOW_TIMEOUT);
    result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    ::kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    auto seconds_of = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    result.cpu_seconds = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
    s.forget_events();
    return result;
}

void BM_StartupToWindow(benchmark::State& state, const std::string& program) {
    if (!screen().open()) {
        state.SkipWithError("no display");
        return;
    }
    // One start before the first round, so that both programs start with
    // their files in the page cache.
    static std::set<std::string> warmed;
    if (warmed.insert(program).second) start_once(program);
    double cpu = 0;
    for (auto _ : state) {
        const Start start = start_once(program);
        if (!start.shown) {
            state.SkipWithError(("no window of " + program + " appeared").c_str());
            return;
        }
        state.SetIterationTime(start.seconds);
        cpu += start.cpu_seconds;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000.0, benchmark::Counter::kAvgIterations);
}

#define QUILL_STARTUP_ROW(name, program)                                                              \
    BENCHMARK_CAPTURE(BM_StartupToWindow, name, std::string(program))                                 \
        ->UseManualTime()                                                                             \
        ->Unit(benchmark::kMillisecond)                                                               \
        ->Iterations(1)                                                                               \
        ->Repetitions(61)                                                                             \
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }) \
        ->ReportAggregatesOnly(true)

QUILL_STARTUP_ROW(bare_frame, QUILL_BARE_FRAME);
QUILL_STARTUP_ROW(player, QUILL_PLAYER);

}  // namespace

int main(int argc, char** argv) {
    // The two programs' rounds in turn, unless asked otherwise.
    std::vector<char*> arguments(argv, argv + argc);
    bool interleaving_given = false;
    for (int i = 1; i < argc; ++i)
        if (std::strstr(argv[i], "random_interleaving")) interleaving_given = true;
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (!interleaving_given) arguments.insert(arguments.begin() + 1, interleave);
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
    if (!screen().open()) {
        std::fprintf(stderr, "The start-up benchmark needs a display (scripts/bench gives it one).\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
